// The room frame: the per-room table, the common set-up steps and the frame's handlers.
// Leans on the kit for nodes, actions and timers; timers are keyed by the handler's name, so a
// blink or an expression cycle can be stopped and started again by that name.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Room table    the values that differ between rooms
//   Set-up        the common steps in their order
//   Sky and rest  clouds, greeting, touch, sparkle
//   Panel         settings, sound, the way back
//   Face          blink, expressions, their cycle
#include "rooms/RoomFrame.h"

#include <cstdio>
#include <string>

#include "app/AppState.h"
#include "app/GoogleAnalytics.h"
#include "engine/director.h"
#include "platform/host/host_bridge.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamNavigation.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"
#include "screens/HelloWorld.h"
#include "screens/LevelScreen.h"

using engine::Ref;
using engine::Vec2;

// [SECTION] Room table

namespace {
// Blinks by the eyelid pictures they step through; the boy's is shorter.
constexpr RoomBlink kBathBlink{.leftPattern = "bath_L_eye%d.png", .rightPattern = "bath_R_eye%d.png", .interval = 2};
constexpr RoomBlink kBabyBlink{.leftPattern = "Eye_Ani_%d_L.png", .rightPattern = "Eye_Ani_%d_R.png", .interval = 5};
constexpr RoomBlink kMotherBlink{.leftPattern = "food_eyeani_%d.png", .interval = 5};
// Eight frames at 0.05 s close and reopen the eye in about 0.4 s. Timers are keyed by name, so a
// room with three blinks needs a separate selector for each.
constexpr RoomBlink kBoyBlink{.selector = "func_boy_eye_animation", .leftPattern = "dress_boy_eyeani_%d.png",
                              .interval = 4, .frames = {1, 2, 3, 4, 4, 3, 2, 1}, .frameCount = 8};
constexpr RoomBlink kDressBabyBlink{.selector = "func_baby_eye_animation", .leftPattern = "dress_baby_eyeani_%d.png",
                                    .interval = 5};
// With intervals of 4, 5 and 6 s, the three blinks of the dressing room fall together just once a
// minute.
constexpr RoomBlink kGirlBlink{.selector = "func_girl_eye_animation", .leftPattern = "dress_girl_eyeani_%d.png",
                               .interval = 6};
// setLips indexes these lists by RoomExpression, so the order happy, sad, normal, weird has to
// match that enum in each list, the eyebrows included.
constexpr std::array<const char*, 4> kBathLips{"bath_lips_happy.png", "bath_lips_sad.png",
                                               "bath_lips_normal.png", "bath_lips_weird.png"};
constexpr std::array<const char*, 4> kFoodLips{"food_lips_happy.png", "food_lips_sad.png",
                                               "food_lips_normal.png", "food_lips_weird.png"};
constexpr std::array<const char*, 4> kBedLips{"bed_Lips_Happy.png", "bed_Lips_Sad.png",
                                              "bed_Lips_Normal.png", "bed_Lips_Weird.png"};
constexpr std::array<const char*, 4> kEyebrows{"eyebrow_happy.png", "eyebrow_sad.png",
                                               "eyebrow_normal.png", "eyebrow_weird.png"};

// Rows are found by kind, so their order is free except that the first one also serves as the
// fallback. Fields left out keep the defaults of RoomValues, and the named fields must follow
// their order of declaration there.
const RoomValues kRooms[] = {
    {.kind = RoomKind::Bath, .className = "Bath_View", .screenName = "BathView",
     .blinks = {kBathBlink}, .expressionInterval = 10, .happyAtSetUp = true,
     .face = FaceKind::LipsOnly, .lipsImages = kBathLips, .lipsStopActions = true,
     .greeting = "hey its a bathing time.ogg", .greetingDelay = 0.5f, .sky = true, .clouds = true,
     .sparkleY = 384, .sparkleZ = 610},
    {.kind = RoomKind::Bed, .className = "Bed_View", .screenName = "BedView",
     .menuZ = 499, .soundZ = 499, .blinks = {kBabyBlink}, .expressionInterval = 10,
     .face = FaceKind::Full, .lipsImages = kBedLips, .lipsStopActions = true,
     .greeting = "hello you need to decorate my bed.ogg", .greetingDelay = 2, .sparkleY = 512},
    {.kind = RoomKind::Care, .className = "Care_View", .screenName = "CareView",
     .menuZ = 60, .soundZ = 60, .settingZ = 61, .blinks = {kBabyBlink}, .expressionInterval = 10,
     .face = FaceKind::Full, .lipsImages = kBedLips, .lipsStopActions = true, .expressionsRestartCycle = true,
     .touchDelay = 2, .greeting = "apply some cream.ogg", .greetingDelay = 1.1f, .sparkleY = 384, .sparkleZ = 900},
    {.kind = RoomKind::DressUp, .className = "DressUp_View", .screenName = "DressUpView",
     .blinks = {kBoyBlink, kDressBabyBlink, kGirlBlink}, .blinkCount = 3,
     .touchDelay = -1, .greeting = "hey its my loving family.ogg", .greetingDelay = 2, .sky = true, .clouds = true,
     .sparkleFile = "Exploding_Stars.plist", .sparkleParked = false},
    {.kind = RoomKind::Food, .className = "Food_View", .screenName = "FoodView",
     .blinks = {kMotherBlink}, .expressionInterval = 3,
     .face = FaceKind::LipsOnly, .lipsImages = kFoodLips, .lipsStopActions = true,
     .greeting = "oh i am confuse.ogg", .greetingDelay = 2, .sky = true, .sparkleY = 384,
     .backKeyToTitle = true, .themeOnLeaving = true},
    {.kind = RoomKind::Treatment, .className = "Treatment_View", .screenName = "TreatmentView",
     .blinks = {kMotherBlink}, .expressionInterval = 7,
     .face = FaceKind::LipsOnly, .lipsImages = kFoodLips, .returnToNormal = true,
     .touchDelay = 2.5f, .greeting = "uhh need to have a medicine.ogg", .greetingDelay = 1.1f, .sky = true,
     .sparkleY = 450, .sparkleZ = 1000},
};

// A cloud's index in this table also picks its reset handler in startCloud. The drift is the
// seconds for the whole path: the first cloud covers 1450 reference units in 16 s, about 91 a
// second, and the third 1550 in 14 s, about 111.
struct CloudPath {
    const char* image;
    Vec2 start, end;
    float drift;
};
constexpr CloudPath kClouds[] = {
    {"cloud1.png", {1200, 580}, {-250, 580}, 16},
    {"cloud2.png", {1200, 660}, {-250, 660}, 15},
    {"cloud3.png", {1300, 680}, {-250, 680}, 14},
};

// This has to stay below the expression interval for the normal face to be seen: with an interval
// of 10 s, a happy face holds for 4 s and the normal one for the remaining 6.
constexpr float kExpressionHold = 4;        // seconds before a full face returns to normal
constexpr float kBlinkFrameTime = 0.05f;
constexpr float kPupilMove = 0.2f;
constexpr float kLowerLeft = 7, kLowerRight = 10, kShift = 15;   // reference units


// The pattern must hold exactly one %d: "bath_L_eye%d.png" with frame 3 gives "bath_L_eye3.png". A
// name longer than 127 characters is cut short.
std::string frameFile(const char* pattern, int frame) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, frame);
    return name;
}

}  // namespace

// A kind without a row gets the Bath values instead of an error. The reference points into a
// static table and stays valid for the whole run.
const RoomValues& RoomValues::of(RoomKind kind) {
    for (const RoomValues& room : kRooms)
        if (room.kind == kind) return room;
    return kRooms[0];
}

RoomFrame::RoomFrame(RoomKind kind) : values_(RoomValues::of(kind)) {}

Vec2 RoomFrame::at(float x, float y) { return TamWindow::point(x, y); }
// Scales a distance by the window factors alone: with fx 2 and fy 1.5, off(10, 10) is (20, 15).
Vec2 RoomFrame::off(float dx, float dy) { return {dx * TamWindow::fx(), dy * TamWindow::fy()}; }

void RoomFrame::play(const char* file, bool loop) { audio().playEffect(file, loop); }

// The actions stop first, since a move still running would carry the node away from its parking
// place again.
void RoomFrame::putAway(engine::Node* node) {
    node->stopAllActions();
    node->setPosition(at(kUsedAt.x, kUsedAt.y));
}

// Sets the scale outright and does not multiply the present one, so a second call replaces the
// first.
void RoomFrame::scaleToWindow(engine::Node* node, float k) { node->setScale(k * TamWindow::fx(), k * TamWindow::fy()); }

// The parent owns the image once it is added; the returned pointer is good for as long as the
// image stays in the tree.
TamImage* RoomFrame::addScaled(engine::Node* parent, const char* file, float x, float y, int z) {
    Ref<TamImage> image = TamImage::imageAdd(file);
    image->setPosition(at(x, y));
    scaleToWindow(image);
    parent->addChild(image, z);
    return image.get();
}

// Fills the frame's own pointers to pupils, eyelids, closed eyes, eyebrows and lips, which the
// expression methods drive, and hands back just the face and nose. It has to run before
// startSchedules, which records where the pupils rest.
RoomFrame::FullFaceParts RoomFrame::buildFullFace(engine::Node* faceLayer, float pupilScale) {
    FullFaceParts parts{};
    parts.face = addScaled(faceLayer, "Babby_Face.png", 512, 480);
    addScaled(faceLayer, "Eye_Whitepart_L.png", 461, 550);
    addScaled(faceLayer, "Eye_Whitepart_R.png", 573, 550);
    leftPupil = addScaled(faceLayer, "bed_eye_1.png", 461, 550);
    rightPupil = addScaled(faceLayer, "bed_eye_2.png", 573, 550);
    // Replaces the plain window scale that addScaled has just given the pupils.
    scaleToWindow(leftPupil, pupilScale);
    scaleToWindow(rightPupil, pupilScale);
    eyebrows = addScaled(faceLayer, "eyebrow_normal.png", 517, 590);
    leftEyelid = addScaled(faceLayer, "Eye_Ani_1_L.png", 462, 553);
    rightEyelid = addScaled(faceLayer, "Eye_Ani_1_R.png", 570, 553);
    leftClosedEye = addScaled(faceLayer, "Eye_Close_1_L.png", 462, 553);
    rightClosedEye = addScaled(faceLayer, "Eye_Close_1_R.png", 570, 553);
    // The closed eyes wait hidden until the weird face shows them; the happy and normal faces hide
    // them again.
    leftClosedEye->applyHidden(true);
    rightClosedEye->applyHidden(true);
    parts.nose = addScaled(faceLayer, "nose.png", 520, 480);
    lips = addScaled(faceLayer, "bed_Lips_Normal.png", 523, 478);
    return parts;
}

// [SECTION] Set-up

bool RoomFrame::init() {
    // The order matters. buildPanel makes the sound item that applySoundState repaints, and
    // buildRoom must have made the nodes that startBreathing animates and the pupils and lips that
    // startSchedules and its expressions use.
    frameStart();
    windowSize = TamWindow::size();
    buildSky();
    buildRoom();
    buildPanel();
    applySoundState();
    startBreathing();
    parkSparkle();
    startSchedules();
    tellHost();
    return true;
}

void RoomFrame::frameStart() {
    Ref<GoogleAnalytics> sender = GoogleAnalytics::create();
    addChild(sender);
    analytics = sender.get();
    analytics->call_google_analytics(values_.screenName);
    setBackKeyEnabled(true);
}

void RoomFrame::buildSky() {
    if (!values_.sky) return;
    sky = TamImage::imageAdd(this, "bg_sky.png", TamWindow::x(512), TamWindow::y(630));
    scaleToWindow(sky);
    if (!values_.clouds) return;
    cloud1 = TamImage::imageAdd(this, kClouds[0].image);
    cloud2 = TamImage::imageAdd(this, kClouds[1].image);
    sun = TamImage::imageAdd(this, "sun.png", TamWindow::x(300), TamWindow::y(630));
    scaleToWindow(sun);
    cloud3 = TamImage::imageAdd(this, kClouds[2].image);
    // The moves start after the three cloud members are set, because the reset handlers reach the
    // clouds through those members.
    startCloud(cloud1, 0);
    startCloud(cloud2, 1);
    startCloud(cloud3, 2);
}

// One lap is the drift, a second's rest and a jump back to the start, so the first cloud repeats
// after 17 s. The move has a fixed target, so without the jump the second lap would begin at its
// own end and the cloud would stand still. The index must match the member passed in, or the
// handler moves another cloud.
void RoomFrame::startCloud(TamImage* cloud, int index) {
    const CloudPath& path = kClouds[index];
    scaleToWindow(cloud);
    cloud->setPosition(at(path.start.x, path.start.y));
    TamSelector reset = index == 0 ? TAM_SELECTOR(func_reset_Cloud1)
                      : index == 1 ? TAM_SELECTOR(func_reset_Cloud2)
                                   : TAM_SELECTOR(func_reset_Cloud3);
    cloud->applyAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
        TamMoveTo::applyMove(path.drift, TamWindow::x(path.end.x), TamWindow::y(path.end.y)),
        TamDelayTime::applyDelayTime(1), TamCallFunc::create(this, reset), nullptr)));
}

// Every panel button starts at the closed position with its corner as anchor. The scale is the
// same fs that pulse hands to the wobble, so the two must change together.
TamButton* RoomFrame::panelButton(TamButtonImage* item, int z) {
    Ref<TamButton> menu = TamButton::btnAdd(item, nullptr, TamWindow::x(kPanelClosed.x), TamWindow::y(kPanelClosed.y));
    menu->applyAnchorPoint(0, 0);
    menu->applyScale(TamWindow::fs());
    addChild(menu, z);
    return menu.get();
}

void RoomFrame::buildPanel() {
    // This flag has to agree with the state set up below: menu and sound hidden and disabled, the
    // setting button alone ready for a tap.
    settingPanelClosed = 1;
    Ref<TamButtonImage> menu = TamButtonImage::imageAdd("menu.png", "menu.png", this, TAM_SELECTOR(func_menu_action));
    Ref<TamButtonImage> sound = TamButtonImage::imageAdd("sound-on.png", "sound-on.png", this, TAM_SELECTOR(func_sound_action));
    Ref<TamButtonImage> setting = TamButtonImage::imageAdd("setting.png", "setting.png", this, TAM_SELECTOR(func_setting_action));
    menuItem = menu.get();
    soundItem = sound.get();
    settingItem = setting.get();
    menuButton = panelButton(menuItem, values_.menuZ);
    soundButton = panelButton(soundItem, values_.soundZ);
    settingButton = panelButton(settingItem, values_.settingZ);
    for (TamButton* hidden : {menuButton, soundButton}) {
        hidden->applyEnabled(false);
        hidden->applyHidden(true);
    }
}

// Brings the picture, the music and both volumes in line with the music flag without changing it,
// so a choice made earlier carries into this room. Any value other than 1 counts as off.
void RoomFrame::applySoundState() {
    if (music == 1) {
        soundItem->changeNormalImage("sound-on.png");
        audio().resumeMusic();
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
    } else {
        soundItem->changeNormalImage("sound-off.png");
        audio().pauseMusic();
        audio().setEffectsVolume(0);
        audio().setMusicVolume(0);
    }
}

// A breath shrinks the node to 0.99 in 1.8 s, holds for 2.5 s and grows back in 1.7 s, 6 s in all.
// The scales are absolute, so these nodes should rest at scale 1; a node that must have another
// scale needs a parent to breathe for it.
void RoomFrame::startBreathing() {
    auto [first, second] = breathingNodes();
    int index = 0;
    for (engine::Node* node : {first, second}) {
        // The index advances for a null node too, so late always means the second of the pair. The
        // 0.4 s wait is inside the repeated sequence, which makes that node's cycle 6.4 s and lets
        // it drift against the first.
        const bool late = index++ == 1 && values_.kind == RoomKind::DressUp;
        if (!node) continue;
        engine::ActionList steps;
        if (late) steps.push_back(TamDelayTime::applyDelayTime(0.4f));
        steps.push_back(TamScaleTo::applyScale(1.8f, 0.99f));
        steps.push_back(TamDelayTime::applyDelayTime(2.5f));
        steps.push_back(TamScaleTo::applyScale(1.7f, 1.0f));
        node->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applyWithList(steps)));
    }
}

// A parked sparkle sits far outside the window until playSparkleAt brings it in. One that is not
// parked keeps its default position and is scaled to the window instead.
void RoomFrame::parkSparkle() {
    Ref<engine::ParticleSystem> sparkle = engine::ParticleSystem::create(engine::Director::instance()->context(), values_.sparkleFile);
    if (values_.sparkleParked) {
        sparkle->setPosition(at(51200, values_.sparkleY));
    } else {
        sparkle->setScale(TamWindow::fs());
    }
    addChild(sparkle, values_.sparkleZ);
    toolFinishParticle = sparkle.get();
}

void RoomFrame::startSchedules() {
    // The room is built: its pupils stand at rest.
    if (leftPupil) leftPupilRest = leftPupil->position();
    if (rightPupil) rightPupilRest = rightPupil->position();
    // Each timer captures its index and looks the blink up again when it fires. The selector names
    // must differ within a room, because stopBlink and the timer calls find a timer by name.
    for (int i = 0; i < values_.blinkCount; ++i) {
        const RoomBlink& blink = values_.blinks[i];
        TamTimer::TamSchedule(this, TamSelector(blink.selector, [this, i](engine::Node*, float, void*) { runBlink(i); }),
                              blink.interval);
    }
    if (values_.happyAtSetUp) func_happy_expressions();
    if (values_.expressionInterval > 0) startExpressionCycle();
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_begin_sound), values_.greetingDelay);
    // Zero turns touch on at once and a positive delay turns it on later, as with 2.5 s in the
    // treatment room. A negative delay, as in the dressing room, leaves touch for the room itself
    // to enable.
    if (values_.touchDelay == 0) {
        setTouchEnabled(true);
    } else if (values_.touchDelay > 0) {
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_enable_touch), values_.touchDelay);
    }
}

void RoomFrame::tellHost() {
    host::callStaticMethod("mainScreenFalse");
    host::callStaticMethod("hideMore");
}

// [SECTION] Sky and rest

void RoomFrame::func_reset_Cloud1() { cloud1->setPosition(at(kClouds[0].start.x, kClouds[0].start.y)); }
void RoomFrame::func_reset_Cloud2() { cloud2->setPosition(at(kClouds[1].start.x, kClouds[1].start.y)); }
void RoomFrame::func_reset_Cloud3() { cloud3->setPosition(at(kClouds[2].start.x, kClouds[2].start.y)); }

// The greeting is not entered in toolSounds_, so stopToolSounds does not cut it off.
void RoomFrame::func_begin_sound() { audio().playEffect(values_.greeting); }

void RoomFrame::func_enable_touch() { setTouchEnabled(true); }

// Finished sounds are dropped before the new one is entered, which keeps the list from growing
// over a long visit. Sounds still playing go on, so two can overlap.
void RoomFrame::playToolSound(const char* file, bool loop) {
    std::erase_if(toolSounds_, [](const auto& s) { return !audio().isEffectPlaying(s.second); });
    toolSounds_.emplace_back(file, audio().playEffect(file, loop));
}

// Fit for repeated calls during a drag: asking for A, A and then B starts A, ignores the second
// request while A still plays, then stops A and starts B.
void RoomFrame::keepToolSound(const char* file, bool loop) {
    for (const auto& [name, id] : toolSounds_)
        if (name == file && audio().isEffectPlaying(id)) return;
    stopToolSounds();
    playToolSound(file, loop);
}

void RoomFrame::stopToolSounds() {
    for (const auto& sound : toolSounds_) audio().stopEffect(sound.second);
    toolSounds_.clear();
}

// Takes reference units. Stopping before the reset begins a fresh burst at the new place even if
// the last one is still running.
void RoomFrame::playSparkleAt(float x, float y) {
    if (!toolFinishParticle) return;
    toolFinishParticle->setPosition(at(x, y));
    toolFinishParticle->stopSystem();
    toolFinishParticle->resetSystem();
}

// [SECTION] Panel

void RoomFrame::pulse(TamButton* menu) {
    // Stopping first keeps quick taps from stacking wobbles. It also ends a slide in progress on
    // the same button.
    menu->stopAllActions();
    menu->applyAction(TamPress::wobble(TamWindow::fs()));
}

void RoomFrame::func_setting_btn_Enable() {
    for (TamButton* b : {menuButton, soundButton, settingButton}) b->applyEnabled(true);
}

// The setting button is disabled too, so a caller that wants the panel to be opened again must
// enable it afterwards.
void RoomFrame::func_setting_btn_Disable() {
    for (TamButton* b : {menuButton, soundButton, settingButton}) b->applyEnabled(false);
}

// Shows the three buttons whether the panel is open or closed, and leaves their enabled state and
// settingPanelClosed as they were.
void RoomFrame::func_show_sett_button() {
    for (TamButton* b : {menuButton, soundButton, settingButton}) b->applyHidden(false);
}

void RoomFrame::func_hide_sett_button() {
    for (TamButton* b : {menuButton, soundButton, settingButton}) b->applyHidden(true);
}

void RoomFrame::func_setting_action(engine::Node*) {
    audio().playEffect("more button.ogg");
    pulse(settingButton);
    // A tap during the slide restarts the moves from wherever the buttons are.
    auto slide = [](TamButton* b, float d, Vec2 to, bool opening) {
        b->stopAllActions();
        TamAction move = TamMoveTo::applyMove(d, TamWindow::x(to.x), TamWindow::y(to.y));
        // Opening must show the button before it moves, as it rests hidden. Closing hides it at
        // the end of the sequence, so the child sees it travel back.
        if (opening) {
            b->applyAction(TamSequence::applySequence(TamShow::create(), TamEaseBackOut::applyAction(move), nullptr));
        } else {
            b->applyAction(TamSequence::applySequence(TamShow::create(), TamEaseBackIn::applyAction(move),
                                                      TamHide::create(), nullptr));
        }
    };
    if (settingPanelClosed == 1) {
        // The flag changes when the slide starts, not when it ends, so a second tap in mid-slide
        // already counts as the opposite request.
        settingPanelClosed = 0;
        settingButton->applyEnabled(true);
        func_setting_btn_Enable();
        slide(menuButton, 0.4f, kMenuOpen, true);
        slide(soundButton, 0.5f, kSoundOpen, true);
    } else {
        settingPanelClosed = 1;
        // Menu and sound stop taking taps as soon as closing begins; the setting button is enabled
        // again right after, or the panel could not be reopened.
        func_setting_btn_Disable();
        settingButton->applyEnabled(true);
        slide(menuButton, 0.4f, kPanelClosed, false);
        slide(soundButton, 0.5f, kPanelClosed, false);
    }
}

// Flips the music flag and applies the same settings as applySoundState, so a change to one
// belongs in the other. The click starts before the volumes change: when sound is being turned on,
// it begins at volume 0 and is raised within this call.
void RoomFrame::func_sound_action(engine::Node*) {
    audio().playEffect("more button.ogg");
    pulse(soundButton);
    if (music == 1) {
        music = 0;
        soundItem->changeNormalImage("sound-off.png");
        audio().pauseMusic();
        audio().setEffectsVolume(0);
        audio().setMusicVolume(0);
    } else {
        music = 1;
        soundItem->changeNormalImage("sound-on.png");
        audio().resumeMusic();
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
    }
}

void RoomFrame::func_menu_action(engine::Node*) {
    pulse(menuButton);
    // Disabling the panel first keeps a second tap from starting another transition during the
    // one-second fade.
    func_setting_btn_Disable();
    audio().stopAllEffects();
    if (values_.themeOnLeaving) {
        audio().setMusicVolume(music == 1 ? 1 : 0);   // the theme comes back, silent when sound is off
        audio().playMusic(kThemeMusic, true);
    }
    // The click comes after stopAllEffects, which would otherwise silence it.
    audio().playEffect("more button.ogg");
    TamNavigation::presentView(LevelScreen::scene(), TamTransitionFade, 1.0f);
}

void RoomFrame::onBackKey() {
    // Rooms with this flag go straight to the title with the theme restarted, and skip the
    // stopping of effects below. The others return to the level screen and leave the music as it
    // is.
    if (values_.backKeyToTitle) {
        audio().playMusic(kThemeMusic, true);
        TamNavigation::presentView(HelloWorld::scene());
        return;
    }
    audio().stopAllEffects();
    TamNavigation::presentView(LevelScreen::scene());
}

// [SECTION] Face

void RoomFrame::runBlink(int blink) {
    // An index outside the room's blinks does nothing, which also covers func_eye_animation in a
    // room without blinks.
    if (blink < 0 || blink >= values_.blinkCount) return;
    const RoomBlink& spec = values_.blinks[blink];
    const char* patterns[2] = {spec.leftPattern, spec.rightPattern};
    for (int side = 0; side < 2; ++side) {
        TamImage* lid = eyelidFor(blink, side);
        // A blink drawn as one picture has no right pattern, so its second side is skipped here.
        if (!patterns[side] || !lid) continue;
        std::vector<std::string> files;
        for (int i = 0; i < spec.frameCount; ++i) files.push_back(frameFile(patterns[side], spec.frames[i]));
        lid->runAction(engine::act::animate(engine::Animation::createFromFiles(engine::Director::instance()->textures(), files, kBlinkFrameTime)));
    }
}

void RoomFrame::func_eye_animation() { runBlink(0); }

// Reaches just the first blink, so in a room with three the other two keep their timers. An
// animation already under way plays to its end.
void RoomFrame::stopBlink() {
    if (values_.blinkCount > 0) TamTimer::TamUnschedule(this, values_.blinks[0].selector);
}

// The old timer goes first so that two never run under one name, and the interval counts from now.
// The selector name must be the one startSchedules used, or stopBlink would not find this timer.
void RoomFrame::restartBlink() {
    stopBlink();
    if (values_.blinkCount == 0) return;
    TamTimer::TamSchedule(this, TamSelector(values_.blinks[0].selector, [this](engine::Node*, float, void*) { runBlink(0); }),
                          values_.blinks[0].interval);
}

// Counts a full interval from now. expressionStep is kept, so the cycle goes on with the next face
// and does not begin again at happy.
void RoomFrame::startExpressionCycle() {
    if (values_.expressionInterval <= 0) return;
    TamTimer::TamUnschedule(this, "func_random_expressions");
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_random_expressions), values_.expressionInterval);
}

// A return to normal that is already scheduled still fires after this.
void RoomFrame::stopExpressionCycle() { TamTimer::TamUnschedule(this, "func_random_expressions"); }

// Where the table asks for it, running actions stop first, so a lip animation cannot put its own
// frame over the new picture.
void RoomFrame::setLips(RoomExpression e) {
    if (!lips || !values_.lipsImages[e]) return;
    if (values_.lipsStopActions) lips->stopAllActions();
    lips->imageChange(values_.lipsImages[e]);
}

// Two frames, about 0.1 s in all. The happy and normal faces ask for 2 then 1, the sad face for 1
// then 2. Uses the room's first blink for the patterns.
void RoomFrame::eyelidFrames(int first, int second) {
    const RoomBlink& spec = values_.blinks[0];
    const char* patterns[2] = {spec.leftPattern, spec.rightPattern};
    TamImage* lids[2] = {leftEyelid, rightEyelid};
    for (int side = 0; side < 2; ++side) {
        if (!patterns[side] || !lids[side]) continue;
        lids[side]->runAction(engine::act::animate(engine::Animation::createFromFiles(engine::Director::instance()->textures(), 
            {frameFile(patterns[side], first), frameFile(patterns[side], second)}, kBlinkFrameTime)));
    }
}

void RoomFrame::movePupil(TamImage* pupil, Vec2 rest, float dx, float dy) {
    if (!pupil) return;
    pupil->stopAllActions();
    // The offset counts from the rest position and not from where the pupil is now, so a second
    // sad face still leaves the left pupil 7 units below rest, not 14.
    const Vec2 to = rest + Vec2(TamWindow::x(dx), TamWindow::y(dy));
    pupil->runAction(TamMoveTo::applyMove(kPupilMove, to.x, to.y));
}

void RoomFrame::placePupils(float dxLeft, float dyLeft, float dxRight, float dyRight) {
    movePupil(leftPupil, leftPupilRest, dxLeft, dyLeft);
    movePupil(rightPupil, rightPupilRest, dxRight, dyRight);
}

// The happy, sad and weird faces lead here; the normal face schedules nothing, so the chain ends
// with it.
void RoomFrame::scheduleReturnToNormal() {
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_normal_expressions), kExpressionHold);
}

void RoomFrame::func_happy_expressions() {
    // A lips-only room changes one picture and is done, returning to normal by itself just where
    // the table says so. A room whose face is neither kind ignores the expressions.
    if (values_.face == FaceKind::LipsOnly) {
        setLips(kHappy);
        if (values_.returnToNormal) scheduleReturnToNormal();
        return;
    }
    if (values_.face != FaceKind::Full) return;
    for (TamImage* closed : {leftClosedEye, rightClosedEye})
        if (closed) closed->applyHidden(true);
    // A timed blink would play over the held eyelids. The normal face is what starts blinking
    // again, so a full face relies on the return scheduled below.
    stopBlink();
    eyelidFrames(2, 1);
    if (eyebrows) eyebrows->imageChange(kEyebrows[kHappy]);
    setLips(kHappy);
    // The pupils are sent home just when an earlier face moved them; otherwise they get no
    // needless move. This test must come before the flags are cleared.
    if (eyesLowered == 1 || eyesShifted == 1) placePupils(0, 0, 0, 0);
    eyesLowered = eyesShifted = faceNormal = 0;
    scheduleReturnToNormal();
    // Restarting the cycle gives a face set by the room a full interval before the next one
    // replaces it.
    if (values_.expressionsRestartCycle) startExpressionCycle();
}

void RoomFrame::func_sad_expressions() {
    if (values_.face == FaceKind::LipsOnly) {
        setLips(kSad);
        if (values_.returnToNormal) scheduleReturnToNormal();
        return;
    }
    if (values_.face != FaceKind::Full) return;
    stopBlink();
    eyelidFrames(1, 2);
    if (eyebrows) eyebrows->imageChange(kEyebrows[kSad]);
    setLips(kSad);
    // The right pupil sinks a little further than the left, 10 units against 7. eyesLowered
    // records it, so that the happy and normal faces know to bring both back.
    placePupils(0, -kLowerLeft, 0, -kLowerRight);
    scheduleReturnToNormal();
    eyesLowered = 1;
    eyesShifted = faceNormal = 0;
    if (values_.expressionsRestartCycle) startExpressionCycle();
}

void RoomFrame::func_normal_expressions() {
    if (values_.face == FaceKind::LipsOnly) {
        setLips(kNormal);
        return;
    }
    if (values_.face != FaceKind::Full) return;
    // Undoes the stopBlink of the other faces; without it the eyes would stay unblinking after the
    // first happy, sad or weird face.
    restartBlink();
    for (TamImage* closed : {leftClosedEye, rightClosedEye})
        if (closed) closed->applyHidden(true);
    eyelidFrames(2, 1);
    if (eyebrows) eyebrows->imageChange(kEyebrows[kNormal]);
    setLips(kNormal);
    if (eyesLowered == 1 || eyesShifted == 1) placePupils(0, 0, 0, 0);
    eyesLowered = eyesShifted = 0;
    // Set for full faces alone, as lips-only rooms have already returned above.
    faceNormal = 1;
}

void RoomFrame::func_weird_expressions() {
    if (values_.face == FaceKind::LipsOnly) {
        setLips(kWeird);
        if (values_.returnToNormal) scheduleReturnToNormal();
        return;
    }
    if (values_.face != FaceKind::Full) return;
    eyesShifted = 1;
    stopBlink();
    for (TamImage* closed : {leftClosedEye, rightClosedEye})
        if (closed) closed->applyHidden(false);
    if (eyebrows) eyebrows->imageChange(kEyebrows[kWeird]);
    setLips(kWeird);
    // Both pupils move 15 units to the left, and eyesShifted, set above, lets a later face bring
    // them back.
    placePupils(-kShift, 0, -kShift, 0);
    eyesLowered = faceNormal = 0;
    // With holdWeirdFace set no return is scheduled and blinking stays off, so the face lasts
    // until some other expression is called. A cycle still running can do that, so stop it too if
    // the face must hold.
    if (holdWeirdFace) return;
    scheduleReturnToNormal();
    if (values_.expressionsRestartCycle) startExpressionCycle();
}

void RoomFrame::func_random_expressions() {
    // From 0 the steps run 1, 2, 3, 4 and back to 1. At the food room's 3 s interval a full round
    // takes 12 s. Where expressionsRestartCycle is set, the face called here reschedules this very
    // timer from inside its own tick.
    if (++expressionStep > 4) expressionStep = 1;
    switch (expressionStep) {
    case 1: func_happy_expressions(); break;
    case 2: func_sad_expressions(); break;
    case 3: func_normal_expressions(); break;
    default: func_weird_expressions(); break;
    }
}
