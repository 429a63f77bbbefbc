// Every screen on wide and tall windows (21:9, 32:9, 1:1, portrait, and the common and extreme
// safe shapes): a button wholly shown at the design aspect (3:2) stays wholly inside the game's
// rectangle, and one that hangs over an edge by design (the bath's shower) keeps at least half
// of what it shows at 3:2, so nothing a child must reach is cut off. The same holds for the
// thumbnails a strip shows at rest (those inside its visible rectangle).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "app/AppDelegate.h"
#include "rooms/Bath_View.h"
#include "rooms/Bed_View.h"
#include "rooms/Care_View.h"
#include "rooms/RoomFrame.h"
#include "kit/SlidingLayer.h"
#include "screen_helpers.h"

namespace {

struct Frame { const char* name; int w, h; };
const Frame kDesign{"3:2", 960, 640};
const Frame kFrames[] = {
    {"21:9", 2560, 1080}, {"32:9", 3840, 1080}, {"1:1", 1000, 1000}, {"portrait", 800, 1280},
    {"4:3", 1024, 768},   {"16:9", 1920, 1080}, {"the narrowest safe", 1450, 1000}, {"the widest safe", 1800, 1000},
};

// The part of the 480 by 320 window that shows: the game's rectangle mapped back.
engine::Rect shownWindow(engine::Director& d) {
    const engine::Viewport& v = d.viewport();
    const float left = (float(v.contentX) - v.offsetX) / v.scale;
    const float bottom = (float(v.frameHeight - v.contentY - v.contentHeight) - v.offsetY) / v.scale;
    return {left, bottom, float(v.contentWidth) / v.scale, float(v.contentHeight) / v.scale};
}

float shownShare(const engine::Rect& box, const engine::Rect& shown) {
    const float w = std::min(box.maxX(), shown.maxX()) - std::max(box.minX(), shown.minX());
    const float h = std::min(box.maxY(), shown.maxY()) - std::max(box.minY(), shown.minY());
    const float area = box.size.width * box.size.height;
    return w <= 0 || h <= 0 || area <= 0 ? 0 : w * h / area;
}

const SlidingLayer* stripOf(const engine::Node* n) {
    for (; n; n = n->parent())
        if (auto* strip = dynamic_cast<const SlidingLayer*>(n)) return strip;
    return nullptr;
}

// Every button showing on the screen that takes taps, and every thumbnail a strip shows at
// rest (along the strip, wholly inside its visible rectangle, and not under anything drawn
// above it; the others are scrolled to), window units.
std::vector<std::pair<std::string, engine::Rect>> buttons(rig::Game& g, int* emptyStrips = nullptr) {
    std::vector<std::pair<std::string, engine::Rect>> out;
    std::set<const SlidingLayer*> strips, showing;
    std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
        if (!n->isVisible()) return;
        auto* item = dynamic_cast<engine::MenuItemImage*>(n);
        auto* menu = item ? dynamic_cast<engine::Menu*>(item->parent()) : nullptr;
        if (item && menu && menu->isEnabled()) {
            const engine::Size c = item->contentSize();
            const engine::Rect box = item->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
            const SlidingLayer* strip = stripOf(item);
            if (strip) strips.insert(strip);
            if (!strip && item->isEnabled()) out.emplace_back(screens::normalImageOf(item), box);
            if (strip) {
                // Along the strip's axis only: thumbnails may be wider than the rectangle.
                const engine::Rect r = strip->visibleRect();
                const engine::Vec2 low = strip->parent()->toNode({box.minX(), box.minY()});
                const engine::Vec2 high = strip->parent()->toNode({box.maxX(), box.maxY()});
                const bool rests = strip->direction() == SlideDirectionVertical
                                       ? low.y >= r.minY() && high.y <= r.maxY()
                                       : low.x >= r.minX() && high.x <= r.maxX();
                if (rests && strip->showsAt({box.midX(), box.midY()})) {
                    out.emplace_back(screens::normalImageOf(item) + " in its strip", box);
                    showing.insert(strip);
                }
            }
        }
        for (auto& child : n->children()) visit(child.get());
    };
    if (g.scene()) visit(g.scene());
    if (emptyStrips) *emptyStrips = int(strips.size() - showing.size());
    return out;
}

// Checks the screen as it is now on every frame shape, then goes back to the design frame.
void expectEveryButtonShown(rig::Game& g, const std::string& screen) {
    SCOPED_TRACE(screen);
    int emptyStrips = 0;
    const auto list = buttons(g, &emptyStrips);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(emptyStrips, 0) << "a strip at rest shows none of its thumbnails";
    g.resizeFrame(kDesign.w, kDesign.h);
    const engine::Rect design = shownWindow(g.director());
    for (const Frame& f : kFrames) {
        g.resizeFrame(f.w, f.h);
        const engine::Rect shown = shownWindow(g.director());
        for (const auto& [name, box] : list) {
            const float before = shownShare(box, design), now = shownShare(box, shown);
            const float needed = before > 0.99f ? 0.99f : before / 2;
            EXPECT_GE(now, needed) << name << " at " << f.name << ": " << now << " of it shows, " << before
                                   << " at 3:2";
        }
    }
    g.resizeFrame(kDesign.w, kDesign.h);
}

void openPanel(rig::Game& g) {
    g.tap(100, 600);
    g.advance(0.7);
}

}  // namespace

TEST(SafeAspect, TheTitleAndRoomSelection) {
    rig::Game g;
    g.advance(2);
    expectEveryButtonShown(g, "title");
    g.openRoomSelection(2);
    g.advance(0.5);
    expectEveryButtonShown(g, "room selection");
}

TEST(SafeAspect, EveryRoomWithItsPanelOpen) {
    for (int page = 1; page <= 6; ++page) {
        rig::Game g;
        g.openRoom(page);
        g.advance(4);
        expectEveryButtonShown(g, "room " + std::to_string(page));
        openPanel(g);
        expectEveryButtonShown(g, "room " + std::to_string(page) + " with its panel");
    }
}

// Each of the bed room's four strips at rest after it opened (the food room's one strip is
// open at entry, above).
TEST(SafeAspect, EveryStripOfTheBedRoom) {
    rig::Game g;
    g.openRoom(1);
    g.advance(4);
    auto* bed = g.screenAs<Bed_View>();
    ASSERT_NE(bed, nullptr);
    const std::pair<const char*, void (Bed_View::*)(engine::Node*)> opens[] = {
        {"beds", &Bed_View::func_Bed_Action},
        {"cradle toys", &Bed_View::func_Cradle_Toy_Action},
        {"sheets", &Bed_View::func_BedSheet_Action},
        {"toys", &Bed_View::func_Toys_Action},
    };
    for (const auto& [name, open] : opens) {
        (bed->*open)(nullptr);
        g.advance(3);
        expectEveryButtonShown(g, std::string("the bed room's ") + name);
    }
}

// The care room's two strips at rest: the nappies once the powder is done, then the toys.
TEST(SafeAspect, BothStripsOfTheCareRoom) {
    rig::Game g;
    g.openRoom(3);
    g.advance(4);
    auto* care = g.screenAs<Care_View>();
    ASSERT_NE(care, nullptr);
    care->func_powder_Action_done();
    g.advance(3);
    expectEveryButtonShown(g, "the care room's nappies");
    care->func_toy_Action();
    g.advance(3);
    expectEveryButtonShown(g, "the care room's toys");
}

// The bath's shower comes down from the top edge when the game asks for it.
TEST(SafeAspect, TheBathWhenItAsksForTheShower) {
    rig::Game g;
    g.openRoom(2);
    g.advance(2);
    auto* bath = g.screenAs<Bath_View>();
    ASSERT_NE(bath, nullptr);
    bath->shampooDone = bath->spongeDone = bath->soapDone = 1;
    bath->func_All_Tool_GoAway();
    g.advance(2);
    expectEveryButtonShown(g, "bath asking for the shower");

    // On the widest safe frame a finger on the shower's shown part takes it.
    g.resizeFrame(1800, 1000);
    const engine::Rect shown = shownWindow(g.director());
    engine::Node* item = bath->shower().button->children().front().get();
    const engine::Size c = item->contentSize();
    const engine::Rect box = item->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
    const float top = std::min(box.maxY(), shown.maxY());
    ASSERT_GT(top, box.minY());
    const engine::Vec2 at = screens::toReference(g, {box.midX(), (box.minY() + top) / 2});
    g.down(at.x, at.y);
    g.frames();
    EXPECT_EQ(bath->shower().inHand, 1);
    g.up(at.x, at.y);
}
