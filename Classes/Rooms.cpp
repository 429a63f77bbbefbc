// The room behind each page. The bed room is a stand-in until its class exists: it carries the
// room's class name (so scene traces already read as they will), shows that name, and goes back
// to room selection on the back key.
#include "Rooms.h"

#include "Bath_View.h"
#include "Care_View.h"
#include "DressUp_View.h"
#include "Food_View.h"
#include "LevelScreen.h"
#include "TamNavigation.h"
#include "TamWindow.h"
#include "Treatment_View.h"
#include "engine/director.h"
#include "engine/label.h"

#if __has_include("Bed_View.h")
#include "Bed_View.h"
#define LH_HAVE_BED_VIEW 1
#endif

namespace {

class RoomStandIn : public engine::Layer {
public:
    explicit RoomStandIn(const char* name) : name_(name) {}
    bool init() {
        setBackKeyEnabled(true);
        auto label = engine::Label::create(name_, "Arial", 32);
        label->setPosition(TamWindow::point(512, 384));
        addChild(label);
        return true;
    }
    void onBackKey() override {
        engine::Director::instance()->audio().stopAllEffects();
        TamNavigation::presentView(LevelScreen::scene());
    }
    const char* typeName() const override { return name_; }

private:
    const char* name_;
};

[[maybe_unused]] engine::Ref<engine::Scene> standIn(const char* name) {
    engine::Ref<RoomStandIn> layer(new RoomStandIn(name));
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

}  // namespace

engine::Ref<engine::Scene> createRoomScene(int page) {
    switch (page) {
#ifdef LH_HAVE_BED_VIEW
    case 1: return Bed_View::scene();
#else
    case 1: return standIn("Bed_View");
#endif
    case 2: return Bath_View::scene();
    case 3: return Care_View::scene();
    case 4: return DressUp_View::scene();
    case 5: return Food_View::scene();
    case 6: return Treatment_View::scene();
    default: return nullptr;
    }
}
