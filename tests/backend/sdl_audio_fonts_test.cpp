// SDL_mixer audio without a device or with broken files, and fontconfig font lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <SDL.h>

#include "engine/log.h"
#include "sdl_backend.h"

namespace {

// A folder of this test's own: CTest runs the cases of this file as parallel processes, and a
// shared folder let one case read a tone another was still writing.
std::string freshDir() {
    std::string tmpl = ::testing::TempDir() + "lh_sdl_audio_XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl : ::testing::TempDir();
}

// Collects the log lines written while it lives. The sink holds this object's address, so the
// destructor must unhook it. The tests declare it before the mixer, which is therefore destroyed
// first and can still log on its way out.
struct Logs {
    Logs() { engine::setLogSink([this](const std::string& l) { lines.push_back(l); }); }
    ~Logs() { engine::setLogSink(nullptr); }
    // Counts matching lines, not matches: a line that holds the text twice adds one.
    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

TEST(SdlAudio, NoDeviceRunsSilentWithOneLineAndKeepsState) {
    // SDL knows no driver of this name, so opening audio fails on every machine, with or without a
    // sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Logs logs;
    auto audio = sdl::makeMixerAudio({"", false});
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(logs.lines.size(), 1u);
    // rfind from position 0 is a prefix test. The reason after the bracket comes from outside the
    // test and is left unchecked.
    EXPECT_EQ(logs.lines[0].rfind("audio: no device, running silent (", 0), 0u) << logs.lines[0];

    audio->playMusic("theme.ogg", true);
    // With no device nothing is heard, so the answer has to follow what the game asked for: play,
    // pause and resume.
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    // Volumes are clamped to 0..1: 1.5 reads back as 1 and, below, -2 as 0.
    audio->setMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 1.0f);
    audio->setEffectsVolume(-2);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.0f);
    EXPECT_NE(audio->playEffect("pop.ogg"), 0u);
    audio->playEffect("pop.ogg");
    // Silent, yet the missing files are named, once each.
    EXPECT_EQ(logs.count("theme.ogg"), 1);
    EXPECT_EQ(logs.count("pop.ogg"), 1);
    // One line for the device and one for each of the two files, although pop.ogg was asked for
    // twice.
    EXPECT_EQ(logs.lines.size(), 3u);
}

TEST(SdlAudio, MissingOrTruncatedFilesAreNamedOnceAndPlayNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = freshDir();
    // The start of an Ogg page and nothing after it.
    std::ofstream(dir + "/cut.ogg", std::ios::binary) << "OggS\0\x02";
    Logs logs;
    {
        auto audio = sdl::makeMixerAudio({dir, false});
        ASSERT_EQ(logs.count("no device"), 0) << "the dummy driver should open";
        for (int i = 0; i < 2; ++i) {
            audio->playMusic("missing.ogg", true);
            EXPECT_FALSE(audio->isMusicPlaying());
            audio->playEffect("cut.ogg");
            audio->playMusic("cut.ogg", false);
            EXPECT_FALSE(audio->isMusicPlaying());
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(logs.count("missing.ogg"), 1);
    EXPECT_EQ(logs.count("cut.ogg"), 1);
}

// A mono 8-bit WAV of a square wave, `seconds` long.
void writeTone(const std::string& path, double seconds) {
    // One byte per sample, so n is also the data size: 0.05 seconds gives 1102 samples, the half
    // being cut off.
    const uint32_t rate = 22050, n = uint32_t(rate * seconds);
    // Both helpers write the integer as it lies in memory, which matches WAV's little-endian
    // fields only on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o << "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    u32(o, 36 + n);
    o << "WAVEfmt ";
    // Chunk size 16, PCM, one channel, sample rate, bytes per second (equal to the rate at one
    // byte per sample), bytes per frame, bits per sample.
    u32(o, 16); u16(o, 1); u16(o, 1); u32(o, rate); u32(o, rate); u16(o, 1); u16(o, 8);
    o << "data";
    u32(o, n);
    // 8-bit WAV samples are unsigned around 128, so 200 and 56 swing 72 either way. The level
    // flips every 50 samples, which makes a tone of about 220 Hz.
    for (uint32_t i = 0; i < n; ++i) o.put(char((i / 50) % 2 ? 200 : 56));
}

TEST(SdlAudio, RealFilesPlayPauseResumeAndEndByThemselves) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = freshDir();
    writeTone(dir + "/long.wav", 2.0);
    writeTone(dir + "/blip.wav", 0.05);
    Logs logs;
    auto audio = sdl::makeMixerAudio({dir, false});
    unsetenv("SDL_AUDIODRIVER");
    audio->playMusic("long.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_NE(audio->playEffect("blip.wav"), 0u);

    audio->playMusic("blip.wav", false);
    for (int i = 0; i < 100 && audio->isMusicPlaying(); ++i) SDL_Delay(20);
    EXPECT_FALSE(audio->isMusicPlaying()) << "a tune played once ends";
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// Opened on a worker: what the game asks for before the device is there is kept and happens
// once it is (music from its start, effects late), except what was stopped meanwhile.
TEST(SdlAudio, ADeviceOpenedInTheBackgroundPlaysWhatWasAskedForBefore) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = freshDir();
    writeTone(dir + "/long.wav", 2.0);
    Logs logs;
    sdl::AudioOptions options{dir, false};
    options.openInBackground = true;
    auto audio = sdl::makeMixerAudio(options);
    audio->playMusic("long.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->playEffect("long.wav", true);
    unsigned stopped = audio->playEffect("long.wav");
    audio->stopEffect(stopped);
    audio->setEffectsVolume(0.5f);
    // The worker is done within a second on any machine; each call takes the device over.
    for (int i = 0; i < 100 && sdl::effectsPlaying(*audio) == 0; ++i) SDL_Delay(10);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(sdl::effectsPlaying(*audio), 1) << "the looping effect plays, the stopped one does not";
    EXPECT_TRUE(audio->isMusicPlaying()) << "the device plays the tune asked for before it opened";
    audio->stopMusic();
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.5f);
    audio->stopAllEffects();
    EXPECT_EQ(sdl::effectsPlaying(*audio), 0);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

TEST(SdlFonts, ArialFindsAMetricCompatibleFontAndRendersWhiteText) {
    // Depends on the machine having Liberation Sans, which has the same character widths as Arial.
    EXPECT_NE(sdl::findFontFile("Arial").find("LiberationSans"), std::string::npos) << sdl::findFontFile("Arial");
    auto fonts = sdl::makeTtfFonts();
    engine::Image img;
    ASSERT_TRUE(fonts->render("Hooves", "Arial", 24, img));
    EXPECT_GT(img.width, 40);
    EXPECT_GE(img.height, 24);
    EXPECT_LE(img.height, 40);
    int opaque = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i + 3] == 255) {
            // Only fully opaque pixels are checked for colour, and the minimum of 20 below keeps
            // an image without any from passing.
            ++opaque;
            EXPECT_EQ(img.rgba[i], 255);
        }
    EXPECT_GT(opaque, 20);
    engine::Image lines;
    ASSERT_TRUE(fonts->render("two\nlines", "Arial", 24, lines));
    // Two lines must be over one and a half times as tall as one, which shows that the newline
    // breaks the text: for a single line of 28 pixels, more than 42.
    EXPECT_GT(lines.height, img.height * 3 / 2);
    engine::Image empty;
    EXPECT_TRUE(fonts->render("", "Arial", 24, empty));
    EXPECT_GT(empty.height, 0);
}

}  // namespace
