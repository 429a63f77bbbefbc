// What the mixer really plays, through SDL's disk driver (the output samples land in a file):
// the host's master level scales it under the game's own volumes, the host's channel is not the
// game's to pause, and a mixer that started without a device opens one that appears later.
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

// A second of a sine at half of full scale, 16-bit mono WAV.
void writeTone(const fs::path& file) {
    const int rate = 44100, n = rate;
    std::vector<int16_t> s(n);
    for (int i = 0; i < n; ++i) s[size_t(i)] = int16_t(16383 * std::sin(2 * M_PI * 440 * i / rate));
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

// The loudest sample in what the disk driver wrote (16-bit, as the mixer opens the device).
int peakIn(const fs::path& out) {
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_GT(bytes.size(), 4096u) << out << ": the device played nothing";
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
        sdl::playHostSound(a, "tone.wav");
        a.pauseAllEffects();
    });
    EXPECT_NEAR(double(host) / full, 1.0, 0.03);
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
