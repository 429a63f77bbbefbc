// The treatment room through real touches on the rig: the whole visit from the greeting to the
// thank-you, touches gated at entry, early releases and what they undo, the pill that needs one
// move, the thermometer's 11 s, the plunger's two presses, the pump's six readings, the X-ray that
// finishes on its own, the stethoscope's offsets, and the eyes that follow the finger.
#include <gtest/gtest.h>

#include <functional>

#include "app/AppDelegate.h"
#include "kit/TamWindow.h"
#include "rooms/Treatment_View.h"
#include "screen_helpers.h"

using screens::count;
using screens::normalImageOf;
using screens::textureOf;
using engine::Vec2;
using Tool = Treatment_View::TreatTool;
using T = Treatment_View;

namespace {

// Far from the mouth, the arm and the chest: a tool held here touches nothing.
constexpr Vec2 kAside{900, 650};
// Tools that are not in use wait here, far off the screen. A tool flies home first and is put here
// when the room settles it, so a check against this point shows that the settling has happened.
constexpr Vec2 kParked{10000, 10000};

class TreatmentTest : public ::testing::Test {
protected:
    // Opens the treatment room afresh for each test. The entry time is kept so that waits can be
    // given as ages of the room, and clearing the events leaves out what sounded on the way in.
    void SetUp() override {
        g.openRoom(6);
        room = g.screenAs<Treatment_View>();
        ASSERT_NE(room, nullptr);
        entered = g.now();
        g.clearEvents();
    }

    double age() const { return g.now() - entered; }
    // Until the row has arrived and the room takes touches.
    void settle() { g.advance(2.6 - age()); }

    Vec2 ref(Vec2 window) { return screens::toReference(g, window); }
    Vec2 centre(const engine::Node* n) { return screens::centreOf(g, n); }
    // Worked out anew on each call, because the row of buttons slides and an earlier centre may be
    // out of date.
    Vec2 buttonAt(Tool t) { return centre(room->tools.button[t]); }
    // Both conditions are needed: at entry the medicine button already has full opacity but is
    // still disabled.
    bool enabled(Tool t) { return room->tools.button[t]->isEnabled() && room->tools.button[t]->opacity() == 255; }
    // A button whose turn has not come is also disabled at opacity 100, so this shows that a step
    // is over only when it is asked after that button has been live.
    bool retired(Tool t) {
        const TamButtonImage* b = room->tools.button[t];
        return !b->isEnabled() && b->isVisible() && b->opacity() == 100;
    }

    // Leaves the finger down, so the caller goes on with moveTo or slide and ends with lift or a
    // cancel.
    void take(Tool t) {
        const Vec2 p = buttonAt(t);
        g.down(p.x, p.y);
        g.frames();
    }
    void moveTo(Vec2 p) {
        g.move(p.x, p.y);
        g.frames();
    }
    // Counting starts at 1 because the finger is already at the start point, and the last step has
    // k = 1 and lands exactly on the target. From x = 100 to 500 in 4 steps the finger visits 200,
    // 300, 400 and 500.
    void slide(Vec2 from, Vec2 to, int steps = 8) {
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / float(steps);
            moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
    }
    void lift(Vec2 p) {
        g.up(p.x, p.y);
        g.frames();
    }
    void tapAt(Vec2 p) {
        g.tap(p.x, p.y);
        g.frames();
    }
    // Runs up to limit * 60 rounds, 480 for the default 8 s, and stops as soon as the condition
    // holds. The condition is asked once more at the end, so success in the last round still
    // counts.
    bool waitUntil(const std::function<bool()>& done, double limit = 8) {
        for (int i = 0; i < int(limit * 60) && !done(); ++i) g.frames();
        return done();
    }
    // The plunger's middle, where a press counts.
    Vec2 plunger() { return centre(room->syringe[T::kPlunger]); }
    // Read from the item at the moment of the press, so it also holds while the pump is still
    // moving in.
    Vec2 pump() { return centre(room->pumpItem); }
    bool rowAtRest() { return room->tools.row->runningActionCount() == 0; }

    // ---- Each step played through; each returns when the next button is released ------------
    void drag(Tool t, Vec2 to) {
        take(t);
        slide(buttonAt(t), to);
        lift(to);
    }
    void doMedicine() {
        drag(T::kMedicine, centre(room->mouthTarget));
        ASSERT_TRUE(waitUntil([&] { return enabled(T::kThermometer); }));
    }
    void doThermometer() {
        drag(T::kThermometer, centre(room->mouthTarget));
        // The thermometer stays in the mouth for 11 s, longer than the default limit of 8 s.
        ASSERT_TRUE(waitUntil([&] { return enabled(T::kInjection); }, 12));
    }
    void placeSyringe() {
        drag(T::kInjection, centre(room->armSpot));
        ASSERT_EQ(room->toolState[T::kInjection], T::kInArm);
    }
    void doInjection() {
        placeSyringe();
        // A failed ASSERT inside placeSyringe returns from that helper alone, so the failure has
        // to be checked here to stop this step too.
        if (HasFatalFailure()) return;
        tapAt(plunger());
        // The first press switches touches off for 2.5 s. Waiting for the state to change keeps
        // the second press from being swallowed.
        ASSERT_TRUE(waitUntil([&] { return room->toolState[T::kInjection] == T::kSecondPress; }, 3));
        tapAt(plunger());
        ASSERT_TRUE(waitUntil([&] { return enabled(T::kBloodPressure); }, 5));
    }
    // The blood pressure set is picked with a tap and not dragged. The 0.6 s give it time to come
    // in before the pump is pressed.
    void takePressure() {
        tapAt(buttonAt(T::kBloodPressure));
        ASSERT_EQ(room->toolState[T::kBloodPressure], T::kPicked);
        g.advance(0.6);
    }
    void doPressure() {
        takePressure();
        for (int i = 0; i < 6; ++i) tapAt(pump());
        ASSERT_TRUE(waitUntil([&] { return enabled(T::kXray); }));
    }
    void doXray() {
        // The row scrolls after the blood pressure step, and a centre read during the scroll could
        // miss the button by the time of the tap.
        ASSERT_TRUE(waitUntil([&] { return rowAtRest(); }, 5));
        tapAt(buttonAt(T::kXray));
        ASSERT_TRUE(waitUntil([&] { return enabled(T::kStethoscope); }, 8));
    }
    // Where the finger goes so that the chest piece lands on the marker.
    Vec2 onTheHeart() { return centre(room->heartTarget) - Vec2{50, 160}; }
    // This is the last tool, so there is no next button to wait for and its own retirement marks
    // the end. That comes about 4 s after the chest piece reaches the marker, within the 5 s
    // limit.
    void doStethoscope() {
        take(T::kStethoscope);
        slide(buttonAt(T::kStethoscope), onTheHeart());
        lift(onTheHeart());
        ASSERT_TRUE(waitUntil([&] { return retired(T::kStethoscope); }, 5));
    }
    // Plays the steps before t and leaves t itself as the live one. The array has to keep the
    // order of the tool values, which serve as the count: playTo(T::kInjection) runs two steps,
    // medicine and thermometer.
    void playTo(Tool t) {
        const std::function<void()> steps[] = {[&] { doMedicine(); }, [&] { doThermometer(); },
                                               [&] { doInjection(); }, [&] { doPressure(); },
                                               [&] { doXray(); }};
        for (int i = 0; i < t; ++i) {
            steps[i]();
            if (HasFatalFailure()) return;
        }
    }

    rig::Game g;
    Treatment_View* room = nullptr;
    double entered = 0;
};

// Compares the two axes separately. It uses EXPECT, so one wrong position does not hide the checks
// after it.
void expectNear(Vec2 actual, Vec2 expected, const char* what, float tolerance = 1) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

// ---- The whole visit -------------------------------------------------------------------------

TEST_F(TreatmentTest, TheWholeVisitFromTheGreetingToThankYou) {
    for (int t = 0; t < T::kToolCount; ++t) {
        EXPECT_FALSE(room->tools.button[t]->isEnabled()) << t;
        EXPECT_EQ(room->tools.button[t]->opacity(), t == T::kMedicine ? 255 : 100) << t;
    }
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_FALSE(room->arrow->isVisible());
    expectNear(ref(room->tools.row->position()), {-600, 20}, "row starts off-screen");
    EXPECT_EQ(room->zOrder(), 1000);

    // Waits are written as target age minus present age, so the frames spent by earlier taps do
    // not shift the later checkpoints.
    g.advance(1.15 - age());
    EXPECT_EQ(count(g.effects(), "uhh need to have a medicine.ogg"), 1);
    g.advance(1.85 - age());
    EXPECT_TRUE(room->arrow->isVisible()) << "first hint at 1.8 s";
    // The row has arrived, but its buttons wait for 2.5 s.
    take(T::kMedicine);
    // The press came at about 1.85 s, before the buttons go live at 2.5 s, so it must not pick up
    // the pill.
    EXPECT_EQ(room->toolState[T::kMedicine], T::kIdle);
    lift(buttonAt(T::kMedicine));
    g.advance(2.55 - age());
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_TRUE(enabled(T::kMedicine));
    for (int t = T::kThermometer; t < T::kToolCount; ++t) EXPECT_FALSE(room->tools.button[t]->isEnabled()) << t;
    expectNear(ref(room->tools.row->position()), {20, 50}, "row in place");

    doMedicine();
    EXPECT_TRUE(retired(T::kMedicine));
    EXPECT_EQ(normalImageOf(room->tools.button[T::kMedicine]), "Medicine_button2.png");
    EXPECT_EQ(room->arrowStep, 2);
    doThermometer();
    EXPECT_TRUE(retired(T::kThermometer));
    EXPECT_EQ(room->arrowStep, 3);
    EXPECT_EQ(room->mercuryBar->percentage(), 0);
    doInjection();
    EXPECT_TRUE(retired(T::kInjection));
    EXPECT_EQ(room->arrowStep, 4);
    doPressure();
    EXPECT_TRUE(retired(T::kBloodPressure));
    // The row scrolls by itself once the pressure step is over, going from x = 20 to -670 to bring
    // the last buttons into view. Its position means something only after that move has ended.
    ASSERT_TRUE(waitUntil([&] { return rowAtRest(); }, 5));
    expectNear(ref(room->tools.row->position()), {-670, 20}, "row shows the last buttons");
    doXray();
    EXPECT_TRUE(retired(T::kXray));
    doStethoscope();
    for (int t = 0; t < T::kToolCount; ++t) EXPECT_TRUE(retired(Tool(t))) << t;

    // Keeps the spoken lines by taking out the button, burst and tool sounds. A new tool sound has
    // to be added to this filter, or it will turn up in the expected order below.
    std::vector<std::string> voice;
    for (const std::string& e : g.effects())
        if (e.find(".ogg") != std::string::npos && e != "more button.ogg" && e != "Partical_small.ogg" &&
            e != "pill.ogg" && e != "thermometer.ogg" && e != "injection.ogg" && e != "blood pressure.ogg" &&
            e != "heart beat.ogg")
            voice.push_back(e);
    EXPECT_EQ(voice, (std::vector<std::string>{"uhh need to have a medicine.ogg", "do i have a temprature.ogg",
                                               "ah injection its gona pain.ogg", "measure my blood pressure.ogg",
                                               "hey sonography.ogg", "good the baby is healthy.ogg",
                                               "hey check my heartbeat.ogg", "thank you.ogg"}));
    EXPECT_EQ(count(g.effects(), "Partical_small.ogg"), 2) << "the thermometer's and the injection's bursts";
}

// ---- Releases --------------------------------------------------------------------------------

TEST_F(TreatmentTest, AToolLetGoEarlyFliesHomeAndCanBeTakenAgain) {
    settle();
    // The sprite is given as a function and not as a pointer, so the table can name a member and
    // have it looked up in the room when it is needed.
    struct Case {
        Tool tool;
        TamImage* (*sprite)(Treatment_View*);
        Vec2 homeOffset;         // where it flies, from its home point
        double settleTime;
        bool cancel;             // the system takes the finger instead of a lift
    };
    const Case cases[] = {
        {T::kMedicine, [](Treatment_View* r) { return r->pill; }, {0, 0}, 0.5, false},
        {T::kThermometer, [](Treatment_View* r) { return r->thermometer; }, {0, 0}, 0.5, true},
        {T::kInjection, [](Treatment_View* r) { return r->syringe[T::kNeedle]; }, {70, -40}, 0.6, false},
    };
    // Indexed by the tool's value, so the entries must stay in the order medicine, thermometer,
    // injection.
    const std::function<void()> finish[] = {[&] { doMedicine(); }, [&] { doThermometer(); },
                                            [&] { doInjection(); }};
    // Each round lets its tool go early, checks that it can be taken again, then plays the step
    // properly. That last part is what makes the next round's button live.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        take(c.tool);
        EXPECT_FALSE(room->settingButton->isVisible());
        slide(buttonAt(c.tool), kAside);
        expectNear(ref(c.sprite(room)->position()), kAside, "under the finger");
        if (c.cancel) {
            g.cancel(kAside.x, kAside.y);
            g.frames();
        } else {
            lift(kAside);
        }
        EXPECT_TRUE(room->settingButton->isVisible());
        EXPECT_FALSE(room->isTouchEnabled()) << "the room waits for the tool to settle";
        // On its way home until the room settles it.
        const Vec2 home = ref(room->tools.home[c.tool]) + c.homeOffset;
        // The distance from the release point to home is the yardstick: 0.05 s before settling,
        // the tool must have less than a tenth of it left to fly.
        const float away = (kAside - home).length();
        g.advance(c.settleTime - 0.05);
        EXPECT_LT((ref(c.sprite(room)->position()) - home).length(), 0.1f * away);
        // Carries the time from 0.05 s before the settle time to 0.05 s after it. For the pill
        // that is from 0.45 s to 0.55 s, around its 0.5 s.
        g.advance(0.1);
        EXPECT_TRUE(room->isTouchEnabled());
        EXPECT_EQ(room->toolState[c.tool], T::kIdle);
        EXPECT_TRUE(room->tools.button[c.tool]->isVisible());
        EXPECT_TRUE(enabled(c.tool)) << "still the current step";
        expectNear(ref(c.sprite(room)->position()), kParked, "parked");
        // The early release must also bring back the button's first picture, because
        // Medicine_button2.png is the one it keeps once the medicine has been taken.
        if (c.tool == T::kMedicine) {
            EXPECT_EQ(normalImageOf(room->tools.button[c.tool]), "Medicine_button.png");
        }
        if (c.tool == T::kInjection) {
            expectNear(ref(room->injectionMarker->position()), kParked, "marker parked");
        }
        finish[c.tool]();
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(enabled(T::kBloodPressure));
}

TEST_F(TreatmentTest, ThePillGoesDownOnTheFirstMoveOverTheMouthAndOnlyOnce) {
    settle();
    take(T::kMedicine);
    // A single move straight to the mouth, with no points on the way and no lift, is enough to
    // give the pill.
    moveTo(centre(room->mouthTarget));
    EXPECT_EQ(room->medicineDone, 1);
    EXPECT_EQ(room->toolState[T::kMedicine], T::kIdle);
    expectNear(ref(room->pill->position()), {377, 530}, "in the mouth");
    EXPECT_EQ(textureOf(room->lips), "food_lips_weird.png");
    EXPECT_EQ(count(g.effects(), "pill.ogg"), 1);
    lift(centre(room->mouthTarget));
    EXPECT_TRUE(room->isTouchEnabled()) << "lifting afterwards does nothing";

    // The button is still live until the handler; taking it again must not start a second pill.
    take(T::kMedicine);
    EXPECT_EQ(room->toolState[T::kMedicine], T::kIdle);
    moveTo(centre(room->mouthTarget));
    lift(centre(room->mouthTarget));
    EXPECT_EQ(count(g.effects(), "pill.ogg"), 1);
    ASSERT_TRUE(waitUntil([&] { return enabled(T::kThermometer); }, 2));
    // The extra 2 s leave room for a second handler to fire if the repeated drag had scheduled
    // one. It would show up as another button sound.
    g.advance(2);
    EXPECT_EQ(count(g.effects(), "more button.ogg"), 1) << "one medicine handler";
    EXPECT_EQ(normalImageOf(room->tools.button[T::kMedicine]), "Medicine_button2.png");
    EXPECT_EQ(room->arrowStep, 2);
}

TEST_F(TreatmentTest, TheFirstDragLineOfThermometerAndInjectionPlaysOncePerVisit) {
    settle();
    doMedicine();
    struct Case {
        Tool tool;
        const char* line;
    };
    for (const Case c : {Case{T::kThermometer, "do i have a temprature.ogg"},
                         Case{T::kInjection, "ah injection its gona pain.ogg"}}) {
        SCOPED_TRACE(c.line);
        // Both rounds are drags within the same visit to the room. The line belongs to the first
        // drag, so letting go and taking the tool again must not repeat it.
        for (int visit = 0; visit < 2; ++visit) {
            take(c.tool);
            slide(buttonAt(c.tool), kAside, 4);
            lift(kAside);
            // Longer than the 0.6 s the injection needs to settle, so the tool is ready to be
            // taken again in the next round.
            g.advance(0.7);
        }
        EXPECT_EQ(count(g.effects(), c.line), 1);
        // The thermometer step has to be finished here because it opens the injection button. The
        // injection is the last case and can stay undone.
        if (c.tool == T::kThermometer) doThermometer();
        if (HasFatalFailure()) return;
    }
}

// ---- Thermometer and injection -----------------------------------------------------------------

TEST_F(TreatmentTest, TheThermometerStaysElevenSecondsWhileTheGreyBarEmpties) {
    settle();
    doMedicine();
    take(T::kThermometer);
    slide(buttonAt(T::kThermometer), centre(room->mouthTarget));
    ASSERT_EQ(room->toolState[T::kThermometer], T::kInMouth);
    // The thermometer counts as placed while the finger is still down, so the clock starts before
    // the lift. The waits below subtract the time already spent.
    const double placed = g.now();
    lift(centre(room->mouthTarget));
    EXPECT_EQ(textureOf(room->thermometer), "Thermometer_tool copy.png");
    expectNear(ref(room->thermometer->position()), {450, 527}, "in the mouth");
    expectNear(ref(room->mercuryBar->position()), {446, 525}, "bar over the red column");
    // The bar lies one level above the red column and hides it, so more of the red shows as the
    // bar's percentage falls.
    EXPECT_EQ(room->mercuryBar->zOrder(), 300);
    EXPECT_EQ(room->thermometerRed->zOrder(), 299);

    g.advance(5 - (g.now() - placed));
    // About half is left after 5 s, in line with a bar that takes around ten seconds to empty. The
    // burst has followed by 10.15 s, and the next button opens at 11 s.
    EXPECT_NEAR(room->mercuryBar->percentage(), 49.5, 1);
    EXPECT_EQ(count(g.effects(), "thermometer.ogg"), 1);
    EXPECT_EQ(room->extraBurst, nullptr);
    g.advance(10.15 - (g.now() - placed));
    ASSERT_NE(room->extraBurst, nullptr);
    EXPECT_EQ(count(g.effects(), "Partical_small.ogg"), 1);
    EXPECT_FALSE(enabled(T::kInjection));
    g.advance(11.05 - (g.now() - placed));
    EXPECT_TRUE(enabled(T::kInjection));
    EXPECT_TRUE(retired(T::kThermometer));
    expectNear(ref(room->thermometer->position()), kParked, "parked");
    expectNear(ref(room->mercuryBar->position()), {446, 525}, "the empty bar stays");
    EXPECT_EQ(room->mercuryBar->percentage(), 0);
    // The thermometer's state does not go back to idle as the pill's does, so the button tells
    // whether this step is done, not toolState.
    EXPECT_EQ(room->toolState[T::kThermometer], T::kInMouth) << "the state stays";
}

TEST_F(TreatmentTest, ThePlungerTakesTwoPressesOnItselfWithAPauseBetween) {
    settle();
    playTo(T::kInjection);
    placeSyringe();
    EXPECT_EQ(room->arrowStep, 4);
    expectNear(ref(room->syringe[T::kBarrel]->position()), {576, 455}, "in the arm");

    // A point 200 units to the right of the plunger, used before both presses to show that a touch
    // elsewhere does not move the injection on.
    const Vec2 beside = plunger() + Vec2{200, 0};
    tapAt(beside);
    EXPECT_EQ(room->toolState[T::kInjection], T::kInArm) << "a press beside the plunger";
    EXPECT_EQ(count(g.effects(), "injection.ogg"), 0);

    tapAt(plunger());
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(count(g.effects(), "injection.ogg"), 1);
    // This press falls 1 s into the 2.5 s pause and must be ignored. The wait after it, up to 2 s
    // more, reaches the end of the pause.
    g.advance(1);
    tapAt(plunger());
    EXPECT_EQ(count(g.effects(), "injection.ogg"), 1) << "touches are off for 2.5 s";
    ASSERT_TRUE(waitUntil([&] { return room->toolState[T::kInjection] == T::kSecondPress; }, 2));
    EXPECT_TRUE(room->isTouchEnabled());
    tapAt(beside);
    EXPECT_EQ(room->toolState[T::kInjection], T::kSecondPress);

    tapAt(plunger());
    EXPECT_EQ(room->toolState[T::kInjection], T::kInjected);
    EXPECT_EQ(room->injectionDone, 1);
    // After the second press the burst is there by 2.9 s, the parts are back home at about 3.5 s,
    // and 0.1 s later they are parked and the next button is live.
    g.advance(2.9);
    ASSERT_NE(room->extraBurst, nullptr);
    expectNear(ref(room->extraBurst->position()), {576, 540}, "burst at the arm");
    g.advance(0.62);
    // The syringe is made of separate parts with their own offsets from home: the needle 40 below
    // it and the liquid 40 above. The tolerance of 3 allows for the last bit of the flight.
    expectNear(ref(room->syringe[T::kNeedle]->position()), ref(room->tools.home[T::kInjection]) + Vec2{70, -40},
               "needle home", 3);
    expectNear(ref(room->syringe[T::kLiquid]->position()), ref(room->tools.home[T::kInjection]) + Vec2{70, 40},
               "liquid home", 3);
    g.advance(0.1);
    EXPECT_TRUE(enabled(T::kBloodPressure));
    EXPECT_TRUE(room->isTouchEnabled());
    expectNear(ref(room->syringe[T::kPlunger]->position()), kParked, "parked");
}

// ---- Blood pressure ----------------------------------------------------------------------------

TEST_F(TreatmentTest, SixPumpPressesGiveSixReadingsAndNoSeventh) {
    settle();
    playTo(T::kBloodPressure);
    tapAt(buttonAt(T::kBloodPressure));
    // The set is still bouncing in; a press on the ball where it is now counts.
    g.advance(0.25);
    // Makes sure that the pump is still moving, since otherwise the first press would not test
    // what this case is about.
    ASSERT_GT(room->pumpButton->runningActionCount(), 0);
    struct Reading {
        const char* high;
        const char* low;
    };
    const Reading readings[] = {{"50", "33"}, {"60", "40"}, {"90", "60"}, {"110", "75"}, {"120", "80"}, {"130", "85"}};
    for (int i = 0; i < 6; ++i) {
        tapAt(pump());
        EXPECT_EQ(room->pumpPresses, i + 1);
        EXPECT_EQ(room->highValue->string(), readings[i].high) << i;
        EXPECT_EQ(room->lowValue->string(), readings[i].low) << i;
        // The readout takes 1 s to appear, so the wait is made after the first press only. The
        // remaining presses follow one another without a pause.
        if (i == 0) {
            g.advance(1);
            EXPECT_TRUE(room->highTitle->isVisible()) << "the readout shows after 1 s";
        }
    }
    // The sixth press ends the step at once: the pump is disabled and the values are hidden,
    // although their strings still hold 130 and 85.
    EXPECT_FALSE(room->pumpButton->isEnabled());
    EXPECT_FALSE(room->highValue->isVisible());
    EXPECT_EQ(room->pressureDone, 1);
    tapAt(pump());
    EXPECT_EQ(room->pumpPresses, 6) << "no seventh reading";
    EXPECT_EQ(count(g.effects(), "blood pressure.ogg"), 6);
    g.advance(0.75);
    EXPECT_TRUE(enabled(T::kXray));
    EXPECT_EQ(count(g.effects(), "hey sonography.ogg"), 1);
    EXPECT_EQ(room->toolState[T::kBloodPressure], T::kPicked) << "the state stays";
    // The pump slides off to x = 1400, beyond the 1024 of the reference width, after the next
    // button has already been opened.
    g.advance(0.6);
    expectNear(ref(room->pumpButton->position()), {1400, 273}, "pump gone");
}

TEST_F(TreatmentTest, TheEyesFollowTheFingerUntilThePressureIsTaken) {
    settle();
    const Vec2 left = room->leftEyeRest, right = room->rightEyeRest;
    g.down(900, 100);
    moveTo({900, 100});
    // The eyes are placed in window units, so the finger's reference point is converted before the
    // two are compared.
    const Vec2 touch = TamWindow::point(900, 100);
    // Each eye shifts from its rest point by a small share of the distance to the finger. For a
    // touch 500 units away the left eye moves 2 units and the right eye 4.
    expectNear(room->leftEye->position(), left + (touch - left) * 0.004f, "left eye", 0.01f);
    expectNear(room->rightEye->position(), right + (touch - right) * 0.008f, "right eye", 0.01f);
    lift({900, 100});
    expectNear(room->rightEye->position(), right + (touch - right) * 0.008f, "stays after the lift", 0.01f);

    playTo(T::kBloodPressure);
    takePressure();
    g.advance(0.5);
    // Taking the pressure zooms in and moves the eyes, so the zoomed position is the new base for
    // showing that a finger no longer shifts them.
    const Vec2 zoomed = room->leftEye->position();
    expectNear(ref(zoomed), {251, 657}, "close up");
    g.down(100, 700);
    moveTo({100, 700});
    lift({100, 700});
    expectNear(room->leftEye->position(), zoomed, "no more following", 0.01f);
}

// ---- X-ray -----------------------------------------------------------------------------------

TEST_F(TreatmentTest, TheXrayFinishesOnItsOwnSevenSecondsAfterItIsTaken) {
    settle();
    playTo(T::kXray);
    ASSERT_TRUE(waitUntil([&] { return rowAtRest(); }, 5));
    tapAt(buttonAt(T::kXray));
    // The checkpoints count from the moment of the tap: the voice line has played by 2.05 s, the
    // next button is still closed at 6.95 s, and it is open at about 7.05 s.
    const double taken = g.now();
    EXPECT_TRUE(room->infantSprite->isVisible());
    expectNear(ref(room->xrayMask->position()), {485, 314}, "mask over the belly");
    EXPECT_EQ(room->faceLayer->zOrder(), 502);
    EXPECT_EQ(room->settingButton->zOrder(), 520);

    // Fingers on the belly and the buttons change nothing.
    const Vec2 eye = room->leftEye->position();
    // A drag across the viewer and a tap on the next tool must neither move the eyes nor shorten
    // the wait, as the X-ray runs on time alone.
    g.down(444, 309);
    slide({444, 309}, {700, 500});
    lift({700, 500});
    tapAt(buttonAt(T::kStethoscope));
    EXPECT_EQ(room->toolState[T::kStethoscope], T::kIdle);
    expectNear(room->leftEye->position(), eye, "eyes stay", 0.01f);

    g.advance(2.05 - (g.now() - taken));
    EXPECT_EQ(count(g.effects(), "good the baby is healthy.ogg"), 1);
    g.advance(6.95 - (g.now() - taken));
    EXPECT_FALSE(enabled(T::kStethoscope));
    g.advance(0.1);
    EXPECT_TRUE(enabled(T::kStethoscope));
    // The X-ray's state returns to idle when it finishes, whereas blood pressure stays picked
    // after its step.
    EXPECT_EQ(room->toolState[T::kXray], T::kIdle);
    EXPECT_FALSE(room->infantSprite->isVisible());
    EXPECT_EQ(count(g.effects(), "hey check my heartbeat.ogg"), 1);
    g.advance(0.6);
    expectNear(ref(room->xrayWindow->position()), {4440, 309}, "viewer away");
    EXPECT_GT(room->bodyLayer->runningActionCount(), 0) << "breathing again";
}

TEST_F(TreatmentTest, TheStethoscopeHintShowsEvenWhenTheXrayIsTakenBeforeItsOwnHint) {
    settle();
    playTo(T::kXray);
    // The X-ray's hint shows 3.5 s after the pressure; take the X-ray as soon as it is on screen.
    ASSERT_TRUE(waitUntil([&] { return ref(room->tools.button[T::kXray]->toWorld({0, 0})).x < 800; }, 3));
    // With the arrow still hidden, the tap below is certain to come before the X-ray's own hint,
    // which is the order of events this case needs.
    EXPECT_FALSE(room->arrow->isVisible());
    tapAt(buttonAt(T::kXray));
    ASSERT_EQ(room->toolState[T::kXray], T::kPicked);
    ASSERT_TRUE(waitUntil([&] { return enabled(T::kStethoscope); }, 8));
    EXPECT_TRUE(room->arrow->isVisible());
    expectNear(ref(room->arrow->position()), {687, 259}, "over the stethoscope");
}

// ---- Stethoscope -------------------------------------------------------------------------------

TEST_F(TreatmentTest, TheStethoscopeListensWithItsChestPieceAboveAndRightOfTheFinger) {
    settle();
    playTo(T::kStethoscope);
    // The stethoscope gets its home point on the first move of a drag, so before that it is
    // exactly zero, and the tolerance is 0 to match.
    expectNear(room->tools.home[T::kStethoscope], {0, 0}, "no home point before its first drag", 0);
    g.clearEvents();
    take(T::kStethoscope);
    expectNear(room->stethoscope->position(), {0, 0}, "at its home point");
    EXPECT_TRUE(room->heartTarget->isVisible());
    const auto beats = g.eventsNamed("effect.play");
    ASSERT_FALSE(beats.empty());
    // The heartbeat is the last effect started by the pick-up. It is played as a loop, unlike a
    // tool sound that ends by itself.
    EXPECT_EQ(beats.back().text("file"), "heart beat.ogg");
    EXPECT_TRUE(std::get<bool>(*beats.back().field("loop")));

    moveTo(kAside);
    // The picture is drawn 500 left of the finger, while the chest piece sits 50 right of it and
    // 160 above. It is the chest piece that has to reach the heart, not the finger.
    expectNear(ref(room->stethoscope->position()), kAside - Vec2{500, 0}, "drawn 500 left of the finger");
    expectNear(ref(room->chestPoint->position()), kAside + Vec2{50, 160}, "chest piece");
    EXPECT_NE(room->tools.home[T::kStethoscope].x, 0);
    EXPECT_FALSE(room->settingButton->isVisible());
    lift(kAside);
    // Letting go does not send the stethoscope home as it does the pill, the thermometer and the
    // syringe, so listening can go on with another drag.
    EXPECT_EQ(room->toolState[T::kStethoscope], T::kPicked) << "lifting keeps it";
    EXPECT_TRUE(room->settingButton->isVisible());
    g.advance(1);
    expectNear(ref(room->heartbeatMeter.handle->position()), {851, 636}, "monitor in");
    expectNear(ref(room->leftEye->position()), {326, 608}, "zoomed back out");

    // The next drag goes on; the finger itself stays below the marker.
    g.down(kAside.x, kAside.y);
    // The target is the marker minus the chest piece's offset. For a marker at (600, 500) the
    // finger would stop at (550, 340).
    slide(kAside, onTheHeart());
    // The step completes during the slide, before the finger is lifted, and the lift that follows
    // must not disturb it.
    EXPECT_EQ(room->toolState[T::kStethoscope], T::kIdle);
    EXPECT_EQ(room->stethoscopeDone, 1);
    expectNear(ref(room->stethoscope->position()), {-120, 280}, "resting");
    lift(onTheHeart());
    // The thank-you comes about 4 s after the marker is reached, so the two waits check just
    // before and just after that moment.
    g.advance(3.9);
    EXPECT_EQ(count(g.effects(), "thank you.ogg"), 0);
    g.advance(0.15);
    EXPECT_EQ(count(g.effects(), "thank you.ogg"), 1);
    EXPECT_TRUE(retired(T::kStethoscope));
    EXPECT_EQ(room->heart1->scale(), 0);
}
