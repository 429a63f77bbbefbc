// Image items: normal, selected and disabled pictures and the selector they fire.
#include "kit/TamButtonImage.h"

#include "kit/TamImage.h"

using engine::Ref;

// Builds menu items out of pictures and swaps those pictures later. The shorter factories forward
// to the five-argument one, which creates a sprite per picture, sizes the item and connects the
// selector. An empty file name or an empty selector stands for whatever the caller left out.
Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             const std::string& disabled, engine::Node* target,
                                             TamSelector selector) {
    (void)target;  // the selector is bound to its target already
    Ref<TamButtonImage> item(new TamButtonImage());
    Ref<TamImage> normalImage = TamImage::imageAdd(normal);
    item->setNormalImage(normalImage);
    if (!selected.empty()) item->setSelectedImage(TamImage::imageAdd(selected));
    if (!disabled.empty()) item->setDisabledImage(TamImage::imageAdd(disabled));
    // The normal picture alone sets the item's size. The dereference holds even when the file
    // fails to load, because TamImage::imageAdd still returns a sprite then.
    item->setContentSize(normalImage->contentSize());
    // An empty selector installs no callback, so the lambda never has to test for one.
    if (selector) {
        item->setCallback([selector = std::move(selector)](engine::Node* sender) { selector(sender); });
    }
    return item;
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             engine::Node* target, TamSelector selector) {
    return imageAdd(normal, selected, "", target, std::move(selector));
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected) {
    return imageAdd(normal, selected, "", nullptr, TamSelector());
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             const std::string& disabled) {
    return imageAdd(normal, selected, disabled, nullptr, TamSelector());
}

void TamButtonImage::changeNormalImage(const std::string& file) { setNormalImage(TamImage::imageAdd(file)); }
void TamButtonImage::changeSelectedImage(const std::string& file) { setSelectedImage(TamImage::imageAdd(file)); }
