// Reading files the game did not write: every asset, script and setting must be a regular file
// (not a FIFO that blocks the reader for good, not a device that never ends) of bounded size,
// checked before anything reads it.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Size budgets, in bytes, of what the game reads (the reasons are in docs/reliability.md).
constexpr size_t kMaxPictureFileBytes = 64u << 20;
constexpr size_t kMaxSoundFileBytes = 16u << 20;
constexpr size_t kMaxMusicFileBytes = 32u << 20;
constexpr size_t kMaxFontFileBytes = 32u << 20;

// Empty when `path` names a regular file (links followed) of at most `maxBytes`; otherwise why
// not, in a few words ("not a regular file", "12345678 bytes, over the 1048576 allowed", ...).
std::string checkReadableFile(const std::string& path, size_t maxBytes);
// The whole file, after the same check; `why` says what stopped it.
bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

}  // namespace engine
