// A shared string object; the screens build numbered file names with it ("view%d.png").
#pragma once
#include <string>

#include "engine/ref.h"

class TamString : public engine::RefCounted {
public:
    static engine::Ref<TamString> stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static engine::Ref<TamString> create(std::string text);
    const char* fetchstring() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

private:
    explicit TamString(std::string text) : text_(std::move(text)) {}
    std::string text_;
};
