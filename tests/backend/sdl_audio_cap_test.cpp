// What the mixer really plays, through SDL's disk driver (the output samples land in a file):
// the host's master level scales it under the game's own volumes, the host's channel is not the
// game's to pause, a stop or a pause fades rather than cuts, and a mixer that started without a
// device opens one that appears later.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL.h>

#include "engine/log.h"
#include "sdl_backend.h"

namespace {

namespace fs = std::filesystem;

fs::path dir() {
    static fs::path d = [] {
        fs::path p = fs::path(::testing::TempDir()) / ("lh-audio-cap-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

// 16-bit mono WAV at 44100 Hz.
void writeWav(const fs::path& file, const std::vector<int16_t>& s) {
    const int rate = 44100, n = int(s.size());
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    o << "RIFF";
    u32(o, 36 + n * 2);
    o << "WAVEfmt ";
    u32(o, 16); u16(o, 1); u16(o, 1); u32(o, rate); u32(o, rate * 2); u16(o, 2); u16(o, 16);
    o << "data";
    u32(o, n * 2);
    o.write(reinterpret_cast<const char*>(s.data()), n * 2);
}

// A second of a sine at half of full scale.
void writeTone(const fs::path& file) {
    const int rate = 44100, n = rate;
    std::vector<int16_t> s(n);
    for (int i = 0; i < n; ++i) s[size_t(i)] = int16_t(16383 * std::sin(2 * M_PI * 440 * i / rate));
    writeWav(file, s);
}

// Two seconds of a held level, eased in over 20 ms: wherever it is cut, it steps by all of it
// (a tone could be cut near a zero crossing by chance).
void writeLevel(const fs::path& file, int level) {
    const int rate = 44100, n = 2 * rate, ease = rate / 50;
    std::vector<int16_t> s(static_cast<size_t>(n), static_cast<int16_t>(level));
    for (int i = 0; i < ease; ++i) s[size_t(i)] = int16_t(level * 0.5 * (1 - std::cos(M_PI * i / ease)));
    writeWav(file, s);
}

// What the disk driver wrote (16-bit stereo, as the mixer opens the device).
std::vector<int16_t> samplesIn(const fs::path& out) {
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(bytes.size(), 4096u) << out << ": the device played nothing";
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// The loudest sample in what the disk driver wrote.
int peakIn(const fs::path& out) {
    int peak = 0;
    for (int16_t v : samplesIn(out)) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// The peak of what the device was given while `play` ran.
template <typename F> int peakPlayed(const char* name, F play) {
    fs::path out = dir() / name;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        auto mixer = sdl::makeMixerAudio({dir().string(), false, {}});
        play(*mixer);
        SDL_Delay(200);
    }
    unsetenv("SDL_AUDIODRIVER");
    return peakIn(out);
}

TEST(SdlAudioCap, TheMasterLevelScalesWhatIsPlayedNotTheGamesVolumes) {
    writeTone(dir() / "tone.wav");
    int full = peakPlayed("full.raw", [](engine::Audio& a) { a.playEffect("tone.wav"); });
    ASSERT_GT(full, 10000);
    int half = peakPlayed("half.raw", [](engine::Audio& a) {
        sdl::setMasterVolume(a, 0.5f);
        a.setEffectsVolume(1);          // the game sets its own volume afterwards: the cap stays under it
        a.playEffect("tone.wav");
        EXPECT_FLOAT_EQ(a.effectsVolume(), 1.0f) << "the game reads back what it set";
    });
    EXPECT_NEAR(double(half) / full, 0.5, 0.03);
    int quarterOfHalf = peakPlayed("game.raw", [](engine::Audio& a) {
        sdl::setMasterVolume(a, 0.5f);
        a.setEffectsVolume(0.5f);
        a.playEffect("tone.wav");
    });
    EXPECT_NEAR(double(quarterOfHalf) / full, 0.25, 0.03);

    // The host's own sound plays on while the game's effects are paused and stopped.
    int host = peakPlayed("host.raw", [](engine::Audio& a) {
        a.playEffect("tone.wav");
        a.pauseAllEffects();
        a.stopAllEffects();
        SDL_Delay(60);                  // the game's effect fades out first
        sdl::playHostSound(a, "tone.wav");
        a.pauseAllEffects();
    });
    EXPECT_NEAR(double(host) / full, 1.0, 0.03);
}

// A loud held sound stopped, paused or silenced, as an effect and as the music: the largest
// step between two samples of the output stays that of an 8 ms fade (a cut steps by all of
// the level), and the output ends silent.
TEST(SdlAudioCap, AStopOrAPauseFadesInsteadOfCutting) {
    const int amplitude = 24000;
    writeLevel(dir() / "low.wav", amplitude);
    const double fadedStep = 2.0 * amplitude / (0.005 * 44100);   // a fade of 5 ms, with room
    struct Case {
        const char* name;
        bool music;
        void (*end)(engine::Audio&, unsigned);
        int effectsAfter;   // a paused or silenced effect is still there
    };
    const Case cases[] = {
        {"stop", false, [](engine::Audio& a, unsigned id) { a.stopEffect(id); }, 0},
        {"stop all", false, [](engine::Audio& a, unsigned) { a.stopAllEffects(); }, 0},
        {"pause", false, [](engine::Audio& a, unsigned) { a.pauseAllEffects(); }, 1},
        {"volume", false, [](engine::Audio& a, unsigned) { a.setEffectsVolume(0); }, 1},
        {"music stop", true, [](engine::Audio& a, unsigned) { a.stopMusic(); }, 0},
        {"music pause", true, [](engine::Audio& a, unsigned) { a.pauseMusic(); }, 0},
        {"music volume", true, [](engine::Audio& a, unsigned) { a.setMusicVolume(0); }, 0},
        {"music replaced", true, [](engine::Audio& a, unsigned) { a.playMusic("missing.wav", true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path out = dir() / (std::string("fade ") + c.name + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        {
            auto mixer = sdl::makeMixerAudio({dir().string(), false, {}});
            unsigned id = 0;
            if (c.music) mixer->playMusic("low.wav", true);
            else id = mixer->playEffect("low.wav", true);
            SDL_Delay(150);
            c.end(*mixer, id);
            for (int i = 0; i < 15; ++i) {   // the host polls every frame
                SDL_Delay(16);
                sdl::pollAudio(*mixer);
            }
            EXPECT_EQ(sdl::effectsPlaying(*mixer), c.effectsAfter);
        }
        unsetenv("SDL_AUDIODRIVER");
        std::vector<int16_t> s = samplesIn(out);
        ASSERT_GT(s.size(), 8820u);
        int step = 0, peak = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            step = std::max(step, std::abs(int(s[i]) - int(s[i - 2])));   // per stereo channel
            peak = std::max(peak, std::abs(int(s[i])));
        }
        EXPECT_GT(peak, amplitude * 0.9) << "the tone was played";
        EXPECT_LT(step, fadedStep) << "the end stepped by " << step;
        int tail = 0;
        for (size_t i = s.size() - 4410; i < s.size(); ++i) tail = std::max(tail, std::abs(int(s[i])));
        EXPECT_EQ(tail, 0) << "the output ends silent";
    }
}

TEST(SdlAudioCap, ADeviceThatAppearsLaterIsOpenedAndTheMusicGoesOn) {
    writeTone(dir() / "tone.wav");
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/no/such/folder/out.raw", 1);   // the device cannot open yet
    auto mixer = sdl::makeMixerAudio({dir().string(), false, {}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("audio: no device, running silent", 0), 0u) << lines[0];
    mixer->playMusic("tone.wav", true);
    EXPECT_FALSE(sdl::openAudioDeviceLater(*mixer)) << "still nothing to open";
    EXPECT_EQ(lines.size(), 2u) << "one line when it still cannot";

    fs::path out = dir() / "later.raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    EXPECT_TRUE(sdl::openAudioDeviceLater(*mixer));
    EXPECT_TRUE(mixer->isMusicPlaying());
    SDL_Delay(200);
    mixer.reset();
    unsetenv("SDL_AUDIODRIVER");
    engine::setLogSink(nullptr);
    EXPECT_GT(peakIn(out), 10000) << "the music the game had started is heard";
}

}  // namespace
