// Music and effects on SDL_mixer (ogg). The audio state (what plays, paused, volumes) is kept
// here whether or not a device is open, so a silent or muted run answers the same questions.
//
// Index of this file:
// [SECTION] Quiet standard error
// [SECTION] The device and the host sound
// [SECTION] Music
// [SECTION] Effects
// [SECTION] Opening the device
// [SECTION] Reading and checking sounds
// [SECTION] Factories and queries
#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "backend/common/effect_timeline.h"
#include "engine/files.h"
#include "engine/log.h"
#include "sdl_backend.h"
#include "sound_budget.h"

namespace sdl {
namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Quiet standard error
//--------------------------------------------------------------------------------------------------

// Standard error sent to /dev/null while audio drivers are probed: ALSA without a sound card
// writes half a dozen lines of its own, and the host promises one.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() { restore(); }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

private:
    int saved_ = -1;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] The device and the host sound
//--------------------------------------------------------------------------------------------------

class MixerAudio final : public engine::Audio {
public:
    explicit MixerAudio(AudioOptions options)
        : options_(std::move(options)), timeline_(options_.clock, options_.assetDir) {
        if (options_.mute) {
            engine::log("audio: muted");
            return;
        }
        if (options_.openInBackground) {
            // Probing a sound system can take a tenth of a second: the first frame does not wait.
            // An SDL thread, so SDL frees the error buffer it keeps per thread when it ends.
            opener_ = SDL_CreateThread(
                [](void* self) {
                    auto* m = static_cast<MixerAudio*>(self);
                    m->probeOk_ = openMixer(m->probeSubsystem_, m->probeReason_);
                    m->probed_.store(true, std::memory_order_release);
                    return 0;
                },
                "audio-open", this);
            opening_ = opener_ != nullptr;
            if (opening_) return;
        }
        std::string reason;
        if (!openDevice(reason))
            engine::log("audio: no device, running silent (%s)", reason.empty() ? "unknown" : reason.c_str());
    }

    // The device from the worker, once it is there: everything asked for meanwhile is applied.
    // Music asked for before plays from its start; effects asked for before play now, late by
    // the time the device took (the trace has them when they were asked for), except those
    // stopped meanwhile. Called by every method and once a frame by the host.
    void poll() {
        if (!opening_ || !probed_.load(std::memory_order_acquire)) return;
        SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
        opening_ = false;
        subsystem_ = probeSubsystem_;
        std::vector<Pending> pending = std::move(pending_);
        pending_.clear();
        if (!probeOk_) {
            engine::log("audio: no device, running silent (%s)", probeReason_.empty() ? "unknown" : probeReason_.c_str());
            for (const Pending& p : pending) checkSilently(p.file, true);
            return;
        }
        deviceOpened();
        resumeWhatWasAskedFor();
        for (const Pending& p : pending) {
            timeline_.stopped(p.id);
            startEffect(p.file, p.loop, p.id);
        }
        if (effectsPaused_) forGameChannels(Mix_Pause);
    }

    int effectsPlaying() {
        poll();
        int n = 0;
        forGameChannels([&n](int c) { n += Mix_Playing(c) != 0; });
        return n;
    }

    // A device that appeared later (plugged in): open it and pick up what the game left playing.
    bool openLater() {
        poll();
        if (device_ || options_.mute || opening_) return device_;
        std::string reason;
        if (!openDevice(reason)) {
            engine::log("audio: a device appeared but cannot be opened, still silent (%s)",
                        reason.empty() ? "unknown" : reason.c_str());
            return false;
        }
        engine::log("audio: device opened");
        resumeWhatWasAskedFor();
        return true;
    }

    void setMaster(float level) {
        poll();
        master_ = std::clamp(level, 0.0f, 1.0f);
        applyMusicVolume();
        applyEffectVolumes();
    }

    void playHostSound(const std::string& file) {
        poll();
        if (!device_) {
            checkSilently(file, true);
            return;
        }
        if (Mix_Chunk* chunk = chunkFor(file)) {
            Mix_Volume(kHostChannel, toMixer(master_));
            Mix_PlayChannel(kHostChannel, chunk, 0);
        }
    }

    ~MixerAudio() override {
        if (opening_) {
            SDL_WaitThread(opener_, nullptr);
            subsystem_ = probeSubsystem_;
            if (probeOk_) deviceOpened();
        }
        if (device_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Music
    //----------------------------------------------------------------------------------------------
    void playMusic(const std::string& file, bool loop) override {
        poll();
        stopMusic();
        musicFile_ = file;
        musicLoop_ = loop;
        if (!device_) {
            checkSilently(file, false);
            musicState_ = Playing;
            return;
        }
        std::string bytes;
        if (!readChecked(file, false, bytes)) return;
        // The mixer streams from these bytes for as long as the tune plays.
        musicBytes_ = std::move(bytes);
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size())), 1);
        if (!music_) {
            complainOnce(file, Mix_GetError());
            return;
        }
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            complainOnce(file, Mix_GetError());
            return;
        }
        applyMusicVolume();
        musicState_ = Playing;
    }

    void stopMusic() override {
        poll();
        if (device_) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
        }
        music_ = nullptr;
        musicBytes_.clear();
        musicState_ = Stopped;
    }

    void pauseMusic() override {
        poll();
        if (musicState_ != Playing) return;
        if (device_) Mix_PauseMusic();
        musicState_ = Paused;
    }

    void resumeMusic() override {
        poll();
        if (musicState_ != Paused) return;
        if (device_) Mix_ResumeMusic();
        musicState_ = Playing;
    }

    bool isMusicPlaying() const override {
        const_cast<MixerAudio*>(this)->poll();
        if (musicState_ != Playing) return false;
        // A tune played once ends by itself.
        return !device_ || Mix_PlayingMusic();
    }

    void setMusicVolume(float volume) override {
        poll();
        musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
        applyMusicVolume();
    }
    float musicVolume() const override { return musicVolume_; }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Effects
    //----------------------------------------------------------------------------------------------
    unsigned playEffect(const std::string& file, bool loop) override {
        poll();
        unsigned id = nextId_++;
        if (opening_) {
            // Kept for the device (bounded: a burst before it opens keeps its latest sounds).
            if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
            pending_.push_back({file, loop, id});
            timeline_.started(id, file, loop);
            return id;
        }
        if (!device_) {
            checkSilently(file, true);
            timeline_.started(id, file, loop);
            return id;
        }
        startEffect(file, loop, id);
        return id;
    }

    void stopEffect(unsigned id) override {
        poll();
        std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
        timeline_.stopped(id);
        if (!device_) return;
        for (auto& [channel, owner] : channels_)
            if (owner == id) Mix_HaltChannel(channel);
    }
    bool isEffectPlaying(unsigned id) const override {
        const_cast<MixerAudio*>(this)->poll();
        if (!device_) return timeline_.playing(id);
        for (const auto& [channel, owner] : channels_)
            if (owner == id) return Mix_Playing(channel) != 0;
        return false;
    }
    // The game's channels only: the host's own sound is not the game's to stop.
    void stopAllEffects() override {
        poll();
        pending_.clear();
        timeline_.clear();
        forGameChannels(Mix_HaltChannel);
    }
    void pauseAllEffects() override {
        poll();
        effectsPaused_ = true;
        forGameChannels(Mix_Pause);
    }
    void resumeAllEffects() override {
        poll();
        effectsPaused_ = false;
        forGameChannels(Mix_Resume);
    }

    void setEffectsVolume(float volume) override {
        poll();
        effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
        applyEffectVolumes();
    }
    float effectsVolume() const override { return effectsVolume_; }

private:
    enum State { Stopped, Playing, Paused };

    static constexpr int kChannels = 32;
    static constexpr int kHostChannel = 0;   // reserved: the game's effects never land on it

    struct Pending {
        std::string file;
        bool loop;
        unsigned id;
    };
    static constexpr size_t kMaxPending = 16;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Opening the device
    //----------------------------------------------------------------------------------------------
    // SDL's audio subsystem and the mixer's device; touches no member, so the worker can run it.
    static bool openMixer(bool& subsystem, std::string& reason) {
        QuietStderr quiet;   // some drivers print their failures themselves
        // The subsystem stays up without a device so that a device plugged in later is announced.
        if (!subsystem) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                reason = SDL_GetError();
                return false;
            }
            subsystem = true;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            reason = Mix_GetError();
            Mix_Quit();
            return false;
        }
        return true;
    }

    // A device that opened late: the tune the game asked for, in the state it asked, and its volumes.
    void resumeWhatWasAskedFor() {
        if (musicState_ != Stopped && !musicFile_.empty()) {
            State was = musicState_;
            playMusic(musicFile_, musicLoop_);
            if (was == Paused) pauseMusic();
        }
        applyMusicVolume();
        applyEffectVolumes();
    }

    void deviceOpened() {
        device_ = true;
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);
    }

    bool openDevice(std::string& reason) {
        if (!openMixer(subsystem_, reason)) return false;
        deviceOpened();
        return true;
    }

    void startEffect(const std::string& file, bool loop, unsigned id) {
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Every channel busy: the effect is dropped, as a phone would.
        if (channel < 0) return;
        Mix_Volume(channel, toMixer(effectsVolume_ * master_));
        channels_[channel] = id;
    }

    template <typename F> void forGameChannels(F f) {
        if (!device_) return;
        for (int c = kHostChannel + 1; c < kChannels; ++c) f(c);
    }

    static int toMixer(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }
    void applyMusicVolume() { if (device_) Mix_VolumeMusic(toMixer(musicVolume_ * master_)); }
    void applyEffectVolumes() {
        forGameChannels([this](int c) { Mix_Volume(c, toMixer(effectsVolume_ * master_)); });
        if (device_) Mix_Volume(kHostChannel, toMixer(master_));
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Reading and checking sounds
    //----------------------------------------------------------------------------------------------
    std::string pathFor(const std::string& file) const {
        if (file.empty() || file[0] == '/' || options_.assetDir.empty()) return file;
        return options_.assetDir + "/" + file;
    }

    Mix_Chunk* chunkFor(const std::string& file) {
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        std::string bytes;
        if (!readChecked(file, true, bytes)) return nullptr;
        // The stream is closed here, not by the mixer, which leaks it on some broken files.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            complainOnce(file, Mix_GetError());
            return nullptr;
        }
        chunks_[file] = chunk;
        return chunk;
    }

    // The file is a regular one of bounded size and its header keeps to the budget, checked
    // before the mixer decodes anything; otherwise it is named once and stays silent.
    bool readChecked(const std::string& file, bool effect, std::string& bytes) {
        if (complained_.count(file)) return false;
        std::string why;
        if (!engine::readBoundedFile(pathFor(file), effect ? engine::kMaxSoundFileBytes : engine::kMaxMusicFileBytes,
                                     bytes, why)) {
            complainOnce(file, why.c_str());
            return false;
        }
        why = checkSound(bytes, effect);
        if (!why.empty()) {
            complainOnce(file, why.c_str());
            return false;
        }
        return true;
    }

    // Silent runs name the sounds a device would refuse, once each.
    void checkSilently(const std::string& file, bool effect) {
        if (!checked_.insert(file).second) return;
        std::string bytes;
        readChecked(file, effect, bytes);
    }

    // A missing or broken sound is named once; later requests stay silent.
    void complainOnce(const std::string& file, const char* why) {
        if (complained_.insert(file).second) engine::log("audio: cannot play %s (%s)", file.c_str(), why);
    }

    AudioOptions options_;
    bool device_ = false;
    bool subsystem_ = false;
    float master_ = 1;                 // the host's cap (and fade) under the game's volumes
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    bool musicLoop_ = false;
    State musicState_ = Stopped;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, unsigned> channels_;
    std::set<std::string> complained_;
    std::set<std::string> checked_;
    std::string musicBytes_;
    unsigned nextId_ = 1;
    engine::EffectTimeline timeline_;          // without a device
    // Opening on a worker: what it found, read once probed_ is set.
    bool opening_ = false;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> probed_{false};
    bool probeOk_ = false, probeSubsystem_ = false;
    std::string probeReason_;
    std::vector<Pending> pending_;             // effects asked for while opening
    bool effectsPaused_ = false;
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories and queries
//--------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Audio> makeMixerAudio(AudioOptions options) {
    return std::make_shared<MixerAudio>(std::move(options));
}

void setMasterVolume(engine::Audio& mixer, float level) {
    if (auto* m = dynamic_cast<MixerAudio*>(&mixer)) m->setMaster(level);
}

void playHostSound(engine::Audio& mixer, const std::string& file) {
    if (auto* m = dynamic_cast<MixerAudio*>(&mixer)) m->playHostSound(file);
}

void pollAudio(engine::Audio& audio) {
    if (auto* m = dynamic_cast<MixerAudio*>(&audio)) m->poll();
}

int effectsPlaying(engine::Audio& audio) {
    auto* m = dynamic_cast<MixerAudio*>(&audio);
    return m ? m->effectsPlaying() : 0;
}

bool openAudioDeviceLater(engine::Audio& mixer) {
    auto* m = dynamic_cast<MixerAudio*>(&mixer);
    return m && m->openLater();
}

}  // namespace sdl
