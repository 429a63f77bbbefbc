// Helpers the reliability suites share: every screen the game has, and a monkey run on the rig.
#pragma once
#include <set>
#include <string>

#include "rooms/Rooms.h"
#include "monkey.h"
#include "rig.h"

namespace reliability {

// The title, room selection and the room behind every page, by layer class name. Rooms that
// land later are found here without a change to the tests.
inline std::set<std::string> everyScreen() {
    rig::Game g;
    std::set<std::string> names{"HelloWorld", "LevelScreen"};
    for (int page = 1;; ++page) {
        engine::Ref<engine::Scene> room = createRoomScene(page);
        if (!room) break;
        if (!room->children().empty()) names.insert(room->children().front()->typeName());
    }
    return names;
}

// Runs the monkey on a fresh game; the recorder keeps no events so memory shows the game's own.
inline hostcommon::MonkeyReport runMonkey(hostcommon::MonkeyOptions options, rig::Options game = {}) {
    rig::Game g(game);
    if (auto* rec = g.director().recorder()) rec->setKeepEvents(false);
    hostcommon::Monkey monkey(options);
    monkey.run();
    return monkey.report();
}

}  // namespace reliability
