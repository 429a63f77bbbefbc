// The room behind each room selection page.
#include "rooms/Rooms.h"

#include "app/AppState.h"
#include "kit/TamNavigation.h"
#include "rooms/Bath_View.h"
#include "rooms/Bed_View.h"
#include "rooms/Care_View.h"
#include "rooms/DressUp_View.h"
#include "rooms/Food_View.h"
#include "rooms/Treatment_View.h"

engine::Ref<engine::Scene> createRoomScene(int page) {
    switch (page) {
    case 1: return Bed_View::scene();
    case 2: return Bath_View::scene();
    case 3: return Care_View::scene();
    case 4: return DressUp_View::scene();
    case 5: return Food_View::scene();
    case 6: return Treatment_View::scene();
    default: return nullptr;
    }
}

bool enterRoom(int page) {
    // The scene is built in full before anything changes hands. Null stands for an unknown page
    // and also for a room whose init() failed, as Treatment_View::scene() does it, so in both
    // cases the running scene and level_select stay as they were.
    engine::Ref<engine::Scene> room = createRoomScene(page);
    if (!room) return false;
    TamNavigation::presentView(room, TamTransitionFade, 1.0f);
    level_select = page;
    return true;
}
