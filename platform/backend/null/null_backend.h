// The null and recording backends, for tests and headless runs: a renderer that only counts,
// audio that keeps the state a real device would have but plays nothing, the wrappers that put
// audio and HTTP calls into the trace, and the stand-ins for services a director was not given.
// Tests cast to ask for the counts and the state.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "backend/common/effect_timeline.h"
#include "engine/services.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    const char* name() const override { return "null"; }
    void beginFrame(const Viewport& viewport, Color4 clear) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendMode blend) override;
    void endFrame() override;
    Ref<Texture> createTarget(int width, int height) override;
    void beginTarget(Texture* target, Color4 clear) override;
    void endTarget() override;
    bool readFrame(Image& out) override { return false; }
    void releaseTexture(Texture* texture) override;
    void releaseAllTextures() override {}
    // Draws nothing, so it never needs the pixels again.
    bool prepareTexture(Texture*) override { ++texturesPrepared; return true; }
    int drawCallsLastFrame() const override { return lastDrawCalls_; }

    // Counts since creation, and of the frame in progress.
    long frames = 0, drawCalls = 0, triangles = 0, targetsCreated = 0, targetPasses = 0, texturesPrepared = 0;
    int drawCallsThisFrame = 0;
    Viewport lastViewport;

private:
    int lastDrawCalls_ = 0;
};

class SilentAudio : public Audio {
public:
    explicit SilentAudio(std::function<double()> clock = {}, std::string assetDir = "")
        : timeline_(std::move(clock), std::move(assetDir)) {}
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override { return timeline_.playing(id); }
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    // The state a test may ask about.
    const std::string& currentMusic() const { return music_; }   // "" when stopped
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    // Effects started and not stopped (one-shot effects included: nothing here knows their length).
    const std::map<unsigned, std::string>& effects() const { return effects_; }
    unsigned lastEffectId() const { return nextId_ - 1; }

private:
    std::string music_;
    bool musicLoop_ = false, musicPaused_ = false, effectsPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<unsigned, std::string> effects_;
    unsigned nextId_ = 1;
    EffectTimeline timeline_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories
//--------------------------------------------------------------------------------------------------

std::shared_ptr<Renderer> makeNullRenderer();
// Keeps state, no sound. With a clock (seconds) and the asset folder a one-shot effect counts as
// playing for its file's length; without them only loops do, until stopped.
std::shared_ptr<Audio> makeSilentAudio(std::function<double()> clock = {}, std::string assetDir = "");
std::shared_ptr<Audio> makeRecordingAudio(std::shared_ptr<Audio> inner, std::shared_ptr<Recorder> rec);
std::shared_ptr<Fonts> makeApproximateFonts();                              // boxes of plausible size
std::shared_ptr<HttpClient> makeRecordingHttp(std::shared_ptr<HttpClient> inner, std::shared_ptr<Recorder> rec);
// The services given, with the holes filled: the null renderer, silent audio, no HTTP (requests
// are dropped with a log line), no fonts (labels stay empty) and a host with nothing stored.
Services withNullServices(Services services);

}  // namespace engine
