// The null renderer, silent audio, approximate fonts, and the recording wrappers that put every
// audio and HTTP call into the recorder before handing it on.
#include "null_backend.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/log.h"

namespace engine {

namespace {
// Lets the engine run without a screen, sound device or network while its queries still get
// answers. Calls become counters or small state fields, and SilentAudio's volumes pass through
// unit(), which clamps to 0..1 and turns NaN or infinity into 0. The recording wrappers note a
// call first and then pass it to the inner service; an HTTP answer comes back through a completion
// that send() swapped in. withNullServices() fills just the empty slots, so what the caller
// supplied is kept.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Null renderer
//--------------------------------------------------------------------------------------------------

void NullRenderer::beginFrame(const Viewport& viewport, Color4) {
    lastViewport = viewport;
    // Reset here and not in endFrame(), so the count of a finished frame stays readable until the
    // next one begins.
    drawCallsThisFrame = 0;
}

void NullRenderer::drawTriangles(Texture*, const Vertex*, int count, BlendMode) {
    ++drawCalls;
    ++drawCallsThisFrame;
    // The count is in vertices, three to a triangle; the division drops a remainder, so 8 vertices
    // add 2.
    triangles += count / 3;
}

void NullRenderer::endFrame() {
    ++frames;
    // Latched so that drawCallsLastFrame() holds still while the next frame is counting.
    lastDrawCalls_ = drawCallsThisFrame;
}

Ref<Texture> NullRenderer::createTarget(int width, int height) {
    ++targetsCreated;
    Image img;
    // At least one pixel each way, so a request for 0 by -5 gives a 1 by 1 target. No pixels are
    // filled in.
    img.width = std::max(1, width);
    img.height = std::max(1, height);
    return make<Texture>("<render target>", std::move(img));
}

void NullRenderer::beginTarget(Texture*, Color4) { ++targetPasses; }
void NullRenderer::endTarget() {}

void NullRenderer::releaseTexture(Texture* texture) {
    // A texture that belongs to another renderer keeps its owner and handle.
    if (texture && texture->backendOwner == this) {
        texture->backendOwner = nullptr;
        texture->backendHandle = nullptr;
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Silent audio
//--------------------------------------------------------------------------------------------------

void SilentAudio::playMusic(const std::string& file, bool loop) {
    music_ = file;
    musicLoop_ = loop;
    // A new tune counts as playing even when the one it replaces was paused.
    musicPaused_ = false;
}
void SilentAudio::stopMusic() { music_.clear(); musicPaused_ = false; }
// Without a tune a pause is ignored, so musicPaused_ is true only while music_ names one.
void SilentAudio::pauseMusic() { if (!music_.empty()) musicPaused_ = true; }
void SilentAudio::resumeMusic() { musicPaused_ = false; }
void SilentAudio::setMusicVolume(float v) { musicVolume_ = unit(v); }

unsigned SilentAudio::playEffect(const std::string& file, bool loop) {
    // Ids start at 1, which lets lastEffectId() answer 0 before the first effect.
    unsigned id = nextId_++;
    effects_[id] = file;
    // The map and the timeline share the id and must change together: effects() reads the map,
    // isEffectPlaying() asks the timeline.
    timeline_.started(id, file, loop);
    return id;
}
void SilentAudio::stopEffect(unsigned id) {
    effects_.erase(id);
    timeline_.stopped(id);
}
void SilentAudio::stopAllEffects() {
    effects_.clear();
    timeline_.clear();
}
// Just a flag: the timeline is not told, so isEffectPlaying() answers the same during a pause, and
// an effect started meanwhile leaves the flag set.
void SilentAudio::pauseAllEffects() { effectsPaused_ = true; }
void SilentAudio::resumeAllEffects() { effectsPaused_ = false; }
void SilentAudio::setEffectsVolume(float v) { effectsVolume_ = unit(v); }

//--------------------------------------------------------------------------------------------------
// [SECTION] Recording audio
//--------------------------------------------------------------------------------------------------

namespace {
class RecordingAudio : public Audio {
public:
    // A null inner becomes a SilentAudio, so the methods below call inner_ unchecked. A null
    // recorder is allowed too: note() then does nothing.
    RecordingAudio(std::shared_ptr<Audio> inner, std::shared_ptr<Recorder> rec)
        : inner_(inner ? std::move(inner) : std::make_shared<SilentAudio>()), rec_(std::move(rec)) {}

    void playMusic(const std::string& file, bool loop) override {
        note("music.play", {{"file", file}, {"loop", loop}});
        inner_->playMusic(file, loop);
    }
    void stopMusic() override { note("music.stop"); inner_->stopMusic(); }
    void pauseMusic() override { note("music.pause"); inner_->pauseMusic(); }
    void resumeMusic() override { note("music.resume"); inner_->resumeMusic(); }
    bool isMusicPlaying() const override { return inner_->isMusicPlaying(); }
    void setMusicVolume(float v) override {
        // The value as asked for, before the inner audio limits it: 1.5 is traced as 1.5 though
        // SilentAudio keeps 1.
        note("music.volume", {{"value", double(v)}});
        inner_->setMusicVolume(v);
    }
    float musicVolume() const override { return inner_->musicVolume(); }
    unsigned playEffect(const std::string& file, bool loop) override {
        note("effect.play", {{"file", file}, {"loop", loop}});
        const unsigned id = inner_->playEffect(file, loop);
        // One-shot effects that ended by themselves leave their names behind. Once more than 256
        // are held, those no longer playing are swept out; this happens before the new id goes in,
        // so the new effect is not judged.
        if (files_.size() > 256) std::erase_if(files_, [this](const auto& f) { return !inner_->isEffectPlaying(f.first); });
        files_[id] = file;
        return id;
    }
    // Only an effect that still sounds is noted as stopped.
    void stopEffect(unsigned id) override {
        auto it = files_.find(id);
        // Asked before the inner stop below, after which the effect would no longer count as
        // playing, and before the erase, which frees the name.
        if (it != files_.end() && inner_->isEffectPlaying(id)) note("effect.stop", {{"file", it->second}});
        if (it != files_.end()) files_.erase(it);
        inner_->stopEffect(id);
    }
    bool isEffectPlaying(unsigned id) const override { return inner_->isEffectPlaying(id); }
    void stopAllEffects() override {
        note("effect.stopAll");
        // A later stopEffect() with one of these ids then finds no name and adds no event.
        files_.clear();
        inner_->stopAllEffects();
    }
    void pauseAllEffects() override { note("effect.pauseAll"); inner_->pauseAllEffects(); }
    void resumeAllEffects() override { note("effect.resumeAll"); inner_->resumeAllEffects(); }
    void setEffectsVolume(float v) override {
        note("effect.volume", {{"value", double(v)}});
        inner_->setEffectsVolume(v);
    }
    float effectsVolume() const override { return inner_->effectsVolume(); }

private:
    void note(const char* ev, std::vector<std::pair<std::string, TraceValue>> fields = {}) {
        if (rec_) rec_->record(ev, std::move(fields));
    }
    std::shared_ptr<Audio> inner_;
    std::shared_ptr<Recorder> rec_;
    std::map<unsigned, std::string> files_;    // started and not stopped, for the trace's names
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Recording HTTP
//--------------------------------------------------------------------------------------------------

// Without an inner client every request fails on the next poll, as an unreachable server would.
class RecordingHttp : public HttpClient {
public:
    RecordingHttp(std::shared_ptr<HttpClient> inner, std::shared_ptr<Recorder> rec)
        : inner_(std::move(inner)), rec_(std::move(rec)) {}

    void send(Ref<HttpRequest> request) override {
        if (!request) return;
        if (rec_)
            rec_->record("http.request", {{"method", request->method == HttpRequest::Method::Post ? "POST" : "GET"},
                                          {"url", request->url},
                                          {"tag", request->tag}});
        // Record the answer before the caller sees it.
        auto original = std::move(request->completion);
        // Weak, so a request still under way does not keep the recorder alive; once it is gone,
        // the answer reaches the caller unrecorded.
        std::weak_ptr<Recorder> rec = rec_;
        // Installed even when the caller gave no completion, so that the response is still traced.
        request->completion = [original, rec](HttpResponse& response) {
            if (auto r = rec.lock())
                r->record("http.response", {{"code", double(response.statusCode)}, {"ok", response.succeeded}});
            if (original) original(response);
        };
        if (inner_) inner_->send(std::move(request));
        else unanswered_.push_back(std::move(request));
    }

    void poll() override {
        if (inner_) { inner_->poll(); return; }
        // The queue is emptied before any callback runs: a completion that calls send() adds to
        // the fresh queue, answered on the next poll, and does not disturb this loop.
        auto batch = std::move(unanswered_);
        unanswered_.clear();
        for (auto& req : batch) {
            HttpResponse response;
            response.request = req;
            response.errorBuffer = "no HTTP client";
            // A copy, so the callable survives a handler that replaces the request's completion
            // while it runs.
            auto done = req->completion;
            if (done) done(response);
            // Cleared after the callback, which can still reach the target through the response's
            // request.
            req->target = nullptr;
        }
    }
    int inFlight() const override { return inner_ ? inner_->inFlight() : int(unanswered_.size()); }
    void setTimeouts(int c, int t) override {
        if (inner_) inner_->setTimeouts(c, t);
    }

private:
    std::shared_ptr<HttpClient> inner_;
    std::shared_ptr<Recorder> rec_;
    std::deque<Ref<HttpRequest>> unanswered_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Approximate fonts
//--------------------------------------------------------------------------------------------------

class ApproximateFonts : public Fonts {
public:
    bool render(const std::string& text, const std::string&, float size, Image& out) override {
        // Written as a negation so that NaN is refused along with zero and negative sizes; out is
        // untouched on failure.
        if (!(size > 0) || !std::isfinite(size)) return false;
        size = std::min(size, 512.0f);
        int glyphs = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: C3 A9 counts once, for
        // C3.
        for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;   // code points, not bytes
        // Size 10 with 3 code points gives 16.5, so 17 wide, and 12.5, so 13 high. With size
        // capped at 512 the height stays within 640, which bounds the buffer at 8192 * 640 * 4
        // bytes. Empty text succeeds with width 0 and no pixels.
        out.width = std::min(8192, int(std::ceil(0.55f * size * float(glyphs))));
        out.height = int(std::ceil(size * 1.25f));
        out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
        // An outline box: visible in screenshots, honest about being no text.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Inner pixels keep the zeros from assign(), so the box is transparent inside a
                // border one pixel thick.
                if (x != 0 && y != 0 && x != out.width - 1 && y != out.height - 1) continue;
                uint8_t* p = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        return true;
    }
};

//--------------------------------------------------------------------------------------------------
// [SECTION] No HTTP, no host
//--------------------------------------------------------------------------------------------------

class NullHttp : public HttpClient {
public:
    // The completion is not called, so a caller waiting for an answer gets none, unlike
    // RecordingHttp without an inner client, which fails the request on its next poll.
    void send(Ref<HttpRequest> r) override {
        log("http: no client, dropping request '%s'", r ? r->url.c_str() : "");
    }
    void poll() override {}
    int inFlight() const override { return 0; }
    void setTimeouts(int, int) override {}
};

class NullHost : public HostServices {
public:
    std::string storedSetting(const std::string&) const override { return ""; }
    std::string deviceLanguage() const override { return "en"; }
    void openUrl(const std::string&) override {}
};

class NoFonts : public Fonts {
public:
    // Returns false without touching the image, where ApproximateFonts would draw a box.
    bool render(const std::string&, const std::string&, float, Image&) override { return false; }
};
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories
//--------------------------------------------------------------------------------------------------

std::shared_ptr<Renderer> makeNullRenderer() { return std::make_shared<NullRenderer>(); }
std::shared_ptr<Audio> makeSilentAudio(std::function<double()> clock, std::string assetDir) {
    return std::make_shared<SilentAudio>(std::move(clock), std::move(assetDir));
}
std::shared_ptr<Audio> makeRecordingAudio(std::shared_ptr<Audio> inner, std::shared_ptr<Recorder> rec) {
    return std::make_shared<RecordingAudio>(std::move(inner), std::move(rec));
}
std::shared_ptr<Fonts> makeApproximateFonts() { return std::make_shared<ApproximateFonts>(); }
// A null inner is passed on as it is and selects the queue of failing requests, not NullHttp.
std::shared_ptr<HttpClient> makeRecordingHttp(std::shared_ptr<HttpClient> inner, std::shared_ptr<Recorder> rec) {
    return std::make_shared<RecordingHttp>(std::move(inner), std::move(rec));
}

// Works on its own copy of the struct, so the caller must use the returned one; the slots it
// filled are set only there.
Services withNullServices(Services services) {
    if (!services.renderer) services.renderer = std::make_shared<NullRenderer>();
    if (!services.audio) services.audio = std::make_shared<SilentAudio>();
    if (!services.http) services.http = std::make_shared<NullHttp>();
    if (!services.fonts) services.fonts = std::make_shared<NoFonts>();
    if (!services.host) services.host = std::make_shared<NullHost>();
    return services;
}

}  // namespace engine
