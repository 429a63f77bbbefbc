// Image menu items through the kit. The callback calls the selector with the item as sender.
// The screens pass the same file as normal and selected image where a button has no pressed look;
// an empty file name means "no such image". Like every factory result, an item dies at the end of
// the statement unless something holds it: keep the Ref until btnAdd has put it into its menu.
#pragma once
#include <string>

#include "engine/menu.h"
#include "kit/TamNode.h"
#include "kit/TamTimer.h"

class TamButtonImage : public TamNodeOps<engine::MenuItemImage> {
public:
    // ---- Factories ------------------------------------------------------------------------
    // `target` is the object the selector was made on (TAM_SELECTOR binds it already).
    static engine::Ref<TamButtonImage> imageAdd(const std::string& normal, const std::string& selected,
                                                engine::Node* target, TamSelector selector);
    static engine::Ref<TamButtonImage> imageAdd(const std::string& normal, const std::string& selected);
    static engine::Ref<TamButtonImage> imageAdd(const std::string& normal, const std::string& selected,
                                                const std::string& disabled);
    static engine::Ref<TamButtonImage> imageAdd(const std::string& normal, const std::string& selected,
                                                const std::string& disabled, engine::Node* target,
                                                TamSelector selector);

    // ---- Operations -----------------------------------------------------------------------
    void changeNormalImage(const std::string& file);     // a new sprite of the file
    void changeSelectedImage(const std::string& file);
    void applyEnabled(bool enabled) { setEnabled(enabled); }

    const char* typeName() const override { return "TamButtonImage"; }

protected:
    TamButtonImage() = default;
};
