#include "parents_view.h"

#include <cmath>
#include <cstdio>

#include "engine/fit.h"
#include "engine/log.h"
#include "parents_text.h"

namespace hostcommon {
namespace {

constexpr engine::Color4 kInk{74, 59, 82, 255};
constexpr engine::Color4 kWhite{255, 255, 255, 255};
constexpr engine::Color4 kNight{38, 34, 74, 255};

std::string minutesLabel(double minutes, const std::string& language) {
    if (minutes == 0) return parentsText(ParentsText::Off, language);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", minutes);
    return std::string(buf) + " " + parentsText(ParentsText::Minutes, language);
}

}  // namespace

ChoiceRow timeLimitRow(double minutes, const std::string& language) {
    ChoiceRow row;
    for (size_t i = 0; i < row.labels.size(); ++i) {
        row.labels[i] = minutesLabel(kTimeLimitChoices[i], language);
        if (std::fabs(minutes - kTimeLimitChoices[i]) < std::fabs(minutes - kTimeLimitChoices[size_t(row.marked)]))
            row.marked = int(i);
    }
    if (minutes != kTimeLimitChoices[size_t(row.marked)]) row.labels[size_t(row.marked)] = minutesLabel(minutes, language);
    return row;
}

ParentsView::ParentsView(std::string assetDir, std::shared_ptr<engine::Fonts> fonts, std::string language, Arrived arrived)
    : assetDir_(std::move(assetDir)), fonts_(std::move(fonts)), language_(std::move(language)), arrived_(std::move(arrived)) {}

engine::Texture* ParentsView::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second.get();
    std::string path = assetDir_ + "/" + name;
    if (arrived_ && !arrived_(path)) return nullptr;
    engine::Image img;
    engine::Ref<engine::Texture> t;
    if (engine::decodePngFile(path, img)) t = engine::make<engine::Texture>(name, std::move(img));
    else engine::log("parents: cannot load %s, drawing a plain box instead", name.c_str());
    return (pictures_[name] = t).get();
}

engine::Texture* ParentsView::text(const std::string& s, float pixels) {
    int size = std::max(8, int(std::lround(pixels)));
    auto key = std::make_pair(s, size);
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second.get();
    engine::Image img;
    engine::Ref<engine::Texture> t;
    if (fonts_ && fonts_->render(s, "Arial", float(size), img) && img.width > 0)
        t = engine::make<engine::Texture>("text:" + s, std::move(img));
    // Texts change with the settings only: a handful stay cached.
    if (texts_.size() > 256) texts_.clear();
    return (texts_[key] = t).get();
}

void ParentsView::quad(const Box& b, engine::Texture* texture, engine::Color4 c, float top, float bottom) {
    const engine::Viewport& v = viewport_;
    auto at = [&](float px, float py, float u, float w) {
        return engine::Vertex{(px - v.offsetX) / v.scale, (float(v.frameHeight) - py - v.offsetY) / v.scale, u, w, c};
    };
    engine::Vertex tl = at(b.x, b.y, 0, top), tr = at(b.x + b.w, b.y, 1, top);
    engine::Vertex bl = at(b.x, b.y + b.h, 0, bottom), br = at(b.x + b.w, b.y + b.h, 1, bottom);
    engine::Vertex tri[6] = {bl, br, tl, tl, br, tr};
    renderer_->drawTriangles(texture, tri, 6, engine::BlendMode::Normal);
}

void ParentsView::button(const Box& b, const std::string& pic, const std::string& label, float pixels, bool dim) {
    engine::Texture* t = picture(pic);
    // A setting the system or the child lock holds shows through, faded: it is there, and not for changing.
    const uint8_t alpha = dim ? 90 : 255;
    engine::Color4 face = t ? kWhite : engine::Color4{249, 168, 212, 255};
    face.a = alpha;
    quad(b, t, face);
    if (label.empty()) return;
    engine::Texture* tx = text(label, pixels);
    if (!tx) return;
    // Shrunk to fit the button, never stretched.
    float w = float(tx->width()), h = float(tx->height());
    float k = std::min(1.0f, (b.w * 0.9f) / std::max(1.0f, w));
    w *= k;
    h *= k;
    quad({b.x + (b.w - w) / 2, b.y + (b.h - h) / 2, w, h}, tx, {kInk.r, kInk.g, kInk.b, alpha});
}

// A line of text centred in the card at `y` design units below its top, shrunk to fit it.
void ParentsView::centredLine(const Box& card, const std::string& s, float y, float pixels, float scale) {
    engine::Texture* t = text(s, pixels);
    if (!t) return;
    float w = std::min(float(t->width()), card.w * 0.9f), h = t->height() * w / std::max(1, t->width());
    quad({card.x + (card.w - w) / 2, card.y + y * scale, w, h}, t, kInk);
}

void ParentsView::drawQuestion(const Parents& p) {
    const ParentsLayout& l = p.layout();
    const GateQuestion& q = p.question();
    button(l.questionCard, "host_card.png", "", 0);
    centredLine(l.questionCard, parentsText(ParentsText::Question, language_), 28, 34 * l.scale, l.scale);
    centredLine(l.questionCard, numberInWords(q.number, language_), 100, 52 * l.scale, l.scale);
    for (size_t i = 0; i < l.slots.size(); ++i)
        button(l.slots[i], int(i) < p.typedDigits() ? "host_slot_on.png" : "host_slot.png", "", 0);
    for (size_t i = 0; i < l.keys.size(); ++i) {
        std::string digit = std::to_string(q.keys[i]);
        // The digit is in the key's picture; a plain box gets it written on.
        std::string name = "host_key_" + digit + ".png";
        button(l.keys[i], name, picture(name) ? "" : digit, 80 * l.scale);
    }
}

void ParentsView::drawPanel(const Parents& p) {
    const ParentsLayout& l = p.layout();
    const Preferences& prefs = p.preferences();
    auto t = [&](ParentsText id) { return parentsText(id, language_); };
    button(l.panelCard, "host_card.png", "", 0);
    engine::Texture* title = text(t(ParentsText::Title), 44 * l.scale);
    if (title) quad({l.panelCard.x + (l.panelCard.w - title->width()) / 2, l.panelCard.y + 24 * l.scale,
                     float(title->width()), float(title->height())}, title, kInk);
    std::string back = t(ParentsText::BackToGame);
    if (p.resting() && prefs.timeLimitMinutes > 0) {
        char minutes[32], buf[160];
        std::snprintf(minutes, sizeof minutes, "%g", prefs.timeLimitMinutes);
        std::snprintf(buf, sizeof buf, t(ParentsText::MoreTime).c_str(), minutes);
        back = buf;
    }
    button(l.back, "host_button.png", back, 44 * l.scale);
    const std::pair<ParentsText, float> rows[] = {{ParentsText::Loudness, l.loudness[0].y},
                                                  {ParentsText::PlayTime, l.timeLimit[0].y}};
    for (auto [id, y] : rows)
        if (engine::Texture* tx = text(t(id), 34 * l.scale)) {
            float w = std::min(float(tx->width()), 250 * l.scale), h = tx->height() * w / std::max(1, tx->width());
            quad({l.left + 100 * l.scale, y + (90 * l.scale - h) / 2, w, h}, tx, kInk);
        }
    const ChoiceRow minutes = timeLimitRow(prefs.timeLimitMinutes, language_);
    for (size_t i = 0; i < 4; ++i) {
        bool on = prefs.loudnessPercent == kLoudnessChoices[i];
        button(l.loudness[i], on ? "host_choice_on.png" : "host_choice.png", std::to_string(kLoudnessChoices[i]) + " %",
               34 * l.scale, p.settingLocked("LoudnessCap"));
        on = int(i) == minutes.marked;
        button(l.timeLimit[i], on ? "host_choice_on.png" : "host_choice.png", minutes.labels[i], 34 * l.scale,
               p.settingLocked("TimeLimitMinutes"));
    }
    // Each toggle names what it will do.
    // Under the lock there is no window to go to: the button is shown faded.
    button(l.fullscreen, "host_toggle.png",
           t(prefs.fullscreen ? ParentsText::LeaveFullscreen : ParentsText::EnterFullscreen), 36 * l.scale,
           prefs.lock || p.settingLocked("Fullscreen"));
    if (p.offersLock())
        button(l.lock, prefs.lock ? "host_toggle_on.png" : "host_toggle.png",
               t(prefs.lock ? ParentsText::LockIsOn : ParentsText::LockIsOff), 36 * l.scale, p.settingLocked("Lock"));
    if (p.offersQuit()) button(l.quit, "host_quit.png", t(ParentsText::Quit), 36 * l.scale);
    if (!p.offersLock()) {
        const Box& b = l.pinHint;
        if (engine::Texture* tx = text(t(ParentsText::PinHint), 30 * l.scale)) {
            float w = std::min(float(tx->width()), b.w), h = tx->height() * w / std::max(1, tx->width());
            quad({b.x + (b.w - w) / 2, b.y + (b.h - h) / 2, w, h}, tx, kInk);
        }
    }
}

void ParentsView::drawRest(const Parents&) {
    // Within the game's own part of the frame, as the game's screens are (the border around it
    // is the renderer's quiet one): at a shape far from the picture's it is neither stretched
    // over a wide frame nor cut to a sliver of a tall one.
    const engine::FrameRect c = engine::contentOf(viewport_);
    const float cx = float(c.x), cy = float(c.y), cw = float(c.width), ch = float(c.height);
    quad({cx, cy, cw, ch}, nullptr, kNight);
    float k = ch / 768;   // the picture's pixels to the frame's
    if (engine::Texture* pic = picture("host_rest.png")) {
        // Covers the part; within the safe shapes only the sky and the grass are cut, more
        // of the grass, so the moon and the pony stay whole.
        k = std::max(cw / float(pic->width()), ch / float(pic->height()));
        float w = float(pic->width()) * k, h = float(pic->height()) * k;
        // In bands of under a quarter of a million pixels: drawn one texel a pixel as one quad,
        // the software renderer left a triangle of it out.
        const int bands = std::max(1, int(std::ceil(w * h / 200000)));
        const Box whole{cx + (cw - w) / 2, cy + (ch - h) * 0.4f, w, h};
        // Seams on whole pixel rows, so each row is drawn once.
        auto seam = [&](int i) {
            return i == 0 ? whole.y : i == bands ? whole.y + h : std::round(whole.y + h * float(i) / float(bands));
        };
        for (int i = 0; i < bands; ++i) {
            const float top = seam(i), bottom = seam(i + 1);
            quad({whole.x, top, w, bottom - top}, pic, kWhite, (top - whole.y) / h, (bottom - whole.y) / h);
        }
    }
    // Top left, over the sky beside the corner it speaks of, clear of the moon and the pony.
    if (engine::Texture* hint = text(parentsText(ParentsText::RestHint, language_), 22 * k)) {
        float w = std::min(float(hint->width()), cw * 0.6f), h = float(hint->height()) * w / float(std::max(1, hint->width()));
        quad({cx + 64 * k, cy + 16 * k, w, h}, hint, engine::Color4{255, 255, 255, 190});
    }
}

// The layer is laid out on the whole frame: from here on it goes over the border too.
void ParentsView::wholeFrame() {
    if (whole_) return;
    whole_ = true;
    renderer_->beginOverlay();
}

void ParentsView::draw(engine::Renderer& renderer, const engine::Viewport& viewport, const Parents& p) {
    renderer_ = &renderer;
    viewport_ = viewport;
    whole_ = false;
    const float fw = float(viewport.frameWidth), fh = float(viewport.frameHeight);
    Parents::Screen s = p.screen();
    if (s == Parents::Screen::Play && p.fade() > 0) {
        wholeFrame();
        quad({0, 0, fw, fh}, nullptr, {kNight.r, kNight.g, kNight.b, uint8_t(std::lround(p.fade() * 255))});
    }
    // Into the game's own picture, so the border is made from it.
    if (p.resting()) drawRest(p);
    if (s == Parents::Screen::Question || s == Parents::Screen::Panel) {
        wholeFrame();
        quad({0, 0, fw, fh}, nullptr, {kNight.r, kNight.g, kNight.b, 150});
    }
    if (s == Parents::Screen::Question) drawQuestion(p);
    if (s == Parents::Screen::Panel) drawPanel(p);
    // A hold under way shows in its corner once it is clearly meant, so a parent knows to wait.
    if (p.holdProgress() > 0.3) {
        wholeFrame();
        const Box& c = p.layout().corner;
        float k = float(p.holdProgress());
        quad({c.x, c.y, c.w * k, c.h * k}, nullptr, {255, 255, 255, 140});
    }
}

}  // namespace hostcommon
