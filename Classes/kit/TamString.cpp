// Shared strings, formatted with printf rules.
#include "kit/TamString.h"

#include <cstdarg>
#include <cstdio>

using engine::Ref;

// Builds shared strings, measuring printf output before writing it.
Ref<TamString> TamString::create(std::string text) { return Ref<TamString>(new TamString(std::move(text))); }

Ref<TamString> TamString::stringWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up its argument list, so it reads a copy and leaves args for the write. A
    // failed or empty result gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return create(std::move(text));
}
