// The short soak: the monkey on the whole game, five seeds of three simulated minutes each.
// Every screen is visited, no invariant breaks and no soft assertion fires; the sanitized build
// runs the same cases, so a use after free, a callback on a dead node or a leak fails them too.
#include <gtest/gtest.h>

#include <iostream>

#include "reliability.h"

namespace {

class Soak : public testing::TestWithParam<unsigned> {};

TEST_P(Soak, ThreeMinutesVisitEveryScreenAndBreakNothing) {
    hostcommon::MonkeyOptions o;
    o.seed = GetParam();
    o.seconds = 180;
    const hostcommon::MonkeyReport r = reliability::runMonkey(o);
    std::cout << r.summary();

    EXPECT_EQ(r.violations, 0u);
    EXPECT_EQ(r.softAssertions, 0u);
    const std::set<std::string> visited(r.screens.begin(), r.screens.end());
    for (const std::string& screen : reliability::everyScreen())
        EXPECT_TRUE(visited.count(screen)) << screen << " was never shown";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Values(11u, 23u, 37u, 51u, 73u));

}  // namespace
