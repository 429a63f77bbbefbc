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
    std::optional<int> decodeThreads;   // workers decoding pictures; 0 on the frame loop; none: a default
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
