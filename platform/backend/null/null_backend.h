// The null backends, for tests and headless runs: a renderer that only counts, audio that keeps
// the state a real device would have but plays nothing. The factories in engine/services.h
// return these; tests cast to ask for the counts and the state.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/services.h"

namespace engine {

// When effects that play nothing would still sound: from their start for their file's length
// (read once per file), loops until stopped.
class EffectTimeline {
public:
    EffectTimeline(std::function<double()> clock, std::string assetDir)
        : clock_(std::move(clock)), assetDir_(std::move(assetDir)) {}
    void started(unsigned id, const std::string& file, bool loop);
    void stopped(unsigned id) { ends_.erase(id); }
    void clear() { ends_.clear(); }
    bool playing(unsigned id) const;

private:
    std::function<double()> clock_;
    std::string assetDir_;
    std::map<std::string, double> lengths_;
    std::map<unsigned, double> ends_;          // infinity for a loop
};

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

}  // namespace engine
