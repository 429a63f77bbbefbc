// A director on the null backends with a running scene, stepped in fixed 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include "backend/null/null_backend.h"
#include "engine/batcher.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

// Tests derive from this and drive time themselves through frames(); nothing advances between
// calls, so timer counts are exact.
struct EngineFixture : ::testing::Test {
    std::shared_ptr<engine::Recorder> recorder = std::make_shared<engine::Recorder>();
    std::unique_ptr<engine::Director> director;
    engine::Ref<engine::Scene> scene;
    std::vector<std::string> logLines;

    void SetUp() override {
        engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
        engine::Services s;
        s.renderer = engine::makeNullRenderer();
        s.audio = engine::makeSilentAudio();
        s.fonts = engine::makeApproximateFonts();
        s.recorder = recorder;
        // No asset can be found here, so pictures come out as placeholders and tests need no
        // files.
        s.assetDir = "/nonexistent-asset-dir";
        director = std::make_unique<engine::Director>(engine::withNullServices(std::move(s)));
        // The same size as the game's window, so one pixel is one unit.
        director->setFrameSize(480, 320);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        // The scene is released before its director, and the log sink goes last because it
        // captures this fixture and teardown may still log.
        scene = nullptr;
        director.reset();
        engine::setLogSink(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->step(kFrame);
    }
};

}  // namespace enginetest
