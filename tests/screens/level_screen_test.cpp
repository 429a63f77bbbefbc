// Room selection: pages and arrows, selection and its lock, the way to each room and back, and
// which page shows when the screen comes back.
#include <gtest/gtest.h>

#include <cctype>

#include "app/AppDelegate.h"
#include "screens/LevelScreen.h"
#include "screen_helpers.h"

using screens::menuShown;
using screens::normalImageOf;

namespace {

// These are in the 1024 by 768 reference space that g.tap takes, so 384 is mid-height whatever the
// window's real size.
constexpr float kNextX = 920, kPrevX = 120, kArrowY = 384;

LevelScreen* levels(rig::Game& g) { return g.screenAs<LevelScreen>(); }

// This must return void, because gtest's ASSERT macros leave a function without a value.
void openRoomSelection(rig::Game& g) {
    g.openRoomSelection(1);
    ASSERT_EQ(g.screenName(), "LevelScreen");
}

// The title's play button, then frames until room selection has come in and takes touches.
void playFromTheTitle(rig::Game& g) {
    g.tap(512, 230);
    // The loop waits for the name and the end of the fade together, as a screen still fading in
    // does not take taps yet. The cap of 600 rounds keeps a screen that fails to arrive from
    // hanging the run.
    for (int i = 0; i < 600 && (g.screenName() != "LevelScreen" || g.director().inTransition()); ++i) g.frames();
}

// "admobca-app-pub-" with 16 digits, a slash and 10 digits.
bool isAdvertText(const std::string& s) {
    const std::string prefix = "admobca-app-pub-";
    // The 27 is 16 digits, one slash and 10 digits. Checking the length first also keeps the
    // indexing below within the string.
    if (s.size() != prefix.size() + 27 || s.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < s.size(); ++i) {
        // The prefix is 16 characters long, so the slash belongs at index 32, with digits at 16 to
        // 31 and 33 to 42.
        const bool slash = i == prefix.size() + 16;
        // The cast matters because std::isdigit is undefined for a negative char.
        if (slash ? s[i] != '/' : !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

void selectAndEnter(rig::Game& g) {
    g.tap(512, 384);
    // 2.1 s cover the one-second lock after the tap and the fade into the room that follows it.
    g.advance(2.1);
}

// Every room's way back: open the settings panel, then its menu button.
void backThroughTheRoomsMenu(rig::Game& g) {
    g.tap(100, 600);
    g.advance(0.7);
    g.tap(100, 500);
    g.advance(1.1);
}

}  // namespace

TEST(LevelScreen, SetUpTellsTheHostAndHandsOverTheAdvertText) {
    rig::Game g;
    g.advance(0.5);
    // Launch makes host calls of its own, so they are dropped here and the list at the end holds
    // just what the play tap led to.
    g.clearEvents();
    g.tap(512, 230);
    g.advance(1.1);
    const auto urls = g.eventsNamed("host.openUrl");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text("text"), LevelScreen::advertText());
    EXPECT_TRUE(isAdvertText(LevelScreen::advertText())) << LevelScreen::advertText();
    EXPECT_EQ(g.hostCalls(), (std::vector<std::string>{"hideMore", "mainScreenFalse", "showMore"}));
}

TEST(LevelScreen, ArrowsWalkThePagesAndNeverPassTheEnds) {
    rig::Game g;
    openRoomSelection(g);
    LevelScreen* s = levels(g);
    EXPECT_EQ(s->page, 1);
    EXPECT_EQ(normalImageOf(s->pictureItem), "view1.png");
    EXPECT_FALSE(menuShown(s->prevButton));
    EXPECT_TRUE(menuShown(s->nextButton));

    // Five taps go from page 1 to page 6. The other three land where the hidden arrow was and must
    // change nothing.
    for (int i = 0; i < 8; ++i) {
        g.tap(kNextX, kArrowY);
        g.advance(0.5);
    }
    EXPECT_EQ(s->page, 6);
    EXPECT_EQ(normalImageOf(s->pictureItem), "view6.png");
    EXPECT_FALSE(menuShown(s->nextButton));
    EXPECT_TRUE(menuShown(s->prevButton));
    EXPECT_EQ(level_select, 1) << "browsing leaves level_select alone";

    for (int i = 0; i < 8; ++i) {
        g.tap(kPrevX, kArrowY);
        g.advance(0.5);
    }
    EXPECT_EQ(s->page, 1);
    EXPECT_EQ(normalImageOf(s->pictureItem), "view1.png");
    EXPECT_FALSE(menuShown(s->prevButton));
    EXPECT_TRUE(menuShown(s->nextButton));
}

TEST(LevelScreen, ASelectionLocksEverythingForOneSecondThenEntersTheRoom) {
    rig::Game g;
    openRoomSelection(g);
    // Moving to page 2 first makes the later checks telling, since level_select is already 1
    // before a selection.
    g.tap(kNextX, kArrowY);
    g.advance(0.5);
    LevelScreen* s = levels(g);
    g.clearEvents();
    g.tap(512, 384);
    EXPECT_EQ(g.effects(), std::vector<std::string>{"Partical_small.ogg"});
    ASSERT_NE(s->burst, nullptr);
    EXPECT_EQ(s->burst->zOrder(), 1000);
    EXPECT_FALSE(s->pictureItem->isEnabled());
    EXPECT_FALSE(s->backButton->isEnabled());

    g.advance(0.5);
    // Half a second into the lock, the picture, the next arrow and the back button are tapped in
    // turn. A single effect in the trace and an unchanged page show that none of them reacted.
    g.tap(512, 384);
    g.tap(kNextX, kArrowY);
    g.tap(774, 577);
    EXPECT_EQ(g.effects(), std::vector<std::string>{"Partical_small.ogg"}) << "nothing else can be pressed";
    EXPECT_EQ(s->page, 2);

    // This brings the time since the selection to about 1.1 s, just past the lock, when the fade
    // has begun but the room is not yet in.
    g.advance(0.6);
    EXPECT_TRUE(g.director().inTransition());
    EXPECT_EQ(level_select, 2);
    g.advance(1.0);
    EXPECT_EQ(g.screenName(), "Bath_View");
}

TEST(LevelScreen, EveryPageEntersItsRoomAndComesBackToItsPage) {
    const char* rooms[] = {"Bed_View", "Bath_View", "Care_View", "DressUp_View", "Food_View", "Treatment_View"};
    rig::Game g;
    openRoomSelection(g);
    // Each round starts on the page it tests, visits that room and returns to the same page. One
    // tap on the arrow then sets up the next round, except on page 6, which has no next page.
    for (int page = 1; page <= 6; ++page) {
        ASSERT_EQ(levels(g)->page, page);
        selectAndEnter(g);
        EXPECT_EQ(g.screenName(), rooms[page - 1]) << page;
        EXPECT_EQ(level_select, page);
        backThroughTheRoomsMenu(g);
        ASSERT_EQ(g.screenName(), "LevelScreen") << page;
        EXPECT_EQ(levels(g)->page, page) << "the page of the last room";
        if (page < 6) {
            g.tap(kNextX, kArrowY);
            g.advance(0.5);
        }
    }
}

TEST(LevelScreen, BackFromTheFoodRoomShowsPageFiveWithBothArrows) {
    rig::Game g;
    openRoomSelection(g);
    for (int i = 0; i < 4; ++i) {
        g.tap(kNextX, kArrowY);
        g.advance(0.5);
    }
    selectAndEnter(g);
    ASSERT_EQ(g.screenName(), "Food_View");
    backThroughTheRoomsMenu(g);
    LevelScreen* s = levels(g);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->page, 5);
    EXPECT_EQ(normalImageOf(s->pictureItem), "view5.png");
    EXPECT_TRUE(menuShown(s->prevButton));
    EXPECT_TRUE(menuShown(s->nextButton));
}

TEST(LevelScreen, TheBackButtonResetsToPageOne) {
    rig::Game g;
    openRoomSelection(g);
    g.tap(kNextX, kArrowY);
    g.advance(0.5);
    selectAndEnter(g);
    // The back key returns from the room without a fade, so two frames are enough before the page
    // is read.
    g.back();
    g.frames(2);
    ASSERT_EQ(levels(g)->page, 2);
    g.clearEvents();
    g.tap(774, 577);
    EXPECT_EQ(g.effects(), std::vector<std::string>{"more button.ogg"});
    // level_select is reset by the tap itself, before the fade starts. The screen takes its page
    // from it on the next entry, hence page 1 at the end.
    EXPECT_EQ(level_select, 1);
    g.frames(2);
    EXPECT_TRUE(g.director().inTransition());
    g.advance(1.0);
    ASSERT_EQ(g.screenName(), "HelloWorld");
    playFromTheTitle(g);
    EXPECT_EQ(levels(g)->page, 1);
    EXPECT_FALSE(menuShown(levels(g)->prevButton));
}

TEST(LevelScreen, TheBackKeyLeavesAtOnceAndKeepsThePage) {
    rig::Game g;
    openRoomSelection(g);
    for (int i = 0; i < 2; ++i) {
        g.tap(kNextX, kArrowY);
        g.advance(0.5);
    }
    selectAndEnter(g);
    ASSERT_EQ(g.screenName(), "Care_View");
    g.back();
    g.frames(2);
    g.clearEvents();
    // The second back key press leaves room selection itself. Unlike the on-screen back button, it
    // changes screen without a fade and leaves level_select at 3, so the next entry opens on page
    // 3.
    g.back();
    EXPECT_EQ(g.eventsNamed("effect.stopAll").size(), 1u);
    g.frames(1);
    EXPECT_FALSE(g.director().inTransition());
    EXPECT_EQ(g.screenName(), "HelloWorld");
    EXPECT_EQ(level_select, 3);
    playFromTheTitle(g);
    EXPECT_EQ(levels(g)->page, 3);
    EXPECT_TRUE(menuShown(levels(g)->prevButton));
}
