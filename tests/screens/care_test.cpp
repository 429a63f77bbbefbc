// The care room through real touches on the rig: the whole visit from the greeting to the toys,
// the contact counts of cream and towel, early releases at every step and what they undo, the
// rubbing sounds of comb and towel, the face and hair that follow the finger, the powder taps,
// the soother and the bottle that hold, and the nappy and toy strips.
#include <gtest/gtest.h>

#include <functional>

#include "app/AppDelegate.h"
#include "rooms/Care_View.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::count;
using screens::textureOf;
using engine::Vec2;
using Tool = Care_View::CareTool;

namespace {

// Left of the cream mask: a tool held here touches nothing.
constexpr Vec2 kBeside{250, 368};
// Reference coordinates, like the finger positions, so a node's window position has to go through
// ref before it is compared with this point.
constexpr Vec2 kParked{10000, 10000};

// Each test starts in a newly opened room. The take helper leaves the finger down until a lift or
// a cancel, and the do helpers each carry one tool through and then wait for the next button. They
// have to run in tool order, because a later button stays disabled until the tool before it has
// finished.
class CareTest : public ::testing::Test {
protected:
    // Unlike the bed fixture, this runs no frames after opening the room, so a test can still look
    // at the state before the greeting. The entry time is the zero point for age.
    void SetUp() override {
        g.openRoom(3);
        care = g.screenAs<Care_View>();
        ASSERT_NE(care, nullptr);
        entered = g.now();
        g.clearEvents();
    }

    // Seconds since the room opened. Waits written as a target minus age end at the same moment
    // however much time has already passed: after a check at 1.15 s, settle advances the remaining
    // 1.35 s.
    double age() const { return g.now() - entered; }
    // Until the row has arrived and the room takes touches.
    void settle() { g.advance(2.5 - age()); }

    // Fingers move in reference coordinates while nodes report window positions. This converts the
    // second into the first so the two can be compared or tapped.
    Vec2 ref(Vec2 window) { return screens::toReference(g, window); }
    Vec2 centre(const engine::Node* n) { return screens::centreOf(g, n); }
    // Read from the button's present place, so it is only good while the row stands still. Fetch
    // it again after the row has slid.
    Vec2 buttonAt(Tool t) { return centre(care->tools.button[t]); }
    Vec2 toolAt(Tool t) { return ref(care->toolSprite[t]->position()); }
    // Both the flag and full opacity count. A button can be neither enabled nor dimmed, as the
    // cream is before the greeting: disabled, yet at opacity 255.
    bool enabled(Tool t) { return care->tools.button[t]->isEnabled() && care->tools.button[t]->opacity() == 255; }
    bool dimmed(Tool t) { return !care->tools.button[t]->isEnabled() && care->tools.button[t]->opacity() == 100; }

    void take(Tool t) {
        const Vec2 p = buttonAt(t);
        g.down(p.x, p.y);
        g.frames();
    }
    void moveTo(Vec2 p) {
        g.move(p.x, p.y);
        g.frames();
    }
    // The start point itself is not sent. With 10 steps the moves land at 10%, 20% and so on, and
    // the last has k = 1, exactly on the target.
    void slide(Vec2 from, Vec2 to, int steps = 10) {
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / float(steps);
            moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
    }
    void lift(Vec2 p) {
        g.up(p.x, p.y);
        g.frames();
    }
    // n moves that wobble around a point, one a frame.
    void rub(Vec2 at, int n) {
        // The offset alternates between -2 and +2, so no two moves in a row land on the same spot
        // and each one is a real movement. The contact counts rely on one move making one contact.
        for (int i = 0; i < n; ++i) moveTo({at.x + (i % 2 ? 2.f : -2.f), at.y});
    }
    // Checks before each frame, so a condition that already holds costs no time. The limit is in
    // seconds at 60 frames each: 8 gives at most 480 frames. A timeout only returns false, so the
    // caller has to assert the result.
    bool waitUntil(const std::function<bool()>& done, double limit = 8) {
        for (int i = 0; i < int(limit * 60) && !done(); ++i) g.frames();
        return done();
    }
    bool waitFor(const std::string& effect, double limit = 8) {
        const long before = count(g.effects(), effect);
        return waitUntil([&] { return count(g.effects(), effect) > before; }, limit);
    }

    // ---- Each step played through; each returns when the next button is released ------------
    void doCream() {
        take(Care_View::kCream);
        moveTo(kBeside);
        // 51 contacts are exactly what the mask needs to reach full opacity; one fewer leaves the
        // cream unfinished and the comb disabled.
        rub(centre(care->creamMask), 51);
        lift(kBeside);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers that must
        // stop check HasFatalFailure afterwards.
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kComb); }));
    }
    void doComb() {
        take(Care_View::kComb);
        // The comb's teeth lie 25 left of and 15 above the finger.
        for (TamImage* strand : care->hairStrand) {
            // Looked up for each strand just before its move, since the locks can shift while a
            // finger travels.
            const Vec2 c = centre(strand);
            // Shifts the finger so that the teeth, not the finger, land on the strand. For a
            // strand centred at 500, 500 the finger goes to 525, 485, as y grows upwards.
            moveTo({c.x + 25, c.y - 15});
        }
        lift(kBeside);
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kTowel); }));
    }
    void doTowel() {
        take(Care_View::kTowel);
        moveTo(kBeside);
        // One contact more than the cream: after 51 the mask is already invisible, but the towel
        // finishes on the 52nd.
        rub(centre(care->creamMask), 52);
        lift(kBeside);
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kSoother); }));
    }
    void doSoother() {
        take(Care_View::kSoother);
        // The soother counts as finished when it reaches the mouth, while the finger is still
        // down, so the lift that follows sends nothing home.
        slide(buttonAt(Care_View::kSoother), centre(care->mouthTarget));
        lift(centre(care->mouthTarget));
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kMilk); }));
    }
    void doMilk() {
        take(Care_View::kMilk);
        slide(buttonAt(Care_View::kMilk), centre(care->mouthTarget));
        lift(centre(care->mouthTarget));
        // Feeding alone takes about 5 s before the bottle is put away, hence a longer limit than
        // the default 8 s.
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kPowder); }, 10));
    }
    void placeTin() {
        // The row slides back 1 s after the milk; take the powder where it ends up.
        ASSERT_TRUE(waitUntil([&] { return care->tools.row->runningActionCount() == 0; }));
        take(Care_View::kPowder);
        slide(buttonAt(Care_View::kPowder), centre(care->powderTarget));
        lift(centre(care->powderTarget));
        // Taps on the tin count only from this state on, so tapTin is of use only after this
        // helper has succeeded.
        ASSERT_EQ(care->toolState[Care_View::kPowder], Care_View::kPowderPlaced);
    }
    void tapTin() {
        // The centre is looked up again for each tap, so the tap lands on the tin wherever it is
        // at that moment.
        const Vec2 tin = centre(care->toolSprite[Care_View::kPowder]);
        g.tap(tin.x, tin.y);
        g.frames();
    }
    void doPowder() {
        placeTin();
        for (int i = 0; i < 5; ++i) tapTin();
        ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kNappy); }));
    }
    // Plays the steps before t and leaves t as the next tool to take: for kTowel it runs doCream
    // and doComb. The cap at kDraggable keeps the index inside the six steps, so kNappy and kToy
    // both play all six.
    void playTo(Tool t) {
        const std::function<void()> steps[] = {[&] { doCream(); }, [&] { doComb(); },    [&] { doTowel(); },
                                               [&] { doSoother(); }, [&] { doMilk(); }, [&] { doPowder(); }};
        for (int i = 0; i < t && i < Care_View::kDraggable; ++i) {
            steps[i]();
            // Without this stop the remaining steps would each wait out their limit on a button
            // that never comes on and bury the first failure under others.
            if (HasFatalFailure()) return;
        }
    }
    // A thumbnail's centre is a good tap target only when the strip has no action running, no
    // velocity left and is not on its way back. A strip that does not exist yet counts as not at
    // rest, so this can be polled before it is built.
    bool stripAtRest() {
        SlidingLayer* s = care->thumbStrip;
        return s && s->runningActionCount() == 0 && s->velocity() == 0 && s->returnState() == SlidingLayer::kFree;
    }

    rig::Game g;
    Care_View* care = nullptr;
    double entered = 0;
};

// Compares in whatever units the caller passes, so both points must be in the same ones: either
// both through ref or both raw window positions. The default tolerance is one unit on each axis.
void expectNear(Vec2 actual, Vec2 expected, const char* what, float tolerance = 1) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

// ---- The whole visit -------------------------------------------------------------------------

TEST_F(CareTest, TheWholeVisitFromTheGreetingToTheToys) {
    // Before the greeting nothing is enabled and the room ignores touches.
    for (int t = 0; t < Care_View::kToolCount; ++t) EXPECT_FALSE(care->tools.button[t]->isEnabled()) << t;
    EXPECT_FALSE(care->isTouchEnabled());
    // The first tool is shown at full opacity though it is still disabled; the comb behind it is
    // dimmed as well.
    EXPECT_EQ(care->tools.button[Care_View::kCream]->opacity(), 255);
    EXPECT_TRUE(dimmed(Care_View::kComb));
    expectNear(ref(care->tools.row->position()), {-600, 20}, "row starts off-screen");
    g.advance(1.15 - age());
    EXPECT_TRUE(enabled(Care_View::kCream));
    EXPECT_EQ(count(g.effects(), "apply some cream.ogg"), 1);
    EXPECT_FALSE(care->isTouchEnabled()) << "touches wait until 2 s";
    settle();
    EXPECT_TRUE(care->isTouchEnabled());
    expectNear(ref(care->tools.row->position()), {30, 50}, "row in place");
    EXPECT_TRUE(care->arrow->isVisible());
    EXPECT_EQ(care->arrowStep, 1);

    doCream();
    EXPECT_TRUE(dimmed(Care_View::kCream));
    // The finished cream swaps its picture. After an early release the button still shows
    // cream_bottle.png, so the picture tells the two outcomes apart.
    EXPECT_EQ(screens::normalImageOf(care->tools.button[Care_View::kCream]), "cream_button.png");
    EXPECT_EQ(care->creamMask->opacity(), 255);
    EXPECT_EQ(care->arrowStep, 2);
    expectNear(ref(care->arrow->position()), ref(care->tools.home[Care_View::kComb]) + Vec2{50, 120}, "comb hint", 3);
    expectNear(toolAt(Care_View::kCream), kParked, "cream parked");

    doComb();
    for (TamImage* strand : care->hairStrand) EXPECT_EQ(strand->opacity(), 0);
    EXPECT_TRUE(dimmed(Care_View::kComb));
    EXPECT_EQ(care->arrowStep, 3);

    doTowel();
    EXPECT_EQ(care->creamMask->opacity(), 0);
    EXPECT_NE(care->towelBurst, nullptr);
    EXPECT_EQ(care->arrowStep, 4);

    doSoother();
    EXPECT_EQ(care->arrowStep, 5);
    doMilk();
    EXPECT_EQ(care->arrowStep, 6);
    // Button centres taken while the row slides would be out of date by the time the finger lands,
    // so the row has to come to rest first.
    ASSERT_TRUE(waitUntil([&] { return care->tools.row->runningActionCount() == 0; }));
    expectNear(ref(care->tools.row->position()), {-600, 20}, "row slides back after the milk");

    doPowder();
    EXPECT_TRUE(dimmed(Care_View::kPowder));
    // The powder unlocks the nappy and the toy together; the toy does not wait for a nappy to be
    // chosen.
    EXPECT_TRUE(enabled(Care_View::kToy));
    EXPECT_EQ(care->nappyUnlocked, 1);
    g.advance(0.6);
    expectNear(ref(care->sidePanel->position()), {950, 450}, "side panel in");
    ASSERT_TRUE(waitUntil([&] { return care->thumbStrip != nullptr; }, 2));
    EXPECT_EQ(care->nappyStripBuilds, 1);
    ASSERT_TRUE(waitUntil([&] { return stripAtRest(); }));

    // A nappy, then a toy from the toy strip.
    const Vec2 second = centre(care->nappyThumb[1]);
    g.tap(second.x, second.y);
    g.frames();
    // The array counts from 0 and the pictures and selectedThumb from 1, so index 1 gives
    // pampers2.png and selection 2.
    EXPECT_EQ(textureOf(care->nappySprite), "pampers2.png");
    EXPECT_EQ(care->selectedThumb, 2);
    take(Care_View::kToy);
    lift(buttonAt(Care_View::kToy));
    EXPECT_EQ(care->toyStripBuilds, 1);
    ASSERT_TRUE(waitUntil([&] { return stripAtRest(); }));
    const Vec2 toy = centre(care->toyThumb[0]);
    g.tap(toy.x, toy.y);
    g.frames();
    EXPECT_EQ(textureOf(care->toyDisplay), "thumb_toy1.png");
    expectNear(ref(care->toyDisplay->position()), {512, 384}, "toy beside the baby");
    EXPECT_EQ(textureOf(care->lips), "bed_Lips_Happy.png");

    // Keeps just the five spoken lines, in the order they played, and drops chimes and rubbing
    // sounds. The comparison then checks order and repeats at once: a line spoken twice would show
    // up as an extra entry.
    std::vector<std::string> voice;
    for (const std::string& e : g.effects())
        if (e == "apply some cream.ogg" || e == "wow comb my hair plz.ogg" || e == "its good.ogg" ||
            e == "put on the diaper.ogg" || e == "thank you for helping me.ogg")
            voice.push_back(e);
    EXPECT_EQ(voice, (std::vector<std::string>{"apply some cream.ogg", "wow comb my hair plz.ogg", "its good.ogg",
                                               "put on the diaper.ogg", "thank you for helping me.ogg"}));
    // Long enough for a late hint to show itself; the arrow must still be parked afterwards.
    g.advance(20);
    expectNear(ref(care->arrow->position()), kParked, "no hint after the powder");
}

// ---- Progress counts and releases ------------------------------------------------------------

TEST_F(CareTest, CreamNeeds51ContactsAndTheTowel52) {
    settle();
    struct Case {
        Tool tool;
        int enough;
        int before;      // the mask's opacity one contact short
        int after;
    };
    // The figures fit a change of 5 a contact: 50 contacts give 250 and the 51st gives 255. The
    // towel takes 255 down to 0 in 51, so its mask reads 0 both before and after the contact that
    // finishes it, and only the done flag shows the difference.
    for (const Case c : {Case{Care_View::kCream, 51, 250, 255}, Case{Care_View::kTowel, 52, 0, 0}}) {
        SCOPED_TRACE(c.tool);
        // The towel stays locked until the comb is done, and the cream case has already waited for
        // the comb's button.
        if (c.tool == Care_View::kTowel) doComb();
        int& done = c.tool == Care_View::kCream ? care->creamDone : care->towelDone;
        take(c.tool);
        moveTo(kBeside);
        rub(centre(care->creamMask), c.enough - 1);
        EXPECT_EQ(care->creamMask->opacity(), c.before);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(care->toolState[c.tool], Care_View::kPicked);
        rub(centre(care->creamMask), 1);
        EXPECT_EQ(care->creamMask->opacity(), c.after);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(care->toolState[c.tool], Care_View::kFinished);
        lift(kBeside);
        if (c.tool == Care_View::kCream) {
            ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kComb); }));
        }
    }
}

// Each of the six tools is first dropped off its target and checked for a full undo, then played
// through properly. That second pass proves the tool can be taken again and unlocks the next one
// for the following round.
TEST_F(CareTest, AToolLetGoEarlyFliesHomeAndCanBeTakenAgain) {
    settle();
    const std::function<void()> finish[] = {[&] { doCream(); }, [&] { doComb(); },    [&] { doTowel(); },
                                            [&] { doSoother(); }, [&] { doMilk(); }, [&] { doPowder(); }};
    for (int i = 0; i < Care_View::kDraggable; ++i) {
        const Tool t = Tool(i);
        SCOPED_TRACE(t);
        if (t == Care_View::kPowder) {
            ASSERT_TRUE(waitUntil([&] { return care->tools.row->runningActionCount() == 0; }));
        }
        take(t);
        // The settings button is hidden for as long as a tool is in the hand, and a cancel has to
        // bring it back just as a lift does.
        EXPECT_FALSE(care->settingButton->isVisible());
        // Off the mask, the hair, the mouth and the chest.
        moveTo({150, 650});
        expectNear(toolAt(t), {150, 650}, "under the finger");
        // The soother's step ends its touch with a cancel, as when the system takes the finger.
        if (t == Care_View::kSoother) {
            g.cancel(150, 650);
            g.frames();
        } else {
            lift({150, 650});
        }
        EXPECT_TRUE(care->settingButton->isVisible());
        EXPECT_FALSE(care->isTouchEnabled()) << "the room waits for the tool to settle";
        // Just over the time the flight home takes. Touches come back when the tool has settled,
        // so a shorter wait would find the room still closed.
        g.advance(0.55);
        EXPECT_TRUE(care->isTouchEnabled());
        EXPECT_EQ(care->toolState[t], Care_View::kIdle);
        EXPECT_TRUE(care->tools.button[t]->isVisible());
        EXPECT_TRUE(care->tools.button[t]->isEnabled());
        if (t == Care_View::kCream) {
            // The cream stays on its point and the button keeps showing the bottle.
            expectNear(toolAt(t), ref(care->tools.home[t]), "cream at home");
            EXPECT_EQ(screens::normalImageOf(care->tools.button[t]), "cream_bottle.png");
        } else {
            expectNear(toolAt(t), kParked, "tool parked");
        }
        expectNear(ref(care->arrow->position()), kParked, "the hint waits for the next step");
        // Must come last in the round: it finishes this tool and so releases the button the next
        // round takes.
        finish[i]();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(care->powderDone, 1);
}

TEST_F(CareTest, RubbingSoundsFollowContactAndAMoveOffEndsTheRun) {
    settle();
    playTo(Care_View::kComb);
    struct Case {
        Tool tool;
        const char* sound;
        int Care_View::*run;
        Vec2 on;                 // the comb's teeth on the hair, the towel on the cream
    };
    // For the comb the point is where the finger goes; the teeth then lie at 487, 495. The member
    // pointer picks the counter of contacts in a row that belongs to the tool.
    for (const Case c : {Case{Care_View::kComb, "hair comb.ogg", &Care_View::combContactFrames, {512, 480}},
                         Case{Care_View::kTowel, "towel rub.ogg", &Care_View::towelRubFrames, {516, 368}}}) {
        SCOPED_TRACE(c.sound);
        // The comb case ends with an early release, so the comb still has to be finished before
        // the towel can be taken.
        if (c.tool == Care_View::kTowel) doComb();
        // Cleared after doComb, whose own combing sounds would otherwise stay in the log.
        g.clearEvents();
        auto plays = [&] {
            int n = 0;
            for (const auto& e : g.eventsNamed("effect.play"))
                if (e.text("file") == c.sound) {
                    // A one-shot sound would run out in the middle of a long rub, so the play
                    // event has to ask for a loop.
                    EXPECT_TRUE(std::get<bool>(*e.field("loop")));
                    ++n;
                }
            return n;
        };
        take(c.tool);
        moveTo({150, 650});
        moveTo(c.on);
        moveTo({c.on.x + 3, c.on.y + 2});
        EXPECT_EQ(plays(), 1) << "one loop for a run of contacts";
        // Two moves on the target make a run of 2 but a single play event: the loop starts on the
        // first contact only.
        EXPECT_EQ(care->*c.run, 2);
        moveTo({150, 650});
        int stops = 0;
        for (const auto& e : g.eventsNamed("effect.stop")) stops += e.text("file") == c.sound;
        EXPECT_EQ(stops, 1) << "the move off stops the loop";
        EXPECT_EQ(care->*c.run, 0);
        moveTo(c.on);
        // The count runs from the last clearing of the log, so 2 means one start for each of the
        // two runs.
        EXPECT_EQ(plays(), 2) << "the next contact starts it again";
        lift(c.on);
        EXPECT_EQ(care->*c.run, 0) << "a release ends the run";
        // Outlasts the flight home of the released tool, during which the room ignores touches;
        // the next case begins with a touch.
        g.advance(0.6);
    }
}

// ---- The face and the stray hairs ------------------------------------------------------------

TEST_F(CareTest, FaceAndHairFollowTheFingerAndComeBack) {
    settle();
    // Rest points are window positions, so the checks below compare them with raw node positions
    // and not through ref.
    const Vec2 pupil = care->rest.leftPupil, strand = care->strandRest[0];
    g.down(900, 700);
    moveTo({900, 700});
    EXPECT_GT(care->leftPupil->position().x, pupil.x) << "looks towards the finger";
    EXPECT_GT(care->leftPupil->position().y, pupil.y);
    EXPECT_LT(care->hairStrand[0]->position().y, strand.y) << "the lock shies away";
    lift({900, 700});
    g.advance(0.6);
    expectNear(care->leftPupil->position(), pupil, "pupil back");
    expectNear(care->hairStrand[0]->position(), strand, "lock back");

    // Let go while the eyes look aside: the way back to normal must end on the rest point.
    care->func_weird_expressions();
    // Lets the eyes finish moving aside before the finger comes down.
    g.advance(0.3);
    g.down(900, 700);
    moveTo({900, 700});
    // The finger is far to the right, yet the pupil stays 15 reference units to the left, scaled
    // to the window by fx.
    expectNear(care->leftPupil->position(), pupil - Vec2{15 * TamWindow::fx(), 0}, "no tracking while weird");
    lift({900, 700});
    g.advance(4.5);
    EXPECT_EQ(care->faceNormal, 1);
    expectNear(care->leftPupil->position(), pupil, "left pupil in its white");
    expectNear(care->rightPupil->position(), care->rest.rightPupil, "right pupil in its white");
}

// ---- Powder, soother and bottle ----------------------------------------------------------------

TEST_F(CareTest, ThePowderTinTakesFiveTapsOnceInPlace) {
    settle();
    playTo(Care_View::kPowder);
    ASSERT_TRUE(waitUntil([&] { return care->tools.row->runningActionCount() == 0; }));

    // A second finger on the tin while it is still in the hand does nothing.
    take(Care_View::kPowder);
    moveTo({300, 600});
    const Vec2 tin = centre(care->toolSprite[Care_View::kPowder]);
    // The last argument is the finger's number. Finger 0 still holds the tin, so this is a second
    // touch on a tool that has not been placed.
    g.down(tin.x, tin.y, 1);
    EXPECT_EQ(care->powderTaps, 0);
    slide({300, 600}, centre(care->powderTarget), 5);
    // The second finger leaves before the first, so the release that places the tin is that of the
    // finger carrying it.
    g.up(tin.x, tin.y, 1);
    lift(centre(care->powderTarget));
    ASSERT_EQ(care->toolState[Care_View::kPowder], Care_View::kPowderPlaced);
    EXPECT_EQ(care->arrowStep, Care_View::kArrowAtTin);

    g.clearEvents();
    // Four steps of 50 and then full opacity: the fifth tap ends on 255, not on 250.
    const int opacity[5] = {50, 100, 150, 200, 255};
    for (int i = 0; i < 5; ++i) {
        const Vec2 at = centre(care->toolSprite[Care_View::kPowder]);
        g.tap(at.x, at.y);
        // Before the next frame: after the fifth tap the patches start fading.
        EXPECT_EQ(care->talcPatch[0]->opacity(), opacity[i]) << i;
        EXPECT_EQ(care->talcPatch[1]->opacity(), opacity[i]) << i;
        g.frames();
    }
    EXPECT_EQ(count(g.effects(), "powder.ogg"), 5);
    EXPECT_EQ(count(g.effects(), "the talc is having a great fragnance.ogg"), 1);
    EXPECT_EQ(care->toolState[Care_View::kPowder], Care_View::kPowderFinished);
    EXPECT_EQ(care->powderDone, 1);
    tapTin();
    EXPECT_EQ(care->powderTaps, 5) << "the sixth tap does nothing";
    ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kNappy); }));
}

TEST_F(CareTest, LiftingWhileTheSootherOrTheBottleIsAtTheMouthChangesNothing) {
    settle();
    playTo(Care_View::kSoother);
    for (Tool t : {Care_View::kSoother, Care_View::kMilk}) {
        SCOPED_TRACE(t);
        take(t);
        slide(buttonAt(t), centre(care->mouthTarget));
        // Checked before the lift, so it is the arrival at the mouth that finishes the tool and
        // not the release.
        EXPECT_EQ(care->toolState[t], Care_View::kFinished);
        lift(centre(care->mouthTarget));
        // An early release would switch touches off while the tool flies home. Here they stay on,
        // which shows that the lift started no flight.
        EXPECT_TRUE(care->isTouchEnabled());
        EXPECT_EQ(care->toolState[t], Care_View::kFinished);
        if (t == Care_View::kSoother) {
            expectNear(care->toolSprite[t]->position(), care->lips->position(), "soother on the lips");
            EXPECT_EQ(textureOf(care->lips), "bed_Lips_Happy.png");
            g.advance(2.7);
            expectNear(care->toolSprite[t]->position(), care->lips->position(), "still sucking");
            ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kMilk); }));
        } else {
            EXPECT_EQ(textureOf(care->toolSprite[t]), "milk_tool copy.png");
            expectNear(toolAt(t), {525, 415}, "feeding");
            // Together with the 0.4 s below this brackets the end of feeding: the bottle keeps its
            // feeding picture at 4.8 s and has its normal one back by 5.2 s.
            g.advance(4.8);
            EXPECT_EQ(textureOf(care->toolSprite[t]), "milk_tool copy.png");
            g.advance(0.4);
            EXPECT_EQ(textureOf(care->toolSprite[t]), "milk_tool.png");
            // The log has run since the room opened, so the five are cream, comb, towel, soother
            // and bottle.
            EXPECT_EQ(count(g.effects(), "Partical_small.ogg"), 5) << "one chime a finished tool";
            ASSERT_TRUE(waitUntil([&] { return enabled(Care_View::kPowder); }));
        }
    }
}

// ---- Nappies and toys --------------------------------------------------------------------------

TEST_F(CareTest, StripsReplaceEachOtherAndOnlyTheFirstBuildSlidesIn) {
    settle();
    playTo(Care_View::kNappy);
    ASSERT_TRUE(waitUntil([&] { return care->thumbStrip != nullptr; }, 2));
    EXPECT_GT(care->thumbStrip->runningActionCount(), 0) << "the first nappy strip slides in";
    ASSERT_TRUE(waitUntil([&] { return stripAtRest(); }));
    EXPECT_EQ(care->thumbStrip->childCount(), 1);
    for (TamButtonImage* thumb : care->nappyThumb) EXPECT_TRUE(thumb->isEnabled());
    // Kept to show later that a rebuilt strip brings new decorations instead of reusing these.
    const std::array<TamButton*, 2> firstDrops = care->waterDrops;

    g.clearEvents();
    // Tag 3 comes twice on purpose: choosing a nappy again still counts as a change and plays the
    // tap sound, while the thanks are spoken only once in the three taps.
    for (int tag : {3, 1, 3}) {
        const Vec2 p = centre(care->nappyThumb[tag - 1]);
        g.tap(p.x, p.y);
        g.frames();
        EXPECT_EQ(textureOf(care->nappySprite), "pampers" + std::to_string(tag) + ".png");
    }
    EXPECT_EQ(count(g.effects(), "more button.ogg"), 3);
    EXPECT_EQ(count(g.effects(), "thank you for helping me.ogg"), 1);
    EXPECT_EQ(care->nappyChanges, 3);

    // The toy strip takes the nappies' place; the nappy button brings them back without a slide.
    const SlidingLayer* nappies = care->thumbStrip;
    take(Care_View::kToy);
    lift(buttonAt(Care_View::kToy));
    EXPECT_NE(care->thumbStrip, nappies);
    EXPECT_GT(care->thumbStrip->runningActionCount(), 0) << "the first toy strip slides in";
    // Building the toy strip clears the nappy pointers, so no test may use nappyThumb until the
    // nappy strip has been rebuilt.
    EXPECT_EQ(care->nappyThumb[0], nullptr);
    int strips = 0;
    // The cast gives null for children of other kinds, so the sum counts the sliding strips in the
    // room. Two would mean the old strip stayed behind the new one.
    for (const auto& child : care->children()) strips += dynamic_cast<SlidingLayer*>(child.get()) != nullptr;
    EXPECT_EQ(strips, 1);

    take(Care_View::kNappy);
    lift(buttonAt(Care_View::kNappy));
    EXPECT_EQ(care->nappyStripBuilds, 2);
    EXPECT_EQ(care->thumbStrip->runningActionCount(), 0) << "no slide the second time";
    EXPECT_NE(care->waterDrops[0], firstDrops[0]);
    int drops = 0;
    // Water drops are told from other buttons by their z-order of 200. Four here would mean the
    // first pair outlived its strip.
    for (const auto& child : care->children()) drops += dynamic_cast<TamButton*>(child.get()) && child->zOrder() == 200;
    EXPECT_EQ(drops, 2) << "the old decorations are gone";
    EXPECT_EQ(count(g.effects(), "wing button.ogg"), 2);
}

// A toy slid under the panel at the strip's end is drawn covered and cannot be chosen there.
TEST_F(CareTest, AToyUnderThePanelTakesNoTap) {
    settle();
    playTo(Care_View::kToy);
    ASSERT_TRUE(waitUntil([&] { return stripAtRest(); }));
    take(Care_View::kToy);
    lift(buttonAt(Care_View::kToy));
    // The toy strip slides in on its first build; which toys lie under the panel is settled only
    // once it has stopped.
    ASSERT_TRUE(waitUntil([&] { return stripAtRest(); }));
    const size_t tapped = screens::tapEachCovered(g, care->thumbStrip, [&](engine::MenuItem* item) {
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 0) << "toy " << item->tag();
        EXPECT_NE(care->selectedThumb, item->tag()) << "toy " << item->tag();
    });
    // The checks above run only for toys the helper finds covered. Without this line the test
    // would pass with none covered and nothing checked.
    EXPECT_GT(tapped, 0u);
}

// The comb's voice line (3.9 s) plays to its end while the comb starts and stops its sound.
TEST_F(CareTest, TheCombsSoundNeverCutsTheVoiceAskingForIt) {
    settle();
    playTo(Care_View::kComb);
    // Stays negative if the line was never spoken, which the assertion after the loop catches. The
    // time has to be read before the log is cleared.
    double asked = -1;
    for (const auto& e : g.eventsNamed("effect.play"))
        if (e.text("file") == "wow comb my hair plz.ogg") asked = e.t;
    ASSERT_GE(asked, 0);
    g.clearEvents();
    take(Care_View::kComb);
    // Three rounds of 22 moves, with the take and the lift, come to 68 frames or about 1.1 s, well
    // inside the 3.9 s of the voice line. Each round leaves the hair once, which gives the three
    // stops expected below.
    for (int i = 0; i < 3; ++i) {
        moveTo({512, 480});
        rub({512, 480}, 20);
        moveTo({150, 650});
    }
    lift({150, 650});
    ASSERT_LT(g.now(), asked + 3.9) << "all of it while the voice still speaks";
    // Stopping all effects would silence the voice too, so the comb may stop nothing but its own
    // loop.
    EXPECT_TRUE(g.eventsNamed("effect.stopAll").empty());
    EXPECT_EQ(g.eventsNamed("effect.stop").size(), 3u) << "the comb's loop, each time it leaves the hair";
    for (const auto& e : g.eventsNamed("effect.stop")) EXPECT_EQ(e.text("file"), "hair comb.ogg");
}
