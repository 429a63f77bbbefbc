// The title screen: launch, the title tap and its lock, the sound button, languages, the play
// button and the back key.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "screens/HelloWorld.h"
#include "screens/LevelScreen.h"
#include "screen_helpers.h"

using screens::count;
using screens::normalImageOf;

namespace {
HelloWorld* title(rig::Game& g) { return g.screenAs<HelloWorld>(); }
}  // namespace

TEST(Title, LaunchStartsTheThemeAndTellsTheHost) {
    rig::Game g;
    ASSERT_EQ(g.screenName(), "HelloWorld");
    const auto plays = g.eventsNamed("music.play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text("file"), kThemeMusic);
    // The field is looked up by name and may be absent, so it is asserted before the next line
    // dereferences it.
    ASSERT_NE(plays[0].field("loop"), nullptr);
    EXPECT_EQ(std::get<bool>(*plays[0].field("loop")), true);
    EXPECT_EQ(g.director().audio().musicVolume(), 1);
    EXPECT_EQ(g.director().audio().effectsVolume(), 1);
    EXPECT_EQ(g.hostCalls(), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    EXPECT_EQ(g.director().windowSize(), engine::Size(480, 320));

    // The title song starts a little after launch: nothing has sounded yet here, one effect is
    // there by 1.1 s, and 3 s later there is still just that one.
    EXPECT_TRUE(g.effects().empty());
    g.advance(1.1);
    EXPECT_EQ(g.effects(), std::vector<std::string>{"Lullabrook.ogg"});
    g.advance(3);
    EXPECT_EQ(g.effects().size(), 1u) << "the title song plays once";
}

TEST(Title, OnlyATapOnTheTitleSingsAndASecondWithinTheLockIsIgnored) {
    rig::Game g;
    // Two seconds take the test past the song that plays by itself after launch, and clearing the
    // events below then starts the counts from zero.
    g.advance(2);
    HelloWorld* screen = title(g);
    const engine::Rect box = screen->title->boundingBox();
    // boundingBox is in window units while g.tap takes reference units. With a window 480 wide, x
    // is multiplied by 1024 / 480, so 5 units left of the box become about 10.7 in the reference
    // space.
    const engine::Vec2 outside = screens::toReference(g, {box.minX() - 5, box.minY() + 2});
    // This makes sure that the point really misses the title. Otherwise the silence expected after
    // the tap would prove nothing.
    ASSERT_FALSE(box.contains({box.minX() - 5, box.minY() + 2}));
    g.clearEvents();

    g.tap(outside.x, outside.y);
    g.frames(2);
    EXPECT_TRUE(g.effects().empty());
    EXPECT_TRUE(screen->isTouchEnabled());

    const engine::Vec2 inside = screens::toReference(g, {box.midX(), box.midY()});
    g.tap(inside.x, inside.y);
    EXPECT_EQ(count(g.effects(), "Lullabrook.ogg"), 1);
    EXPECT_FALSE(screen->isTouchEnabled());
    // The second tap comes 1.0 s into the lock and is dropped. The further 0.6 s bring the time to
    // 1.6 s, past the 1.5 s limit, so the third tap sings again.
    g.advance(1.0);
    g.tap(inside.x, inside.y);
    EXPECT_EQ(count(g.effects(), "Lullabrook.ogg"), 1) << "locked for 1.5 s";
    g.advance(0.6);
    EXPECT_TRUE(screen->isTouchEnabled());
    g.tap(inside.x, inside.y);
    EXPECT_EQ(count(g.effects(), "Lullabrook.ogg"), 2);
    EXPECT_EQ(g.screenName(), "HelloWorld");
}

TEST(Title, TheSoundButtonSwitchesMusicAndVolumesBothWays) {
    rig::Game g;
    g.advance(0.5);
    HelloWorld* screen = title(g);
    ASSERT_EQ(music, 1);
    EXPECT_EQ(normalImageOf(screen->soundItem), "main_sound-on.png");

    g.tap(804, 175);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(normalImageOf(screen->soundItem), "main_sound-off.png");
    // The pressed image is the opposite of the normal one, so the two images have to be swapped
    // together when the sound is switched.
    EXPECT_EQ(screens::textureOf(screen->soundItem->selectedImage()), "main_sound-on.png");
    EXPECT_FALSE(g.director().audio().isMusicPlaying());
    EXPECT_EQ(g.director().audio().musicVolume(), 0);
    EXPECT_EQ(g.director().audio().effectsVolume(), 0);
    // The click is still in the trace although the effects volume is now 0, because the trace
    // records plays and not what can be heard.
    EXPECT_EQ(count(g.effects(), "more button.ogg"), 1);

    g.advance(0.5);
    g.tap(804, 175);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(normalImageOf(screen->soundItem), "main_sound-on.png");
    EXPECT_TRUE(g.director().audio().isMusicPlaying());
    EXPECT_EQ(g.director().audio().musicVolume(), 1);
    EXPECT_EQ(g.director().audio().effectsVolume(), 1);
}

TEST(Title, ComingBackWithSoundOffKeepsItOff) {
    rig::Game g;
    g.advance(0.5);
    g.tap(804, 175);
    ASSERT_EQ(music, 0);
    g.tap(512, 230);
    g.advance(1.2);
    ASSERT_EQ(g.screenName(), "LevelScreen");
    // This is the back button of room selection. The title is then entered again, and it must
    // follow the music flag instead of starting the theme as it does at launch.
    g.tap(774, 577);
    g.advance(1.2);
    ASSERT_EQ(g.screenName(), "HelloWorld");
    EXPECT_EQ(normalImageOf(title(g)->soundItem), "main_sound-off.png");
    EXPECT_FALSE(g.director().audio().isMusicPlaying());
    EXPECT_EQ(g.director().audio().musicVolume(), 0);
    EXPECT_EQ(g.director().audio().effectsVolume(), 0);
}

TEST(Title, PlayLeadsToRoomSelectionThroughAOneSecondFade) {
    rig::Game g;
    g.advance(0.5);
    g.clearEvents();
    g.tap(512, 230);
    EXPECT_TRUE(g.logged("Open Web View......"));
    // Room selection is set up as the fade starts, so its own calls follow.
    EXPECT_EQ(g.hostCalls(), (std::vector<std::string>{"hideMore", "mainScreenFalse", "showMore"}));
    EXPECT_EQ(g.effects(), std::vector<std::string>{"play button.ogg"});
    // The scene change takes effect on a following frame, not inside the tap, so frames must run
    // before the transition can be seen.
    g.frames(2);
    EXPECT_TRUE(g.director().inTransition());
    // While a fade runs, the running scene is the transition object itself, which is how its kind
    // and length can be read here.
    auto* fade = dynamic_cast<engine::Transition*>(g.director().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->kind(), engine::TransitionKind::FadeBlack);
    EXPECT_FLOAT_EQ(fade->duration(), 1.0f);
    g.advance(1.0);
    EXPECT_FALSE(g.director().inTransition());
    EXPECT_EQ(g.screenName(), "LevelScreen");
}

TEST(Title, TheBackKeyStaysAndAsksTheHost) {
    rig::Game g;
    g.advance(0.5);
    g.clearEvents();
    g.back();
    // Two seconds would be long enough for a one-second fade to finish, so the name check below
    // also rules out a delayed change of screen.
    g.advance(2);
    EXPECT_EQ(g.screenName(), "HelloWorld");
    EXPECT_TRUE(g.logged("Open Web View......"));
    EXPECT_EQ(g.hostCalls(), std::vector<std::string>{"getInstance"});
}

// Where the soap and comb are after 0.6 s: at the end of their first move, in the 0.2 s wait.
struct LanguageCase {
    const char* name;
    std::string device;
    // Stored settings the game starts with. When the map is empty, the device language decides.
    std::map<std::string, std::string> settings;
    std::string image;
    // Compared directly with position(), so these are node positions and not the reference
    // coordinates used for taps.
    engine::Vec2 bubbleA, soapTo, combTo;
};

class TitleLanguages : public ::testing::TestWithParam<LanguageCase> {};
// gtest finds this by argument-dependent lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

TEST_P(TitleLanguages, PictureAndMotionsFollowTheLanguage) {
    const LanguageCase& c = GetParam();
    rig::Options o;
    o.deviceLanguage = c.device;
    o.settings = c.settings;
    // The language and settings must be in the options before the game is built, because the title
    // is already up once the constructor returns.
    rig::Game g(o);
    HelloWorld* screen = title(g);
    EXPECT_EQ(screens::textureOf(screen->title), c.image);
    EXPECT_EQ(screen->bubbleA->position(), c.bubbleA);
    g.advance(0.6);
    EXPECT_NEAR(screen->soap->position().x, c.soapTo.x, 0.01);
    EXPECT_NEAR(screen->soap->position().y, c.soapTo.y, 0.01);
    EXPECT_NEAR(screen->comb->position().x, c.combTo.x, 0.01);
    EXPECT_NEAR(screen->comb->position().y, c.combTo.y, 0.01);
    // The second soap ends at the same x in every language, so it is not part of the table.
    EXPECT_NEAR(screen->soap2->position().x, 390, 0.01);
    EXPECT_EQ(screen->bubbleA->runningActionCount(), 1) << "bubble A keeps its growth";
}

// French has no picture of its own here and shares the English values. In the last two rows
// IsSeTLanguageManually is 1, so LanguageTag wins over the device: tag 4 gives the Russian picture
// on an English device and tag 10 the English one on a Spanish device. The closing lambda names
// the tests, so the case names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleLanguages,
    ::testing::Values(
        LanguageCase{"English", "en", {}, "title.png", {38, 361}, {55, 368}, {370, 341}},
        LanguageCase{"French", "fr", {}, "title.png", {38, 361}, {55, 368}, {370, 341}},
        LanguageCase{"Russian", "ru", {}, "Title_Russian.png", {80, 301}, {91, 313}, {370, 321}},
        LanguageCase{"Japanese", "ja", {}, "Title_Japanese.png", {100, 301}, {110, 313}, {370, 321}},
        LanguageCase{"Spanish", "es", {}, "Title_Spanish.png", {80, 301}, {91, 313}, {370, 341}},
        LanguageCase{"RussianChosenInTheSettings", "en", {{"IsSeTLanguageManually", "1"}, {"LanguageTag", "4"}},
                     "Title_Russian.png", {80, 301}, {91, 313}, {370, 321}},
        LanguageCase{"EnglishChosenOverASpanishDevice", "es", {{"IsSeTLanguageManually", "1"}, {"LanguageTag", "10"}},
                     "title.png", {38, 361}, {55, 368}, {370, 341}}),
    [](const auto& info) { return std::string(info.param.name); });
