// The ready-made messages to the players: the one table that the message panel's buttons and
// the message field read.
#pragma once

#include <array>

#include "caller/screen/ViewTags.h"

namespace banko {

struct ReadyMadeText {
    tag::ButtonTag tag;  // the text's button on the message panel
    const char* image;
    const char* text;  // the same in every language
};

inline constexpr std::array<ReadyMadeText, 4> readyMadeTexts = {{
    {tag::readyMadeText1, "txt1", "BANKO anuleret, vi fortsætter spillet!"},
    // Ends in a blank: the caller types the time after it.
    {tag::readyMadeText2, "txt2", "Vi holder en pause og start igen kl "},
    {tag::readyMadeText3, "txt3", "Vi tager lige 5 minutters pause!"},
    {tag::readyMadeText4, "txt4", "Undskyld ventetiden, jeg checker spilleplader for dem som har BANKO."},
}};

// The text whose button has this tag, or null.
constexpr const ReadyMadeText* readyMadeTextWithTag(int tag) {
    for (const ReadyMadeText& text : readyMadeTexts) {
        if (text.tag == tag) return &text;
    }
    return nullptr;
}

}  // namespace banko
