// The room behind each page. Stand-ins carry the room's class name (so scene traces already
// read as they will), show that name, and go back to room selection on the back key.
#include "Rooms.h"

#include "LevelScreen.h"
#include "TamNavigation.h"
#include "TamWindow.h"
#include "engine/director.h"
#include "engine/label.h"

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

engine::Ref<engine::Scene> standIn(const char* name) {
    engine::Ref<RoomStandIn> layer(new RoomStandIn(name));
    if (!layer->init()) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

}  // namespace

engine::Ref<engine::Scene> createRoomScene(int page) {
    switch (page) {
    case 1: return standIn("Bed_View");
    case 2: return standIn("Bath_View");
    case 3: return standIn("Care_View");
    case 4: return standIn("DressUp_View");
    case 5: return standIn("Food_View");
    case 6: return standIn("Treatment_View");
    default: return nullptr;
    }
}
