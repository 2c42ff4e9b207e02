// Asking the page for the click.
#include "platform/web/WebSystemSound.h"

#include <emscripten.h>

namespace banko {

namespace {

EM_JS(void, bankoPlaySound, (int soundId), { Module.platform.sound.play(soundId); });

}  // namespace

void WebSystemSound::play(int soundId) { bankoPlaySound(soundId); }

}  // namespace banko
