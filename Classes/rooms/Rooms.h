// The room behind each room selection page, in page order: 1 bed, 2 bath, 3 care, 4 dress-up,
// 5 food, 6 treatment. Null outside 1..6.
#pragma once
#include "engine/sprite.h"

engine::Ref<engine::Scene> createRoomScene(int page);

// Presents the room of `page` as room selection does, through a 1 s fade, and remembers the
// page as the selected one. False (and nothing changes) outside 1..6.
bool enterRoom(int page);
