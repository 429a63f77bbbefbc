// Flags through CLI11. Every problem comes back as one message naming the flag or the value.
#include "cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "preferences.h"
#include "settings.h"

#ifndef LH_VERSION
// Lets the file build when the build defines no version; the value ends up in the --version text.
#define LH_VERSION "0"
#endif

namespace desktop {
namespace {

// Help for people, and so the man page help2man makes of it: "-h, --help", and what a value
// is rather than CLI11's type and checks ("--replay FILE", not "--replay TEXT:FILE").
class HelpFormatter : public CLI::Formatter {
public:
    // CLI11 joins an option's names with bare commas; each gets a space after it, so "-h,--help"
    // becomes "-h, --help".
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        std::string out;
        for (char c : CLI::Formatter::make_option_name(opt, positional)) out += c == ',' ? std::string(", ") : std::string(1, c);
        return out;
    }
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (opt->get_type_name().empty()) return "";   // a flag
        // Keyed by the name CLI11 reports for the option. A new option that takes a value needs a
        // row here, or its help shows the plain word VALUE.
        static const std::map<std::string, std::string> values = {
            {"--size", "WxH"}, {"--seconds", "SECONDS"}, {"--replay", "FILE"}, {"--trace", "FILE"},
            {"--screenshot", "FILE"}, {"--language", "CODE"}, {"--analytics-endpoint", "URL"}, {"--assets", "DIR"},
            {"--monkey", "SEED"}, {"--decode-threads", "N"}, {"--loudness", "PERCENT"}, {"--time-limit", "MINUTES"}};
        auto it = values.find(opt->get_name());
        return " " + (it != values.end() ? it->second : std::string("VALUE"));
    }
};

}  // namespace

// Options are declared first, bound either straight to the result or to locals. After parsing, the
// locals are copied only if their option was given, so that "not given" stays distinct from a
// default. Rules that span several options come last, since CLI11's checks here see one value at a
// time.
CliResult parseCommandLine(const std::vector<std::string>& args) {
    CliResult r;
    Options& o = r.options;
    CLI::App app{"Little Hooves: look after a baby pony and its family.", "little-hooves"};
    app.set_version_flag("--version", std::string("little-hooves ") + LH_VERSION);
    app.formatter(std::make_shared<HelpFormatter>());

    auto* full = app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles)");
    auto* win = app.add_flag("--windowed", o.windowed, "Start in a window (the default)");
    // CLI11 refuses the two together, so later code never has to choose between them.
    full->excludes(win);
    std::string size;
    app.add_option("--size", size, "Window or headless frame size in pixels, e.g. 1024x768")
        ->check([](const std::string& v) -> std::string {
            // These only receive the parsed sides so the text can be judged; the real width and
            // height are filled in after the parse.
            int w = 0, h = 0;
            if (hostcommon::parseWindowSize(v, w, h)) return "";
            return "--size needs WIDTHxHEIGHT in pixels (sides 320 to 8192, neither more than 4 times the other), "
                   "got \"" + v + "\"";
        });
    app.add_flag("--mute", o.mute, "No sound at all");
    app.add_flag("--draw-every-frame", o.drawEveryFrame,
                 "Headless: draw every frame, not only those a screenshot reads (same trace, slower)");
    app.add_flag("--headless", o.headless, "No window: fixed 1/60 s steps as fast as possible, software renderer");
    app.add_option("--seconds", o.seconds, "Stop after this many simulated seconds")
        ->check([](const std::string& v) -> std::string {
            double d = 0;
            std::istringstream in(v);
            char rest = 0;
            // Reading one more character catches trailing text: "10s" is refused, while "10 "
            // passes because the stream skips spaces. Writing !(d > 0) instead of d <= 0 refuses a
            // NaN as well.
            if (!(in >> d) || (in >> rest) || !(d > 0) || d > 1e7)
                return "--seconds needs a number of seconds above 0, got \"" + v + "\"";
            return "";
        });
    // A missing script is refused during the parse; its contents are read and checked later, by
    // main's loadReplay.
    app.add_option("--replay", o.replay, "Play a replay script")->check(CLI::ExistingFile);
    app.add_option("--trace", o.trace, "Write what the game does as JSON Lines to this file");
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_option("--language", o.language, "Device language code (en, ru, ja, ...); default from LANG")
        ->check([](const std::string& v) -> std::string {
            // The code is only tested here. The option keeps the text as typed, so "ru_RU" passes
            // unchanged and main's loadSettings reduces it to "ru".
            return hostcommon::languageCode(v).empty() ? "--language needs a language code such as en or ru, got \"" + v + "\"" : "";
        });
    std::string endpoint;
    auto* ep = app.add_option("--analytics-endpoint", endpoint, "Send the screen-view hits to this URL");
    app.add_option("--assets", o.assets,
                   "Asset folder (default: $LITTLE_HOOVES_ASSETS, then ../share/little-hooves/assets beside the "
                   "program, then the build tree's)");
    unsigned seed = 0;
    // The check refuses a negative seed, which the unsigned variable could not hold.
    auto* monkey = app.add_option("--monkey", seed, "Headless: the seeded monkey plays for --seconds and checks the game")
                       ->check(CLI::NonNegativeNumber);
    auto* toddler = app.add_flag("--toddler", o.toddler,
                                 "With --monkey: a small child's hands (long holds, palms, mashing) on the touch screen only");

    int decodeThreads = 0;
    auto* decoders = app.add_option("--decode-threads", decodeThreads,
                                    "Decode pictures on N worker threads, 0 on the frame loop (default: a few)")
                         ->check([](const std::string& v) -> std::string {
                             int n = -1;
                             std::istringstream in(v);
                             char rest = 0;
                             // "4.5" reads as 4 with "." left over, so it is refused rather than
                             // cut short.
                             if (!(in >> n) || (in >> rest) || n < 0 || n > 16)
                                 return "--decode-threads needs a whole number from 0 to 16, got \"" + v + "\"";
                             return "";
                         });
    // Neither value is read afterwards; the flags' counts decide the lock.
    bool lock = false, noLock = false;
    auto* lockFlag = app.add_flag("--lock", lock, "Child lock: full screen, quit keys and window close ignored, no cursor");
    auto* noLockFlag = app.add_flag("--no-lock", noLock, "No child lock for this run, whatever the settings say");
    lockFlag->excludes(noLockFlag);
    app.add_flag("--hide-cursor", o.hideCursor, "Hide the mouse cursor (touch screens)");
    // The 100 never reaches the options by itself: without --loudness the optional stays empty and
    // the stored setting stands.
    int loudness = 100;
    auto* loud = app.add_option("--loudness", loudness, "Cap on the game's loudness in percent (1 to 100)")
                     ->check(CLI::Range(1, 100));
    double limit = 0;
    auto* lim = app.add_option("--time-limit", limit, "Play-time limit in minutes of play (0: none)")
                    ->check(CLI::Range(0.0, 1440.0));

    app.footer(
        "Keys: F11 toggles full screen; Escape or Backspace is the back key; closing the window, Alt+F4\n"
        "or Ctrl+Q quits (not under --lock); Ctrl+Alt+P asks the parents' question.\n"
        "Settings: $XDG_CONFIG_HOME/little-hooves/settings.ini (else ~/.config/little-hooves/settings.ini).\n"
        "Exit status: 0 ran and quit, 1 bad flag or value, 2 no display, 3 monkey invariant broken,\n"
        "4 no usable asset folder, 5 a trace or screenshot could not be written,\n"
        "6 the window was destroyed by another program or the display connection was lost.");

    // The first argument is the program name, which CLI11 must not see as an argument. The test
    // for an empty list keeps the start from passing the end.
    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(rest.begin(), rest.end());   // CLI11 takes them last first
    try {
        // Help and version requests also arrive as a ParseError, so the handler serves them as
        // well as real mistakes.
        app.parse(rest);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        // Help and version are 0; every refusal is 1, whatever CLI11 numbers it.
        r.exitCode = app.exit(e, out, err) == 0 ? 0 : 1;
        r.out = out.str();
        r.err = err.str();
        r.exit = true;
        return r;
    }
    // With neither flag the optional stays empty, and main's readPreferences keeps the lock from
    // the settings.
    if (lockFlag->count()) o.lock = true;
    if (noLockFlag->count()) o.lock = false;
    if (loud->count()) o.loudness = loudness;
    // Zero is a real choice here: --time-limit 0 lifts a stored limit for this run, while leaving
    // the option out keeps it.
    if (lim->count()) o.timeLimit = limit;
    if (!size.empty()) {
        // Tells readPreferences not to replace this size with the window size saved from an
        // earlier run.
        o.sizeGiven = true;
        hostcommon::parseWindowSize(size, o.width, o.height);
    }
    if (ep->count()) o.analyticsEndpoint = endpoint;
    // An explicit 0 means no worker threads, whereas an empty optional lets makeServices pick the
    // default number.
    if (decoders->count()) o.decodeThreads = decodeThreads;
    if (toddler->count() && !monkey->count()) {
        r.err = "--toddler needs --monkey SEED\n";
        r.exitCode = 1;
        r.exit = true;
        return r;
    }
    if (monkey->count()) {
        // Held in an optional, so seed 0 still starts the monkey.
        o.monkey = seed;
        // Zero seconds can only mean the option was left out, because its check refuses 0.
        if (!o.headless || o.seconds == 0 || !o.replay.empty()) {
            r.err = "--monkey SEED needs --headless and --seconds N, and no --replay\n";
            r.exitCode = 1;
            r.exit = true;
            return r;
        }
    }
    // The headless loop ends by itself at the time limit or the end of a replay; with neither it
    // would run until a signal. A monkey run has already proved it has --seconds by this point.
    if (o.headless && o.seconds == 0 && o.replay.empty()) {
        r.err = "--headless needs --seconds N or --replay FILE to know when to stop\n";
        r.exitCode = 1;
        r.exit = true;
    }
    return r;
}

}  // namespace desktop
