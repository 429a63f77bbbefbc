// The food room through real touches on the rig: the strip dropping in, the wish, feeding a
// food bite by bite and a juice from its glass, wrong foods, pupils that follow the finger, the
// music player from the first song to its end, pausing, and what the food and music buttons
// stop, keep and start again.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "rooms/Food_View.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::count;
using screens::normalImageOf;
using screens::textureOf;

namespace {

// Tap points in the coordinates g.tap takes. The music button opens the player over the food strip
// and the food button closes it again, so the later tests go back and forth between these two.
constexpr engine::Vec2 kFoodButton{318, 191}, kMusicButton{618, 221};

// The food room, on the frame it is presented.
Food_View* enterFood(rig::Game& g) {
    // Page 5 is the food room. The result can be null if another screen is showing, so callers
    // assert on it before use.
    g.openRoom(5);
    return g.screenAs<Food_View>();
}

// Gathers the tracks started since the last clearEvents, oldest first, so back() is the latest
// one. Callers of back() or front() need at least one music.play event in the log.
std::vector<std::string> musicPlayed(rig::Game& g) {
    std::vector<std::string> files;
    for (const auto& e : g.eventsNamed("music.play")) files.push_back(e.text("file"));
    return files;
}

// The fallback of -1 is no real volume, so a check against 0 fails when no volume event was logged
// instead of passing by chance.
float lastMusicVolume(rig::Game& g) {
    const auto volumes = g.eventsNamed("music.volume");
    return volumes.empty() ? -1.0f : float(volumes.back().number("value"));
}

class FoodTest : public ::testing::Test {
protected:
    // The globals are reset before the room is built, so a sound or radio setting left by an
    // earlier test cannot shape it. TearDown resets them again for the next test.
    void SetUp() override {
        AppDelegate::resetGlobals();
        food = enterFood(g);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use food
        // without checking it again.
        ASSERT_NE(food, nullptr);
        entered = g.now();
    }
    void TearDown() override { AppDelegate::resetGlobals(); }

    // Past the drop-in and the fade: thumbnails take taps.
    void settle() {
        // The target is a fixed moment, 2.6 s after entering, which lies past the 2 s drop-in. If
        // that moment has gone by, max turns the step into 0. Clearing the log afterwards lets
        // each test count events from zero.
        g.advance(std::max(0.0, entered + 2.6 - g.now()));
        g.clearEvents();
    }

    // Food tags start at 1 but the strip's items are indexed from 0, so tag 13 is item 12.
    TamButtonImage* thumb(int tag) { return food->stripItems->fetchObjectAs<TamButtonImage>(tag - 1); }
    // Reads the place as it is now. Any drag of the strip makes an earlier result stale, so it has
    // to be asked for again after reveal.
    engine::Vec2 thumbAt(int tag) { return screens::centreOf(g, thumb(tag)); }

    // Drags the strip until the thumbnail lies between the heights lo and hi.
    void reveal(int tag, float lo = 260, float hi = 720) {
        // Six drags at most, then the loop gives up without reporting a failure. A thumbnail that
        // is still out of range shows up only through the checks that follow the tap.
        for (int i = 0; i < 6; ++i) {
            const float y = thumbAt(tag).y;
            if (y >= lo && y <= hi) return;
            // Aims for the middle of the range. With the defaults the middle is 490, so a
            // thumbnail at 100 asks for 390, is held to 300, and the drag runs from 330 to 630.
            // The clamp keeps both ends of the drag within those heights.
            const float by = std::clamp((lo + hi) / 2 - y, -300.0f, 300.0f);
            g.drag(970, 480 - by / 2, 970, 480 + by / 2, 1.5, 90);
            // Gives the strip time to come to rest, since the next round and the tap after it rely
            // on a steady position.
            g.advance(1.5);
        }
    }
    void tapThumb(int tag) {
        reveal(tag);
        // Taken only after reveal, because a drag moves the thumbnail.
        const engine::Vec2 p = thumbAt(tag);
        g.tap(p.x, p.y);
    }
    // Feeds a food by making it the wish and tapping its thumbnail.
    void feed(int tag) {
        // Revealing can take several seconds, in which the room may pick a wish of its own. So the
        // strip is moved first and the wish is set right before the tap; the second reveal, inside
        // tapThumb, then finds the food in range and spends no time.
        reveal(tag);
        food->wishedFood = tag;
        tapThumb(tag);
        fedAt = g.now();
    }
    // Takes a time since the last feeding, not a step: at(0.75) followed by at(2.7) moves the
    // clock by 1.95 s. Checks can so be written as points on the meal's own timeline.
    void at(double sinceFed) { g.advance(fedAt + sinceFed - g.now()); }

    bool buttonLive(TamButton* b) { return b->isVisible() && b->isEnabled() && b->opacity() == 255; }
    // Grey is opacity 100 with taps off. The music button under the open player has opacity 150,
    // so it matches neither this helper nor buttonLive.
    bool greyed(TamButton* b) { return !b->isEnabled() && b->opacity() == 100; }

    rig::Game g;
    Food_View* food = nullptr;
    // Both are readings of the game clock. The first anchors settle and the eight-second beat of
    // wishes, the second anchors at().
    double entered = 0, fedAt = 0;
};

}  // namespace

// ---- Entry ----------------------------------------------------------------------------------

TEST_F(FoodTest, EntryDropsTheStripInAndShowsTheFirstWish) {
    EXPECT_EQ(musicPlayed(g).back(), kThemeMusic);
    EXPECT_TRUE(g.logged("in food_cnt"));
    EXPECT_GE(food->wishedFood, 1);
    EXPECT_LE(food->wishedFood, 13);
    EXPECT_EQ(textureOf(food->wishFood), "food" + std::to_string(food->wishedFood) + ".png");
    const auto calls = g.hostCalls();
    // Guards the iterator arithmetic below, which steps back two from the end. Only the last two
    // calls are compared, as earlier screens may have made others.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"mainScreenFalse", "hideMore"}));

    // The thumbnails wait for the drop-in to end, 2 s after set-up.
    const double setUp = g.eventsNamed("scene.replace").back().t;
    // 1.9 s and then 2.1 s after the scene change bracket the 2 s mark, so both too early and too
    // late an enabling fail.
    g.advance(setUp + 1.9 - g.now());
    EXPECT_FALSE(thumb(1)->isEnabled());
    g.advance(0.2);
    for (int tag = 1; tag <= 13; ++tag) EXPECT_TRUE(thumb(tag)->isEnabled()) << tag;
    EXPECT_EQ(count(g.effects(), "oh i am confuse.ogg"), 1);

    // Settled, the column hangs from the top of its frame, first food first.
    g.advance(2);
    // The strip's height above its position reaches its top edge, which has to meet the top of the
    // visible frame once the strip is at rest.
    const float frameTop = food->openStrip->visibleRect().maxY();
    EXPECT_NEAR(food->openStrip->position().y + food->openStrip->contentSize().height, frameTop, 1.5f);
    // Heights grow upwards, so the first food has the larger y.
    EXPECT_GT(thumbAt(1).y, thumbAt(2).y);
    EXPECT_NEAR(thumbAt(1).x, 960, 1);
}

TEST_F(FoodTest, EveryEightSecondsANewWishAndItsVoiceLine) {
    settle();
    // Art at full size has the window's own scale factor, not 1, so the bubble is measured against
    // that.
    const float grown = TamWindow::fx();
    // Stops 0.1 s after the next multiple of eight seconds since entering. From settle's 2.6 s the
    // step is 8 - 2.6 + 0.1 = 5.5 s, which ends at 8.1 s, while the bubble is still growing.
    g.advance(8 - std::fmod(g.now() - entered, 8.0) + 0.1);
    EXPECT_LT(food->wishBubble->scaleX(), grown) << "the bubble pops up again";
    g.advance(1);
    EXPECT_NEAR(food->wishBubble->scaleX(), grown, 1e-4);
    EXPECT_NEAR(food->wishFood->scaleY(), TamWindow::fy(), 1e-4);

    // Ice creams and juices are asked for aloud; the rest silently.
    for (int i = 0; i < 80; ++i) {
        // Calling the method directly tries 80 wishes without 640 s of game time. The log is
        // cleared each round, so a count of 1 belongs to this wish alone.
        g.clearEvents();
        food->func_show_imagine();
        const int w = food->wishedFood;
        ASSERT_TRUE(w >= 1 && w <= 13) << w;
        // Wish 9 must give one ice-cream line and no juice line, wish 11 the reverse, and wish 13
        // neither.
        EXPECT_EQ(count(g.effects(), "o ho i need an ice-cream.ogg"), w == 8 || w == 9 ? 1 : 0) << w;
        EXPECT_EQ(count(g.effects(), "i need a juice.ogg"), w >= 10 && w <= 12 ? 1 : 0) << w;
    }
}

// ---- Feeding --------------------------------------------------------------------------------

TEST_F(FoodTest, TheWishedFoodIsEatenBiteByBite) {
    // Here `last` is the number of the final picture. The untouched food counts as picture 1 and
    // comes from food<tag>.png, so the format is used from 2 on.
    struct Case {
        int tag;
        std::string format;
        int last;
        std::string sound;
    };
    const Case cases[] = {
        {1, "apple%d.png", 5, "eat.ogg"},      {3, "fries%d.png", 4, "eat.ogg"},
        {5, "grapes2_%d.png", 4, "eat.ogg"},   {9, "icecream2_%d.png", 6, "lick ice cream.ogg"},
        {13, "orange_%d.png", 6, "eat.ogg"},
    };
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        g.clearEvents();
        feed(c.tag);
        // The tap moves the tag from wishedFood to chosenFood, and 0 means there is no open wish.
        EXPECT_EQ(food->wishedFood, 0);
        EXPECT_EQ(food->chosenFood, c.tag);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 1);
        g.frames();
        EXPECT_TRUE(food->foodSprite->isVisible());
        EXPECT_EQ(textureOf(food->foodSprite), "food" + std::to_string(c.tag) + ".png");
        EXPECT_EQ(food->toolFinishParticle->position(), food->foodSprite->position());
        for (int frame = 2; frame <= c.last; ++frame) {
            // A bite falls every 0.7 s, so picture n appears at 0.7 * (n - 1). Picture 2 of the
            // apple is due at 0.7 s and checked at 0.75 s, its picture 5 at 2.8 s and checked at
            // 2.85 s.
            at(0.7 * (frame - 1) + 0.05);
            char name[64];
            std::snprintf(name, sizeof name, c.format.c_str(), frame);
            EXPECT_EQ(textureOf(food->foodSprite), name);
        }
        // One sound goes with each change of picture, and the untouched food makes none: the
        // apple's five pictures give four sounds.
        EXPECT_EQ(count(g.effects(), c.sound), c.last - 1);
        at(3.45);
        EXPECT_FALSE(food->foodSprite->isVisible());
        // One beat after the last picture the meal closes itself. For the apple that is 0.7 * 5 =
        // 3.5 s, looked at 0.05 s later: the tag is cleared, the timer is gone and no further bite
        // is heard.
        at(0.7 * c.last + 0.05);
        EXPECT_EQ(food->chosenFood, 0);
        EXPECT_FALSE(food->isScheduled("func_change_food"));
        EXPECT_EQ(count(g.effects(), c.sound), c.last - 1);
        EXPECT_EQ(food->wishFood->scaleX(), 0);
    }
}

TEST_F(FoodTest, AJuiceShowsItsGlassDrainsAndSips) {
    settle();
    // Juices have the tags 10 to 12, so 11 is the second one and gets glass2.png and juice2.png on
    // the first beat.
    feed(11);
    g.frames();
    EXPECT_EQ(textureOf(food->foodSprite), "food11.png");
    EXPECT_FALSE(food->juiceLevel->isVisible());
    at(0.75);
    EXPECT_EQ(textureOf(food->foodSprite), "glass2.png");
    EXPECT_EQ(textureOf(food->juiceImage), "juice2.png");
    EXPECT_TRUE(food->juiceLevel->isVisible());
    // A juice needs only the first beat, which swaps in the glass. From there the draining level
    // sets the pace, so the bite timer has to be off.
    EXPECT_FALSE(food->isScheduled("func_change_food"));
    at(2.7);
    // The level falls from 99 to 0 in 4 s, starting at the 0.7 s beat. At 2.7 s half of it is
    // gone, which leaves 49.5. It drops about 25 a second, so the tolerance of 1.5 allows some
    // 0.06 s.
    EXPECT_NEAR(food->juiceLevel->percentage(), 99 * (1 - 2.0 / 4), 1.5);
    const auto sips = g.eventsNamed("effect.play");
    auto sip = std::find_if(sips.begin(), sips.end(), [](auto& e) { return e.text("file") == "sip of cold drink.ogg"; });
    ASSERT_NE(sip, sips.end());
    // The sip starts 1 s into the draining, at 0.7 + 1.0 = 1.7 s.
    EXPECT_NEAR(sip->t - fedAt, 1.7, 0.05);
    // The sound loops, so it would never end by itself. The stopAll checked below, at 4.2 s, is
    // what silences it.
    EXPECT_TRUE(std::get<bool>(*sip->field("loop")));
    // Draining ends at 0.7 + 4 = 4.7 s. The empty glass stays in view a little longer and is gone
    // by 5.3 s.
    at(4.75);
    EXPECT_EQ(food->juiceLevel->percentage(), 0);
    const auto stops = g.eventsNamed("effect.stopAll");
    ASSERT_FALSE(stops.empty());
    EXPECT_NEAR(stops.back().t - fedAt, 4.2, 0.05);
    EXPECT_TRUE(food->foodSprite->isVisible());
    at(5.3);
    EXPECT_FALSE(food->foodSprite->isVisible());
    EXPECT_EQ(food->chosenFood, 11) << "a drunk juice keeps its tag";
}

// Any food but the wished one clicks and wobbles; the meal at the mouth is not touched.
TEST_F(FoodTest, AWrongFoodOnlyWobblesItsThumbnail) {
    settle();
    // Sets food 10 low in the frame, with 7 and 8 above it, so the later reveals should find their
    // foods in range. A further drag would cost at least its 1.5 s of rest, and starting from the
    // check at 0.75 s that would overrun the one at 2.15 s.
    reveal(10, 300, 400);
    // A finger that drags the strip over the wished food does not feed it.
    food->wishedFood = 7;
    const engine::Vec2 start = thumbAt(7);
    // The finger starts on the wished food and slides 40 down in six steps, which must count as
    // scrolling and not as a tap.
    g.drag(start.x, start.y, start.x, start.y - 40, 0.3, 6);
    g.advance(1);
    EXPECT_EQ(food->wishedFood, 7);
    EXPECT_EQ(food->chosenFood, 0);
    feed(7);
    at(0.75);
    ASSERT_EQ(textureOf(food->foodSprite), "hotdog_2.png");
    // An ice cream and a juice, because each has a sound of its own. If a wrong tap did start a
    // meal, the checks for licking and sipping at the end would catch it.
    for (int wrong : {8, 10}) {
        g.clearEvents();
        tapThumb(wrong);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 1);
        // The wobble passes 1.15 times the normal size within 0.1 s and is over by 0.45 s. Both
        // taps together take about 0.9 s, which leaves time before the check at 2.15 s.
        g.advance(0.1);
        EXPECT_GT(thumb(wrong)->scaleX(), 1.15f * TamWindow::fx()) << "wobbling";
        g.advance(0.35);
        EXPECT_NEAR(thumb(wrong)->scaleX(), TamWindow::fx(), 1e-4);
        EXPECT_EQ(food->chosenFood, 7);
        EXPECT_EQ(food->wishedFood, 0);
    }
    // The hot dog's fourth picture is due at 0.7 * 3 = 2.1 s, so the two wrong taps have neither
    // delayed nor restarted the bites.
    at(2.15);
    EXPECT_EQ(textureOf(food->foodSprite), "hotdog_4.png") << "the hot dog is still the one eaten";
    at(3.55);
    EXPECT_EQ(food->chosenFood, 0);
    EXPECT_EQ(count(g.effects(), "sip of cold drink.ogg"), 0);
    for (const auto& e : g.eventsNamed("effect.play")) EXPECT_NE(e.text("file"), "lick ice cream.ogg");
}

// Tapping the next wish while a meal is under way starts the new food from its first bite.
TEST_F(FoodTest, ANewWishedFoodRestartsTheEating) {
    settle();
    feed(2);
    at(1.5);
    ASSERT_EQ(textureOf(food->foodSprite), "burger3.png");
    // This sets fedAt anew, so the times below count from the second tap.
    feed(7);
    at(0.3);
    EXPECT_EQ(textureOf(food->foodSprite), "food7.png");
    at(0.75);
    EXPECT_EQ(textureOf(food->foodSprite), "hotdog_2.png");
    // The burger had reached picture 3. A count carried over would stand higher by now, while a
    // fresh one starts at 1 and is 2 after the first beat.
    EXPECT_EQ(food->biteCount, 2);
}

// ---- Pupils ---------------------------------------------------------------------------------

TEST_F(FoodTest, PupilsFollowTheFingerWithoutLimitAndGoHomeOnLift) {
    settle();
    const engine::Vec2 restL = TamWindow::point(326, 608), restR = TamWindow::point(400, 619);
    // The first point is the centre from which offsets are measured, so the pupils stay at rest
    // there. The other two lie far out, where any limit on the offset would show.
    for (engine::Vec2 touch : {engine::Vec2{512, 434}, engine::Vec2{100, 700}, engine::Vec2{1000, 20}}) {
        SCOPED_TRACE(touch.x);
        // Pressing 10 to the left and then moving means that the expected place matches the moved
        // finger and not the point first touched.
        g.down(touch.x - 10, touch.y);
        g.move(touch.x, touch.y);
        const engine::Vec2 offset = TamWindow::point(touch.x, touch.y) - TamWindow::point(512, 434);
        // For a touch at (1000, 20) the offset is (488, -414) before window scaling. The left
        // pupil then moves by about (2.9, -2.5) and the right one, with its larger factor, by
        // about (4.6, -3.9).
        EXPECT_NEAR(food->leftPupil->position().x, restL.x + offset.x * 0.006f, 1e-3);
        EXPECT_NEAR(food->leftPupil->position().y, restL.y + offset.y * 0.006f, 1e-3);
        EXPECT_NEAR(food->rightPupil->position().x, restR.x + offset.x * 0.0095f, 1e-3);
        EXPECT_NEAR(food->rightPupil->position().y, restR.y + offset.y * 0.0095f, 1e-3);
        g.up(touch.x, touch.y);
        g.advance(0.3);
        EXPECT_EQ(food->leftPupil->position(), restL);
        EXPECT_EQ(food->rightPupil->position(), restR);
    }
}

// ---- Music player ---------------------------------------------------------------------------

TEST_F(FoodTest, ThePlayerFromTheFirstSongToItsEndAndBackToFood) {
    settle();
    g.tap(kMusicButton.x, kMusicButton.y);
    EXPECT_EQ(musicPlayed(g), (std::vector<std::string>{"HAPPY BIRTHDAY.ogg"}));
    // A single tap plays the click twice here, hence 2.
    EXPECT_EQ(count(g.effects(), "more button.ogg"), 2);
    EXPECT_FALSE(food->musicButton->isEnabled());
    EXPECT_EQ(food->musicButton->opacity(), 150);
    EXPECT_TRUE(greyed(food->prevButton));
    EXPECT_TRUE(buttonLive(food->nextButton));
    EXPECT_TRUE(buttonLive(food->pauseButton));
    for (TamImage* part : {food->playerBody, food->songTitle, food->headphoneUp, food->headphoneDown})
        EXPECT_TRUE(part->isVisible());
    EXPECT_FALSE(food->openStrip->isVisible());
    EXPECT_FALSE(food->foodPanel->isVisible());
    EXPECT_EQ(food->wishBubble->scaleX(), 0);
    EXPECT_FALSE(food->isScheduled("func_show_imagine"));

    // 17 s later the room's music returns; the pause button then plays the song again.
    g.advance(16.9);
    // 16.9 s and 17.1 s bracket the end of the song. Up to then the list holds the song alone,
    // because settle emptied the log.
    EXPECT_EQ(musicPlayed(g).size(), 1u);
    g.advance(0.2);
    EXPECT_EQ(musicPlayed(g).back(), kThemeMusic);
    EXPECT_EQ(food->playerState, Food_View::kSongEnded);
    EXPECT_EQ(normalImageOf(food->pauseItem), "ipod_trim_ply1.png");
    // With the song ended, the same item that pauses a playing song starts it from the beginning.
    screens::tapNode(g, food->pauseItem);
    EXPECT_EQ(musicPlayed(g).back(), "HAPPY BIRTHDAY.ogg");
    EXPECT_EQ(food->playerState, Food_View::kPlaying);
    EXPECT_EQ(normalImageOf(food->pauseItem), "ipod_trim_pause.png");

    // Next to the last song greys next; previous back to the first greys previous.
    for (int i = 0; i < 3; ++i) screens::tapNode(g, food->nextButton->items()[0]);
    // Three steps on from song 1 reach song 4, the last. Three steps back return to 1, so each
    // button is tested at its own end of the list.
    EXPECT_EQ(food->currentSong, 4);
    EXPECT_EQ(musicPlayed(g).back(), "TWINKLE TWINKLE.ogg");
    EXPECT_EQ(textureOf(food->songTitle), "food_music4.png");
    EXPECT_TRUE(greyed(food->nextButton));
    for (int i = 0; i < 3; ++i) screens::tapNode(g, food->prevButton->items()[0]);
    EXPECT_EQ(musicPlayed(g).back(), "HAPPY BIRTHDAY.ogg");
    EXPECT_TRUE(greyed(food->prevButton));
    EXPECT_TRUE(buttonLive(food->nextButton));
    // Leaves song 2 current. When the player is opened again below, that tells the current song
    // apart from the first.
    screens::tapNode(g, food->nextButton->items()[0]);
    EXPECT_EQ(musicPlayed(g).back(), "Pony little baby.ogg");

    // The food button closes the player; opening it again plays the current song, not the first.
    g.tap(kFoodButton.x, kFoodButton.y);
    EXPECT_EQ(musicPlayed(g).back(), kThemeMusic);
    EXPECT_TRUE(buttonLive(food->musicButton));
    for (TamImage* part : {food->playerBody, food->songTitle, food->headphoneUp, food->headphoneDown})
        EXPECT_FALSE(part->isVisible());
    for (TamButton* b : {food->nextButton, food->prevButton, food->pauseButton}) EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(food->openStrip->isVisible());
    EXPECT_TRUE(food->foodPanel->isVisible());
    g.advance(0.5);
    g.tap(kMusicButton.x, kMusicButton.y);
    EXPECT_EQ(musicPlayed(g).back(), "Pony little baby.ogg");
    // Song 2 has a neighbour on either side, so neither button is grey.
    EXPECT_TRUE(buttonLive(food->prevButton));
    EXPECT_TRUE(buttonLive(food->nextButton));
}

TEST_F(FoodTest, PauseFreezesTheRoomAndTheSongGetsItsWholeLengthWhenResumed) {
    settle();
    g.tap(kMusicButton.x, kMusicButton.y);
    // Pausing 5 s in leaves 12 s of the song's 17, which the check after resuming depends on.
    g.advance(5);
    screens::tapNode(g, food->pauseItem);
    EXPECT_EQ(food->playerState, Food_View::kPaused);
    EXPECT_EQ(music_radio, 1);
    EXPECT_EQ(g.eventsNamed("music.pause").size(), 1u);
    EXPECT_EQ(normalImageOf(food->pauseItem), "ipod_trim_ply1.png");
    EXPECT_TRUE(food->isPaused());

    // Longer than a whole song, so an end timer that kept running under the pause would have
    // brought the theme back.
    g.advance(30);
    EXPECT_EQ(musicPlayed(g).back(), "HAPPY BIRTHDAY.ogg") << "no song end while paused";
    g.clearEvents();
    screens::tapNode(g, food->pauseItem);
    EXPECT_EQ(food->playerState, Food_View::kPlaying);
    EXPECT_FALSE(food->isPaused());
    EXPECT_EQ(musicPlayed(g), (std::vector<std::string>{"HAPPY BIRTHDAY.ogg"}));
    EXPECT_EQ(g.eventsNamed("effect.resumeAll").size(), 1u);
    // A timer that merely went on would end the song 12 s after resuming. Still playing at 16.9 s
    // and over by 17.1 s shows that the full 17 s were set again.
    g.advance(16.9);
    EXPECT_EQ(musicPlayed(g).size(), 1u) << "the restarted song is not cut short";
    g.advance(0.2);
    EXPECT_EQ(musicPlayed(g).back(), kThemeMusic);

    // Leaving the room does not undo it.
    g.tap(100, 600);
    // Lets the settings panel slide open, so that the next tap finds the menu button at its open
    // place.
    g.advance(0.6);
    g.tap(100, 500);
    g.advance(1.5);
    EXPECT_EQ(g.screenName(), "LevelScreen");
    // The flag is a global and outlives the room: a pause made in the player still holds on room
    // selection.
    EXPECT_EQ(music_radio, 1);
}

// The food button after a pause brings the room back to life: wishes and thumbnails work.
TEST_F(FoodTest, TheFoodButtonAfterAPauseWakesTheRoom) {
    settle();
    g.tap(kMusicButton.x, kMusicButton.y);
    screens::tapNode(g, food->pauseItem);
    ASSERT_TRUE(food->isPaused());
    g.tap(kFoodButton.x, kFoodButton.y);
    EXPECT_FALSE(food->isPaused());
    EXPECT_EQ(food->playerState, Food_View::kPaused) << "the player's state stays";
    // The strip drops in afresh, so its thumbnails need their 2 s again before they take taps.
    g.advance(2.1);
    EXPECT_TRUE(thumb(1)->isEnabled());
    // This makes 10.2 s since the food button, more than one eight-second interval, with time for
    // the bubble to grow to full size.
    g.advance(8.1);
    EXPECT_NEAR(food->wishBubble->scaleX(), TamWindow::fx(), 1e-4) << "wished again";
    feed(4);
    EXPECT_EQ(food->chosenFood, 4);
}

// What the two buttons stop and keep: a meal goes on under the player only while its food is
// still shown; the face goes on blinking and changing throughout.
TEST_F(FoodTest, TheButtonsStopTheRoomsTimersButNotTheFace) {
    settle();
    feed(8);
    at(0.75);
    // The strip is already showing, yet the tap still stops the bite timer. The tag stays at 8,
    // which lets the meal be taken up later.
    g.tap(kFoodButton.x, kFoodButton.y);
    EXPECT_FALSE(food->isScheduled("func_change_food"));
    EXPECT_EQ(food->chosenFood, 8);
    // With the timer running, picture 3 would have come at 1.4 s.
    at(2.0);
    EXPECT_EQ(textureOf(food->foodSprite), "icecream1_2.png") << "the bites stop where they are";
    g.tap(kMusicButton.x, kMusicButton.y);
    // Opening the player starts the bite timer again with a full interval: 2.0 + 0.7 = 2.7 s,
    // checked 0.05 s later.
    at(2.75);
    EXPECT_EQ(textureOf(food->foodSprite), "icecream1_3.png") << "the meal goes on under the player";

    g.tap(kFoodButton.x, kFoodButton.y);
    at(4);
    ASSERT_FALSE(food->foodSprite->isVisible());
    // This time the food is already hidden, so opening the player drops the tag instead of
    // restarting the bites.
    g.tap(kMusicButton.x, kMusicButton.y);
    EXPECT_EQ(food->chosenFood, 0) << "a food already gone is not chewed on";
    g.clearEvents();
    // Two seconds would hold two bites at 0.7 s each, enough to hear a meal that wrongly went on.
    g.advance(2);
    EXPECT_EQ(count(g.effects(), "lick ice cream.ogg"), 0);

    EXPECT_TRUE(food->isScheduled("func_eye_animation"));
    EXPECT_TRUE(food->isScheduled("func_random_expressions"));
    const std::string lips = textureOf(food->lips);
    g.advance(3.1);
    EXPECT_NE(textureOf(food->lips), lips);
}

// ---- Sound and leaving ----------------------------------------------------------------------

TEST(FoodSound, WithSoundOffTheRoomsMusicStaysSilent) {
    AppDelegate::resetGlobals();
    rig::Game g;
    // The sound has to be off before the room is built. The fixture enters the room in SetUp with
    // fresh globals, so this test stands outside it and does its own resets.
    music = 0;
    Food_View* food = enterFood(g);
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(normalImageOf(food->soundItem), "sound-off.png");
    EXPECT_EQ(lastMusicVolume(g), 0);
    EXPECT_FALSE(g.director().audio().isMusicPlaying());
    g.advance(2.5);
    g.tap(kMusicButton.x, kMusicButton.y);
    // The song is started even with the sound off. Silence comes from the volume of 0 and the
    // stopped playback, not from leaving out the play call.
    EXPECT_EQ(musicPlayed(g).back(), "HAPPY BIRTHDAY.ogg");
    EXPECT_EQ(lastMusicVolume(g), 0);
    EXPECT_FALSE(g.director().audio().isMusicPlaying());
    screens::tapNode(g, food->nextButton->items()[0]);
    EXPECT_EQ(lastMusicVolume(g), 0);
    g.tap(kFoodButton.x, kFoodButton.y);
    EXPECT_EQ(lastMusicVolume(g), 0);

    // Sound on again: the room's music is heard; off once more, leaving keeps it silent.
    g.tap(100, 600);
    g.advance(0.6);
    // The sound button's open place. It can be tapped only because the panel was opened by the tap
    // at (100, 600) and given 0.6 s to slide out.
    g.tap(100, 400);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(lastMusicVolume(g), 1);
    EXPECT_TRUE(g.director().audio().isMusicPlaying());
    g.advance(0.5);
    g.tap(100, 400);
    EXPECT_EQ(music, 0);
    g.advance(0.5);
    g.tap(100, 500);
    // Leaving by the menu button starts the theme again, and the volume logged with it must follow
    // the sound setting rather than go back to 1.
    EXPECT_EQ(musicPlayed(g).back(), kThemeMusic);
    EXPECT_EQ(lastMusicVolume(g), 0);
    g.advance(1.1);
    EXPECT_EQ(g.screenName(), "LevelScreen");
    AppDelegate::resetGlobals();
}

TEST_F(FoodTest, TheBackKeyLeadsToTheTitleAndTakesNoSipAlong) {
    settle();
    feed(12);
    // The sip begins 1.7 s after feeding and loops, so it is sounding when the back key is
    // pressed.
    at(2);
    ASSERT_EQ(count(g.effects(), "sip of cold drink.ogg"), 1);
    g.clearEvents();
    g.back();
    g.frames(2);
    EXPECT_EQ(g.screenName(), "HelloWorld");
    EXPECT_EQ(musicPlayed(g).front(), kThemeMusic);
    // Without a stopAll on the way out the looping sip would go on playing over the title.
    EXPECT_GE(g.eventsNamed("effect.stopAll").size(), 1u);
}

// A food slid behind the panel at the strip's ends is drawn covered and cannot be fed there,
// even when it is the wished one.
TEST_F(FoodTest, AFoodBehindThePanelTakesNoTap) {
    settle();
    // The second callback makes each covered food the wished one. A tap that got through would
    // therefore be accepted as a feeding, and the first callback would see the click or the tag.
    const size_t tapped = screens::tapEachCovered(
        g, food->openStrip,
        [&](engine::MenuItem* item) {
            EXPECT_EQ(count(g.effects(), "more button.ogg"), 0) << "food " << item->tag();
            EXPECT_EQ(food->chosenFood, 0) << "food " << item->tag();
        },
        [&](engine::MenuItem* item) { food->wishedFood = item->tag(); });
    // If nothing was covered, the callbacks would have checked nothing and the test would pass
    // empty.
    EXPECT_GT(tapped, 0u);
}
