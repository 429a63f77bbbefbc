// The room frame in every room: the settings panel and its quick taps, the sound toggle, entering
// with the sound off, the expression cycle, the full face's flags, and the way back.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppDelegate.h"
#include "rooms/RoomFrame.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::count;
using screens::normalImageOf;
using screens::textureOf;

namespace {

// One row for each room. Every TEST_P below runs once per row, so a new room needs only a new
// entry in kRooms.
struct Room {
    const char* name;
    int page;                          // on room selection
    // Compared with typeName() to show that the page number opened the room it should.
    const char* className;
    // True for the food room alone, so the menu-button test also uses it to tell that room from
    // the others.
    bool backKeyToTitle;
    const char* happyLips;             // null: no expression cycle
};
const Room kRooms[] = {
    {"bed", 1, "Bed_View", false, "bed_Lips_Happy.png"},
    {"bath", 2, "Bath_View", false, "bath_lips_happy.png"},
    {"care", 3, "Care_View", false, "bed_Lips_Happy.png"},
    {"dressUp", 4, "DressUp_View", false, nullptr},
    {"food", 5, "Food_View", true, "food_lips_happy.png"},
    {"treatment", 6, "Treatment_View", false, "food_lips_happy.png"},
};
// gtest puts this after the test's name, where only letters, digits and underscores are allowed
// and each name must be unique. The first column has to keep to that.
std::string roomName(const ::testing::TestParamInfo<Room>& info) { return info.param.name; }
// gtest finds this through the type's namespace and prints the room's name in failures instead of
// raw bytes.
void PrintTo(const Room& c, std::ostream* os) { *os << c.name; }

// The room, just past its fade-in.
RoomFrame* enter(rig::Game& g, int page) {
    g.openRoom(page);
    // At 60 frames a second this is a little over one second.
    g.frames(65);
    return g.screenAs<RoomFrame>();
}

// Turns a window position back into the coordinates used for taps, so places such as (100, 600)
// can be compared whatever the window size.
engine::Vec2 ref(rig::Game& g, engine::Vec2 window) { return screens::toReference(g, window); }

class FrameInEveryRoom : public ::testing::TestWithParam<Room> {
protected:
    rig::Game g;
};

// A room's greeting and its set-up run on one frame; the effects after set-up in order.
std::vector<std::string> eventsAfter(rig::Game& g, size_t from) {
    // `from` is the length of the log noted before an action, so only events that came later are
    // listed.
    std::vector<std::string> out;
    const auto& all = g.events();
    for (size_t i = from; i < all.size(); ++i) {
        const auto& e = all[i];
        // The order of the branches matters: music.volume has to be caught before the general
        // "music." branch, which would drop its value. A volume event becomes "music.volume 1",
        // with the value cut to a whole number, while a pause stays "music.pause". Other events
        // are left out.
        if (e.ev == "effect.play") out.push_back("play " + e.text("file"));
        else if (e.ev == "effect.stopAll") out.push_back(e.ev);
        else if (e.ev == "effect.volume" || e.ev == "music.volume") out.push_back(e.ev + " " + std::to_string(int(e.number("value"))));
        else if (e.ev.rfind("music.", 0) == 0) out.push_back(e.ev);
    }
    return out;
}

}  // namespace

// ---- Panel ------------------------------------------------------------------------------------

TEST_P(FrameInEveryRoom, TwoQuickSettingsTapsEndClosedWithThePanelHidden) {
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    ASSERT_STREQ(room->typeName(), GetParam().className);
    g.tap(100, 600);
    // 0 means open and 1 closed. The flag changes with the tap itself, before the buttons have
    // finished moving.
    EXPECT_EQ(room->settingPanelClosed, 0);
    // Six frames are 0.1 s, so the second tap lands while the buttons are still on their way out.
    g.frames(6);
    g.tap(100, 600);
    EXPECT_EQ(room->settingPanelClosed, 1);
    g.advance(0.7);
    // Closing brings both buttons back to (100, 600), the settings button's own place. Hidden but
    // still enabled, they could take the taps meant for it.
    for (TamButton* b : {room->menuButton, room->soundButton}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
        const engine::Vec2 at = ref(g, b->position());
        EXPECT_NEAR(at.x, 100, 0.5f);
        EXPECT_NEAR(at.y, 600, 0.5f);
    }
    EXPECT_TRUE(room->settingButton->isEnabled());

    // Opened once more and left to settle, the buttons sit at their open places.
    g.tap(100, 600);
    g.advance(0.7);
    EXPECT_NEAR(ref(g, room->menuButton->position()).y, 500, 0.5f);
    EXPECT_NEAR(ref(g, room->soundButton->position()).y, 400, 0.5f);
    EXPECT_TRUE(screens::menuShown(room->menuButton));
    EXPECT_TRUE(screens::menuShown(room->soundButton));
}

TEST_P(FrameInEveryRoom, SoundOffClicksFirstThenSilencesAndOnResumesAtFullVolume) {
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    g.tap(100, 600);
    g.advance(0.7);
    // Noted after the panel has opened, which keeps that tap's own events out of the list.
    size_t mark = g.events().size();
    g.tap(100, 400);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(normalImageOf(room->soundItem), "sound-off.png");
    // The order is part of the check: the click has to start before the volumes drop to 0, or
    // turning the sound off would be silent.
    EXPECT_EQ(eventsAfter(g, mark), (std::vector<std::string>{"play more button.ogg", "music.pause",
                                                              "effect.volume 0", "music.volume 0"}));
    EXPECT_EQ(room->settingPanelClosed, 0) << "the toggle leaves the panel open";

    g.advance(0.5);
    mark = g.events().size();
    g.tap(100, 400);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(normalImageOf(room->soundItem), "sound-on.png");
    EXPECT_EQ(eventsAfter(g, mark), (std::vector<std::string>{"play more button.ogg", "music.resume",
                                                              "effect.volume 1", "music.volume 1"}));
    EXPECT_TRUE(g.director().audio().isMusicPlaying());
}

TEST_P(FrameInEveryRoom, EnteringWithTheSoundOffKeepsItOff) {
    // Set before the room is entered, because the room reads it while it is being set up.
    music = 0;
    g.clearEvents();
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(normalImageOf(room->soundItem), "sound-off.png");
    // The set-up pauses the music (a room's own player may start a song after it, silently).
    const std::vector<std::string> after = eventsAfter(g, 0);
    // The list is searched and not compared whole, since rooms may add events of their own.
    EXPECT_NE(std::find(after.begin(), after.end(), "music.pause"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "music.resume"), after.end());
    // Read from the audio engine itself, so this holds whichever event set the volume last.
    EXPECT_EQ(g.director().audio().effectsVolume(), 0);
    EXPECT_EQ(g.director().audio().musicVolume(), 0);
}

TEST_P(FrameInEveryRoom, TheBackKeyLeavesAtOnce) {
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    g.back();
    // Two frames are enough only because there is no fade; the menu button's way out below needs
    // over a second.
    g.frames(2);
    EXPECT_EQ(g.screenName(), GetParam().backKeyToTitle ? "HelloWorld" : "LevelScreen");
    const auto scenes = g.eventsNamed("scene.replace");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().number("duration"), 0) << "no transition";
}

TEST_P(FrameInEveryRoom, TheMenuButtonFadesToRoomSelection) {
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    g.tap(100, 600);
    g.advance(0.7);
    const size_t mark = g.events().size();
    g.tap(100, 500);
    // Both are disabled as soon as the menu button is tapped, so a second tap during the fade
    // cannot open the panel or toggle the sound.
    EXPECT_FALSE(room->settingButton->isEnabled());
    EXPECT_FALSE(room->soundButton->isEnabled());
    // The food room's player may have changed the track, so it puts the theme back.
    const std::vector<std::string> food = {"effect.stopAll", "music.volume 1", "music.play", "play more button.ogg"};
    const std::vector<std::string> other = {"effect.stopAll", "play more button.ogg"};
    EXPECT_EQ(eventsAfter(g, mark), GetParam().backKeyToTitle ? food : other);
    g.advance(1.1);
    EXPECT_EQ(g.screenName(), "LevelScreen");
}

// ---- Expressions --------------------------------------------------------------------------------

// Steps frames until the cycle has moved `steps` times; false if it stalls for 20 s.
static bool waitCycle(rig::Game& g, RoomFrame* room, int steps) {
    // Watches for any change of expressionStep instead of a target value, because the counter
    // wraps round. The limit of 1200 frames is 20 s for each move, not for the whole wait, so four
    // moves may take up to 80 s.
    for (int moved = 0; moved < steps; ++moved) {
        const int before = room->expressionStep;
        int frames = 0;
        while (room->expressionStep == before) {
            if (++frames > 20 * 60) return false;
            g.frames();
        }
    }
    return true;
}

TEST_P(FrameInEveryRoom, TheFirstAndFifthCycleStepsAreHappy) {
    // A null entry marks a room without the cycle. Waiting there would only run into the 20 s
    // limit.
    if (!GetParam().happyLips) GTEST_SKIP() << "no expression cycle in this room";
    RoomFrame* room = enter(g, GetParam().page);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->expressionStep, 0);
    ASSERT_TRUE(waitCycle(g, room, 1));
    EXPECT_EQ(room->expressionStep, 1);
    EXPECT_EQ(textureOf(room->lips), GetParam().happyLips);
    // Four moves from step 1 lead back to step 1, which shows that the cycle is four expressions
    // long.
    ASSERT_TRUE(waitCycle(g, room, 4));
    EXPECT_EQ(room->expressionStep, 1);
    EXPECT_EQ(textureOf(room->lips), GetParam().happyLips);
}

INSTANTIATE_TEST_SUITE_P(Rooms, FrameInEveryRoom, ::testing::ValuesIn(kRooms), roomName);

// ---- The full face ------------------------------------------------------------------------------

namespace {

// A room with nothing but the full face, so the face's rules show without a room's own layout.
class FaceRoom : public RoomFrame {
public:
    FaceRoom() : RoomFrame(RoomKind::Bed) {}

protected:
    // Supplies the parts the expression cycle works on: pupils, eyebrows, eyelids, closed eyes and
    // lips. The places given here are the rest positions from which the test measures each shift.
    void buildRoom() override {
        leftPupil = addScaled(this, "bed_eye_1.png", 461, 550);
        rightPupil = addScaled(this, "bed_eye_2.png", 573, 550);
        eyebrows = addScaled(this, "eyebrow_normal.png", 517, 590);
        leftEyelid = addScaled(this, "Eye_Ani_1_L.png", 462, 553);
        rightEyelid = addScaled(this, "Eye_Ani_1_R.png", 570, 553);
        leftClosedEye = addScaled(this, "Eye_Close_1_L.png", 462, 553);
        rightClosedEye = addScaled(this, "Eye_Close_1_R.png", 570, 553);
        // The closed eyes start hidden and show only during an expression that uses them, such as
        // the weird one in the table below.
        leftClosedEye->applyHidden(true);
        rightClosedEye->applyHidden(true);
        lips = addScaled(this, "bed_Lips_Normal.png", 523, 478);
    }
};

}  // namespace

TEST(FullFace, CycleMovesThePupilsAndAlwaysComesBackToRest) {
    rig::Game g;
    g.advance(0.5);
    // This room is on no selection page, so its scene is put in place directly instead of through
    // openRoom.
    g.director().replaceScene(RoomFrame::sceneOf<FaceRoom>());
    g.frames(2);
    auto* room = g.screenAs<FaceRoom>();
    ASSERT_NE(room, nullptr);
    // Taken before the first move of the cycle, while the pupils are at rest. All later shifts are
    // measured from here.
    const engine::Vec2 left = ref(g, room->leftPupil->position());
    const engine::Vec2 right = ref(g, room->rightPupil->position());
    auto pupilsAt = [&](float dxLeft, float dyLeft, float dxRight, float dyRight, const char* what) {
        const engine::Vec2 l = ref(g, room->leftPupil->position()), r = ref(g, room->rightPupil->position());
        EXPECT_NEAR(l.x - left.x, dxLeft, 0.01f) << what;
        EXPECT_NEAR(l.y - left.y, dyLeft, 0.01f) << what;
        EXPECT_NEAR(r.x - right.x, dxRight, 0.01f) << what;
        EXPECT_NEAR(r.y - right.y, dyRight, 0.01f) << what;
    };
    EXPECT_EQ(room->faceNormal, 1);

    // The flags and shifts expected shortly after a move. Shifts are in reference units, with
    // negative x to the left and negative y downwards.
    struct Step {
        const char* what;
        const char* eyebrows;
        int lowered, shifted;
        bool closedShown;
        float dxLeft, dyLeft, dxRight, dyRight;
    };
    // The rows follow the order of the cycle, as each one is checked after a single further move.
    // Sad lowers the left pupil by 7 and the right by 10, weird moves both 15 to the left, and the
    // fifth row shows that the cycle begins again.
    const Step steps[] = {
        {"happy", "eyebrow_happy.png", 0, 0, false, 0, 0, 0, 0},
        {"sad", "eyebrow_sad.png", 1, 0, false, 0, -7, 0, -10},
        {"normal", "eyebrow_normal.png", 0, 0, false, 0, 0, 0, 0},
        {"weird", "eyebrow_weird.png", 0, 1, true, -15, 0, -15, 0},
        {"happy again", "eyebrow_happy.png", 0, 0, false, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        // The row before may have used up 4.25 s. The next move has to come later than that, or
        // this would catch the move after it and compare it with the wrong row.
        ASSERT_TRUE(waitCycle(g, room, 1)) << s.what;
        // Time for the face to take on the new expression before the pupils are measured.
        g.advance(0.25);
        EXPECT_EQ(textureOf(room->eyebrows), s.eyebrows) << s.what;
        EXPECT_EQ(room->eyesLowered, s.lowered) << s.what;
        EXPECT_EQ(room->eyesShifted, s.shifted) << s.what;
        EXPECT_EQ(room->leftClosedEye->isVisible(), s.closedShown) << s.what;
        pupilsAt(s.dxLeft, s.dyLeft, s.dxRight, s.dyRight, s.what);
        const bool normal = std::string(s.what) == "normal";
        // The blink timer runs only while the face is normal. Every other expression has to stop
        // it and bring it back afterwards, as the check below confirms.
        EXPECT_EQ(room->isScheduled("func_eye_animation"), normal) << "no blink while not normal: " << s.what;
        EXPECT_EQ(room->faceNormal, normal ? 1 : 0) << s.what;
        // The normal step has no expression to fall back from, so the return to rest is not
        // checked for it.
        if (normal) continue;
        // Four seconds later the face is normal again, pupils at rest.
        g.advance(4);
        EXPECT_EQ(textureOf(room->lips), "bed_Lips_Normal.png") << s.what;
        EXPECT_EQ(room->faceNormal, 1) << s.what;
        EXPECT_TRUE(room->isScheduled("func_eye_animation")) << s.what;
        EXPECT_FALSE(room->leftClosedEye->isVisible()) << s.what;
        // Being back at exactly zero matters over many rounds: a shift undone only in part would
        // add up and carry the pupils away from the eyes.
        pupilsAt(0, 0, 0, 0, s.what);
    }
}
