// Text labels: the backend's font service draws the string into pixels, shown as a sprite.
#include "label.h"

#include <cmath>

#include "services.h"
#include "log.h"

namespace engine {

// Draws a string into pixels through the font service and shows them as a sprite's texture.
// `create` stores service, family and size before `setString`, since `rebuild` reads all three;
// empty text or a failed render leaves no texture and a zero rectangle.
Ref<Label> Label::create(Fonts& fonts, const std::string& text, const std::string& fontFamily, float size) {
    Ref<Label> l(new Label());
    l->fonts_ = &fonts;
    l->family_ = fontFamily;
    l->size_ = (size > 0 && std::isfinite(size)) ? size : 12;
    l->setString(text);
    return l;
}

void Label::setString(const std::string& text) {
    // Unchanged text is skipped only while its texture exists, so a failed render is tried again.
    if (text == text_ && (texture_ || text.empty())) return;
    text_ = text;
    rebuild();
}

void Label::rebuild() {
    Image img;
    if (text_.empty() || !fonts_) {
        texture_ = nullptr;
        setTextureRect(Rect(0, 0, 0, 0));
        return;
    }
    if (!fonts_->render(text_, family_, size_, img) || img.width < 0 || img.height < 0) {
        log("label: cannot render '%s' in '%s'", text_.c_str(), family_.c_str());
        texture_ = nullptr;
        setTextureRect(Rect(0, 0, 0, 0));
        return;
    }
    float w = float(img.width), h = float(img.height);
    texture_ = make<Texture>("label:" + text_, std::move(img));
    setTextureRect(Rect(0, 0, w, h));
}

}  // namespace engine
