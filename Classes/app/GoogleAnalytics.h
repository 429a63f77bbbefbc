// One screen-view hit per screen, sent as an HTTP GET; the answer is only logged. Every screen
// adds a sender to its layer at the start of its set-up. The endpoint, tracking identifier, app
// name and app identifier are build settings; an empty endpoint sends nothing.
#pragma once
#include <string>

#include "engine/services.h"
#include "engine/sprite.h"

class GoogleAnalytics : public engine::Layer {
public:
    static engine::Ref<GoogleAnalytics> create();
    static engine::Ref<engine::Scene> scene();         // a scene holding one sender
    ~GoogleAnalytics() override;

    // Builds the hit for the screen name and sends it; returns at once.
    void call_google_analytics(const char* screenName);
    // Completion of the HTTP client, on the frame loop.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // ---- Settings -------------------------------------------------------------------------
    // Overrides the build's endpoint for this process (the desktop host's --analytics-endpoint).
    static void setEndpoint(std::string endpoint);
    static const std::string& endpoint();
    // The full hit URL for a screen name with the current endpoint and window size.
    static std::string hitUrl(const std::string& screenName);
    // Bytes below 0x20 (but newline and tab), 0x7f, C1 controls (as one byte or as UTF-8) and
    // bytes that are no UTF-8 written as \xNN, so a hostile answer cannot drive the terminal.
    static std::string printable(const char* data, size_t size);

    const char* typeName() const override { return "GoogleAnalytics"; }

protected:
    GoogleAnalytics() = default;
};
