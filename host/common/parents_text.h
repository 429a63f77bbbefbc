// The parents' texts, in one table so that languages can be added: English, Russian and
// Spanish. Japanese waits for a font with its glyphs among the host's dependencies.
#pragma once
#include <string>

namespace hostcommon {

enum class ParentsText {
    Question,        // the gate's question, above the number in words
    Title,           // the panel's heading
    BackToGame,
    MoreTime,        // "Play %s more minutes" in the rest screen's panel
    Quit,
    Loudness,
    PlayTime,
    Off,
    Minutes,         // the unit after a number of minutes
    EnterFullscreen,
    LeaveFullscreen,
    LockIsOff,       // the lock button while the lock is off
    LockIsOn,
    RestHint,        // the grown-ups' line under the rest picture
    PinHint,         // where a page cannot lock: how to pin the app instead
    Count
};

// The text in `language` ("en", "ru", ...), English where the language has none.
std::string parentsText(ParentsText id, const std::string& language);
// 1 to 999 in words in `language` ("four hundred seventy-two"), English where the table has none.
std::string numberInWords(int n, const std::string& language);

}  // namespace hostcommon
