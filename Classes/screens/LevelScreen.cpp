// Room selection.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up   analytics, advert text, background, the four buttons, arrows by page
//   Touches  arrows, selection and its 1 s lock, back button, back key
#include "screens/LevelScreen.h"

#include "app/AppState.h"
#include "app/GoogleAnalytics.h"
#include "engine/application.h"
#include "engine/director.h"
#include "platform/host/host_bridge.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamNavigation.h"
#include "kit/TamString.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"
#include "rooms/Rooms.h"
#include "screens/HelloWorld.h"

#ifndef LH_ADVERT_UNIT_ID
#define LH_ADVERT_UNIT_ID "ca-app-pub-0000000000000000/0000000000"
#endif

using engine::Ref;

namespace {
std::string pictureFile(int page) { return TamString::stringWithFormat("view%d.png", page)->fetchstring(); }

// Visibility and the enabled state change together, so an arrow hidden at either end of the page
// range is disabled as well.
void showMenu(TamButton* menu, bool shown) {
    menu->applyHidden(!shown);
    menu->applyEnabled(shown);
}

// Running actions are stopped first, so a quick second tap restarts the wobble instead of adding
// another on top of it.
void press(TamButton* menu) {
    menu->stopAllActions();
    menu->applyAction(TamPress::wobble(TamWindow::fs()));
}
}  // namespace

std::string LevelScreen::advertText() { return std::string("admob") + LH_ADVERT_UNIT_ID; }

Ref<engine::Scene> LevelScreen::scene() {
    Ref<LevelScreen> layer = create();
    if (!layer) return nullptr;
    Ref<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

Ref<LevelScreen> LevelScreen::create() {
    // The Ref is the sole owner until a scene takes the layer, so returning null after a failed
    // init also releases it.
    Ref<LevelScreen> layer(new LevelScreen());
    if (!layer->init()) return nullptr;
    return layer;
}

// [SECTION] Set-up

bool LevelScreen::init() {
    auto analytics = GoogleAnalytics::create();
    addChild(analytics);
    analytics->call_google_analytics("LevelScreen");
    setBackKeyEnabled(true);

    engine::Application::instance()->openUrl(advertText());

    bg = TamImage::imageAdd(this, "share_bg.png", TamWindow::x(512), TamWindow::y(384));
    // The background takes separate horizontal and vertical factors and may stretch; the buttons
    // use the single factor s and keep their proportions.
    bg->applyScaleX(TamWindow::fx());
    bg->applyScaleY(TamWindow::fy());

    const float s = TamWindow::fs();
    // Each item is held by the Ref until its menu takes it.
    auto button = [&](Ref<TamButtonImage> item, TamButtonImage*& keep, float x, float y) {
        // The member gets a plain pointer that owns nothing, so it is usable only as long as the
        // menu keeps the item alive.
        keep = item.get();
        TamButton* menu = TamButton::btnAdd(item, this, TamWindow::x(x), TamWindow::y(y));
        menu->applyScale(s);
        menu->applyAnchorPoint(0, 0);
        return menu;
    };
    backButton = button(TamButtonImage::imageAdd("back.png", "back.png", this, TAM_SELECTOR(func_Close_Action)),
                        backItem, 774, 577);
    // Must be set before the picture and arrows below, which depend on it. The value is used
    // unclamped, so level_select has to lie within kFirstPage to kLastPage; 3 loads view3.png.
    page = level_select;
    pictureButton = button(TamButtonImage::imageAdd(pictureFile(page), "", this, TAM_SELECTOR(func_select_Action)),
                           pictureItem, 512, 384);
    nextButton = button(TamButtonImage::imageAdd("next_btn.png", "next_btn.png", this, TAM_SELECTOR(func_next_Action)),
                        nextItem, 920, 384);
    prevButton = button(
        TamButtonImage::imageAdd("previous_btn.png", "previous_btn.png", this, TAM_SELECTOR(func_prev_Action)),
        prevItem, 120, 384);

    // Page 1 ends up with only the next arrow, page 6 with only the previous one, and pages 2 to 5
    // with both.
    showMenu(prevButton, false);
    if (page > kFirstPage) showMenu(prevButton, true);
    if (page == kLastPage) showMenu(nextButton, false);

    setTouchEnabled(true);
    host::callStaticMethod("mainScreenFalse");
    host::callStaticMethod("showMore");
    return true;
}

// [SECTION] Touches

void LevelScreen::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // Only the first touch counts, and an empty list leaves the last location in place.
    if (!touches.empty()) location = engine::Director::instance()->viewToWindow(touches.front()->locationInView());
}
void LevelScreen::onTouchesMoved(const std::vector<engine::Touch*>& touches) { onTouchesBegan(touches); }
void LevelScreen::onTouchesEnded(const std::vector<engine::Touch*>& touches) { onTouchesBegan(touches); }

void LevelScreen::func_next_Action(engine::Node*) {
    ++page;
    audio().playEffect("more button.ogg");
    showMenu(prevButton, true);
    press(nextButton);
    // Going from 5 gives 6, which is above 5, so the next arrow goes. A call already on 6 would
    // reach 7 and be set back to 6.
    if (page > kLastPage - 1) {
        page = kLastPage;
        showMenu(nextButton, false);
    }
    // Done after the clamp, so the name can't go past the last page's picture.
    pictureItem->changeNormalImage(pictureFile(page));
    press(pictureButton);
}

void LevelScreen::func_prev_Action(engine::Node*) {
    --page;
    audio().playEffect("more button.ogg");
    showMenu(nextButton, true);
    press(prevButton);
    // The mirror of the next arrow: 2 becomes 1, which is below 2, and the previous arrow is
    // hidden.
    if (page < kFirstPage + 1) {
        page = kFirstPage;
        showMenu(prevButton, false);
    }
    pictureItem->changeNormalImage(pictureFile(page));
    press(pictureButton);
}

void LevelScreen::func_select_Action(engine::Node*) {
    // Nothing else can be pressed until the room takes over.
    pictureItem->applyEnabled(false);
    backButton->applyEnabled(false);
    nextButton->applyEnabled(false);
    prevButton->applyEnabled(false);

    // The layer owns the particles and burst only points at them, so it is cleared along with the
    // removal.
    if (burst) {
        burst->removeFromParent();
        burst = nullptr;
    }
    audio().playEffect("Partical_small.ogg");
    Ref<engine::ParticleSystem> particles = engine::ParticleSystem::create(engine::Director::instance()->context(), "ToolFinish_phase1.plist");
    particles->setPosition(TamWindow::point(512, 384));
    addChild(particles, 1000);
    burst = particles.get();

    press(pictureButton);
    // The delay leaves a second for the burst and wobble. With both arrows disabled, page still
    // holds the tapped room when func_play_Action reads it.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_play_Action), 1);
}

void LevelScreen::func_play_Action(float) { enterRoom(page); }

void LevelScreen::func_Close_Action(engine::Node*) {
    audio().playEffect("more button.ogg");
    press(backButton);
    // init reads this value, so a later visit opens on page 1 unless something sets it again
    // first.
    level_select = 1;
    TamNavigation::presentView(HelloWorld::scene(), TamTransitionFade, 1.0f);
}

void LevelScreen::onBackKey() {
    audio().stopAllEffects();
    TamNavigation::presentView(HelloWorld::scene());
}
