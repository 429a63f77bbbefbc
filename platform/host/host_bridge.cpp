// The native entry points and the calls into the host activity. The process holds one host
// activity (stored at library load), one director and one application; all of it runs on the
// renderer thread, so nothing here locks.
#include "host_bridge.h"

#include <utility>

#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "engine/log.h"

#ifndef LH_ACTIVITY_CLASS_PATH
#error "LH_ACTIVITY_CLASS_PATH must be defined by the build"
#endif

namespace host {
namespace {

struct Bridge {
    HostActivity* activity = nullptr;
    ApplicationFactory factory;
    std::unique_ptr<engine::Director> director;
    std::unique_ptr<engine::Application> application;
};

Bridge& bridge() {
    static Bridge b;
    return b;
}

void record(const char* ev, std::vector<std::pair<std::string, engine::TraceValue>> fields) {
    auto& d = bridge().director;
    if (auto* rec = d ? d->recorder() : nullptr) rec->record(ev, std::move(fields));
}

class ActivityServices final : public engine::HostServices {
public:
    std::string storedSetting(const std::string& key) const override {
        auto* a = bridge().activity;
        return a ? a->storedSetting(key) : "";
    }
    std::string deviceLanguage() const override {
        auto* a = bridge().activity;
        return a ? a->deviceLanguage() : "en";
    }
    void openUrl(const std::string& text) override { host::openUrl(text); }
};

}  // namespace

const std::string& activityClassPath() {
    static const std::string path = LH_ACTIVITY_CLASS_PATH;
    return path;
}

void setApplicationFactory(ApplicationFactory factory) { bridge().factory = std::move(factory); }

int onLibraryLoad(HostActivity* activity) {
    bridge().activity = activity;
    return kNativeInterfaceVersion;
}

void onRendererReady(int width, int height, engine::Services services) {
    Bridge& b = bridge();
    if (!b.director) {
        b.director = std::make_unique<engine::Director>(engine::withNullServices(std::move(services)));
        b.director->setFrameSize(width, height);
        if (!b.factory) {
            engine::log("host: no application factory installed, nothing to run");
            return;
        }
        b.application = b.factory();
        if (!b.application) return;
        b.application->setHost(&b.director->host());
        b.application->run();
        return;
    }
    // The graphics context was recreated: the scene stays, only what lived in it is remade.
    b.director->reloadTextures();
    b.director->notifications().post("event_come_to_foreground");
}

void onSurfaceResized(int width, int height) {
    if (auto& d = bridge().director) d->setFrameSize(width, height);
}

void onPause() {
    if (auto& a = bridge().application) a->onEnterBackground();
}

void onResume() {
    if (auto& a = bridge().application) a->onEnterForeground();
}

void onFrame(float dt) {
    if (auto& d = bridge().director) d->step(dt);
}

void onBackKey() {
    if (auto& d = bridge().director) d->backKey();
}

void onMessage(const std::string&) {
    // The game registers no receivers on the message bridge, so a message changes nothing.
}

void shutdown() {
    Bridge& b = bridge();
    // The scenes leave the stage first (their timers and actions end with them), then the
    // application, which may still reach the director, then the director.
    if (b.director) b.director->end();
    b.application.reset();
    b.director.reset();
    b.activity = nullptr;
}

engine::Application* application() { return bridge().application.get(); }

void callStaticMethod(const std::string& name) {
    const std::string& cls = activityClassPath();
    const std::string signature = "()L" + cls + ";";
    HostActivity* a = bridge().activity;
    HostActivity::StaticMethod method = a ? a->findStaticMethod(cls, name, signature) : nullptr;
    if (!method) {
        engine::log("host: debug: no static method %s%s in %s, call skipped", name.c_str(), signature.c_str(),
                    cls.c_str());
        return;
    }
    method();
    record("host.call", {{"method", name}});
}

void openUrl(const std::string& text) {
    record("host.openUrl", {{"text", text}});
    if (auto* a = bridge().activity) a->openUrl(text);
}

std::shared_ptr<engine::HostServices> makeHostServices() { return std::make_shared<ActivityServices>(); }

}  // namespace host
