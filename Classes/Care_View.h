// The care room. For now only the room frame with this room's values and the full face it
// animates (pupils, lids, closed eyes, eyebrows, lips); the tools come later.
#pragma once
#include "RoomFrame.h"
#include "TamLayer.h"

class Care_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Care_View>(); }

    TamLayer* bodyLayer = nullptr;
    TamLayer* faceLayer = nullptr;

protected:
    friend class RoomFrame;
    Care_View() : RoomFrame(RoomKind::Care) {}
    void buildRoom() override;
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, faceLayer}; }
};
