// The kit's factories and forwarding operations over the engine: sprites, items, menus, layers,
// strings, arrays, actions, timers and scene changes.
#include <cstdarg>
#include <cstdio>

#include "TamActions.h"
#include "TamArray.h"
#include "TamButton.h"
#include "TamButtonImage.h"
#include "TamImage.h"
#include "TamLayer.h"
#include "TamNavigation.h"
#include "TamString.h"
#include "TamTimer.h"
#include "engine/director.h"
#include "engine/log.h"

using engine::Director;
using engine::Ref;

namespace {
// Gives a reference, so the director must exist before any factory that loads files or frames, or
// any scene change, is called.
Director& director() { return *Director::instance(); }
}  // namespace

// ---- TamImage ----------------------------------------------------------------------------------

Ref<TamImage> TamImage::imageAdd(const std::string& file) {
    // A file that fails to load still gives a sprite, only without texture or rectangle. The other
    // factories rely on this and use the result without a null test.
    Ref<TamImage> image(new TamImage());
    Ref<engine::Texture> texture = director().textures().load(file);
    image->setAnchorPoint({0.5f, 0.5f});
    if (texture) {
        image->setTexture(texture);
        // The rectangle is not taken from the texture by itself, as imageChange relies on, so a
        // new sprite has to be given the full image here.
        image->setTextureRect(engine::Rect(0, 0, float(texture->width()), float(texture->height())));
    }
    return image;
}

Ref<TamImage> TamImage::imageAdd(engine::Node* parent, const std::string& file) {
    Ref<TamImage> image = imageAdd(file);
    // Without a parent the returned Ref is the only holder, so the caller must keep it.
    if (parent) parent->addChild(image);
    return image;
}

Ref<TamImage> TamImage::imageAdd(engine::Node* parent, const std::string& file, float x, float y) {
    Ref<TamImage> image = imageAdd(file);
    image->setPosition(x, y);
    if (parent) parent->addChild(image);
    return image;
}

Ref<TamImage> TamImage::imageAddWithSpriteFrame(Ref<engine::SpriteFrame> frame) {
    // Unlike the file factories this one can return null, so its callers have to test the result.
    if (!frame || !frame->texture) return nullptr;
    Ref<TamImage> image(new TamImage());
    image->setAnchorPoint({0.5f, 0.5f});
    image->setFrame(frame);
    return image;
}

Ref<TamImage> TamImage::imageAddWithSpriteFrameName(const std::string& frameName) {
    Ref<engine::SpriteFrame> frame = director().spriteFrames().find(frameName);
    char message[256];
    // The text before the name takes 25 characters, so 230 of the name fit; a longer name is cut,
    // and the message is still terminated.
    std::snprintf(message, sizeof message, "Invalid spriteFrameName: %s", frameName.c_str());
    engine::softAssert(bool(frame), message, __FILE__, "imageAddWithSpriteFrameName", __LINE__);
    // A missing frame travels on as null and comes back as a null image, which is why the report
    // above need not return.
    return imageAddWithSpriteFrame(frame);
}

void TamImage::imageChange(const std::string& file) {
    // When the load fails the old texture stays, so the sprite keeps showing its former image.
    if (Ref<engine::Texture> texture = director().textures().load(file)) setTexture(texture);
}

// ---- TamButtonImage ----------------------------------------------------------------------------

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             const std::string& disabled, engine::Node* target,
                                             TamSelector selector) {
    (void)target;  // the selector is bound to its target already
    // The other three overloads end up here, so this is the one place where items are put
    // together.
    Ref<TamButtonImage> item(new TamButtonImage());
    // The normal image is made even for an empty name, because its size is needed below; only the
    // other two may be left out.
    Ref<TamImage> normalImage = TamImage::imageAdd(normal);
    item->setNormalImage(normalImage);
    if (!selected.empty()) item->setSelectedImage(TamImage::imageAdd(selected));
    if (!disabled.empty()) item->setDisabledImage(TamImage::imageAdd(disabled));
    // The item takes its size from the normal image alone, whatever the sizes of the selected and
    // disabled ones.
    item->setContentSize(normalImage->contentSize());
    // An empty selector sets no callback. Otherwise the selector moves into the callback and lives
    // as long as that does.
    if (selector) {
        item->setCallback([selector = std::move(selector)](engine::Node* sender) { selector(sender); });
    }
    return item;
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             engine::Node* target, TamSelector selector) {
    // The empty name means no disabled image.
    return imageAdd(normal, selected, "", target, std::move(selector));
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected) {
    // The default selector tests false, so the item gets no callback; the caller can still set one
    // later.
    return imageAdd(normal, selected, "", nullptr, TamSelector());
}

Ref<TamButtonImage> TamButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                             const std::string& disabled) {
    return imageAdd(normal, selected, disabled, nullptr, TamSelector());
}

// Unlike in the factory, an empty name is not filtered out in either function, and the item's
// content size is not set here.
void TamButtonImage::changeNormalImage(const std::string& file) { setNormalImage(TamImage::imageAdd(file)); }
void TamButtonImage::changeSelectedImage(const std::string& file) { setSelectedImage(TamImage::imageAdd(file)); }

// ---- TamButton ---------------------------------------------------------------------------------

Ref<TamButton> TamButton::create() { return Ref<TamButton>(new TamButton()); }

// Ends the single-item btnAdd overloads. A null item gives an empty menu that is still placed and
// added.
Ref<TamButton> TamButton::place(engine::MenuItem* item, engine::Node* parent, engine::Vec2 at, bool placed) {
    Ref<TamButton> menu = create();
    if (item) menu->addItem(item);
    // When no position was given the argument is just a filler; applying it would move the menu
    // from the engine's default place to (0, 0).
    if (placed) menu->setPosition(at);
    if (parent) parent->addChild(menu);
    return menu;
}

Ref<TamButton> TamButton::btnAddWithArray(TamArray* items) {
    Ref<TamButton> menu = create();
    if (items) {
        // Objects that are not menu items are skipped and the rest still added, whereas the action
        // lists below stop at the first foreign object.
        for (const auto& object : items->objects())
            if (auto* item = dynamic_cast<engine::MenuItem*>(object.get())) menu->addItem(item);
    }
    return menu;
}

// ---- TamLayer ----------------------------------------------------------------------------------

Ref<TamLayer> TamLayer::layerAdd(engine::Node* parent) {
    Ref<TamLayer> layer(new TamLayer());
    if (parent) parent->addChild(layer);
    return layer;
}

// The result is an engine colour layer, not a TamLayer, so a TamLayer pointer cannot hold it. This
// overload leaves the size to the engine.
Ref<engine::ColorLayer> TamLayer::layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(engine::Color4{r, g, b, a});
    if (parent) parent->addChild(layer);
    return layer;
}

Ref<engine::ColorLayer> TamLayer::layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                           float width, float height) {
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(engine::Color4{r, g, b, a}, width, height);
    if (parent) parent->addChild(layer);
    return layer;
}

// ---- TamString and TamArray --------------------------------------------------------------------

Ref<TamString> TamString::create(std::string text) { return Ref<TamString>(new TamString(std::move(text))); }

// Formats in two passes, the first to measure and the second to write, so the text has no length
// limit. The arguments must match the format, as with printf.
Ref<TamString> TamString::stringWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list is used up by one pass, so measuring works on a copy and leaves args fresh for the
    // writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The measured length leaves out the terminator: "%d/%d" with 3 and 12 gives 4. A negative
    // result, which reports a formatting error, yields an empty string.
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    // One more than the size is passed because vsnprintf also writes the terminator, which lands
    // on the string's own closing null.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return create(std::move(text));
}

Ref<TamArray> TamArray::create() { return Ref<TamArray>(new TamArray()); }

void TamArray::setObject(Ref<engine::RefCounted> object) {
    // Nulls are dropped without notice, so the array holds none and its readers need no test per
    // entry.
    if (object) objects_.push_back(std::move(object));
}

// The pointer stays the array's; a caller that needs the object longer than the array must hold
// its own Ref.
engine::RefCounted* TamArray::fetchObject(int index) const {
    if (index < 0 || index >= fetchObjectCount()) return nullptr;
    return objects_[size_t(index)].get();
}

// ---- Actions -----------------------------------------------------------------------------------

namespace tam_detail {
ActionList listFrom(std::initializer_list<Ref<FiniteAction>> actions) {
    ActionList out;
    for (const auto& a : actions) {
        // Keeps the rule of null-ended lists: a, null, b gives a list of a alone.
        if (!a) break;
        out.push_back(a);
    }
    return out;
}
ActionList listFrom(TamArray* actions) {
    ActionList out;
    if (!actions) return out;
    for (const auto& object : actions->objects()) {
        auto* a = dynamic_cast<FiniteAction*>(object.get());
        // A foreign object ends the list just as a null would, so finite actions after it are
        // lost.
        if (!a) break;
        out.push_back(Ref<FiniteAction>(a));
    }
    return out;
}
}  // namespace tam_detail

using namespace engine::act;

// From here on most factories only forward to the engine function of the same kind, and each call
// makes a new action.
TamAction TamMoveTo::applyMove(float d, float x, float y) { return moveTo(d, {x, y}); }
TamAction TamMoveBy::applyMove(float d, float dx, float dy) { return moveBy(d, {dx, dy}); }
TamAction TamScaleTo::applyScale(float d, float s) { return scaleTo(d, s); }
TamAction TamScaleTo::applyScale(float d, float sx, float sy) { return scaleTo(d, sx, sy); }
TamAction TamScaleBy::applyScale(float d, float s) { return scaleBy(d, s); }
TamAction TamScaleBy::applyScale(float d, float sx, float sy) { return scaleBy(d, sx, sy); }
TamAction TamRotateTo::applyRotate(float d, float degrees) { return rotateTo(d, degrees); }
TamAction TamRotateBy::applyRotate(float d, float degrees) { return rotateBy(d, degrees); }
TamAction TamJumpTo::applyJump(float d, float x, float y, float h, int jumps) { return jumpTo(d, {x, y}, h, jumps); }
TamAction TamJumpBy::applyJump(float d, float dx, float dy, float h, int jumps) { return jumpBy(d, {dx, dy}, h, jumps); }

// The variadic form comes through here with its list already cut at the first null.
TamAction TamSequence::applyWithList(engine::ActionList actions) { return sequence(std::move(actions)); }
// Goes through the variadic form so that nulls count as list ends: a null second action leaves the
// first alone, a null first leaves an empty list.
TamAction TamSequence::applyWithTwoActions(TamAction first, TamAction second) { return applySequence(first, second); }
TamAction TamSequence::applyWithArray(TamArray* actions) { return sequence(tam_detail::listFrom(actions)); }
TamAction TamSequence::applyWithVariableList(std::initializer_list<TamAction> actions) {
    return sequence(tam_detail::listFrom(actions));
}
TamAction TamSpawn::applyWithList(engine::ActionList actions) { return spawn(std::move(actions)); }
TamAction TamSpawn::applyWithTwoActions(TamAction first, TamAction second) { return applySpawn(first, second); }
// As with sequences, only the leading finite actions of the array take part; a null array gives an
// empty list.
TamAction TamSpawn::applyWithArray(TamArray* actions) { return spawn(tam_detail::listFrom(actions)); }
TamAction TamSpawn::applyWithVariableList(std::initializer_list<TamAction> actions) {
    return spawn(tam_detail::listFrom(actions));
}
// The result is a plain Action, not a TamAction, so it cannot be handed to the factories that take
// one, such as a sequence.
Ref<engine::Action> TamRepeatForever::applyRepeatForever(TamAction action) { return repeatForever(action); }
// The count is unsigned, so a negative argument turns into a huge number of repeats.
TamAction TamRepeat::applyRepeat(TamAction action, unsigned times) { return repeat(action, times); }

// The easings wrap the action they are given, so the returned action is the one to run, in place
// of the original.
TamAction TamEaseBackIn::applyAction(TamAction a) { return easeBackIn(a); }
TamAction TamEaseBackOut::applyAction(TamAction a) { return easeBackOut(a); }
TamAction TamEaseBackInOut::applyAction(TamAction a) { return easeBackInOut(a); }
TamAction TamEaseIn::applyEaseIn(TamAction a, float rate) { return easeIn(a, rate); }
TamAction TamEaseOut::applyEaseOut(TamAction a, float rate) { return easeOut(a, rate); }
TamAction TamEaseInOut::applyEaseInOut(TamAction a, float rate) { return easeInOut(a, rate); }
TamAction TamEaseElasticIn::applyAction(TamAction a, float period) { return easeElasticIn(a, period); }
TamAction TamEaseElasticOut::applyAction(TamAction a, float period) { return easeElasticOut(a, period); }
TamAction TamEaseElasticInOut::applyAction(TamAction a, float period) { return easeElasticInOut(a, period); }
TamAction TamEaseBounceIn::applyAction(TamAction a) { return easeBounceIn(a); }
TamAction TamEaseBounceOut::applyAction(TamAction a) { return easeBounceOut(a); }
TamAction TamEaseBounceInOut::applyAction(TamAction a) { return easeBounceInOut(a); }

TamAction TamDelayTime::applyDelayTime(float d) { return delay(d); }
TamAction TamShow::create() { return show(); }
TamAction TamHide::create() { return hide(); }
TamAction TamFadeIn::applyFadeIn(float d) { return fadeIn(d); }
TamAction TamFadeOut::applyFadeOut(float d) { return fadeOut(d); }
// Opacity is one byte, from 0 to 255; 256 would wrap round to 0.
TamAction TamFadeTo::applyFade(float d, uint8_t opacity) { return fadeTo(d, opacity); }

// With b 0.5 and the default k the scales are (0.55, 0.5), (0.5, 0.55), (0.55, 0.5) and (0.5,
// 0.5), 0.4 s in all. The steps are absolute, so b must be the true resting scale; a wobble that
// runs to its end then leaves no drift, however often it is repeated.
TamAction TamPress::wobble(float b, float k) {
    return TamSequence::applySequence(scaleTo(0.1f, k * b, b), scaleTo(0.1f, b, k * b), scaleTo(0.1f, k * b, b),
                                      scaleTo(0.1f, b, b));
}

TamAction TamCallFunc::create(engine::Node* target, TamSelector selector) {
    // The target is captured as a plain pointer and not kept alive by the action.
    return call([target, selector = std::move(selector)] { selector(target); });
}
// The target argument is unused, since the selector already carries its own; the sender is the
// node that runs the action, which one action shared in code by several buttons can tell apart.
TamAction TamCallFuncN::create(engine::Node*, TamSelector selector) {
    return callN([selector = std::move(selector)](engine::Node* runner) { selector(runner); });
}
TamAction TamCallFuncND::create(engine::Node*, TamSelector selector, void* data) {
    // The data pointer is handed on as it is, without ownership, so what it points to must live
    // until the last call. The 0 stands where timers pass the elapsed time.
    return callN([selector = std::move(selector), data](engine::Node* runner) { selector(runner, 0, data); });
}
TamAction TamCallFuncO::create(engine::Node*, TamSelector selector, Ref<engine::RefCounted> object) {
    // The captured Ref keeps the object alive as long as the action holds this callback.
    return call([selector = std::move(selector), object] {
        // The sender is the object itself when it is a node and null otherwise, never the runner.
        // A selector that expects another kind of object has to read the last argument.
        selector(dynamic_cast<engine::Node*>(object.get()), 0, object.get());
    });
}

// ---- Timers ------------------------------------------------------------------------------------

namespace {
// Adapts a selector to the engine's timer callback, with the scheduled node as sender and the
// elapsed time as second argument. Only the function is copied; the name serves separately as the
// timer's key.
engine::Node::Callback timerThunk(engine::Node* node, const TamSelector& selector) {
    return [node, fn = selector.fn](float dt) {
        // A selector without a function can still be scheduled; its ticks then do nothing.
        if (fn) fn(node, dt, nullptr);
    };
}
}  // namespace

// Passes interval 0 to the next overload. Throughout the timer functions a null node is ignored.
void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector) { TamSchedule(node, selector, 0); }
void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector, float interval) {
    // The timer is filed under the selector's name, and that name is all TamUnschedule needs to
    // find it.
    if (node) node->schedule(selector.name, timerThunk(node, selector), interval);
}
void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector, float interval, unsigned repeat,
                           float delay) {
    if (node) node->schedule(selector.name, timerThunk(node, selector), interval, repeat, delay);
}
void TamTimer::TamScheduleOnce(engine::Node* node, const TamSelector& selector, float delay) {
    if (node) node->scheduleOnce(selector.name, timerThunk(node, selector), delay);
}
// Only the name is compared, so a newly made selector of the same name stops the timer as well as
// the original one.
void TamTimer::TamUnschedule(engine::Node* node, const TamSelector& selector) { TamUnschedule(node, selector.name); }
void TamTimer::TamUnschedule(engine::Node* node, const std::string& name) {
    if (node) node->unschedule(name);
}
void TamTimer::TamUnscheduleAllSelectors(engine::Node* node) {
    if (node) node->unscheduleAllCallbacks();
}
// Affects this one node's timers and actions, unlike TamNavigation::pause, which goes to the
// director.
void TamTimer::TamPauseSchedulerAndActions(engine::Node* node) {
    if (node) node->pauseSchedulerAndActions();
}
void TamTimer::TamResumeSchedulerAndActions(engine::Node* node) {
    if (node) node->resumeSchedulerAndActions();
}
void TamTimer::TamScheduleUpdate(engine::Node* node) {
    // This drives the node's own update method and uses no name, so it is ended with
    // TamUnscheduleUpdate and not by a selector.
    if (node) node->scheduleUpdate();
}
void TamTimer::TamUnscheduleUpdate(engine::Node* node) {
    if (node) node->unscheduleUpdate();
}
void TamTimer::TamUpdate(engine::Node* node, float dt) {
    // Calls update once, at once, with the given time; nothing is scheduled.
    if (node) node->update(dt);
}

// ---- TamNavigation -----------------------------------------------------------------------------

void TamNavigation::presentView(Ref<engine::Scene> scene, int transition, float duration) {
    // The number is checked before the cast, so the engine never gets a kind outside its range. A
    // bad number or null scene leaves the current scene running.
    if (!scene || transition < 0 || transition >= kTamTransitionCount) return;
    // Stops the build when one list of transitions grows without the other. It compares only the
    // counts, so the order of the two must be kept equal by hand.
    static_assert(kTamTransitionCount == engine::kTransitionKindCount);
    director().replaceScene(scene, static_cast<engine::TransitionKind>(transition), duration);
}
void TamNavigation::presentView(Ref<engine::Scene> scene) {
    // Replaces the scene at once, with no transition; the scene left behind is not kept for
    // popView.
    if (scene) director().replaceScene(scene);
}
void TamNavigation::pushView(Ref<engine::Scene> scene) {
    // The current scene stays on the stack beneath the new one, and popView goes back to it.
    if (scene) director().pushScene(scene);
}
void TamNavigation::popView() { director().popScene(); }
void TamNavigation::popToRootView() { director().popToRootScene(); }
void TamNavigation::end() { director().end(); }
void TamNavigation::pause() { director().pause(); }
void TamNavigation::resume() { director().resume(); }
