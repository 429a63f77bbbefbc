#include "monkey_planner.h"

#include <algorithm>
#include <deque>
#include <tuple>

#include "engine/menu.h"
#include "monkey_gestures.h"
#include "monkey_input.h"

namespace hostcommon::monkey {
namespace {

std::string itemKey(const std::string& screen, engine::MenuItem* item, int index) {
    if (auto* image = dynamic_cast<engine::MenuItemImage*>(item))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image->normalImage()))
            if (sprite->texture()) return screen + "|" + sprite->texture()->name();
    return screen + "|" + item->typeName() + "#" + std::to_string(index);
}

// Whether a window point lies on the frame (the no-border fit crops the longer axis).
bool onFrame(engine::Director& d, Vec2 window) {
    Vec2 v = d.windowToView(window);
    engine::Size f = d.frameSize();
    return finite(v) && v.x >= 0 && v.y >= 0 && v.x <= f.width && v.y <= f.height;
}

void collect(engine::Director& d, engine::Node* n, bool visible, const std::string& screen,
             std::vector<Target>& targets, std::vector<Vec2>& sprites, int depth) {
    if (!n || depth > 64) return;
    visible = visible && n->isVisible();
    if (!visible) return;
    if (auto* menu = dynamic_cast<engine::Menu*>(n); menu && menu->isEnabled()) {
        int index = 0;
        engine::Affine world = menu->nodeToWorld();
        for (engine::MenuItem* item : menu->items()) {
            ++index;
            if (!item->isVisible() || !item->isEnabled()) continue;
            engine::Rect box = world.applyToRect(item->rect());
            Vec2 centre{box.midX(), box.midY()};
            if (!finite(centre) || box.size.width <= 0 || box.size.height <= 0 || !onFrame(d, centre)) continue;
            targets.push_back({itemKey(screen, item, index), box});
        }
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(n); sprite && sprite->texture()) {
        engine::Size c = sprite->contentSize();
        engine::Rect box = sprite->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
        Vec2 centre{box.midX(), box.midY()};
        // Backgrounds say nothing; parts of the baby and the tools do.
        if (finite(centre) && box.size.width < 300 && onFrame(d, centre)) sprites.push_back(centre);
    }
    for (auto& c : n->children()) collect(d, c.get(), visible, screen, targets, sprites, depth + 1);
}

}  // namespace

Planner::Planner(State& shared)
    : rng(shared.rng), digest(shared.digest), report(shared.report), options(shared.options), frame(shared.frame),
      time(shared.time), shared_(shared) {}

void Planner::begin(const std::string& firstScreen) {
    screen_ = firstScreen;
    if (!screen_.empty()) {
        report.screens.push_back(screen_);
        ++report.arrivals[screen_];
    }
}

// More buttons keep the monkey longer; a screen seen far more often than the rarest one
// (the title, the room selection) keeps it shorter.
double Planner::nextDwell(size_t targets) {
    unsigned least = ~0u;
    for (auto& [name, n] : report.arrivals)
        if (!name.empty()) least = std::min<unsigned>(least, unsigned(n));
    double seen = std::sqrt((1.0 + least) / (1.0 + double(report.arrivals[screen_])));
    double base = std::min(options.dwellSeconds * (0.15 + 0.07 * double(targets)), 2.5 * options.dwellSeconds);
    return base * std::clamp(seen, 0.15, 1.0) * rng.range(0.6, 1.4);
}
// How promising a screen is: rarely seen screens most, and screens that lead to them
// (halved per screen on the way). A few rounds of value iteration over what was learned;
// the screen the monkey is on keeps its own worth, so no way back to it looks promising.
std::map<std::string, double> Planner::screenValues() const {
    std::map<std::string, double> v;
    for (auto& [name, n] : report.arrivals) v[name] = 1.0 / (1.0 + 2.0 * double(n));
    // A screen with buttons never pressed, or page arrows never followed, is hopeful too.
    for (auto& [st, keys] : stateKeys) {
        std::string name = st.substr(0, st.find('\n'));
        if (name == screen_) continue;
        auto known = moves.find(st);
        for (const std::string& k : keys) {
            auto it = items.find(k);
            bool untried = it == items.end() || it->second.taps == 0;
            bool unfollowed = !untried && keepsScreen(it->second) &&
                              (known == moves.end() || !known->second.count(k)) && futileCount(st, k) < 2;
            if (untried || unfollowed) {
                // Less so once it has been seen often: a room's strips always hold more.
                const double seen = double(report.arrivals.count(name) ? report.arrivals.at(name) : 0);
                v[name] = std::max(v[name], 0.35 * doorShare(name) / (1 + 0.25 * seen));
                break;
            }
        }
    }
    for (int round = 0; round < 4; ++round)
        for (auto& [key, stats] : items) {
            std::string from = key.substr(0, key.find('|'));
            if (from == screen_) continue;
            for (auto& [dest, n] : stats.leadsTo)
                if (dest != from) v[from] = std::max(v[from], 0.5 * v[dest]);
        }
    return v;
}

// 0..1: what pressing this button (or the back key) promises by itself.
double Planner::value(const std::string& key, const std::map<std::string, double>& screens, double hope) const {
    auto it = items.find(key);
    // Never tried, or never cleanly: hopeful, less so the more it was pressed. The same
    // picture (a menu button, the back key) elsewhere tells what to hope for.
    // One clean press proves little (was that the button, or something at the same time?).
    double hopeful = 0;
    if (it == items.end() || (it->second.led() + it->second.stays < 2 && !it->second.staysOnScreen() &&
                              !provenInert(it->second))) {
        if (auto same = elsewhere(key); same.second > 0) hope = 0.7 * (same.first + 0.2) / (same.second + 0.5);
        // Before anything is known: the back key usually leaves a screen.
        else if (key == backKeyOf(screen_)) hope = std::max(hope, 0.5);
        hopeful = hope / (1 + 0.2 * (it == items.end() ? 0 : it->second.taps));
        if (it == items.end() || it->second.led() == 0) return hopeful;
    }
    // A button that changes nothing but what the screen shows is worth a look now and then.
    const ItemStats& s = it->second;
    double best = s.staysOnScreen() ? 0.15 : 0.02;
    for (auto& [dest, n] : s.leadsTo) {
        if (dest == screen_) continue;
        auto v = screens.find(dest);
        double odds = double(n) / double(n + s.stays);
        best = std::max(best, 0.8 * odds * (v == screens.end() ? 1.0 : v->second));
    }
    return std::max(best, hopeful);
}

// Doors and tried buttons with the same picture on other screens.
std::pair<double, double> Planner::elsewhere(const std::string& key) const {
    const std::string picture = key.substr(key.find('|'));
    double doors = 0, tried = 0;
    for (auto& [k, st] : items) {
        if (k == key || k.size() < picture.size() || k.compare(k.size() - picture.size(), picture.size(), picture) != 0)
            continue;
        if (st.led() + st.stays == 0) continue;
        ++tried;
        doors += st.led() > st.stays;
    }
    return {doors, tried};
}

// How much a screen's untried buttons are worth when looking for a way out: as much as its
// buttons tend to be doors. The pictures of the room selection mostly are (about 1), the
// tools and thumbnails of a room mostly are not (near 0.1).
double Planner::doorShare(const std::string& name) const {
    // Before any evidence: a screen of two buttons has a door among them, one of twenty
    // buttons probably one or two.
    auto b = buttons.find(name);
    double prior = std::min(1.0, 2.0 / double(std::max<size_t>(2, b == buttons.end() ? 2 : b->second)));
    unsigned tried = 0, doors = 0;
    const std::string prefix = name + "|";
    for (auto it = items.lower_bound(prefix); it != items.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->second.led() + it->second.stays == 0) continue;
        ++tried;
        doors += it->second.led() > it->second.stays;
    }
    return std::min(1.0, 1.5 * (double(doors) + 2 * prior) / double(tried + 2));
}

bool Planner::keepsScreen(const ItemStats& s) {
    return (s.stays >= 2 || provenInert(s)) && s.stays >= s.led();
}
// A clean press that changed nothing at all, screen or buttons: the back key on the title.
bool Planner::provenInert(const ItemStats& s) { return s.stays >= 1 && s.nothing >= 1 && s.changes == 0; }

unsigned Planner::futileCount(const std::string& st, const std::string& key) const {
    auto f = futile.find(st);
    if (f == futile.end()) return 0;
    auto g = f->second.find(key);
    return g == f->second.end() ? 0 : g->second;
}

// Leaving: the first press on the shortest known way to the most promising button, through
// the states of this screen (page arrows, panels). Presses never tried in a state are
// hoped to lead somewhere new.
std::string Planner::wayOnward() const {
    std::map<std::string, double> screens = screenValues();
    const double doors = doorShare(screen_);
    const double hope = 0.7 * doors;
    std::string bestFirst;
    double best = -1;
    std::map<std::string, bool> seen{{state, true}};
    std::deque<std::tuple<std::string, int, std::string>> queue{{state, 0, ""}};
    while (!queue.empty()) {
        auto [s, depth, first] = queue.front();
        queue.pop_front();
        auto keysIt = stateKeys.find(s);
        std::vector<std::string> keys = keysIt == stateKeys.end() ? std::vector<std::string>{} : keysIt->second;
        keys.push_back(backKeyOf(screen_));
        auto movesIt = moves.find(s);
        for (const std::string& key : keys) {
            double v = value(key, screens, hope);
            const std::string* next = nullptr;
            auto known = items.find(key);
            bool door = known != items.end() && known->second.led() > known->second.stays;
            if (movesIt != moves.end() && !door)
                if (auto m = movesIt->second.find(key); m != movesIt->second.end()) next = &m->second;
            // A button that mostly keeps the screen is worth what it shows next; not known
            // yet in this state, that is hopeful.
            auto it = items.find(key);
            // A button that never changed anything (the back key on the title) is not.
            if (it != items.end() && keepsScreen(it->second)) {
                const ItemStats& st = it->second;
                double keeps = double(st.stays + 1) / double(st.stays + st.led() + 1);
                bool changes = st.changes > 0 || st.nothing == 0;
                v = next || !changes ? 0 : 0.6 * doors * keeps / (1 + 0.5 * futileCount(s, key));
            }
            // On a screen of few doors (a room), any known door beats the untried tools.
            if (it != items.end() && it->second.led() > it->second.stays) v = std::max(v, 0.35 * (1 - doors));
            double score = v * std::pow(0.9, depth);
            const std::string& via = depth == 0 ? key : first;
            if (score > best) {
                best = score;
                bestFirst = via;
            }
            if (next && depth < 8 && !seen[*next]) {
                seen[*next] = true;
                queue.emplace_back(*next, depth + 1, via);
            }
        }
    }
    return bestFirst;
}

// Not leaving: a weighted choice that still favours the promising buttons.
const Target& Planner::pickAmong(const std::vector<Target>& targets) {
    std::map<std::string, double> screens = screenValues();
    std::vector<double> w;
    double total = 0;
    for (const Target& t : targets) total += w.emplace_back(0.1 + value(t.key, screens));
    double r = rng.uniform() * total;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (r < w[i]) return targets[i];
        r -= w[i];
    }
    return targets.back();
}

// Any input while a press is open leaves its effect unclear: it teaches nothing.
// Input or a machine event while a press is open leaves its effect unclear: it teaches
// nothing, and neither does a press right after it (whose screen change would be whose?).
void Planner::interrupt(bool murky) {
    if (waiting.valid || murky) murkyUntil = std::max(murkyUntil, frame + framesFor(0.3));
    waiting.valid = false;
    last.valid = false;
}

void Planner::pressed(const std::string& key) {
    ++items[key].taps;
    digest.add(key);
    interrupt();
    last = {key, screen_, state, frame + framesFor(2.5), true};
    if (frame >= murkyUntil) waiting = {key, screen_, state, frame + framesFor(kEffectSeconds), true};
}

// What the screen shows now; learns what the last press did within the screen.
void Planner::look(const std::vector<Target>& targets) {
    std::vector<std::string> keys;
    for (const Target& t : targets) keys.push_back(t.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string now = screen_;
    for (const std::string& k : keys) now += "\n" + k.substr(k.find('|') + 1);
    buttons[screen_] = std::max(buttons[screen_], keys.size());
    if (stateKeys.size() < kMaxStates || stateKeys.count(now)) {
        stateKeys.emplace(now, keys);
        // A press that changed nothing may have met a disabled button: counted, not learned.
        if (last.valid && last.screen == screen_ && frame <= last.until && stateKeys.count(last.state)) {
            // Every button disabled: a room about to open, not a place to go.
            if (keys.empty()) {
            } else if (now != last.state) {
                moves[last.state][last.key] = now;
                ++items[last.key].changes;
            } else {
                ++futile[last.state][last.key];
                ++items[last.key].nothing;
            }
        }
    }
    state = now;
}

void Planner::startGesture(engine::Director& d, Gestures& gestures, Input& input) {
    std::vector<Target> targets;
    std::vector<Vec2> sprites;
    if (engine::Scene* s = d.presentedScene()) collect(d, s, true, screen_, targets, sprites, 0);
    engine::Size win = d.windowSize();
    auto someSprite = [&]() { return sprites.empty() ? gestures.anywhere(win) : sprites[size_t(rng.below(int(sprites.size())))]; };
    // Touches are not delivered during a transition; a child taps on regardless.
    bool aim = !d.inTransition();
    if (aim) {
        look(targets);
        // A screen with more to try keeps the monkey longer.
        if (!dwellSet) {
            dwellSet = true;
            dwell = nextDwell(targets.size());
        }
    }
    bool leave = aim && leaving();
    if (leave || (aim && !targets.empty() && rng.chance(0.62))) {
        const Target* t = nullptr;
        if (rng.chance(leave ? 0.94 : 0.25)) {
            std::string key = wayOnward();
            if (key == backKeyOf(screen_)) {
                input.backKey();
                quietUntil = frame + framesFor(kEffectSeconds + 0.1);
                return;
            }
            for (const Target& c : targets)
                if (c.key == key) t = &c;
        }
        if (!t && targets.empty()) {
            if (leave) input.backKey();
            return;
        }
        // Now and then any button at all, so one wrong lesson cannot shut a way for good.
        if (!t) t = leave ? &targets[size_t(rng.below(int(targets.size())))] : &pickAmong(targets);
        Vec2 p = gestures.inside(t->box);
        double k = leave ? 0 : rng.uniform();
        // Only a tap teaches where a button leads: a drag off a button fires nothing.
        if (k < 0.72) {
            pressed(t->key);
            gestures.tap(p, true);
        } else {
            interrupt();
            digest.add(t->key);
        }
        // Give a press time to work (a room opens 1 s after its picture); page arrows, tools
        // and the like are known to work at once.
        if (k < 0.72) {
            auto it = items.find(t->key);
            bool quick = it != items.end() && it->second.staysOnScreen();
            if (leave || !quick) quietUntil = frame + framesFor(quick ? 0.3 : kEffectSeconds + 0.1);
        }
        if (k < 0.72) {
        } else if (k < 0.86) gestures.scrub(p, someSprite());
        else if (k < 0.93) gestures.drag(p, gestures.anywhere(win), rng.range(0.2, 2.0));
        else gestures.longPress(p);
        return;
    }
    interrupt();
    double k = rng.uniform();
    if (k < 0.40) gestures.tap(gestures.anywhere(win));
    else if (k < 0.65) gestures.drag(gestures.anywhere(win), gestures.anywhere(win), rng.range(0.05, 1.5));
    else if (k < 0.77) gestures.longPress(gestures.anywhere(win));
    else if (k < 0.90) gestures.twoFingers(gestures.anywhere(win), gestures.anywhere(win));
    else gestures.scrub(someSprite(), someSprite());
}

void Planner::observe(const std::string& now) {
    if (waiting.valid && frame > waiting.until) {
        ++items[waiting.key].stays;
        waiting.valid = false;
    }
    if (now != screen_) {
        ++report.screenChanges;
        ++report.arrivals[now];
        if (std::find(report.screens.begin(), report.screens.end(), now) == report.screens.end() && !now.empty())
            report.screens.push_back(now);
        digest.add(now);
        digest.add(uint64_t(frame));
        if (waiting.valid && waiting.screen == screen_) {
            ++items[waiting.key].leadsTo[now];
            // A door, not a page arrow: forget what it seemed to do within the screen.
            if (auto m = moves.find(waiting.state); m != moves.end()) m->second.erase(waiting.key);
        }
        waiting.valid = false;
        last.valid = false;
        screen_ = now;
        screenSince = time;
        dwellSet = false;
        dwell = 1e9;
    }
}

}  // namespace hostcommon::monkey
