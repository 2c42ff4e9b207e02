// The intervals the caller can choose between numbers: the one table that the interval panel's
// buttons and the setting of the interval read.
#pragma once

#include <array>
#include <cstdint>

#include "caller/screen/ViewTags.h"
#include "caller/state/GameState.h"

namespace banko {

struct IntervalChoice {
    tag::ButtonTag tag;  // the choice's button on the interval panel
    int64_t seconds;
    const char* image;  // the button's image: the seconds as digits
};

inline constexpr std::array<IntervalChoice, 9> intervalChoices = {{
    {tag::seconds6, 6, "6"},
    {tag::seconds7, 7, "7"},
    {tag::seconds8, 8, "8"},
    {tag::seconds10, 10, "10"},
    {tag::seconds12, 12, "12"},
    {tag::seconds14, 14, "14"},
    {tag::seconds16, 16, "16"},
    {tag::seconds18, 18, "18"},
    {tag::seconds20, 20, "20"},
}};

// The choice whose button has this tag, or null.
constexpr const IntervalChoice* intervalChoiceWithTag(int tag) {
    for (const IntervalChoice& choice : intervalChoices) {
        if (choice.tag == tag) return &choice;
    }
    return nullptr;
}

constexpr bool isIntervalChoice(int64_t seconds) {
    for (const IntervalChoice& choice : intervalChoices) {
        if (choice.seconds == seconds) return true;
    }
    return false;
}
static_assert(isIntervalChoice(defaultIntervalSeconds), "the interval of a launch must be one the panel offers");

}  // namespace banko
