// The renderer core: the bookkeeping every GPU renderer does the same way, whatever its API. It
// owns the API's copy of each engine texture it has drawn (made on first use, dropped when the
// texture dies, remade after a lost context), knows which copies are render targets, and keeps
// the stack of targets being drawn into. A renderer derives from it and supplies only what talks
// to its API: making, filling and dropping one copy, and a target's pixel size.
//
// An engine texture only points at its entry (backendHandle) and names its owner (backendOwner);
// the entry lives in the core's map. A texture tells its owner when it dies, so every texture in
// the map is alive; one whose pointers do not match its entry (a new texture at an old address,
// or one another renderer drew) starts afresh.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/services.h"
#include "engine/texture.h"

namespace backend {

// One engine texture's copy on the API. Copy is the API's handle (a pointer, or a small struct
// of names), empty when value-initialised and false when tested as a bool while there is none.
template <class Copy>
struct TextureEntry {
    Copy copy{};
    bool target = false;
    int pixelWidth = 0, pixelHeight = 0;   // of the copy; for a target, the size it is made at
    bool failed = false;                   // the API refused at this size: not retried every frame
};

// Mapping: what a renderer needs to draw into one target (or the frame); the stack keeps the
// ones drawing went into before the current target.
template <class Copy, class Mapping>
class RendererCore : public engine::Renderer {
public:
    using Entry = TextureEntry<Copy>;

    engine::Ref<engine::Texture> createTarget(int width, int height) override {
        engine::Image img;
        img.width = width > 1 ? width : 1;
        img.height = height > 1 ? height : 1;
        auto t = engine::make<engine::Texture>("<render target>", std::move(img));
        auto e = std::make_unique<Entry>();
        e->target = true;
        sizeNewTarget(*t, *e);
        makeTarget(*e);
        adopt(*t, std::move(e));
        return t;
    }

    void releaseTexture(engine::Texture* texture) override {
        auto it = entries_.find(texture);
        if (it == entries_.end()) return;
        beforeCopiesChange();
        if (texture->backendHandle == it->second.get()) disown(*texture);
        dropCopy(*it->second);
        entries_.erase(it);
    }

    // The engine textures stay as they are; each one's copy is remade on next use.
    void releaseAllTextures() override {
        beforeCopiesChange();
        for (auto& [tex, e] : entries_) {
            dropCopy(*e);
            e->failed = false;
        }
        releaseOwnCopies();
    }

    bool prepareTexture(engine::Texture* texture) override {
        Entry* e = texture ? entryFor(texture) : nullptr;
        return e && e->copy;
    }

protected:
    //----------------------------------------------------------------------------------------------
    // [SECTION] What a renderer supplies
    //----------------------------------------------------------------------------------------------
    // Makes a target's copy at e.pixelWidth by e.pixelHeight; false (and one log line) when the
    // API refuses.
    virtual bool makeTargetCopy(Entry& e) = 0;
    // Makes a picture's copy from its pixels (checked: a whole straight-alpha RGBA image).
    virtual bool uploadCopy(Entry& e, const engine::Image& pixels, const std::string& name) = 0;
    virtual void dropCopy(Entry& e) = 0;                  // leaves e.copy empty
    // The pixel size of a target made here, and of one made elsewhere or lost with the context.
    virtual void sizeNewTarget(const engine::Texture& t, Entry& e) const = 0;
    virtual void sizeAdoptedTarget(const engine::Texture& t, Entry& e) const = 0;
    // Before a copy goes or every copy goes (a renderer that batches draws what it holds).
    virtual void beforeCopiesChange() {}
    // With releaseAllTextures: what the renderer keeps besides the textures' copies.
    virtual void releaseOwnCopies() {}

    //----------------------------------------------------------------------------------------------
    // [SECTION] What the core gives it
    //----------------------------------------------------------------------------------------------
    // The entry of a texture, its copy made (or remade) now if it has none.
    Entry* entryFor(engine::Texture* t) {
        auto it = entries_.find(t);
        Entry* e = it != entries_.end() && t->backendOwner == this && t->backendHandle == it->second.get()
                       ? it->second.get() : nullptr;
        if (!e) {
            if (t->backendOwner && t->backendOwner != this) t->backendOwner->releaseTexture(t);
            auto fresh = std::make_unique<Entry>();
            e = fresh.get();
            if (!t->reloadable() && t->pixels().rgba.empty() && t->width() > 0) {
                // A target made by someone else or lost with the context: an empty target.
                e->target = true;
                sizeAdoptedTarget(*t, *e);
            }
            adopt(*t, std::move(fresh));
        }
        if (!e->copy) {
            if (e->target) makeTarget(*e);
            else upload(*t, *e);
        }
        return e;
    }

    const Entry* findEntry(engine::Texture* t) const {
        auto it = entries_.find(t);
        return it == entries_.end() ? nullptr : it->second.get();
    }

    // Makes a target's copy unless the API refused it at this size before.
    void makeTarget(Entry& e) {
        if (!e.failed && !makeTargetCopy(e)) e.failed = true;
    }

    // Before the API goes: no texture may call back into this renderer, and every copy is
    // dropped while the API can still take it.
    void forgetTextures() {
        for (auto& [tex, e] : entries_) {
            disown(*tex);
            dropCopy(*e);
        }
        entries_.clear();
    }

    // The API's names died with its context: forget them without dropping them.
    void loseCopies() {
        for (auto& [tex, e] : entries_) e->copy = Copy{};
    }

    // The targets being drawn into; the frame's own passes start with none.
    void clearTargets() { targets_.clear(); }
    void pushTarget(const Mapping& drawingInto) { targets_.push_back(drawingInto); }
    // The mapping drawing went into before the current target; false when no target is open.
    bool popTarget(Mapping& into) {
        if (targets_.empty()) return false;
        into = targets_.back();
        targets_.pop_back();
        return true;
    }
    bool inTarget() const { return !targets_.empty(); }

private:
    void adopt(engine::Texture& t, std::unique_ptr<Entry> e) {
        t.backendHandle = e.get();
        t.backendOwner = this;
        entries_[&t] = std::move(e);
    }

    static void disown(engine::Texture& t) {
        t.backendHandle = nullptr;
        t.backendOwner = nullptr;
    }

    // The pixels may be let go afterwards: a picture read from a file is read again if the
    // context is lost. Waits for a decode still under way.
    void upload(engine::Texture& t, Entry& e) {
        if (e.failed) return;
        const engine::Image& img = t.requirePixels();
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < size_t(img.width) * img.height * 4) return;
        if (!uploadCopy(e, img, t.name())) {
            e.failed = true;
            return;
        }
        e.pixelWidth = img.width;
        e.pixelHeight = img.height;
        t.releasePixels();
    }

    std::unordered_map<engine::Texture*, std::unique_ptr<Entry>> entries_;
    std::vector<Mapping> targets_;
};

}  // namespace backend
