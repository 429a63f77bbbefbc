// The title screen.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up   sprites, the title's children, language variants, buttons, sound
//   Touches  play, sound, the title tap and its lock, the back key
#include "screens/HelloWorld.h"

#include "app/AppState.h"
#include "app/GoogleAnalytics.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "platform/host/host_bridge.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamNavigation.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"
#include "screens/LevelScreen.h"

using engine::Ref;

namespace {
// One pass takes 0.4 s of squash and stretch plus a 3 s rest. With s = 1 the (x, y) scales run
// (1.3, 1), (1, 1.3), (1.1, 1), (1, 1.1), so the title rests 10% taller than s until the next
// pass. The scales are absolute, not multiplied onto the current one.
TamAction titleWobble(float s) {
    return TamSequence::applySequence(TamScaleTo::applyScale(0.1f, 1.3f * s, s),
                                      TamScaleTo::applyScale(0.1f, s, 1.3f * s),
                                      TamScaleTo::applyScale(0.1f, 1.1f * s, s),
                                      TamScaleTo::applyScale(0.1f, s, 1.1f * s), TamDelayTime::applyDelayTime(3));
}

// Forever: to `to`, wait 0.2 s, to `back`.
Ref<engine::Action> shuttle(engine::Vec2 to, engine::Vec2 back) {
    // Both points are in the coordinates of the sprite's parent. A round trip lasts 1.2 s, with
    // the pause only at `to`. A sprite that does not start at `back` glides in from wherever it
    // stands on the first leg.
    return TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
        TamMoveTo::applyMove(0.5f, to.x, to.y), TamDelayTime::applyDelayTime(0.2f),
        TamMoveTo::applyMove(0.5f, back.x, back.y)));
}

// The old shuttle repeats forever, so it has to be stopped first; otherwise two moves would fight
// over the same position.
void reaim(TamImage* child, engine::Vec2 to, engine::Vec2 back) {
    child->stopAllActions();
    child->applyAction(shuttle(to, back));
}
}  // namespace

Ref<engine::Scene> HelloWorld::scene() {
    Ref<HelloWorld> layer = create();
    if (!layer) return nullptr;
    Ref<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

// The Ref takes hold before init() runs, so a layer whose init fails is released on return and the
// caller gets null, which scene() passes on.
Ref<HelloWorld> HelloWorld::create() {
    Ref<HelloWorld> layer(new HelloWorld());
    if (!layer->init()) return nullptr;
    return layer;
}

// [SECTION] Set-up

bool HelloWorld::init() {
    auto analytics = GoogleAnalytics::create();
    addChild(analytics);
    analytics->call_google_analytics("HelloWorld");

    setBackKeyEnabled(true);
    windowSize = engine::Director::instance()->windowSize();
    audio().setMusicVolume(1);

    const float fx = TamWindow::fx(), fy = TamWindow::fy(), s = TamWindow::fs();
    // Scenery stretches separately in x and y to fit the window, while the buttons below use the
    // single factor s and keep their proportions.
    auto scenery = [&](const char* file, float x, float y) {
        TamImage* image = TamImage::imageAdd(this, file, TamWindow::x(x), TamWindow::y(y));
        image->applyScaleX(fx);
        image->applyScaleY(fy);
        return image;
    };
    bg = scenery("main_bg.png", 512, 384);
    pipe1 = scenery("pipe-1.png", 164, 143);
    pipe2 = scenery("pipe-2.png", 831, 219);
    title = scenery("title.png", 512, 244);
    // Anchoring at y = 0 pins that edge at its place, so the title grows from it in one direction
    // instead of spreading from its middle.
    title->applyAnchorPoint(0.5f, 0);
    title->applyScaleY(0);
    shower = scenery("shower.png", 512, 780);
    mainBubble = scenery("main_bubble.png", 499, 589);

    // The title grows in after 1 s and wobbles all along.
    title->stopAllActions();
    // This growth runs from 1 s to 1.5 s. The wobble started on the next line stops scaling at 0.4
    // s and rests until 3.4 s, so the two do not set the scale at the same moment.
    title->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(1), TamScaleTo::applyScale(0.5f, fx, fy)));
    title->applyAction(TamRepeatForever::applyRepeatForever(titleWobble(s)));

    // Children of the title, in its own unscaled coordinates.
    bubbleA = TamImage::imageAdd(title, "bubble-2.png", 38, 361);
    // Scale 0 hides the bubble until its own delay ends. The final scale of 1 is relative to the
    // title, whose stretch and wobble also carry its children.
    bubbleA->applyScale(0);
    bubbleA->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(2), TamScaleTo::applyScale(0.5f, 1, 1)));
    soap = TamImage::imageAdd(title, "soap.png", 23, 357);
    soap->applyAction(shuttle({55, 368}, {23, 357}));
    bubbleB = TamImage::imageAdd(title, "bubble-2.png", 373, 141);
    bubbleB->applyScale(0);
    bubbleB->applyFlipX(true);
    bubbleB->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(1.5f), TamScaleTo::applyScale(0.5f, 1, 1)));
    comb = TamImage::imageAdd(title, "comb.png", 385, 341);
    comb->applyAction(shuttle({370, 341}, {385, 341}));
    soap2 = TamImage::imageAdd(title, "soap-2.png", 365, 150);
    soap2->applyAction(shuttle({390, 140}, {365, 150}));

    // Translated titles are laid out differently, so the soap and comb aim elsewhere.
    switch (engine::Application::instance()->currentLanguage()) {
    // Only the picture is swapped; the title node keeps its children and running actions. Moving
    // bubbleA leaves its delayed scale-up untouched. bubbleB and soap2 keep their default places
    // in every language.
    case engine::Language::Russian:
        title->imageChange("Title_Russian.png");
        bubbleA->applyPosition(80, 301);
        reaim(soap, {91, 313}, {80, 301});
        reaim(comb, {370, 321}, {385, 321});
        break;
    case engine::Language::Japanese:
        title->imageChange("Title_Japanese.png");
        bubbleA->applyPosition(100, 301);
        reaim(soap, {110, 313}, {90, 301});
        reaim(comb, {370, 321}, {385, 321});
        break;
    // The comb keeps its default path here, unlike in the two cases above.
    case engine::Language::Spanish:
        title->imageChange("Title_Spanish.png");
        bubbleA->applyPosition(80, 301);
        reaim(soap, {91, 313}, {80, 301});
        break;
    default:
        break;
    }

    // Items live only as long as a Ref holds them until their menu takes them.
    Ref<TamButtonImage> play = TamButtonImage::imageAdd("play.png", "play.png", this, TAM_SELECTOR(func_play_Action));
    playItem = play.get();
    playButton = TamButton::btnAdd(play, this, TamWindow::x(512), TamWindow::y(230));
    playButton->applyScale(0.7f * s);
    playButton->applyAnchorPoint(0, 0);
    Ref<TamButtonImage> sound =
        TamButtonImage::imageAdd("main_sound-on.png", "main_sound-on.png", this, TAM_SELECTOR(func_sound_Action));
    // Kept as a raw pointer because func_sound_Action swaps this item's picture later, so it must
    // not be used after the button is gone.
    soundItem = sound.get();
    soundButton = TamButton::btnAdd(sound, this, TamWindow::x(804), TamWindow::y(175));
    soundButton->applyScale(s);
    soundButton->applyAnchorPoint(0, 0);

    // Applies the setting already held in `music`, so the icon, playback and both volumes agree
    // from the start. When sound is off, this overrides the full music volume set at the top of
    // init.
    if (music == 1) {
        soundItem->changeNormalImage("main_sound-on.png");
        audio().resumeMusic();
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
    } else {
        soundItem->changeNormalImage("main_sound-off.png");
        audio().pauseMusic();
        audio().setEffectsVolume(0);
        audio().setMusicVolume(0);
    }

    Ref<engine::ParticleSystem> particles = engine::ParticleSystem::create(engine::Director::instance()->context(), "Bubbles.plist");
    bubbles = particles.get();
    bubbles->setPosition(windowSize.width / 2, 0);
    addChild(particles);
    bubbles->setScaleX(fx);
    bubbles->setScaleY(fy);

    // The 1 s delay makes the sound start together with the title's growth.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_title_sound), 1);
    setTouchEnabled(true);

    host::callStaticMethod("mainScreenTrue");
    host::callStaticMethod("showMore");
    return true;
}

// [SECTION] Touches

void HelloWorld::func_title_sound(float) { audio().playEffect("Lullabrook.ogg"); }

// Ends the lock that onTouchesBegan sets after a title tap.
void HelloWorld::func_enable_touch(float) { setTouchEnabled(true); }

void HelloWorld::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    // Only the first touch counts. It is converted to window units before being compared with the
    // title's box, which follows the title's current scale.
    location = engine::Director::instance()->viewToWindow(touches.front()->locationInView());
    if (!title || !title->boundingBox().contains(location)) return;

    // Touches stay off for 1.5 s, so quick repeated taps cannot pile up sounds and wobbles.
    setTouchEnabled(false);
    audio().playEffect("Lullabrook.ogg");
    // Runs beside the endless wobble, which is not stopped. Since both set absolute scales, they
    // cannot compound into an ever larger title.
    title->applyAction(titleWobble(TamWindow::fs()));
    // Clearing a pending unlock first leaves just one timer, so the lock lasts its full 1.5 s.
    TamTimer::TamUnschedule(this, TAM_SELECTOR(func_enable_touch));
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_enable_touch), 1.5f);
}

// Nothing to do on move or release: the title reacts on touch-down.
void HelloWorld::onTouchesMoved(const std::vector<engine::Touch*>&) {}
void HelloWorld::onTouchesEnded(const std::vector<engine::Touch*>&) {}

void HelloWorld::func_sound_Action(engine::Node*) {
    const float s = TamWindow::fs();
    soundButton->stopAllActions();
    audio().playEffect("more button.ogg");
    soundButton->applyAction(TamPress::wobble(s));
    // `music` is 1 for on, and any other value counts as off. Each branch changes the same
    // settings as init does, so keep the two places in step.
    if (music == 1) {
        music = 0;
        soundItem->changeNormalImage("main_sound-off.png");
        audio().pauseMusic();
        audio().setEffectsVolume(0);
        audio().setMusicVolume(0);
    } else {
        music = 1;
        soundItem->changeNormalImage("main_sound-on.png");
        audio().resumeMusic();
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
    }
}

void HelloWorld::func_play_Action(engine::Node*) {
    engine::log("Open Web View......");
    host::callStaticMethod("hideMore");

    const float s = TamWindow::fs();
    // Drops a press animation still running, so two sequences do not scale the button at once.
    playButton->stopAllActions();
    audio().playEffect("play button.ogg");
    playButton->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 0.9f * s, s), TamScaleTo::applyScale(0.1f, 0.8f * s, 1.1f * s),
        TamScaleTo::applyScale(0.1f, 0.9f * s, s), TamScaleTo::applyScale(0.1f, 0.8f * s, 0.8f * s)));
    // The press animation takes 0.4 s, so it can play out within the 1 s fade.
    TamNavigation::presentView(LevelScreen::scene(), TamTransitionFade, 1.0f);
}

// Relies on setBackKeyEnabled(true) in init. The key is only handed to the host; no screen change
// happens here.
void HelloWorld::onBackKey() {
    engine::log("Open Web View......");
    host::callStaticMethod("getInstance");
}
