// The food room on the room frame: scenery and the baby, the food strip, the wish in the thought
// bubble, feeding bite by bite (or a juice drunk from its glass), pupils that follow the finger
// and the music player. Timers are the layer's own, keyed by the handler's name.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Tables      foods and songs
//   Set-up      the scene in its order of building
//   Touches     pupils that follow the finger
//   Food strip  the food button, the thumbnails dropping in
//   Feeding     thumbnail taps, bites, juices and their sipping
//   Wish        the thought bubble every 8 s
//   Player      music button, songs, next, previous, pause, song end
//   Leaving     the back key
#include "rooms/Food_View.h"

#include <algorithm>
#include <string>

#include "app/AppState.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamString.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"

using engine::Ref;
using engine::Vec2;

namespace {

std::string numbered(const char* format, int n) { return TamString::stringWithFormat(format, n)->str(); }

// The two window factors as a scale.
void scaleTo(engine::Node* node, float k = 1) { node->setScale(k * TamWindow::fx(), k * TamWindow::fy()); }

TamAction growToWindow(float d) { return TamScaleTo::applyScale(d, TamWindow::fx(), TamWindow::fy()); }

constexpr float kWishInterval = 8;
constexpr float kBiteInterval = 0.7f;
constexpr float kFoodShown = 3.4f;
constexpr float kGlassShown = 4.5f;
constexpr float kDrainTime = 4;
constexpr float kSipDelay = 1, kSipLength = 2.5f;
constexpr float kDropInTime = 2;
constexpr float kPupilHome = 0.25f;
constexpr float kLeftPupilFollow = 0.006f, kRightPupilFollow = 0.0095f;
constexpr Vec2 kGazeCentre{512, 434};        // the window centre raised by 50

// The room's own timers. The face's blink and expression cycle and the greeting are the
// frame's and keep running when the room switches between strip and player.
const char* const kRoomTimers[] = {"func_show_imagine", "func_change_food", "start_sound",
                                   "stop_sound",        "func_change_pause", "slide_stop"};

}  // namespace

// [SECTION] Tables

const Food_View::Food& Food_View::food(int tag) {
    static const Food kFoods[kFoodCount] = {
        {"apple%d.png", 5, "eat.ogg", nullptr, nullptr},
        {"burger%d.png", 5, "eat.ogg", nullptr, nullptr},
        {"fries%d.png", 4, "eat.ogg", nullptr, nullptr},
        {"grapes1_%d.png", 4, "eat.ogg", nullptr, nullptr},
        {"grapes2_%d.png", 4, "eat.ogg", nullptr, nullptr},
        {"green_apple_%d.png", 5, "eat.ogg", nullptr, nullptr},
        {"hotdog_%d.png", 5, "eat.ogg", nullptr, nullptr},
        {"icecream1_%d.png", 6, "lick ice cream.ogg", nullptr, nullptr},
        {"icecream2_%d.png", 6, "lick ice cream.ogg", nullptr, nullptr},
        {nullptr, 0, nullptr, "glass1.png", "juice1.png"},
        {nullptr, 0, nullptr, "glass2.png", "juice2.png"},
        {nullptr, 0, nullptr, "glass3.png", "juice3.png"},
        {"orange_%d.png", 6, "eat.ogg", nullptr, nullptr},
    };
    return kFoods[(tag >= 1 && tag <= kFoodCount ? tag : 1) - 1];
}

const Food_View::Song& Food_View::song(int number) {
    static const Song kSongs[kSongCount] = {
        {"HAPPY BIRTHDAY.ogg", 17},
        {"Pony little baby.ogg", 10},
        {"Rock a bye pony baby.ogg", 14},
        {"TWINKLE TWINKLE.ogg", 21},
    };
    return kSongs[(number >= 1 && number <= kSongCount ? number : 1) - 1];
}

// [SECTION] Set-up

Food_View::~Food_View() = default;

bool Food_View::init() {
    frameStart();
    expressionStep = 0;
    playerState = kPlaying;
    currentSong = 1;
    biteCount = 1;
    windowSize = TamWindow::size();

    buildSky();
    addScaled(this, "treat_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 429);
    foodPanel = addScaled(this, "food_panal.png", 950, 450);

    // A picture the buttons sit on. It takes no touches, or it would swallow theirs.
    Ref<TamButtonImage> panelItem = TamButtonImage::imageAdd("bed_panal.png", "bed_panal.png", this,
                                                             TAM_SELECTOR(empty_func));
    panelButton = addButton(panelItem.get(), 512, 160, 55);
    panelButton->applyEnabled(false);

    buildBaby();

    Ref<TamButtonImage> foodItem = TamButtonImage::imageAdd("food_button.png", "food_button.png", this,
                                                            TAM_SELECTOR(func_food_Action));
    foodButton = addButton(foodItem.get(), 318, 191, 60);
    Ref<TamButtonImage> musicItem = TamButtonImage::imageAdd("music_button.png", "music_button.png", this,
                                                             TAM_SELECTOR(func_ipod_Action));
    musicButton = addButton(musicItem.get(), 618, 221, 60);

    stripItems = TamArray::create();
    buildPanel();
    applySoundState();

    foodSprite = addScaled(this, "food1.png", 368, 512, 203);
    foodSprite->applyHidden(true);
    playerBody = addScaled(this, "ipod.png", 875, 505, 50);
    playerBody->applyHidden(true);

    wishBubble = TamImage::imageAdd(this, "pop.png", TamWindow::x(309), TamWindow::y(517)).get();
    wishBubble->applyAnchorPoint(1, 0);
    wishBubble->applyScale(0);
    wishFood = TamImage::imageAdd(this, "food1.png", TamWindow::x(200), TamWindow::y(609)).get();
    wishFood->applyScale(0);

    buildPlayer();
    startBreathing();

    Ref<TamImage> juice = TamImage::imageAdd("juice1.png");
    juiceImage = juice.get();
    Ref<engine::ProgressTimer> level = engine::ProgressTimer::create(juice);
    level->setPosition(at(368, 512));
    level->setKind(engine::ProgressTimer::Kind::Bar);
    level->setPercentage(99);
    level->setMidpoint({1, 0});
    level->setBarChangeRate({0, 1});    // fills from the bottom up
    scaleTo(level);
    addChild(level, 202);
    level->setVisible(false);
    juiceLevel = level.get();

    parkSparkle();

    func_food_Action(nullptr);
    func_show_imagine();
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_show_imagine), kWishInterval);
    startExpressionCycle();
    restartBlink();
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_begin_sound), values().greetingDelay);
    setTouchEnabled(true);
    tellHost();
    return true;
}

void Food_View::buildBaby() {
    bodyLayer = TamLayer::layerAdd(this).get();
    bodyLayer->applyAnchorPoint(0.5f, 0);
    headLayer = TamLayer::layerAdd(this).get();
    headLayer->applyAnchorPoint(0.5f, 0);

    headphoneDown = addScaled(bodyLayer, "headphone_down.png", 643, 559);
    headphoneDown->applyHidden(true);
    addScaled(headLayer, "food_hair.png", 512, 480);
    addScaled(bodyLayer, "food_body.png", 512, 480);
    addScaled(headLayer, "food_face.png", 512, 480);
    addScaled(headLayer, "whitepart.png", 512, 480);
    leftPupil = addScaled(headLayer, "food_eye_L.png", pupilRest[0].x, pupilRest[0].y);
    rightPupil = addScaled(headLayer, "food_eye_R.png", pupilRest[1].x, pupilRest[1].y);
    leftEyelid = addScaled(headLayer, "food_eyeani_1.png", 373, 619);
    lips = addScaled(headLayer, "food_lips_normal.png", 512, 480);
}

void Food_View::buildPlayer() {
    headphoneUp = addScaled(bodyLayer, "headphone_up.png", 643, 559, 50);
    headphoneUp->applyHidden(true);
    songTitle = addScaled(this, "food_music1.png", 874, 501, 50);
    songTitle->applyHidden(true);

    Ref<TamButtonImage> next = TamButtonImage::imageAdd("ipod_trim_next.png", "ipod_trim_next1.png", this,
                                                        TAM_SELECTOR(func_ipod_next));
    nextButton = addButton(next.get(), 904, 407, 58);
    Ref<TamButtonImage> prev = TamButtonImage::imageAdd("ipod_trim_pre.png", "ipod_trim_pre1.png", this,
                                                        TAM_SELECTOR(func_ipod_prev));
    prevButton = addButton(prev.get(), 854, 407, 59);
    Ref<TamButtonImage> pause = TamButtonImage::imageAdd("ipod_trim_pause.png", "ipod_trim_pause1.png", this,
                                                         TAM_SELECTOR(func_ipod_pause));
    pauseItem = pause.get();
    pauseButton = addButton(pause.get(), 877, 442, 60);
    for (TamButton* b : {nextButton, prevButton, pauseButton}) {
        b->applyHidden(true);
        b->applyEnabled(false);
    }
}

// A one-item menu at the reference point, scaled by the two window factors.
TamButton* Food_View::addButton(TamButtonImage* item, float x, float y, int z) {
    Ref<TamButton> menu = TamButton::btnAdd(item, nullptr, TamWindow::x(x), TamWindow::y(y));
    menu->applyAnchorPoint(0, 0);
    scaleTo(menu);
    addChild(menu, z);
    return menu.get();
}

// The food and music buttons end the wobble a little smaller than they started, by design.
void Food_View::wobbleToolButton(TamButton* button) {
    const float b = TamWindow::fs();
    button->stopAllActions();
    button->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.1f * b, b), TamScaleTo::applyScale(0.1f, b, 1.1f * b),
        TamScaleTo::applyScale(0.1f, 1.1f * b, b), TamScaleTo::applyScale(0.1f, 0.9f * b, 0.9f * b), nullptr));
}

void Food_View::cancelRoomTimers() {
    for (const char* timer : kRoomTimers) TamTimer::TamUnschedule(this, timer);
}

// A paused song pauses the whole room; anything that starts the room or a song again must not
// leave its timers frozen.
void Food_View::resumeRoom() {
    if (isPaused()) TamTimer::TamResumeSchedulerAndActions(this);
}

// The room's music follows the sound setting like everything else: with sound off a track is
// started but held paused, so the sound toggle brings it in.
float Food_View::roomMusicVolume() const { return music == 1 ? 1.0f : 0.0f; }

void Food_View::playRoomMusic(const char* file, bool loop) {
    audio().playMusic(file, loop);
    if (music != 1) audio().pauseMusic();
}

// [SECTION] Touches

void Food_View::followFinger(Vec2 touch) {
    const Vec2 offset = touch - at(kGazeCentre.x, kGazeCentre.y);
    leftPupil->setPosition(at(pupilRest[0].x, pupilRest[0].y) + offset * kLeftPupilFollow);
    rightPupil->setPosition(at(pupilRest[1].x, pupilRest[1].y) + offset * kRightPupilFollow);
}

void Food_View::pupilsHome() {
    for (int i = 0; i < 2; ++i) {
        TamImage* pupil = i == 0 ? leftPupil : rightPupil;
        const Vec2 home = at(pupilRest[i].x, pupilRest[i].y);
        pupil->stopAllActions();
        pupil->applyAction(TamMoveTo::applyMove(kPupilHome, home.x, home.y));
    }
}

void Food_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty()) lastTouch = touches.front()->location();
}

void Food_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    lastTouch = touches.front()->location();
    followFinger(lastTouch);
}

void Food_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    lastTouch = touches.front()->location();
    pupilsHome();
}

// A touch taken away (a system gesture) ends like a lift: the pupils go home.
void Food_View::onTouchesCancelled(const std::vector<engine::Touch*>& touches) { onTouchesEnded(touches); }

// [SECTION] Food strip

void Food_View::func_food_Action(engine::Node*) {
    playRoomMusic(kThemeMusic, true);
    audio().setMusicVolume(roomMusicVolume());
    musicButton->applyEnabled(true);
    musicButton->applyAlpha(255);
    audio().stopAllEffects();

    cancelRoomTimers();
    resumeRoom();
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_show_imagine), kWishInterval);

    foodPanel->applyHidden(false);
    hidePlayer();
    wobbleToolButton(foodButton);
    buildStrip();
}

void Food_View::buildStrip() {
    if (openStrip) {
        openStrip->removeFromParent();
        openStrip = nullptr;
        stripPanel = nullptr;
    }
    stripItems = TamArray::create();
    for (int n = 1; n <= kFoodCount; ++n) {
        Ref<TamButtonImage> thumb = TamButtonImage::imageAdd(numbered("food_thumb%d.png", n), "", this,
                                                             TAM_SELECTOR(func_food_thumb_clicked));
        scaleTo(thumb);
        thumb->applyTag(n);
        thumb->applyEnabled(false);
        stripItems->setObject(thumb);
    }
    Ref<MenuPanel> panel = MenuPanel::createWithArray(stripItems.get());
    panel->alignItemsVerticallyWithPadding(5 * TamWindow::fy());

    // Its top at 710 keeps the first thumbnail below 704, the top of what every safe frame shape
    // shows (fit.h), so no thumbnail at rest is cut at 16:9 to 18:9.
    const engine::Rect frame(TamWindow::x(920), TamWindow::y(210), TamWindow::x(100), TamWindow::y(500));
    Ref<SlidingLayer> strip = SlidingLayer::create(SlideDirectionVertical, {0, 0}, frame, engine::Color4{0, 0, 0, 0});
    if (!strip) return;
    auto* first = stripItems->fetchObjectAs<TamButtonImage>(0);
    const engine::Size panelSize(first->fetchWidth(), (first->fetchHeight() + 5) * kFoodCount * TamWindow::fy());
    panel->setContentSize(panelSize);
    strip->setPosition(at(960, 360));
    strip->addChildWithSize(panel, panelSize, AlignmentCenter);
    addChild(strip);
    openStrip = strip.get();
    stripPanel = panel.get();

    engine::log("in food_cnt");
    openStrip->setPosition(openStrip->position().x, TamWindow::y(1700));
    openStrip->runAction(TamMoveTo::applyMove(kDropInTime, openStrip->position().x, TamWindow::y(-600)));
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(slide_stop), kDropInTime);
    openStrip->setVisible(true);
}

void Food_View::slide_stop() {
    if (!stripItems) return;
    for (const auto& object : stripItems->objects())
        if (auto* thumb = dynamic_cast<TamButtonImage*>(object.get())) thumb->applyEnabled(true);
}

// [SECTION] Feeding

void Food_View::func_food_thumb_clicked(TamButtonImage* thumb) {
    if (!thumb) return;
    const int tag = thumb->fetchTag();
    audio().playEffect("more button.ogg");
    const float x = TamWindow::fx(), y = TamWindow::fy();
    thumb->stopAllActions();
    thumb->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.3f * x, y), TamScaleTo::applyScale(0.1f, x, 1.1f * y),
        TamScaleTo::applyScale(0.1f, 1.3f * x, y), TamScaleTo::applyScale(0.1f, x, y), nullptr));
    // Only the wished food is fed; any other tap leaves a meal in progress as it is.
    if (tag != wishedFood) return;

    chosenFood = tag;
    wishedFood = 0;
    foodSprite->imageChange(numbered("food%d.png", tag));
    toolFinishParticle->setPosition(foodSprite->position());
    toolFinishParticle->stopSystem();
    toolFinishParticle->resetSystem();
    func_create_particle();

    foodSprite->applyHidden(true);
    foodSprite->stopAllActions();
    foodSprite->applyAction(TamSequence::applySequence(TamShow::create(), TamDelayTime::applyDelayTime(kFoodShown),
                                                       TamHide::create(), nullptr));
    biteCount = 1;
    juiceLevel->setPercentage(100);
    juiceLevel->setVisible(false);
    // A fresh count, so the bites fall 0.7 s apart from this tap even when a meal was under way.
    TamTimer::TamUnschedule(this, "func_change_food");
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_change_food), kBiteInterval);

    wishFood->stopAllActions();
    wishFood->applyAction(TamEaseBackIn::applyAction(TamScaleTo::applyScale(0.5f, 0)));
    wishBubble->stopAllActions();
    wishBubble->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(0.5f),
                                                       TamScaleTo::applyScale(0.5f, 0), nullptr));
    TamTimer::TamUnschedule(this, "func_show_imagine");
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_show_imagine), kWishInterval);
}

void Food_View::func_change_food() {
    if (chosenFood < 1 || chosenFood > kFoodCount) return;
    const Food& f = food(chosenFood);
    if (f.glass) {
        TamTimer::TamUnschedule(this, "func_change_food");
        juiceImage->stopAllActions();
        juiceImage->imageChange(f.level);
        foodSprite->imageChange(f.glass);
        foodSprite->stopAllActions();
        foodSprite->applyAction(TamSequence::applySequence(
            TamShow::create(), TamDelayTime::applyDelayTime(kGlassShown), TamHide::create(), nullptr));
        juiceLevel->stopAllActions();
        juiceLevel->setVisible(true);
        juiceLevel->runAction(engine::act::progressFromTo(kDrainTime, 99, 0));
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(start_sound), kSipDelay);
        return;
    }
    ++biteCount;
    if (biteCount <= f.lastFrame) {
        foodSprite->imageChange(numbered(f.biteFormat, biteCount));
        audio().playEffect(f.biteSound);
        return;
    }
    chosenFood = 0;
    TamTimer::TamUnschedule(this, "func_change_food");
}

void Food_View::start_sound() {
    audio().playEffect("sip of cold drink.ogg", true);
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(stop_sound), kSipLength);
}

void Food_View::stop_sound() { audio().stopAllEffects(); }

// [SECTION] Wish

void Food_View::func_show_imagine() {
    wishBubble->stopAllActions();
    wishBubble->applyScale(0);
    wishBubble->applyAction(TamEaseBackOut::applyAction(growToWindow(0.5f)));

    wishedFood = 1 + int(engine::Director::instance()->random()() % kFoodCount);
    if (wishedFood == 8 || wishedFood == 9) audio().playEffect("o ho i need an ice-cream.ogg");
    else if (wishedFood >= 10 && wishedFood <= 12) audio().playEffect("i need a juice.ogg");

    wishFood->stopAllActions();
    wishFood->imageChange(numbered("food%d.png", wishedFood));
    wishFood->applyScale(0);
    wishFood->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(0.4f),
                                                     TamEaseBackOut::applyAction(growToWindow(0.5f)), nullptr));
}

// [SECTION] Player

void Food_View::hidePlayer() {
    for (TamImage* part : {songTitle, headphoneDown, headphoneUp, playerBody}) part->applyHidden(true);
    for (TamButton* b : {nextButton, prevButton, pauseButton}) {
        b->applyHidden(true);
        b->applyEnabled(false);
    }
}

void Food_View::showPlayIcon() {
    pauseItem->changeNormalImage("ipod_trim_ply1.png");
    pauseItem->changeSelectedImage("ipod_trim_ply2.png");
}

void Food_View::showPauseIcon() {
    pauseItem->changeNormalImage("ipod_trim_pause.png");
    pauseItem->changeSelectedImage("ipod_trim_pause1.png");
}

// Previous is greyed on the first song, next on the last.
void Food_View::greySongEnds() {
    const bool canGoBack = currentSong > 1, canGoOn = currentSong < kSongCount;
    prevButton->applyEnabled(canGoBack);
    prevButton->applyAlpha(canGoBack ? 255 : 100);
    nextButton->applyEnabled(canGoOn);
    nextButton->applyAlpha(canGoOn ? 255 : 100);
}

void Food_View::playSong(int number) {
    resumeRoom();
    playRoomMusic(song(number).file, false);
    TamTimer::TamUnschedule(this, "func_change_pause");
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_change_pause), song(number).length);
}

void Food_View::startSong(int number) {
    audio().stopAllEffects();
    playSong(number);
}

void Food_View::func_ipod_Action(engine::Node*) {
    audio().playEffect("more button.ogg");
    musicButton->applyEnabled(false);
    musicButton->applyAlpha(150);
    audio().setMusicVolume(roomMusicVolume());
    pauseItem->changeNormalImage("ipod_trim_pause1.png");
    pauseItem->changeSelectedImage("ipod_trim_pause1.png");

    cancelRoomTimers();
    // A juice, or a food that is no longer shown, is over; a food still at the mouth goes on.
    if ((chosenFood >= 10 && chosenFood <= 12) || !foodSprite->isVisible()) chosenFood = 0;
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_change_food), kBiteInterval);

    for (TamImage* wish : {wishBubble, wishFood}) {
        wish->stopAllActions();
        wish->applyScale(0);
    }
    foodPanel->applyHidden(true);
    if (openStrip) openStrip->setVisible(false);
    wobbleToolButton(musicButton);

    for (TamImage* part : {songTitle, headphoneDown, headphoneUp, playerBody}) part->applyHidden(false);
    for (TamButton* b : {nextButton, prevButton, pauseButton}) {
        b->applyHidden(false);
        b->applyEnabled(true);
    }
    audio().stopAllEffects();
    if (currentSong == 1) audio().playEffect("more button.ogg");
    playSong(currentSong);
    greySongEnds();
}

void Food_View::func_ipod_next(engine::Node*) {
    audio().setMusicVolume(roomMusicVolume());
    currentSong = std::min(currentSong + 1, kSongCount);
    greySongEnds();
    cancelRoomTimers();
    startSong(currentSong);
    showPauseIcon();
    songTitle->imageChangeWhole(numbered("food_music%d.png", currentSong));
}

void Food_View::func_ipod_prev(engine::Node*) {
    currentSong = std::max(currentSong - 1, 1);
    greySongEnds();
    cancelRoomTimers();
    startSong(currentSong);
    showPauseIcon();
    songTitle->imageChangeWhole(numbered("food_music%d.png", currentSong));
}

void Food_View::func_ipod_pause(engine::Node*) {
    switch (playerState) {
    case kPlaying:
        playerState = kPaused;
        music_radio = 1;
        showPlayIcon();
        audio().pauseMusic();
        TamTimer::TamPauseSchedulerAndActions(this);
        break;
    case kSongEnded:
        playerState = kPlaying;
        showPauseIcon();
        startSong(currentSong);
        audio().resumeAllEffects();
        break;
    default:
        // The song plays again from its start, so it gets its whole length again.
        playerState = kPlaying;
        showPauseIcon();
        playSong(currentSong);
        audio().resumeAllEffects();
        break;
    }
}

void Food_View::func_change_pause() {
    playRoomMusic(kThemeMusic, true);
    showPlayIcon();
    playerState = kSongEnded;
}

// [SECTION] Leaving

// A sip may still be looping; it must not follow the child to the title.
void Food_View::onBackKey() {
    audio().stopAllEffects();
    RoomFrame::onBackKey();
}
