// Making the caller's units and handing each the services and units it works with.
#include "caller/app/CallerUnits.h"

namespace banko {

CallerUnits::CallerUnits(const Services& s, const ServerConfig& config, GameState& g)
    : views(g),
      fader(*s.mainQueue, *s.animator),
      mainScreen(*s.device, g, views),
      announcer(*s.synth, *s.sound, g),
      savedGame(*s.defaults, *s.random, g),
      serverLink(*s.http, config, g, views),
      messagePoll(*s.http, *s.log, config, g, serverLink),
      calling(*s.clock, *s.random, *s.idleTimer, g, views, mainScreen, announcer, savedGame, serverLink, messagePoll),
      gameMode(g, serverLink),
      checkBoard(g, views, fader),
      intervalPanel(g, views, mainScreen, fader),
      messagePanel(g, views, fader),
      newGameConfirmation(*s.alerts, [this] { calling.startNewGame(); }),
      cardPrinting(*s.printController, *s.device, g),
      infoPage(*s.browser, config) {}

}  // namespace banko
