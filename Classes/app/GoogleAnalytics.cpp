// The screen-view hit: its URL, the GET, and the logging of the answer on the frame loop.
#include "app/GoogleAnalytics.h"

#include <algorithm>
#include <cstdio>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/printable.h"

#ifndef LH_ANALYTICS_ENDPOINT
// Turns a screen name into an HTTP GET and writes the answer to the log and stdout. The request
// carries a tag, a reference to the sender and a completion, so call_google_analytics() can return
// while the transfer runs and onHttpRequestCompleted() picks up from there. The server's body goes
// through engine::printable before it is written. All senders share one endpoint string, and while
// it is empty no request is made.
#define LH_ANALYTICS_ENDPOINT ""
#endif
#ifndef LH_ANALYTICS_TRACKING_ID
#define LH_ANALYTICS_TRACKING_ID "UA-00000000-0"
#endif
#ifndef LH_ANALYTICS_APP_NAME
// hitUrl() does no encoding, so a space must arrive here as %20.
#define LH_ANALYTICS_APP_NAME "Little%20Hooves"
#endif
#ifndef LH_ANALYTICS_APP_ID
#define LH_ANALYTICS_APP_ID "org.littlehooves.game"
#endif
#ifndef LH_VERSION
#define LH_VERSION "1.0"
#endif

namespace {
constexpr const char* kTrackingId = LH_ANALYTICS_TRACKING_ID;
constexpr const char* kAppName = LH_ANALYTICS_APP_NAME;
constexpr const char* kAppId = LH_ANALYTICS_APP_ID;
constexpr const char* kAppVersion = LH_VERSION;   // the project version
constexpr const char* kRequestTag = "POST test1";

// A function-local static, so the string is built on first use and is ready even if setEndpoint()
// runs during another file's static initialisation.
std::string& endpointSetting() {
    static std::string endpoint = LH_ANALYTICS_ENDPOINT;
    return endpoint;
}

// The endpoint is a host with or without scheme; the hit goes over plain HTTP to its /collect.
std::string collectUrl() {
    std::string base = endpointSetting();
    if (base.find("://") == std::string::npos) base = "http://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so host// and host give the same address.
    return base + "/collect";
}
}  // namespace

engine::Ref<GoogleAnalytics> GoogleAnalytics::create() {
    engine::Ref<GoogleAnalytics> sender(new GoogleAnalytics());
    sender->setTouchEnabled(true);
    return sender;
}

engine::Ref<engine::Scene> GoogleAnalytics::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

GoogleAnalytics::~GoogleAnalytics() = default;

void GoogleAnalytics::setEndpoint(std::string endpoint) { endpointSetting() = std::move(endpoint); }
const std::string& GoogleAnalytics::endpoint() { return endpointSetting(); }

std::string GoogleAnalytics::hitUrl(const std::string& screenName) {
    const engine::Size window = engine::Director::instance()->windowSize();
    // Whole units only: a window of 480 by 320.5 is reported as 480x320.
    const std::string resolution =
        std::to_string(static_cast<int>(window.width)) + "x" + std::to_string(static_cast<int>(window.height));
    // Made of two build settings, so the value does not change from one hit to the next.
    const std::string clientId = std::string(kAppName) + kTrackingId;
    std::string url = collectUrl();
    url += "?v=1&ul=en-us&t=appview&sr=" + resolution;
    url += std::string("&an=") + kAppName;
    url += std::string("&a=448166238&tid=") + kTrackingId;
    url += std::string("&aid=") + kAppId;
    url += "&cid=" + clientId;
    url += std::string("&_u=.sB&av=") + kAppVersion;
    url += "&_v=ma1b3&cd=" + screenName;
    url += "&qt=2500&z=185";
    return url;
}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
    // Keeps a null name from reaching the std::string constructor; the hit then has an empty cd
    // value.
    const std::string name = screenName ? screenName : "";
    if (endpointSetting().empty()) {
        engine::log("GoogleAnalytics: no endpoint set, hit for %s not sent", name.c_str());
        return;
    }
    engine::Director& director = *engine::Director::instance();
    engine::Ref<engine::HttpRequest> request = engine::make<engine::HttpRequest>();
    request->method = engine::HttpRequest::Method::Get;
    request->url = hitUrl(name);
    request->tag = kRequestTag;
    // The request holds the sender until the completion ran, so `this` is alive in it.
    request->target = engine::Ref<engine::RefCounted>(this);
    request->completion = [this](engine::HttpResponse& response) {
        onHttpRequestCompleted(&engine::Director::instance()->http(), &response);
    };
    director.http().send(request);
}

std::string GoogleAnalytics::printable(const char* data, size_t size) {
    // The view takes its length from size, so zero bytes in the body do not end the text early.
    return engine::printable(std::string_view(data, size), true);
}

void GoogleAnalytics::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    // The request may be null here; the tag is then empty and the completed line is left out.
    const std::string tag = response->request ? response->request->tag : std::string();
    if (!tag.empty()) engine::log("%s completed", tag.c_str());

    const int code = static_cast<int>(response->statusCode);
    engine::log("response code: %d", code);
    char status[64];
    // A tag too long for the 64 bytes is cut, and the text stays terminated.
    std::snprintf(status, sizeof status, "HTTP Status Code: %d, tag = %s", code, tag.c_str());
    engine::log("response code: %s", status);
    if (code == 200) engine::log("Success. Thank You");

    // A failed request ends here with its error text, after its status has been logged.
    if (!response->succeeded) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->errorBuffer.c_str());
        return;
    }
    const std::string body = printable(response->body.data(), response->body.size());
    std::fputs("Http Test, dump data: ", stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
