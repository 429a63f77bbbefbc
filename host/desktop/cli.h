// The desktop host's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    bool fullscreen = false;
    int width = 960, height = 640;
    bool mute = false;
    bool headless = false;
    double seconds = 0;            // 0: no limit
    std::string replay, trace, screenshot;
    std::string language;          // "" : from the environment
    std::optional<std::string> analyticsEndpoint;
    std::string assets;            // "" : the built asset folder
    std::optional<unsigned> monkey; // --monkey SEED: random input instead of a script (headless)
    bool toddler = false;          // --toddler: the monkey plays as a small child's hands
    std::optional<int> decodeThreads;   // workers decoding pictures; 0 on the frame loop; none: a default
    bool drawEveryFrame = false;   // headless: draw frames nobody reads too
    // The parents' settings for this run; they win over the settings file and are not saved.
    bool windowed = false, sizeGiven = false;
    std::optional<bool> lock;          // --lock, --no-lock
    bool hideCursor = false;
    std::optional<int> loudness;       // --loudness PERCENT
    std::optional<double> timeLimit;   // --time-limit MINUTES (0: none)
};

struct CliResult {
    Options options;
    bool exit = false;             // help, version or an error: stop with exitCode
    int exitCode = 0;
    std::string out, err;          // what to print on standard output and standard error
};

// args[0] is the program name.
CliResult parseCommandLine(const std::vector<std::string>& args);

}  // namespace desktop
