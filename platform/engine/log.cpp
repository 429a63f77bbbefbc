// The platform log: one sink for every line, standard error by default; the soft assertion.
#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "printable.h"

namespace engine {
namespace {
LogSink& sink() { static LogSink s; return s; }
AssertHook& assertHook() { static AssertHook h; return h; }
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

// Every line from every source passes here: whatever it quotes (file names, script words, a
// server's answer) reaches the terminal and the trace as text, one line, of bounded length.
void logLine(const std::string& raw) {
    const std::string line = cut(raw, kLogLineBytes);
    if (sink()) sink()(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) { va_end(copy); return; }
    if (size_t(n) < sizeof small) {
        va_end(copy);
        logLine(small);
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    logLine(big.data());
}

void setAssertHook(AssertHook hook) { assertHook() = std::move(hook); }

void softAssert(bool condition, const std::string& message, const char* file, const char* function, int line) {
    if (assertHook()) assertHook()(message);
    if (!condition)
        log("assert: %s (%s, %s, line %d)", message.c_str(), file ? file : "?", function ? function : "?", line);
}

}  // namespace engine
