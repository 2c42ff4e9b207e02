// The intervals the caller can choose between numbers: the one table that the interval panel,
// its button images and the button dispatch all read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace banko {

struct IntervalChoice {
    int tag;          // the choice's button on the interval panel
    int64_t seconds;  // also the name of the button's image
};

inline constexpr std::array<IntervalChoice, 9> intervalChoices = {{
    {602, 6},
    {603, 7},
    {604, 8},
    {605, 10},
    {606, 12},
    {607, 14},
    {608, 16},
    {609, 18},
    {610, 20},
}};

// The interval of every launch; one of the choices.
inline constexpr int64_t defaultIntervalSeconds = 16;

// The choice whose button has this tag, or null.
constexpr const IntervalChoice* intervalChoiceWithTag(int tag) {
    for (const IntervalChoice& choice : intervalChoices) {
        if (choice.tag == tag) return &choice;
    }
    return nullptr;
}

// The image of a choice's button: its seconds as digits ("6", "16").
inline std::string intervalImageName(const IntervalChoice& choice) { return std::to_string(choice.seconds); }

}  // namespace banko
