// Music and effects on SDL_mixer (ogg). The audio state (what plays, paused, volumes) is kept
// here whether or not a device is open, so a silent or muted run answers the same questions.
#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#include <cmath>
#include <map>
#include <set>

#include "engine/files.h"
#include "engine/log.h"
#include "sdl_backend.h"
#include "sound_budget.h"

namespace sdl {
namespace {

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

// Opens SDL's audio device and the mixer; "" on success, else why not. Probing a sound system
// can take a tenth of a second, so the desktop host runs this on a worker thread.
std::string openDevice() {
    std::string reason;
    bool ok = false;
    QuietStderr quiet;   // some drivers print their failures themselves
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_OGG);
        ok = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (!ok) {
            reason = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    quiet.restore();
    return ok ? "" : (reason.empty() ? "unknown" : reason);
}

class MixerAudio final : public engine::Audio {
public:
    explicit MixerAudio(AudioOptions options) : options_(std::move(options)) {
        if (options_.mute) {
            engine::log("audio: muted");
            return;
        }
        if (options_.openInBackground) {
            opening_ = true;
            opener_ = std::thread([this] {
                openResult_ = openDevice();
                opened_.store(true, std::memory_order_release);
            });
            return;
        }
        openResult_ = openDevice();
        adopt();
    }

    // The device from the worker, once it is there: everything asked for so far is applied.
    // Music asked for before plays from its start; effects asked for before are played now,
    // late by the time the device took, as the trace (which has them at the time they were
    // asked for) says they were. Called by every method and once a frame by the host.
    void poll() {
        if (!opening_ || !opened_.load(std::memory_order_acquire)) return;
        opener_.join();
        opening_ = false;
        adopt();
        if (!device_) {
            for (const Pending& p : pending_) checkSilently(p.file, true);
            pending_.clear();
            return;
        }
        if (musicState_ != Stopped) {
            State wanted = musicState_;
            playMusic(musicFile_, musicLoop_);
            if (wanted == Paused) pauseMusic();
        }
        for (const Pending& p : pending_) startEffect(p.file, p.loop, p.id);
        pending_.clear();
        if (effectsPaused_) Mix_Pause(-1);
    }

    int effectsPlaying() {
        poll();
        return device_ ? Mix_Playing(-1) : 0;
    }

    ~MixerAudio() override {
        if (opening_) {
            opener_.join();
            opening_ = false;
            adopt();
        }
        if (!device_) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // ---- Music ---------------------------------------------------------------------------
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

    // ---- Effects -------------------------------------------------------------------------
    unsigned playEffect(const std::string& file, bool loop) override {
        poll();
        unsigned id = nextId_++;
        if (opening_) {
            // Kept for the device (bounded: a burst before it opens keeps its latest sounds).
            if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
            pending_.push_back({file, loop, id});
            return id;
        }
        if (!device_) {
            checkSilently(file, true);
            return id;
        }
        startEffect(file, loop, id);
        return id;
    }

    void stopEffect(unsigned id) override {
        poll();
        std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
        if (!device_) return;
        for (auto& [channel, owner] : channels_)
            if (owner == id) Mix_HaltChannel(channel);
    }
    void stopAllEffects() override {
        poll();
        pending_.clear();
        if (device_) Mix_HaltChannel(-1);
    }
    void pauseAllEffects() override {
        poll();
        effectsPaused_ = true;
        if (device_) Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        poll();
        effectsPaused_ = false;
        if (device_) Mix_Resume(-1);
    }

    void setEffectsVolume(float volume) override {
        poll();
        effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
        if (device_) Mix_Volume(-1, toMixer(effectsVolume_));
    }
    float effectsVolume() const override { return effectsVolume_; }

private:
    enum State { Stopped, Playing, Paused };
    struct Pending {
        std::string file;
        bool loop;
        unsigned id;
    };
    static constexpr size_t kMaxPending = 16;

    void adopt() {
        device_ = openResult_.empty();
        if (device_) {
            Mix_AllocateChannels(32);
            applyMusicVolume();
            Mix_Volume(-1, toMixer(effectsVolume_));
        } else {
            engine::log("audio: no device, running silent (%s)", openResult_.c_str());
        }
    }

    void startEffect(const std::string& file, bool loop, unsigned id) {
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Every channel busy: the effect is dropped, as a phone would.
        if (channel < 0) return;
        Mix_Volume(channel, toMixer(effectsVolume_));
        channels_[channel] = id;
    }

    static int toMixer(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }
    void applyMusicVolume() { if (device_) Mix_VolumeMusic(toMixer(musicVolume_)); }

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
    bool opening_ = false;                 // the worker is opening the device
    std::thread opener_;
    std::atomic<bool> opened_{false};
    std::string openResult_;               // written by the worker before opened_
    std::vector<Pending> pending_;         // effects asked for while opening
    bool effectsPaused_ = false;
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
};

}  // namespace

std::shared_ptr<engine::Audio> makeMixerAudio(AudioOptions options) {
    return std::make_shared<MixerAudio>(std::move(options));
}

void pollAudio(engine::Audio& audio) {
    if (auto* m = dynamic_cast<MixerAudio*>(&audio)) m->poll();
}

int effectsPlaying(engine::Audio& audio) {
    auto* m = dynamic_cast<MixerAudio*>(&audio);
    return m ? m->effectsPlaying() : 0;
}

}  // namespace sdl
