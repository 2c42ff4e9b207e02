// Speech and system sounds.
#pragma once

#include <string>

namespace banko {

// The one speech synthesizer. Texts are spoken one after another, in the order handed over;
// `speak` returns at once and never blocks.
class Speech {
public:
    virtual ~Speech() = default;
    virtual void speak(const std::string& text) = 0;
};

// Short system sounds by number (1100 is the caller's muted click).
class SystemSound {
public:
    virtual ~SystemSound() = default;
    virtual void play(int soundId) = 0;
};

}  // namespace banko
