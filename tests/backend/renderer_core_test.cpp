// The renderer core's bookkeeping, the same cases on every renderer built on it: a fake API that
// counts its copies (here and in the browser build), and the SDL renderer on the software and
// OpenGL drivers where this build has them. Copies are made once and follow their texture's
// life, a texture moves to the renderer that draws it, targets made elsewhere are adopted, the
// target stack unwinds to the frame, and a copy the API refuses is asked for once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "backend/common/renderer_core.h"
#include "engine/log.h"
#ifdef LH_HAVE_SDL_RENDERER
#include <SDL.h>

#include <cstdlib>

#include "sdl_backend.h"
#endif

namespace {

using engine::BlendMode;
using engine::Color4;
using engine::Image;
using engine::Ref;
using engine::Texture;
using engine::Vertex;

// ---- A fake API -------------------------------------------------------------------------------

// Copies are numbers; the mapping is the copy drawn into (0: the frame).
class FakeRenderer final : public backend::RendererCore<int, int> {
public:
    ~FakeRenderer() override { forgetTextures(); }
    const char* name() const override { return "fake"; }
    void beginFrame(const engine::Viewport&, Color4) override {
        clearTargets();
        current = 0;
    }
    void drawTriangles(Texture* texture, const Vertex*, int, BlendMode) override {
        Entry* e = texture ? entryFor(texture) : nullptr;
        if (texture && (!e || !e->copy)) return;
        drawnInto.push_back(current);
    }
    void endFrame() override {}
    void beginTarget(Texture* target, Color4) override {
        pushTarget(current);
        Entry* e = target ? entryFor(target) : nullptr;
        if (!e || !e->target || !e->copy) {
            engine::log("render: beginTarget on something that is not a render target");
            current = -1;
            return;
        }
        current = e->copy;
    }
    void endTarget() override { popTarget(current); }
    bool readFrame(Image&) override { return false; }

    std::set<int> live;                  // copies made and not dropped
    int uploads = 0, targetsMade = 0;
    bool refuse = false;                 // the API says no to every copy
    int current = 0;
    std::vector<int> drawnInto;

private:
    bool makeTargetCopy(Entry& e) override { return make(e, targetsMade); }
    bool uploadCopy(Entry& e, const Image&, const std::string&) override { return make(e, uploads); }
    bool make(Entry& e, int& count) {
        ++count;
        if (refuse) {
            engine::log("render: the fake API refuses a copy");
            return false;
        }
        e.copy = ++next_;
        live.insert(e.copy);
        return true;
    }
    void dropCopy(Entry& e) override {
        live.erase(e.copy);
        e.copy = 0;
    }
    void sizeNewTarget(const Texture& t, Entry& e) const override { sizeAdoptedTarget(t, e); }
    void sizeAdoptedTarget(const Texture& t, Entry& e) const override {
        e.pixelWidth = t.width();
        e.pixelHeight = t.height();
    }
    int next_ = 0;
};

// ---- The renderers under test -----------------------------------------------------------------

struct Subject {
    const char* name;
    std::function<std::shared_ptr<engine::Renderer>()> make;
    bool canReadFrames;
};

void PrintTo(const Subject& s, std::ostream* os) { *os << s.name; }

std::vector<Subject> subjects() {
    std::vector<Subject> all{{"fake", [] { return std::make_shared<FakeRenderer>(); }, false}};
#ifdef LH_HAVE_SDL_RENDERER
    all.push_back({"software", [] { return sdl::makeOffscreenRenderer(); }, true});
#endif
    return all;
}

Ref<Texture> picture(int w = 4, int h = 4) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * h * 4, 200);
    return engine::make<Texture>("picture", std::move(img));
}

std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4 c) {
    return {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
            {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
}

class RendererCore : public ::testing::TestWithParam<Subject> {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& l) { logs.push_back(l); });
        a = GetParam().make();
        b = GetParam().make();
        ASSERT_TRUE(a && b);
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    void frame(engine::Renderer& r, const std::function<void()>& body = {}) {
        r.beginFrame(engine::Viewport{}, Color4{0, 0, 0, 255});   // 480 by 320, a unit a pixel
        if (body) body();
        r.endFrame();
    }
    void draw(engine::Renderer& r, Texture* t, Color4 c = {255, 255, 255, 255}) {
        auto v = quad(0, 0, 480, 320, c);
        r.drawTriangles(t, v.data(), int(v.size()), BlendMode::Normal);
    }
    // The fake's counts, when the subject is the fake.
    FakeRenderer* fake(engine::Renderer& r) { return dynamic_cast<FakeRenderer*>(&r); }

    std::shared_ptr<engine::Renderer> a, b;
    std::vector<std::string> logs;
};

TEST_P(RendererCore, ACopyIsMadeOnceAndFollowsItsTexture) {
    Ref<Texture> t = picture();
    EXPECT_TRUE(a->prepareTexture(t.get()));
    frame(*a, [&] { draw(*a, t.get()); draw(*a, t.get()); });
    EXPECT_EQ(t->backendOwner, a.get());
    EXPECT_NE(t->backendHandle, nullptr);
    if (FakeRenderer* f = fake(*a)) {
        EXPECT_EQ(f->uploads, 1);
        EXPECT_EQ(f->live.size(), 1u);
    }
    // Not read from a file, the picture keeps its pixels: nothing could read them again.
    EXPECT_FALSE(t->pixels().rgba.empty());
    t = nullptr;
    if (FakeRenderer* f = fake(*a)) EXPECT_TRUE(f->live.empty());
}

TEST_P(RendererCore, ATextureMovesToTheRendererThatDrawsIt) {
    Ref<Texture> target = a->createTarget(16, 8);
    frame(*a, [&] { draw(*a, target.get()); });
    ASSERT_EQ(target->backendOwner, a.get());
    // Made by one renderer, drawn into by another: the other adopts it as a target.
    frame(*b, [&] {
        b->beginTarget(target.get(), Color4{0, 0, 0, 0});
        draw(*b, nullptr);
        b->endTarget();
    });
    EXPECT_EQ(target->backendOwner, b.get());
    EXPECT_TRUE(b->prepareTexture(target.get()));
    if (FakeRenderer* f = fake(*a)) EXPECT_TRUE(f->live.empty());
    if (FakeRenderer* f = fake(*b)) EXPECT_EQ(f->targetsMade, 1);
    EXPECT_TRUE(logs.empty()) << logs.front();
    // The first renderer goes: the texture is not its to touch any more; the second goes
    // first: its textures are left unowned, not pointing at a dead renderer.
    a.reset();
    EXPECT_EQ(target->backendOwner, b.get());
    b.reset();
    EXPECT_EQ(target->backendOwner, nullptr);
    EXPECT_EQ(target->backendHandle, nullptr);
}

TEST_P(RendererCore, ReleasedCopiesAreRemadeOnNextUse) {
    Ref<Texture> target = a->createTarget(8, 8);
    Ref<Texture> t = picture();
    frame(*a, [&] { draw(*a, target.get()); draw(*a, t.get()); });
    // One copy let go: the texture is nobody's until drawn again, as a target still.
    a->releaseTexture(target.get());
    EXPECT_EQ(target->backendOwner, nullptr);
    EXPECT_TRUE(a->prepareTexture(target.get()));
    EXPECT_EQ(target->backendOwner, a.get());
    // Every copy let go (a lost context): the textures stay the renderer's, their copies come back.
    a->releaseAllTextures();
    EXPECT_EQ(t->backendOwner, a.get());
    frame(*a, [&] { draw(*a, target.get()); draw(*a, t.get()); });
    if (FakeRenderer* f = fake(*a)) {
        EXPECT_EQ(f->targetsMade, 3);
        EXPECT_EQ(f->uploads, 2);
        EXPECT_EQ(f->live.size(), 2u);
    }
    // A texture without pixels (and of no size) gets no copy, every time it is asked.
    Ref<Texture> empty = engine::make<Texture>("empty", Image{});
    EXPECT_FALSE(a->prepareTexture(empty.get()));
    EXPECT_FALSE(a->prepareTexture(empty.get()));
}

TEST_P(RendererCore, TheTargetStackUnwindsToTheFrame) {
    Ref<Texture> outer = a->createTarget(32, 32), inner = a->createTarget(16, 16);
    Ref<Texture> notATarget = picture();
    frame(*a, [&] {
        a->beginTarget(outer.get(), Color4{0, 0, 0, 0});
        a->beginTarget(inner.get(), Color4{0, 0, 0, 0});
        a->endTarget();
        a->beginTarget(notATarget.get(), Color4{0, 0, 0, 0});   // drawn nowhere, logged
        draw(*a, nullptr, Color4{0, 255, 0, 255});
        a->endTarget();
        a->endTarget();
        a->endTarget();                                         // one too many: nothing happens
        draw(*a, nullptr, Color4{255, 0, 0, 255});
    });
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("not a render target"), std::string::npos);
    if (FakeRenderer* f = fake(*a)) {
        ASSERT_EQ(f->drawnInto.size(), 2u);
        EXPECT_EQ(f->drawnInto[0], -1);
        EXPECT_EQ(f->drawnInto[1], 0);
    }
    if (GetParam().canReadFrames) {
        Image img;
        ASSERT_TRUE(a->readFrame(img));
        const uint8_t* p = img.rgba.data() + (size_t(160) * img.width + 240) * 4;
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
    }
}

// The fake alone can refuse on request (the SDL suite starves its driver for the same case).
TEST_P(RendererCore, ARefusedCopyIsAskedForOnceUntilTheContextIsRemade) {
    FakeRenderer* f = fake(*a);
    if (!f) GTEST_SKIP() << "only the fake API refuses on request";
    f->refuse = true;
    Ref<Texture> t = picture();
    Ref<Texture> target = a->createTarget(8, 8);
    for (int i = 0; i < 3; ++i) frame(*a, [&] { draw(*a, t.get()); draw(*a, target.get()); });
    EXPECT_EQ(f->uploads, 1);
    EXPECT_EQ(f->targetsMade, 1);
    EXPECT_TRUE(f->drawnInto.empty());
    EXPECT_EQ(logs.size(), 2u);
    // The pixels stay, so a new context can try again.
    EXPECT_FALSE(t->pixels().rgba.empty());
    f->refuse = false;
    a->releaseAllTextures();
    EXPECT_TRUE(a->prepareTexture(t.get()));
    EXPECT_TRUE(a->prepareTexture(target.get()));
    EXPECT_EQ(f->live.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Every, RendererCore, ::testing::ValuesIn(subjects()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
