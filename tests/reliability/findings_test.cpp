// What the reliability checks found in other parts of the game, kept fixed.
#include <gtest/gtest.h>

#include "app/GoogleAnalytics.h"

namespace {

// The logged dump of an analytics answer passed C1 controls through raw: 0x9b (and U+009B as
// UTF-8) is CSI to terminals that honour 8-bit controls, as ESC [ is to all.
TEST(Findings, TheAnswerDumpEscapesC1ControlsAndBytesThatAreNoText) {
    const struct { std::string in, out; } cases[] = {
        {"\x9b" "31m", "\\x9b31m"},                       // one-byte CSI
        {"\xc2\x9b" "0m", "\\xc2\\x9b0m"},                 // CSI as UTF-8
        {"\xc2\x85next", "\\xc2\\x85next"},                // NEL as UTF-8
        {"a\xff\xfe" "b", "a\\xff\\xfeb"},                 // no UTF-8 at all
        {"\xe2\x82", "\\xe2\\x82"},                        // cut short at the end
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb4", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb4"},   // text stays
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},                  // U+00A0 is text, not C1
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoogleAnalytics::printable(c.in.data(), c.in.size()), c.out) << c.out;
}

}  // namespace
