// The application base: the engine calls the three lifecycle methods on the frame loop.
#pragma once
#include <string>

namespace engine {

class HostServices;

enum class Language {
    English, Chinese, French, Italian, German, Spanish, Russian, Korean, Japanese,
    Hungarian, Portuguese, Arabic, Other,
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

    // When the stored setting "IsSeTLanguageManually" is "1", "LanguageTag" decides
    // (3 Spanish, 4 Russian, 6 Japanese, 10 English, anything else Other); otherwise the
    // device language. Garbage in the settings reads as unset.
    // The host's services, given by whoever runs the application; without them the language
    // is English and no URL opens.
    void setHost(HostServices* host) { host_ = host; }
    Language currentLanguage() const;
    void openUrl(const std::string& text);
    // Runs onLaunched (the host calls this once the renderer is ready).
    int run();

private:
    HostServices* host_ = nullptr;
};

}  // namespace engine
