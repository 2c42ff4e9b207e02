// Making the caller's units and handing each the services, the parts of the state and the units
// it works with.
#include "caller/app/CallerUnits.h"

namespace banko {

CallerUnits::CallerUnits(const Services& s, const ServerConfig& config, CardSource& cards, CallerState& state)
    : views(state.screen()),
      fader(*s.mainQueue, *s.animator),
      mainScreen(*s.device, state.screen(), state.game(), state.texts(), views),
      announcer(*s.synth, *s.sound, state.game(), state.texts()),
      savedGame(*s.defaults, *s.random, state.game()),
      // The server link tells how its posts went; the main screen shows it.
      serverLink(*s.http, config, state.game(), state.link(), [this](bool up) { mainScreen.showServerLink(up); }),
      messagePoll(*s.http, *s.log, config, state.game(), state.link(), serverLink),
      calling(*s.clock, *s.random, *s.idleTimer, state.game(), state.texts(), views, mainScreen, announcer, savedGame,
              serverLink, messagePoll, cardCheck),
      gameMode(state.game(), state.texts(), serverLink),
      checkBoard(state.screen(), state.screen(), state.game(), views, fader),
      intervalPanel(state.screen(), state.screen(), state.screen(), state.texts(), state.game(), views, mainScreen,
                    fader),
      messagePanel(state.screen(), state.screen(), state.screen(), state.game(), views, fader),
      // The hall hears a card's verdict as it hears the numbers.
      cardCheck(state.screen(), state.screen(), state.texts(), state.game(), views, fader, cards,
                [this](const std::string& verdict) { announcer.announce(verdict); }),
      newGameConfirmation(*s.alerts, [this] { calling.startNewGame(); }),
      cardPrinting(*s.printController, *s.device, state.screen(), state.game()),
      infoPage(*s.browser, config.siteBaseUrl) {}

}  // namespace banko
