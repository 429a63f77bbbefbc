// The page's side of loading in pieces: pictures whose files are still on their way wait for
// them before they are decoded, and the page holds the game's frames while any does.
#pragma once
#include <memory>
#include <string>

#include "engine/services.h"

namespace webhost {

// Decodes through `inner`, but a picture whose file the page still waits for (Module.lhFileWaiting)
// stays queued until it has arrived.
std::shared_ptr<engine::ImageDecoder> waitForArrival(std::shared_ptr<engine::ImageDecoder> inner);

// Whether the file at `path` is in (not still on its way); asking for one that is not fetches
// its pack next.
bool arrived(const std::string& path);

}  // namespace webhost

// Pictures the game asked for whose files have not arrived yet.
extern "C" int lh_waiting();
