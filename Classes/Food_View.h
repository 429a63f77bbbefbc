// The food room. For now only the room frame with this room's values, the baby and the face it
// animates (one lid sprite, the lips); the food strip and the player come later.
#pragma once
#include "RoomFrame.h"
#include "TamLayer.h"

class Food_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Food_View>(); }

    TamLayer* bodyLayer = nullptr;
    TamLayer* headLayer = nullptr;

protected:
    friend class RoomFrame;
    Food_View() : RoomFrame(RoomKind::Food) {}
    void buildRoom() override;
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, headLayer}; }
};
