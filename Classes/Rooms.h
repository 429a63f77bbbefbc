// The room behind each room selection page, in page order: 1 bed, 2 bath, 3 care, 4 dress-up,
// 5 food, 6 treatment. Null outside 1..6. Rooms not built yet are stand-ins that show the
// room's name and go back to room selection on the back key.
#pragma once
#include "engine/sprite.h"

engine::Ref<engine::Scene> createRoomScene(int page);
