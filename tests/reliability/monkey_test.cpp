// The monkey itself: its checks see what they are meant to see, and a seed is a run.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "reliability.h"

namespace {

// A substring match, so a case needs to give only the fixed part of a message and not its numbers;
// an empty list gives false.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

// Each case breaks the running screen in one way the game must never do by itself.
TEST(MonkeyChecks, EachBrokenInvariantIsReported) {
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    // Each gets the screen node, and reaches the scene above it through parent().
    const struct {
        const char* what;
        void (*breakIt)(engine::Node* screen);
        const char* report;
    } cases[] = {
        {"NaN position", [](engine::Node* s) { s->children().front()->setPosition(std::nanf(""), 0); },
         "non-finite position"},
        {"infinite scale", [](engine::Node* s) { s->children().front()->setScale(INFINITY); }, "non-finite scale"},
        {"scene in a scene", [](engine::Node* s) { s->addChild(engine::Scene::create()); }, "a scene inside a scene"},
        {"second layer", [](engine::Node* s) { s->parent()->addChild(engine::Layer::create()); }, "instead of one"},
        {"too many nodes",
         [](engine::Node* s) {
             // A hundred extra nodes exceed the limit of 80 set below, however few the title has
             // itself.
             for (int i = 0; i < 100; ++i) s->addChild(engine::Node::create());
         },
         "nodes, more than"},
    };
    for (const auto& c : cases) {
        // A new game for every case, since the damage done by breakIt is never undone.
        rig::Game g;
        g.advance(0.5);
        hostcommon::MonkeyOptions limits;
        limits.maxNodes = 80;
        // Checked before the damage too, so that a problem found afterwards can only come from
        // breakIt. The limits are the same both times.
        ASSERT_TRUE(hostcommon::Monkey::checkInvariants(limits).empty()) << c.what << ": the title is sound";
        c.breakIt(g.screen());
        EXPECT_TRUE(mentions(hostcommon::Monkey::checkInvariants(limits), c.report)) << c.what;
    }
}

// Every call builds its own game and takes the options by value, so the runs share nothing but the
// settings in o. Only the seed changes before the third run.
TEST(MonkeyChecks, TheSameSeedIsTheSameRun) {
    hostcommon::MonkeyOptions o;
    o.seconds = 20;
    o.seed = 5;
    const auto first = reliability::runMonkey(o);
    const auto again = reliability::runMonkey(o);
    o.seed = 6;
    const auto other = reliability::runMonkey(o);
    EXPECT_EQ(first.digest, again.digest);
    EXPECT_EQ(first.events, again.events);
    EXPECT_EQ(first.screens, again.screens);
    EXPECT_NE(first.digest, other.digest);
    EXPECT_GT(first.events, 100u) << "twenty seconds of a child is more than a few taps";
}

}  // namespace
