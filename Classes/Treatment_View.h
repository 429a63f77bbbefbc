// The treatment room. For now only the room frame with this room's values, the mother pony and
// the face it animates (one lid sprite, the lips); the tools come later.
#pragma once
#include "RoomFrame.h"
#include "TamLayer.h"

class Treatment_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Treatment_View>(); }

    TamLayer* bodyLayer = nullptr;
    TamLayer* faceLayer = nullptr;

protected:
    friend class RoomFrame;
    Treatment_View() : RoomFrame(RoomKind::Treatment) {}
    void buildRoom() override;
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, faceLayer}; }
};
