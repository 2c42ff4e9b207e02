// Speaking, clicking when muted, the call text of a number, and the speech switch.
#include "caller/calling/Announcer.h"

#include "caller/screen/ButtonSpec.h"
#include "caller/screen/TextTable.h"

namespace banko {

namespace {

constexpr int mutedSound = 1100;

}  // namespace

Announcer::Announcer(Speech& synth, SystemSound& sound, GameState& game, const TextState& texts)
    : synth(synth), sound(sound), game(game), texts(texts) {}

void Announcer::speakText(const std::string& text) { synth.speak(text); }

void Announcer::announce(const std::string& text) {
    if (game.boolSpeak) {
        speakText(text);
    } else {
        sound.play(mutedSound);
    }
}

std::string Announcer::numberCallText(int64_t number) const {
    // The word carries its own trailing blank ("Nummer "). Before the table is filled there is
    // no word to say; the number alone is still a sensible call.
    const std::string word = texts.arrText.size() > text::numberWord ? texts.arrText[text::numberWord] : std::string();
    const std::string digits = std::to_string(number);
    return word + digits + " . " + word + digits;
}

void Announcer::switchSpeech(Button& speechButton) {
    // The confirmation is spoken both ways, also when speech has just been switched off.
    game.boolSpeak = !game.boolSpeak;
    speakText(texts.arrText[game.boolSpeak ? text::speechOn : text::speechOff]);
    speechButton.imageName = game.boolSpeak ? image::speechOn : image::speechOff;
}

}  // namespace banko
