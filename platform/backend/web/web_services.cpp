// Web Audio, fetch and canvas text: the C++ halves (state, queues, the seams' answers). The
// browser's halves are in web_library.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "engine/log.h"
#include "backend/common/effect_timeline.h"
#include "backend/common/ogg_decoder.h"
#include "web_backend.h"

extern "C" {
void lh_audio_init(const char* base, int mute);
void lh_audio_music_play(const char* file, int loop);
void lh_audio_music_stop();
void lh_audio_music_pause(int on);
int lh_audio_music_ended();
int lh_audio_effect_playing(int id);
int lh_audio_state();
void lh_audio_volume(int music, float value);
void lh_audio_effect_play(int id, const char* file, int loop);
void lh_audio_effect_stop(int id);
void lh_audio_effect_pause(int on);
void lh_audio_master(float value);
void lh_audio_host_sound(const char* file);
void lh_http_send(int id, int post, const char* url, const char* body, int bodyLength, int timeoutMs);
uint8_t* lh_font_render(const char* text, const char* family, float size, int* width, int* height);
}

namespace web {
namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Audio
//--------------------------------------------------------------------------------------------------
// While the browser plays nothing (muted, or not yet unlocked) an effect counts as playing for
// its file's length on the caller's clock, as the desktop's mixer without a device answers;
// with `clockAnswers` it always does (a replay steps faster than the sound plays).
class WebAudio final : public engine::Audio {
public:
    WebAudio(const std::string& base, bool mute, std::function<double()> clock, std::string assetDir,
             bool clockAnswers)
        : clockAnswers_(clockAnswers), timeline_(std::move(clock), std::move(assetDir)) {
        lh_audio_init(base.c_str(), mute);
        if (mute) engine::log("audio: muted");
    }
    void playMusic(const std::string& file, bool loop) override {
        state_ = Playing;
        lh_audio_music_play(file.c_str(), loop);
    }
    void stopMusic() override {
        state_ = Stopped;
        lh_audio_music_stop();
    }
    void pauseMusic() override {
        if (state_ != Playing) return;
        state_ = Paused;
        lh_audio_music_pause(1);
    }
    void resumeMusic() override {
        if (state_ != Paused) return;
        state_ = Playing;
        lh_audio_music_pause(0);
    }
    // A tune played once ends by itself.
    bool isMusicPlaying() const override { return state_ == Playing && (clockAnswers_ || !lh_audio_music_ended()); }
    void setMusicVolume(float v) override {
        musicVolume_ = std::clamp(v, 0.0f, 1.0f);
        lh_audio_volume(1, musicVolume_);
    }
    float musicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string& file, bool loop) override {
        unsigned id = nextId_++;
        timeline_.started(id, file, loop);
        lh_audio_effect_play(int(id), file.c_str(), loop);
        return id;
    }
    void stopEffect(unsigned id) override {
        timeline_.stopped(id);
        lh_audio_effect_stop(int(id));
    }
    bool isEffectPlaying(unsigned id) const override {
        return lh_audio_state() == 2 && !clockAnswers_ ? lh_audio_effect_playing(int(id)) != 0 : timeline_.playing(id);
    }
    void stopAllEffects() override {
        timeline_.clear();
        lh_audio_effect_stop(-1);
    }
    void pauseAllEffects() override { lh_audio_effect_pause(1); }
    void resumeAllEffects() override { lh_audio_effect_pause(0); }
    void setEffectsVolume(float v) override {
        effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
        lh_audio_volume(0, effectsVolume_);
    }
    float effectsVolume() const override { return effectsVolume_; }

private:
    enum State { Stopped, Playing, Paused };
    State state_ = Stopped;
    bool clockAnswers_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 1;
    engine::EffectTimeline timeline_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] HTTP
//--------------------------------------------------------------------------------------------------
class FetchHttp;
FetchHttp* g_http = nullptr;   // the one client answers arrive for

class FetchHttp final : public engine::HttpClient {
public:
    FetchHttp() { g_http = this; }
    ~FetchHttp() override { if (g_http == this) g_http = nullptr; }
    void send(engine::Ref<engine::HttpRequest> request) override {
        if (!request) return;
        int id = nextId_++;
        bool post = request->method == engine::HttpRequest::Method::Post;
        lh_http_send(id, post, request->url.c_str(), request->body.data(), int(request->body.size()),
                     totalSeconds_ * 1000);
        pending_[id] = std::move(request);
    }
    void poll() override {
        // Completions run here, on the frame loop, never from the browser's callback.
        while (!done_.empty()) {
            engine::HttpResponse r = std::move(done_.front());
            done_.pop_front();
            if (r.request && r.request->completion) r.request->completion(r);
        }
    }
    int inFlight() const override { return int(pending_.size() + done_.size()); }
    void setTimeouts(int connectSeconds, int totalSeconds) override { totalSeconds_ = std::max(0, totalSeconds); }

    void finished(int id, int status, const uint8_t* body, int length, const char* error) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        engine::HttpResponse r;
        r.request = std::move(it->second);
        pending_.erase(it);
        r.statusCode = status;
        r.succeeded = status > 0;
        r.body.assign(body, body + std::max(0, length));
        r.errorBuffer = error ? error : "";
        done_.push_back(std::move(r));
    }

private:
    int nextId_ = 1;
    int totalSeconds_ = 30;
    std::map<int, engine::Ref<engine::HttpRequest>> pending_;
    std::deque<engine::HttpResponse> done_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Fonts
//--------------------------------------------------------------------------------------------------
class CanvasFonts final : public engine::Fonts {
public:
    bool render(const std::string& text, const std::string& family, float size, engine::Image& out) override {
        int w = 0, h = 0;
        uint8_t* p = lh_font_render(text.c_str(), family.c_str(), size, &w, &h);
        if (!p || w <= 0 || h <= 0) {
            std::free(p);
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.assign(p, p + size_t(w) * h * 4);
        std::free(p);
        return true;
    }
};

}  // namespace

std::shared_ptr<engine::Audio> makeWebAudio(const std::string& baseUrl, bool mute, std::function<double()> clock,
                                            const std::string& assetDir, bool clockAnswers) {
    return std::make_shared<WebAudio>(baseUrl, mute, std::move(clock), assetDir, clockAnswers);
}
void setMasterLevel(float level) { lh_audio_master(std::clamp(level, 0.0f, 1.0f)); }
void playHostSound(const std::string& file) { lh_audio_host_sound(file.c_str()); }
std::shared_ptr<engine::HttpClient> makeFetchHttp() { return std::make_shared<FetchHttp>(); }
std::shared_ptr<engine::Fonts> makeCanvasFonts() { return std::make_shared<CanvasFonts>(); }

}  // namespace web

extern "C" {
int lh_audio_unlock();
int lh_audio_state();
int lh_audio_sources();
EMSCRIPTEN_KEEPALIVE int lh_web_audio_state() { return lh_audio_state(); }
EMSCRIPTEN_KEEPALIVE int lh_web_audio_sources() { return lh_audio_sources(); }
// The page calls this from its first touch or key: browsers start audio only after a gesture.
// 0 silent (muted or no Web Audio), 1 waiting for the browser, 2 running.
EMSCRIPTEN_KEEPALIVE int lh_web_audio_unlock() { return lh_audio_unlock(); }
}

extern "C" EMSCRIPTEN_KEEPALIVE void lh_web_http_done(int id, int status, const uint8_t* body, int length,
                                                      const char* error) {
    if (web::g_http) web::g_http->finished(id, status, body, length, error);
}

// The JavaScript half's lines go into the game's log, as the C++ half's do.
extern "C" EMSCRIPTEN_KEEPALIVE void lh_web_audio_log(const char* line) { engine::log("%s", line ? line : ""); }

// The fallback decoder for browsers that cannot decode Ogg Vorbis (web_library.js). Answers a
// new buffer of planar float samples the caller frees and fills `shape` with channels, rate
// and frames; null after one log line naming the file.
extern "C" EMSCRIPTEN_KEEPALIVE float* lh_web_ogg_decode(const uint8_t* bytes, int length, int effect,
                                                         const char* file, int* shape) {
    engine::DecodedSound sound;
    const std::string why = engine::decodeOgg(bytes, size_t(std::max(0, length)), effect != 0, sound);
    if (!why.empty()) {
        engine::log("audio: cannot play %s (%s)", file ? file : "?", why.c_str());
        return nullptr;
    }
    auto* out = static_cast<float*>(std::malloc(std::max<size_t>(1, sound.samples.size()) * sizeof(float)));
    if (!out) {
        engine::log("audio: cannot play %s (out of memory)", file ? file : "?");
        return nullptr;
    }
    std::copy(sound.samples.begin(), sound.samples.end(), out);
    shape[0] = sound.channels;
    shape[1] = int(sound.rate);
    shape[2] = int(sound.frames);
    return out;
}
