// The bath room through real touches on the rig: the whole tool sequence from the greeting to
// "thank you.ogg", early releases and what they undo, the shower's gate line, the towel that
// needs the shower first, drop opacity bounds, overlapping dirt and the toy lock.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "rooms/Bath_View.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::count;
using screens::textureOf;
using Tool = Bath_View::Tool;

namespace {

// The bath, just past its fade-in.
Bath_View* enterBath(rig::Game& g) {
    g.openRoom(2);
    g.frames(65);
    return g.screenAs<Bath_View>();
}

engine::Vec2 ref(rig::Game& g, engine::Vec2 window) { return screens::toReference(g, window); }

class BathTest : public ::testing::Test {
protected:
    void SetUp() override {
        bath = enterBath(g);
        ASSERT_NE(bath, nullptr);
        entryEffects = g.effects();
        g.clearEvents();
    }

    // Finger down on a tool's button.
    void take(Tool t) {
        const engine::Vec2 home = Bath_View::toolHome(t);
        // The shower hangs from the top edge; only its lower part is on screen.
        g.down(home.x, t == Bath_View::kShower ? 700 : home.y);
        g.frames();
    }
    // One move a frame along the line, `steps` moves.
    void slide(engine::Vec2 from, engine::Vec2 to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / steps;
            g.move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
            g.frames();
        }
    }
    // Moves back and forth at a spot for the given time.
    void rub(engine::Vec2 at, double seconds, float reach = 4) {
        const int n = int(seconds * 60);
        for (int i = 0; i < n; ++i) {
            g.move(at.x + (i % 2 ? reach : -reach), at.y);
            g.frames();
        }
    }
    // Starts a test at a later tool: the done marks of every job before it, then the sequence.
    void unlock(Tool upTo) {
        if (upTo >= Bath_View::kSponge) bath->shampooDone = 1;
        if (upTo >= Bath_View::kSoap) bath->spongeDone = 1;
        if (upTo >= Bath_View::kTowel || upTo == Bath_View::kShower) bath->soapDone = 1;
        if (upTo == Bath_View::kNipple) bath->towelDone = 1;
        bath->func_All_Tool_GoAway();
        g.frames();
    }
    // Steps frames until the effect has played once more than now; false after `limit` seconds.
    bool waitFor(const std::string& effect, double limit = 8) {
        const long before = count(g.effects(), effect);
        for (int i = 0; i < int(limit * 60); ++i) {
            g.frames();
            if (count(g.effects(), effect) > before) return true;
        }
        return false;
    }

    bool enabled(Tool t) { return bath->tools[t].button->isEnabled() && bath->tools[t].button->opacity() == 255; }
    // A finger on the shampoo's button that is ignored: the button and the gear stay.
    void expectShampooKept() {
        take(Bath_View::kShampoo);
        EXPECT_EQ(bath->shampoo().inHand, 0);
        EXPECT_TRUE(bath->shampoo().button->isVisible());
        EXPECT_TRUE(enabled(Bath_View::kShampoo));
        EXPECT_TRUE(bath->settingButton->isVisible());
        g.up(Bath_View::toolHome(Bath_View::kShampoo).x, Bath_View::toolHome(Bath_View::kShampoo).y);
        g.frames();
    }
    void expectShampooTaken() {
        take(Bath_View::kShampoo);
        EXPECT_EQ(bath->shampoo().inHand, 1);
        EXPECT_FALSE(bath->shampoo().button->isVisible());
    }
    bool dimmed(Tool t) { return !bath->tools[t].button->isEnabled() && bath->tools[t].button->opacity() == 100; }
    engine::Vec2 arrowAt() { return ref(g, bath->arrow->position()); }

    rig::Game g;
    Bath_View* bath = nullptr;
    std::vector<std::string> entryEffects;       // up to the end of the fade into the room
};

void expectNear(engine::Vec2 actual, engine::Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

}  // namespace

// ---- The whole bath ---------------------------------------------------------------------------

TEST_F(BathTest, EveryToolInTurnFromTheGreetingToThankYou) {
    const std::vector<std::string> voice = {
        "hey its a bathing time.ogg", "shampoo plz.ogg", "sponge plz.ogg", "i am enjoying it.ogg",
        "oh the soap has a good fragrance.ogg", "shower plz.ogg", "towel plz.ogg", "i am feeling fresh now.ogg",
        "i need a soothifier.ogg", "thank you.ogg"};
    g.advance(1.5);

    // At entry only the shampoo reacts.
    EXPECT_TRUE(enabled(Bath_View::kShampoo));
    for (Tool t : {Bath_View::kSponge, Bath_View::kSoap, Bath_View::kTowel, Bath_View::kNipple, Bath_View::kShower}) {
        EXPECT_TRUE(dimmed(t)) << t;
        take(t);
        g.up(100, 100);
        EXPECT_EQ(bath->tools[t].inHand, 0) << t;
    }
    EXPECT_EQ(bath->arrowStep, 1);

    // Shampoo: over the head it pours; 3.7 s later it is done, 3.5 s after that the sponge unlocks.
    take(Bath_View::kShampoo);
    EXPECT_EQ(bath->shampoo().inHand, 1);
    EXPECT_FALSE(bath->shampoo().button->isVisible());
    EXPECT_FALSE(bath->settingButton->isVisible());
    slide({120, 230}, {472, 700}, 30);
    EXPECT_EQ(bath->shampoo().inHand, 0) << "poured";
    EXPECT_EQ(textureOf(bath->shampoo().sprite), "shampoo3.png");
    EXPECT_EQ(count(g.effects(), "shampoo bottle press.ogg"), 1);
    g.up(472, 700);
    EXPECT_TRUE(bath->settingButton->isVisible());
    g.advance(3.75);
    EXPECT_EQ(bath->shampooDone, 1);
    EXPECT_EQ(count(g.effects(), "Partical_small.ogg"), 1);
    ASSERT_TRUE(waitFor("sponge plz.ogg"));
    EXPECT_EQ(bath->shampooDone, 0);
    EXPECT_TRUE(dimmed(Bath_View::kShampoo));
    EXPECT_TRUE(enabled(Bath_View::kSponge));
    EXPECT_NEAR(arrowAt().x, 290, 8);
    EXPECT_NEAR(arrowAt().y, 230, 8);

    // Sponge: it spreads the foam from bubble 5; 5 s later the next move finishes it.
    take(Bath_View::kSponge);
    expectNear(arrowAt(), {10000, 10000}, "a dragged tool parks the arrow");
    slide({310, 200}, {575, 502}, 20);
    rub({575, 502}, 5.2);
    EXPECT_EQ(bath->spongeMarks, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(bath->sponge().inHand, 0);
    EXPECT_EQ(bath->spongeDone, 1);
    g.up(575, 502);
    ASSERT_TRUE(waitFor("i am enjoying it.ogg"));
    EXPECT_TRUE(dimmed(Bath_View::kSponge));
    EXPECT_TRUE(enabled(Bath_View::kSoap));
    EXPECT_EQ(bath->arrowStep, 3);
    expectNear(arrowAt(), {505, 255}, "soap hint");

    // Soap: bubble 8 counts; 3.5 s later it is done and the dust is gone.
    take(Bath_View::kSoap);
    slide({518, 200}, {578, 403}, 20);
    EXPECT_EQ(textureOf(bath->lips), "bath_lips_weird.png");
    rub({578, 403}, 3.7);
    EXPECT_EQ(bath->soap().inHand, 0);
    for (TamImage* spot : bath->dust) EXPECT_GT(ref(g, spot->position()).x, 5000);
    g.up(578, 403);
    ASSERT_TRUE(waitFor("oh the soap has a good fragrance.ogg"));
    EXPECT_TRUE(dimmed(Bath_View::kSoap));
    EXPECT_TRUE(enabled(Bath_View::kShower));
    EXPECT_TRUE(enabled(Bath_View::kTowel));
    EXPECT_EQ(bath->arrowStep, 4);
    expectNear(arrowAt(), {10000, 10000}, "no hint until the shower ran");
    ASSERT_TRUE(waitFor("shower plz.ogg", 3));

    // Shower: it sprays above the gate and rinses; released, it asks for the towel.
    take(Bath_View::kShower);
    EXPECT_EQ(count(g.effects(), "shower.ogg"), 1);
    ASSERT_NE(bath->showerParticle, nullptr);
    slide({272, 700}, {519, 650}, 20);
    rub({519, 650}, 3.5);
    EXPECT_EQ(bath->showerRinsed, 1);
    EXPECT_EQ(bath->showerDone, 1);
    g.up(519, 650);
    EXPECT_EQ(bath->showerParticle, nullptr);
    ASSERT_TRUE(waitFor("towel plz.ogg"));
    expectNear(arrowAt(), {720, 255}, "towel hint");
    EXPECT_TRUE(enabled(Bath_View::kShower));

    // Towel: rubs every drop away, then goes home.
    take(Bath_View::kTowel);
    slide({732, 180}, {500, 470}, 20);
    for (int i = 0; i < 400 && bath->towel().inHand == 1; ++i) {
        g.move(i % 2 ? 520 : 500, i % 2 ? 440 : 470);
        g.frames();
    }
    EXPECT_EQ(bath->towel().inHand, 0);
    g.up(500, 470);
    ASSERT_TRUE(waitFor("i am feeling fresh now.ogg"));
    EXPECT_TRUE(dimmed(Bath_View::kTowel));
    EXPECT_TRUE(dimmed(Bath_View::kShower));
    EXPECT_TRUE(enabled(Bath_View::kNipple));
    EXPECT_EQ(bath->arrowStep, 5);
    expectNear(arrowAt(), {920, 255}, "soothifier hint");

    // Soothifier, once the pony has asked for it: in the mouth the bath is over.
    ASSERT_TRUE(waitFor("i need a soothifier.ogg", 3));
    g.advance(1.5);
    take(Bath_View::kNipple);
    slide({925, 210}, {452, 440}, 30);
    EXPECT_EQ(bath->nipple().inHand, 0);
    g.up(452, 440);
    ASSERT_TRUE(waitFor("thank you.ogg"));
    for (int t = 0; t < Bath_View::kToolCount; ++t) EXPECT_TRUE(dimmed(Tool(t))) << t;
    expectNear(arrowAt(), {10000, 10000}, "no more hints");
    g.advance(2);
    expectNear(ref(g, bath->nipple().sprite->position()), {448, 447}, "the soothifier stays in the mouth");
    EXPECT_EQ(textureOf(bath->lips), "bath_lips_happy.png");
    EXPECT_FALSE(bath->isScheduled("func_random_expressions"));

    std::vector<std::string> heard;
    std::vector<std::string> all = entryEffects;
    const std::vector<std::string> later = g.effects();
    all.insert(all.end(), later.begin(), later.end());
    for (const std::string& e : all)
        if (std::find(voice.begin(), voice.end(), e) != voice.end()) heard.push_back(e);
    EXPECT_EQ(heard, voice);
    // The soap's cheer is a line too; none begins over another.
    std::vector<std::string> lines = voice;
    lines.push_back("wow bubble.ogg");
    EXPECT_EQ(screens::overlappingLines(g, lines), std::vector<std::string>{});
}

// ---- Early releases ---------------------------------------------------------------------------

struct EarlyRelease {
    const char* name;
    Tool tool;
    engine::Vec2 away;                 // a point where the job cannot finish
    const char* lipsAfter;             // null: whatever the lips were
    bool restartsCycle;
};

class BathEarlyRelease : public BathTest, public ::testing::WithParamInterface<EarlyRelease> {};
void PrintTo(const EarlyRelease& c, std::ostream* os) { *os << c.name; }

TEST_P(BathEarlyRelease, GoesHomeStaysAvailableAndUndoesTheEarlierMarks) {
    const EarlyRelease& c = GetParam();
    unlock(c.tool);
    ASSERT_TRUE(enabled(c.tool));
    take(c.tool);
    const engine::Vec2 home = Bath_View::toolHome(c.tool);
    slide(home, c.away, 10);
    ASSERT_EQ(bath->tools[c.tool].inHand, 1);
    const std::string lipsHeld = textureOf(bath->lips);
    const bool cycleHeld = bath->isScheduled("func_random_expressions");
    // Marks of earlier jobs that a release must not leave behind (all but the shampoo's are
    // ones the sequence already consumed, so they would replay old rows).
    bath->shampooDone = bath->spongeDone = bath->soapDone = bath->towelDone = 1;

    g.up(c.away.x, c.away.y);
    EXPECT_EQ(bath->tools[c.tool].inHand, 0);
    EXPECT_EQ(bath->shampooDone, 0);
    EXPECT_EQ(bath->spongeDone, c.tool >= Bath_View::kSoap ? 0 : 1);
    EXPECT_EQ(bath->soapDone, c.tool == Bath_View::kNipple ? 0 : 1);
    EXPECT_EQ(bath->towelDone, c.tool == Bath_View::kNipple ? 0 : 1);
    EXPECT_EQ(textureOf(bath->lips), c.lipsAfter ? c.lipsAfter : lipsHeld);
    EXPECT_EQ(bath->isScheduled("func_random_expressions"), c.restartsCycle || cycleHeld);
    if (c.tool == Bath_View::kNipple) {
        // Only the soothifier clears everything, so nothing is replayed half a second later.
        g.advance(1);
        EXPECT_TRUE(enabled(c.tool));
        expectNear(arrowAt(), {10000, 10000}, "the arrow waits for the next finished job");
        EXPECT_TRUE(bath->tools[c.tool].button->isVisible());
        EXPECT_EQ(count(g.effects(), "thank you.ogg"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bath, BathEarlyRelease,
                         ::testing::Values(EarlyRelease{"sponge", Bath_View::kSponge, {300, 400}, nullptr, false},
                                           EarlyRelease{"soap", Bath_View::kSoap, {300, 400}, "bath_lips_normal.png", true},
                                           EarlyRelease{"soothifier", Bath_View::kNipple, {700, 600}, nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BathTest, AReleasedSpongeGoesBackToItsButtonAndTheArrowStaysParked) {
    unlock(Bath_View::kSponge);
    take(Bath_View::kSponge);
    slide({310, 200}, {300, 400}, 10);
    g.up(300, 400);
    g.advance(0.45);
    EXPECT_FALSE(bath->sponge().button->isVisible());
    g.advance(0.1);
    EXPECT_TRUE(bath->sponge().button->isVisible());
    EXPECT_TRUE(enabled(Bath_View::kSponge));
    expectNear(ref(g, bath->sponge().sprite->position()), {10000, 10000}, "parked behind its button");
    expectNear(arrowAt(), {10000, 10000}, "no hint until the next job is done");

    // Taken again, it still does its job.
    take(Bath_View::kSponge);
    slide({310, 200}, {575, 502}, 20);
    rub({575, 502}, 5.2);
    EXPECT_EQ(bath->spongeDone, 1);
}

TEST_F(BathTest, TheSequenceWithNoMarkOnlyParksTheTools) {
    for (auto& slot : bath->tools) slot.sprite->setPosition(100, 100);
    bath->func_All_Tool_GoAway();
    for (const auto& slot : bath->tools) expectNear(ref(g, slot.sprite->position()), {10000, 10000}, "parked");
    EXPECT_TRUE(enabled(Bath_View::kShampoo));
    EXPECT_TRUE(dimmed(Bath_View::kSponge));
    EXPECT_TRUE(g.effects().empty());
}

// ---- Shower, towel and the water drops --------------------------------------------------------

TEST_F(BathTest, TheShowerDoesNothingAtOrBelowTheGateLine) {
    unlock(Bath_View::kShower);
    take(Bath_View::kShower);
    slide({272, 700}, {519, 560}, 10);
    bath->leafGrabbed[0] = 1;          // as if the touch had begun on the leaf too
    const engine::Vec2 shower = bath->shower().sprite->position();
    const engine::Vec2 leaf = bath->leaves[0]->position();
    std::vector<int> opacity;
    for (TamImage* d : bath->drops) opacity.push_back(d->opacity());

    for (float y : {550.0f, 400.0f}) {
        g.move(519, y);
        EXPECT_EQ(bath->shower().sprite->position(), shower) << y;
        EXPECT_EQ(bath->leaves[0]->position(), leaf) << y;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bath->drops[i]->opacity(), opacity[i]) << y;
    }
    g.move(519, 552);
    EXPECT_NEAR(ref(g, bath->shower().sprite->position()).y, 632, 0.5f) << "80 above the finger";
    EXPECT_NEAR(ref(g, bath->leaves[0]->position()).y, 552, 0.5f);
    EXPECT_GT(bath->drops[0]->opacity(), opacity[0]);
}

TEST_F(BathTest, TheTowelCannotFinishBeforeTheShowerRinsed) {
    unlock(Bath_View::kTowel);
    ASSERT_TRUE(enabled(Bath_View::kTowel));
    take(Bath_View::kTowel);
    slide({732, 180}, {500, 470}, 10);
    for (TamImage* d : bath->drops) d->setOpacity(0);
    ASSERT_EQ(bath->showerRinsed, 0);
    rub({500, 470}, 0.5);
    EXPECT_EQ(bath->towel().inHand, 1);
    EXPECT_EQ(bath->towelDone, 0);

    bath->showerRinsed = 1;
    g.move(500, 471);
    EXPECT_EQ(bath->towel().inHand, 0);
    EXPECT_EQ(bath->towelDone, 1);
    EXPECT_EQ(bath->showerRinsed, 0);
}

TEST_F(BathTest, DropOpacityStopsAt255And0) {
    unlock(Bath_View::kShower);
    take(Bath_View::kShower);
    slide({272, 700}, {519, 650}, 5);
    bath->drops[0]->setOpacity(253);
    g.move(519, 651);
    EXPECT_EQ(bath->drops[0]->opacity(), 255);
    g.move(519, 652);
    EXPECT_EQ(bath->drops[0]->opacity(), 255);
    g.up(519, 652);
    g.advance(1);

    take(Bath_View::kTowel);
    slide({732, 180}, {494, 470}, 5);
    bath->drops[3]->setOpacity(3);
    g.move(494, 471);
    EXPECT_EQ(bath->drops[3]->opacity(), 0);
    g.move(494, 470);
    EXPECT_EQ(bath->drops[3]->opacity(), 0);
}

// ---- Dirt and toys ----------------------------------------------------------------------------

struct Overlap {
    const char* name;
    int leaf, wood;                    // 0-based; the wood is laid on the leaf
    bool leafFalls;
};

class BathOverlappingDirt : public BathTest, public ::testing::WithParamInterface<Overlap> {};
void PrintTo(const Overlap& c, std::ostream* os) { *os << c.name; }

TEST_P(BathOverlappingDirt, BothFollowButOnlyTheFirstFalls) {
    const Overlap& c = GetParam();
    TamImage* leaf = bath->leaves[c.leaf];
    TamImage* wood = bath->wood[c.wood];
    wood->setPosition(leaf->position());
    const engine::Vec2 at = screens::centreOf(g, leaf);
    g.down(at.x, at.y);
    EXPECT_EQ(bath->leafGrabbed[c.leaf], 1);
    EXPECT_EQ(bath->woodGrabbed[c.wood], 1);
    EXPECT_EQ(count(g.effects(), "take out dirt.ogg"), 2);
    slide(at, {300, 650}, 5);
    expectNear(ref(g, leaf->position()), {300, 650}, "leaf follows");
    expectNear(ref(g, wood->position()), {300, 650}, "wood follows");
    g.up(300, 650);
    EXPECT_FALSE(bath->isTouchEnabled());
    g.advance(2.1);
    TamImage* fallen = c.leafFalls ? leaf : wood;
    TamImage* kept = c.leafFalls ? wood : leaf;
    EXPECT_NEAR(ref(g, fallen->position()).y, -100, 0.5f);
    expectNear(ref(g, kept->position()), {300, 650}, "stays where the finger left it");
    EXPECT_TRUE(bath->isTouchEnabled());
}

INSTANTIATE_TEST_SUITE_P(Bath, BathOverlappingDirt,
                         ::testing::Values(Overlap{"sameNumberLeafFirst", 0, 0, true},
                                           Overlap{"lowerNumberFirst", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BathTest, AToolButtonKeepsItsToolWhileAPieceOfDirtFalls) {
    g.advance(1.5);
    const engine::Vec2 at = screens::centreOf(g, bath->leaves[0]);
    g.down(at.x, at.y);
    slide(at, {300, 650}, 5);
    g.up(300, 650);
    g.advance(1.2);
    expectShampooKept();
    g.advance(0.35);
    expectShampooTaken();
}

struct Toy {
    const char* name;
    TamImage* Bath_View::*node;
    const char* effect;
};

class BathToyLock : public BathTest, public ::testing::WithParamInterface<Toy> {};
void PrintTo(const Toy& c, std::ostream* os) { *os << c.name; }

TEST_P(BathToyLock, ATapLocksTouchesForOneSecond) {
    const Toy& c = GetParam();
    screens::tapNode(g, bath->*c.node);
    EXPECT_EQ(count(g.effects(), c.effect), 1);
    EXPECT_FALSE(bath->isTouchEnabled());
    g.advance(0.9);
    screens::tapNode(g, bath->*c.node);
    EXPECT_EQ(count(g.effects(), c.effect), 1) << "locked";
    g.advance(0.15);
    EXPECT_TRUE(bath->isTouchEnabled());
    screens::tapNode(g, bath->*c.node);
    EXPECT_EQ(count(g.effects(), c.effect), 2);
}

// While the room's touches are off a tool button keeps its tool, and gives it once they are back.
TEST_P(BathToyLock, AToolButtonKeepsItsToolWhileLocked) {
    g.advance(1.5);
    screens::tapNode(g, bath->*GetParam().node);
    g.advance(0.2);
    expectShampooKept();
    g.advance(0.85);
    expectShampooTaken();
}

INSTANTIATE_TEST_SUITE_P(Bath, BathToyLock,
                         ::testing::Values(Toy{"fish", &Bath_View::fishToy, "fish toy.ogg"},
                                           Toy{"duck", &Bath_View::duckToy, "duck toy.ogg"},
                                           Toy{"ball", &Bath_View::ball, "ball.ogg"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sponge rubbing over foam: the spread sound plays through and starts again only once it
// has ended (0.9 s), and the voice asking for the sponge is never cut.
TEST_F(BathTest, TheSpongeLetsItsSoundAndTheVoiceLinePlayThrough) {
    unlock(Bath_View::kSponge);
    g.advance(0.5);
    take(Bath_View::kSponge);
    slide({310, 200}, {575, 502}, 20);
    rub({575, 502}, 4.5);
    const long spreads = count(g.effects(), "shampoo spread.ogg");
    EXPECT_GE(spreads, 4);
    EXPECT_LE(spreads, 6) << "one start per 0.9 s of rubbing, not one per move";
    EXPECT_TRUE(g.eventsNamed("effect.stopAll").empty());
    for (const auto& e : g.eventsNamed("effect.stop")) EXPECT_EQ(e.text("file"), "shampoo spread.ogg");
}
