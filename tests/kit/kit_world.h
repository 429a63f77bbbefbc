// A director of its own for kit tests: null renderer, silent recording audio, an HTTP client that
// only keeps requests, captured log lines and assertion messages, and one running scene with an
// empty layer to build on. Input is given in window units and goes through the real dispatch.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/sprite.h"

namespace kit {

class KeepingHttp final : public engine::HttpClient {
public:
    void send(engine::Ref<engine::HttpRequest> request) override { requests.push_back(request); }
    void poll() override {}
    int inFlight() const override { return int(requests.size()); }
    void setTimeouts(int, int) override {}
    std::vector<engine::Ref<engine::HttpRequest>> requests;
};

class QuietHost final : public engine::HostServices {
public:
    std::string storedSetting(const std::string&) const override { return ""; }
    std::string deviceLanguage() const override { return "en"; }
    void openUrl(const std::string& text) override { urls.push_back(text); }
    std::vector<std::string> urls;
};

struct World {
    std::shared_ptr<engine::Recorder> recorder = std::make_shared<engine::Recorder>();
    std::shared_ptr<KeepingHttp> http = std::make_shared<KeepingHttp>();
    std::unique_ptr<engine::Director> director;
    engine::Ref<engine::Scene> scene;
    engine::Ref<engine::Layer> layer;
    std::vector<std::string> logs;
    std::vector<std::string> asserts;

    World() {
        engine::Services s;
        s.renderer = engine::makeNullRenderer();
        s.audio = engine::makeRecordingAudio(engine::makeSilentAudio(), recorder);
        s.http = http;
        s.fonts = engine::makeApproximateFonts();
        s.host = std::make_shared<QuietHost>();
        s.recorder = recorder;
        s.assetDir = "/nonexistent-kit-assets";
        director = std::make_unique<engine::Director>(s);
        director->setFrameSize(960, 640);
        director->setDesignResolution(480, 320);
        director->startAnimation();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        engine::setAssertHook([this](const std::string& message) { asserts.push_back(message); });
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        frames(1);
    }
    ~World() {
        layer = nullptr;
        scene = nullptr;
        director.reset();
        engine::setLogSink(nullptr);
        engine::setAssertHook(nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director->step(1.0f / 60);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    // Fingers in window units.
    engine::Vec2 view(engine::Vec2 p) const { return director->windowToView(p); }
    void down(engine::Vec2 p, int id = 0) { director->touches().touchesBegan({{id, view(p)}}); }
    void move(engine::Vec2 p, int id = 0) { director->touches().touchesMoved({{id, view(p)}}); }
    void up(engine::Vec2 p, int id = 0) { director->touches().touchesEnded({{id, view(p)}}); }
    void cancel(engine::Vec2 p, int id = 0) { director->touches().touchesCancelled({{id, view(p)}}); }
    void tap(engine::Vec2 p, int id = 0) { down(p, id); up(p, id); }

    // A solid picture of the given pixel size under the name, for tests that need known sizes.
    engine::Ref<engine::Texture> picture(const std::string& name, int w, int h) {
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(size_t(w) * size_t(h) * 4, 255);
        return director->textures().add(name, image);
    }

    bool logged(const std::string& text) const {
        for (const auto& line : logs)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace kit
