// The caller's voice: texts spoken in order through the one synthesizer, or a click when muted.
#include <string>

#include "caller/app/ViewController.h"

namespace banko {

namespace {

constexpr int mutedSound = 1100;
constexpr size_t numberWordIndex = 7;

}  // namespace

void ViewController::speakText(const std::string& text) { s.synth.speak(text); }

void ViewController::announce(const std::string& text) {
    if (g.boolSpeak) {
        speakText(text);
    } else {
        s.sound.play(mutedSound);
    }
}

std::string ViewController::numberCallText(int64_t number) const {
    // The word carries its own trailing blank ("Nummer "). Before the table is filled there is
    // no word to say; the number alone is still a sensible call.
    const std::string word = g.arrText.size() > numberWordIndex ? g.arrText[numberWordIndex] : std::string();
    const std::string digits = std::to_string(number);
    return word + digits + " . " + word + digits;
}

}  // namespace banko
