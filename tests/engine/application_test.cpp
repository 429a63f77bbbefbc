// The current language: the two stored settings decide when set, otherwise the device; without
// the host's services, English and no URL opened.
#include "fixture.h"

#include "engine/application.h"

using namespace engine;

namespace {
// Keeps settings, device language and opened URLs in memory, so a case changes them between calls
// and reads back what the application did with them.
struct Host : HostServices {
    std::map<std::string, std::string> settings;
    std::string device = "en";
    std::vector<std::string> opened;
    std::string storedSetting(const std::string& k) const override {
        auto it = settings.find(k);
        // A key not in the map reads as an empty string, just like one stored empty.
        return it == settings.end() ? "" : it->second;
    }
    std::string deviceLanguage() const override { return device; }
    void openUrl(const std::string& t) override { opened.push_back(t); }
};
struct App : Application {
    bool onLaunched() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};
}  // namespace

TEST(Language, SettingsThenDevice) {
    // A tag counts only when the manual setting is "1" and the whole tag is a number, so "4x"
    // leaves the choice to the device. A number outside the known ones still counts: "7" gives
    // Other although the device says "en".
    struct Case { const char* manual; const char* tag; const char* device; Language want; } cases[] = {
        {"1", "3", "en", Language::Spanish},
        {"1", "4", "en", Language::Russian},
        {"1", "6", "en", Language::Japanese},
        {"1", "10", "ru", Language::English},
        {"1", "7", "en", Language::Other},
        {"0", "4", "ja", Language::Japanese},     // not set manually: the device decides
        {"", "", "es", Language::Spanish},
        {"1", "four", "de", Language::German},    // garbage reads as unset
        {"yes", "4", "fr", Language::French},
        {"1", "4x", "ko", Language::Korean},
        {"", "", "pt_BR", Language::Portuguese},
        {"", "", "zh-Hans", Language::Chinese},
        {"", "", "xx", Language::Other},
        {"", "", "", Language::Other},
    };
    auto host = std::make_shared<Host>();
    App app;
    EXPECT_EQ(Application::instance(), &app);
    // The host is not attached yet, so its "ru" must not show and the answer is English.
    host->device = "ru";
    EXPECT_EQ(app.currentLanguage(), Language::English);
    app.openUrl("http://nowhere.invalid/");
    // Passed as a raw pointer; host is declared before app and so outlives it.
    app.setHost(host.get());
    for (auto& c : cases) {
        host->settings = {{"IsSeTLanguageManually", c.manual}, {"LanguageTag", c.tag}};
        host->device = c.device;
        EXPECT_EQ(app.currentLanguage(), c.want) << c.manual << "/" << c.tag << "/" << c.device;
    }
    app.openUrl("http://example.invalid/");
    // Just the second URL arrives: the one opened before setHost is dropped, not kept for later.
    EXPECT_EQ(host->opened, std::vector<std::string>{"http://example.invalid/"});
    EXPECT_EQ(app.run(), 0);
}
