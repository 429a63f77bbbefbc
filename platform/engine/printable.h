// Text that reaches a terminal, a log file or a JSON reader: every byte that could drive a
// terminal (C0 controls, DEL, C1 controls, raw or as UTF-8) and every byte that is no UTF-8 is
// written as \xNN, and a quoted value is cut short with its full length noted. The log layer,
// the trace writer and every message that echoes a file, a flag or a script word use these.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Longest value quoted whole in a message; longer ones are cut here.
constexpr size_t kQuoteBytes = 200;
// Longest log line; a longer one is cut with its length noted.
constexpr size_t kLogLineBytes = 1000;

// Length of the well-formed UTF-8 sequence at the start of `s` (no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when the bytes are none.
size_t utf8Length(std::string_view s);
// True for a sequence from utf8Length that is a C0, DEL or C1 control.
bool isControl(std::string_view sequence);

// Controls and bytes that are no UTF-8 as \xNN; newline and tab kept when `keepLines`.
std::string printable(std::string_view s, bool keepLines = false);
// `s` made printable and cut after `limit` bytes of text, then "... (N bytes)".
std::string cut(std::string_view s, size_t limit);
// The value in double quotes, printable and cut at kQuoteBytes: for messages that echo input.
std::string quoted(std::string_view s);

}  // namespace engine
