// Text labels, rasterised by the backend's font service; the family is looked up through
// fontconfig, so "Arial" finds a metric-compatible font.
#pragma once
#include <string>

#include "sprite.h"

namespace engine {

class Fonts;

class Label : public Sprite {
public:
    static Ref<Label> create(Fonts& fonts, const std::string& text, const std::string& fontFamily, float size);
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const char* typeName() const override { return "Label"; }

private:
    void rebuild();
    Fonts* fonts_ = nullptr;
    std::string text_, family_;
    float size_ = 12;
};

}  // namespace engine
