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
#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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

// A tune decoded block by block into the device's format (Ogg Vorbis through libvorbisfile,
// WAV through SDL), for the mixer's music hook: SDL_mixer's own music steps its volume once a
// mix period, so a stop or a pause would click. Runs on the audio thread once opened.
class MusicStream {
public:
    ~MusicStream() {
        if (convert_) SDL_FreeAudioStream(convert_);
        if (ogg_) ov_clear(&vf_);
        if (wav_) SDL_FreeWAV(wav_);
    }

    // Empty when the tune can be played, else why not in a few words.
    std::string open(std::string bytes, bool loop, int rate, int channels) {
        bytes_ = std::move(bytes);
        loop_ = loop;
        rate_ = rate;
        channels_ = channels;
        if (bytes_.compare(0, 4, "OggS") == 0) {
            ov_callbacks io{read, seek, nullptr, tell};
            if (ov_open_callbacks(this, &vf_, nullptr, 0, io) != 0) return "not a readable Ogg Vorbis stream";
            ogg_ = true;
            vorbis_info* info = ov_info(&vf_, -1);
            if (!info || !convertFrom(AUDIO_F32SYS, info->channels, int(info->rate))) return SDL_GetError();
            return {};
        }
        SDL_AudioSpec spec;
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes_.data(), int(bytes_.size())), 1, &spec, &wav_, &wavLength_))
            return std::string("not Ogg Vorbis or a readable WAV file (") + SDL_GetError() + ")";
        if (!convertFrom(spec.format, spec.channels, spec.freq)) return SDL_GetError();
        return {};
    }

    // Up to `frames` frames of interleaved floats; fewer only where a tune played once ends.
    int read(float* out, int frames) {
        const int want = frames * channels_ * int(sizeof(float));
        for (int blocks = 0; SDL_AudioStreamAvailable(convert_) < want && !ended_ && blocks < 256; ++blocks)
            if (!feed()) {
                SDL_AudioStreamFlush(convert_);
                ended_ = true;
            }
        const int got = SDL_AudioStreamGet(convert_, out, want);
        return got > 0 ? got / (channels_ * int(sizeof(float))) : 0;
    }

private:
    bool convertFrom(SDL_AudioFormat format, int channels, int rate) {
        if (convert_) SDL_FreeAudioStream(convert_);
        convert_ = SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_F32SYS, Uint8(channels_), rate_);
        sourceChannels_ = channels;
        sourceRate_ = rate;
        return convert_ != nullptr;
    }

    // The next block into the converter; false at the end of a tune played once.
    bool feed() {
        if (ogg_) {
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&vf_, &pcm, 1024, &link);
            if (n < 0) return true;                       // a hole in the stream: read on
            if (n == 0) return loop_ && !emptyPass() && ov_pcm_seek(&vf_, 0) == 0;
            vorbis_info* info = ov_info(&vf_, link);
            if (info && (info->channels != sourceChannels_ || int(info->rate) != sourceRate_) &&
                !convertFrom(AUDIO_F32SYS, info->channels, int(info->rate)))
                return false;
            block_.resize(size_t(n) * size_t(sourceChannels_));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < sourceChannels_; ++c) block_[size_t(i * sourceChannels_ + c)] = pcm[c][i];
            fedSinceStart_ = true;
            return SDL_AudioStreamPut(convert_, block_.data(), int(block_.size() * sizeof(float))) == 0;
        }
        const Uint32 n = std::min<Uint32>(4096, wavLength_ - wavAt_);
        if (n == 0) {
            if (!loop_ || emptyPass()) return false;
            wavAt_ = 0;
            return true;
        }
        const Uint8* from = wav_ + wavAt_;
        wavAt_ += n;
        fedSinceStart_ = true;
        return SDL_AudioStreamPut(convert_, from, int(n)) == 0;
    }

    // A loop that went round without a single frame (an empty file) would spin.
    bool emptyPass() {
        bool empty = !fedSinceStart_;
        fedSinceStart_ = false;
        return empty;
    }

    static size_t read(void* into, size_t size, size_t count, void* self) {
        auto* m = static_cast<MusicStream*>(self);
        size_t n = std::min(size * count, m->bytes_.size() - m->at_);
        std::memcpy(into, m->bytes_.data() + m->at_, n);
        m->at_ += n;
        return size ? n / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* m = static_cast<MusicStream*>(self);
        ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at_) : ogg_int64_t(m->bytes_.size());
        if (base + offset < 0 || base + offset > ogg_int64_t(m->bytes_.size())) return -1;
        m->at_ = size_t(base + offset);
        return 0;
    }
    static long tell(void* self) { return long(static_cast<MusicStream*>(self)->at_); }

    std::string bytes_;
    size_t at_ = 0;
    OggVorbis_File vf_{};
    bool ogg_ = false;
    Uint8* wav_ = nullptr;
    Uint32 wavLength_ = 0, wavAt_ = 0;
    SDL_AudioStream* convert_ = nullptr;
    std::vector<float> block_;
    bool loop_ = false, ended_ = false, fedSinceStart_ = false;
    int rate_ = 44100, channels_ = 2, sourceChannels_ = 0, sourceRate_ = 0;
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
        pauseFadedChannels();
        releaseLeavingTune();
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
        if (effectsPaused_) forGameChannels([this](int c) { fadeOut(c, false); });
    }

    int effectsPlaying() {
        poll();
        int n = 0;
        forGameChannels([&](int c) { n += Mix_Playing(c) != 0 && !fader(c).stopping; });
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
            Mix_HookMusic(nullptr, nullptr);
            tune_.reset();
            leaving_.reset();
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
        // The stream decodes from these bytes for as long as the tune plays.
        auto tune = std::make_unique<MusicStream>();
        std::string why = tune->open(std::move(bytes), loop, deviceRate_, deviceChannels_);
        if (!why.empty()) {
            complainOnce(file, why.c_str());
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mix_);
            std::swap(tune_, tune);   // none there: stopMusic() above moved it to leaving_
            tuneFader_ = Fader{};
            tuneFader_.level = tuneFader_.gain = musicVolume_ * master_;   // a tune starts from its silent start
            tuneEnded_ = false;
        }
        musicState_ = Playing;
    }

    void stopMusic() override {
        poll();
        if (device_) {
            // The tune fades out while the next may already start.
            std::unique_ptr<MusicStream> old;   // freed after the lock
            std::lock_guard<std::mutex> lock(mix_);
            old = std::move(leaving_);
            if (tune_) {
                leaving_ = std::move(tune_);
                leavingGain_ = tuneFader_.gain;
            }
        }
        musicState_ = Stopped;
    }

    void pauseMusic() override {
        poll();
        if (musicState_ != Playing) return;
        setTunePaused(true);
        musicState_ = Paused;
    }

    void resumeMusic() override {
        poll();
        if (musicState_ != Paused) return;
        setTunePaused(false);
        musicState_ = Playing;
    }

    bool isMusicPlaying() const override {
        const_cast<MixerAudio*>(this)->poll();
        if (musicState_ != Playing) return false;
        // A tune played once ends by itself.
        return !device_ || !tuneEnded_.load(std::memory_order_acquire);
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
        for (auto it = channels_.begin(); it != channels_.end();) {
            if (it->second == id) {
                fadeOut(it->first, true);
                it = channels_.erase(it);
            } else {
                ++it;
            }
        }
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
        forGameChannels([this](int c) { fadeOut(c, true); });
        channels_.clear();
    }
    void pauseAllEffects() override {
        poll();
        effectsPaused_ = true;
        forGameChannels([this](int c) { fadeOut(c, false); });
    }
    void resumeAllEffects() override {
        poll();
        effectsPaused_ = false;
        if (!device_) return;
        forGameChannels([this](int c) {
            {
                std::lock_guard<std::mutex> lock(mix_);
                Fader& f = faders_[size_t(c)];
                if (f.stopping) return;
                f.pausing = false;
            }
            if (Mix_Paused(c)) Mix_Resume(c);
        });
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

    // ---- Fades ---------------------------------------------------------------------------
    // A game channel's gain, moved a little every sample towards its level (the effects
    // volume under the master), or towards silence while it stops or pauses: a sound cut
    // mid-wave, or a volume stepped, clicks. Touched under mix_ only, and no mixer call is
    // made under it: the mixer's thread holds its own lock when it takes mix_.
    struct Fader {
        float gain = 1, level = 1;
        bool stopping = false, pausing = false;
    };
    static constexpr int kFadeMs = 8;
    // A stopped channel is halted once its fade has surely been played: a mix period or two on.
    static constexpr int kHaltAfterMs = 80;

    Fader fader(int channel) {
        std::lock_guard<std::mutex> lock(mix_);
        return faders_[size_t(channel)];
    }

    static void fade(int channel, void* stream, int bytes, void* self) {
        auto* m = static_cast<MixerAudio*>(self);
        std::lock_guard<std::mutex> lock(m->mix_);
        Fader& f = m->faders_[size_t(channel)];
        const float target = f.stopping || f.pausing ? 0.0f : f.level;
        if (f.gain == 1 && target == 1) return;
        auto* s = static_cast<int16_t*>(stream);
        const int width = std::max(1, m->deviceChannels_), frames = bytes / int(sizeof(int16_t)) / width;
        const float step = 1000.0f / (kFadeMs * float(m->deviceRate_));
        for (int i = 0; i < frames; ++i) {
            if (f.gain < target) f.gain = std::min(target, f.gain + step);
            else if (f.gain > target) f.gain = std::max(target, f.gain - step);
            for (int c = 0; c < width; ++c) {
                int16_t& v = s[i * width + c];
                v = int16_t(std::lround(v * f.gain));
            }
        }
    }

    void fadeOut(int channel, bool stop) {
        if (!device_) return;
        if (stop && Mix_Paused(channel)) {
            Mix_HaltChannel(channel);            // silent already
            return;
        }
        if (!Mix_Playing(channel)) return;
        {
            std::lock_guard<std::mutex> lock(mix_);
            Fader& f = faders_[size_t(channel)];
            if (f.stopping) return;
            (stop ? f.stopping : f.pausing) = true;
        }
        if (stop) Mix_ExpireChannel(channel, kHaltAfterMs);
    }

    // A pause takes hold once its fade has reached silence.
    void pauseFadedChannels() {
        if (!device_) return;
        forGameChannels([this](int c) {
            const Fader f = fader(c);
            if (f.pausing && !f.stopping && f.gain == 0 && !Mix_Paused(c)) Mix_Pause(c);
        });
    }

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
        Uint16 format = 0;
        Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_);
        if (deviceRate_ <= 0) deviceRate_ = 44100;
        Mix_HookMusic(mixTunes, this);
    }

    bool openDevice(std::string& reason) {
        if (!openMixer(subsystem_, reason)) return false;
        deviceOpened();
        return true;
    }

    void startEffect(const std::string& file, bool loop, unsigned id) {
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk) return;
        // A free channel, its fader set and registered before the sound starts on it, so its
        // first period already plays at the effects volume.
        int channel = kHostChannel + 1;
        while (channel < kChannels && Mix_Playing(channel)) ++channel;
        // Every channel busy: the effect is dropped, as a phone would.
        if (channel == kChannels) return;
        {
            std::lock_guard<std::mutex> lock(mix_);
            Fader& f = faders_[size_t(channel)];
            f = Fader{};
            f.level = f.gain = effectsVolume_ * master_;
        }
        Mix_Volume(channel, MIX_MAX_VOLUME);
        Mix_UnregisterEffect(channel, fade);                // a start that failed may have left one
        Mix_RegisterEffect(channel, fade, nullptr, this);   // the mixer drops it when the channel ends
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return;
        channels_[channel] = id;
    }

    template <typename F> void forGameChannels(F f) {
        if (!device_) return;
        for (int c = kHostChannel + 1; c < kChannels; ++c) f(c);
    }

    static int toMixer(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }
    void applyMusicVolume() {
        if (!device_) return;
        std::lock_guard<std::mutex> lock(mix_);
        tuneFader_.level = musicVolume_ * master_;
    }

    void setTunePaused(bool paused) {
        if (!device_) return;
        std::lock_guard<std::mutex> lock(mix_);
        tuneFader_.pausing = paused;
    }

    // The mixer's music: the tune at its fader's gain, and the one just stopped fading out. A
    // paused tune, once silent, is not read on, so it resumes where it was.
    static void mixTunes(void* self, Uint8* stream, int bytes) {
        auto* m = static_cast<MixerAudio*>(self);
        std::lock_guard<std::mutex> lock(m->mix_);
        const int width = std::max(1, m->deviceChannels_), frames = bytes / int(sizeof(int16_t)) / width;
        const size_t n = size_t(frames) * size_t(width);
        if (m->mixed_.size() < n) m->mixed_.resize(n);
        if (m->block_.size() < n) m->block_.resize(n);
        std::fill(m->mixed_.begin(), m->mixed_.begin() + long(n), 0.0f);
        const float step = 1000.0f / (kFadeMs * float(m->deviceRate_));
        auto add = [&](MusicStream& tune, float& gain, float target, bool& ended) {
            const int got = tune.read(m->block_.data(), frames);
            if (got < frames) ended = true;
            for (int i = 0; i < got; ++i) {
                if (gain < target) gain = std::min(target, gain + step);
                else if (gain > target) gain = std::max(target, gain - step);
                for (int c = 0; c < width; ++c) m->mixed_[size_t(i * width + c)] += m->block_[size_t(i * width + c)] * gain;
            }
        };
        if (m->leaving_) {
            bool ended = false;
            add(*m->leaving_, m->leavingGain_, 0.0f, ended);
        }
        Fader& f = m->tuneFader_;
        if (m->tune_ && !(f.pausing && f.gain == 0)) {
            bool ended = false;
            add(*m->tune_, f.gain, f.pausing ? 0.0f : f.level, ended);
            if (ended) m->tuneEnded_.store(true, std::memory_order_release);
        }
        auto* out = reinterpret_cast<int16_t*>(stream);
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(std::clamp(m->mixed_[i], -1.0f, 1.0f) * 32767.0f));
    }

    // A stopped tune is let go once it has faded out (on this thread: its decoder is freed here).
    void releaseLeavingTune() {
        if (!device_) return;
        std::unique_ptr<MusicStream> old;   // freed after the lock
        std::lock_guard<std::mutex> lock(mix_);
        if (leaving_ && leavingGain_ == 0) old = std::move(leaving_);
    }
    void applyEffectVolumes() {
        if (!device_) return;
        {
            std::lock_guard<std::mutex> lock(mix_);
            forGameChannels([this](int c) { faders_[size_t(c)].level = effectsVolume_ * master_; });
        }
        Mix_Volume(kHostChannel, toMixer(master_));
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
    std::string musicFile_;
    bool musicLoop_ = false;
    State musicState_ = Stopped;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, unsigned> channels_;
    std::set<std::string> complained_;
    std::set<std::string> checked_;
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
    std::mutex mix_;                           // the faders and the tunes, with the mixer's thread
    std::array<Fader, kChannels> faders_{};
    // The tune and the one fading out after a stop, and their gains (under the audio lock).
    std::unique_ptr<MusicStream> tune_, leaving_;
    Fader tuneFader_;
    float leavingGain_ = 0;
    std::atomic<bool> tuneEnded_{false};
    std::vector<float> mixed_, block_;         // the music hook's buffers
    int deviceRate_ = 44100, deviceChannels_ = 2;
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
