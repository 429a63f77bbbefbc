// The platform log and the non-fatal assertion hook. Lines go to the installed sink (standard
// error in the desktop host, the recorder in tests and traces). Each line is made printable
// and cut at kLogLineBytes (printable.h) before any sink sees it.
#pragma once
#include <functional>
#include <string>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);                 // null restores standard error
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// Receives a failed condition's message; never stops the program.
using AssertHook = std::function<void(const std::string& message)>;
void setAssertHook(AssertHook hook);
// Hands the message to the hook and, when the condition is false, logs an error line naming
// the source file, the function and the line.
void softAssert(bool condition, const std::string& message, const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_SOFT_ASSERT(cond, msg) ::engine::softAssert((cond), (msg), __FILE__, __func__, __LINE__)
