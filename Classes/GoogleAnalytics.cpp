// The screen-view hit: its URL, the GET, and the logging of the answer on the frame loop.
#include "GoogleAnalytics.h"

#include <algorithm>
#include <cstdio>

#include "engine/director.h"
#include "engine/log.h"

#ifndef LH_ANALYTICS_ENDPOINT
// Sends one screen-view hit as a GET and logs the answer. call_google_analytics() stops when the
// endpoint is empty; otherwise hitUrl() builds the address from the build settings, window size
// and screen name, and the Director's HTTP client reports back through onHttpRequestCompleted().
// That method logs the status and passes the body through printable() before it reaches stdout.
// The endpoint is the one setting that can change at run time, and all senders share it, so
// setEndpoint() must come before the hit it should affect.
#define LH_ANALYTICS_ENDPOINT ""
#endif
#ifndef LH_ANALYTICS_TRACKING_ID
#define LH_ANALYTICS_TRACKING_ID "UA-00000000-0"
#endif
#ifndef LH_ANALYTICS_APP_NAME
// Already percent-encoded, because hitUrl() appends it to the query as it stands; an override
// needs the same form.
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

std::string& endpointSetting() {
    // Initialised from the build setting on the first call only; setEndpoint() then writes through
    // the returned reference, so later hits see the new value.
    static std::string endpoint = LH_ANALYTICS_ENDPOINT;
    return endpoint;
}

// The endpoint is a host with or without scheme; the hit goes over plain HTTP to its /collect.
std::string collectUrl() {
    std::string base = endpointSetting();
    // Only a setting without a scheme gets http; one that names its own keeps it.
    if (base.find("://") == std::string::npos) base = "http://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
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
    const std::string resolution =
        std::to_string(static_cast<int>(window.width)) + "x" + std::to_string(static_cast<int>(window.height));
    const std::string clientId = std::string(kAppName) + kTrackingId;
    std::string url = collectUrl();
    url += "?v=1&ul=en-us&t=appview&sr=" + resolution;
    url += std::string("&an=") + kAppName;
    url += std::string("&a=448166238&tid=") + kTrackingId;
    url += std::string("&aid=") + kAppId;
    url += "&cid=" + clientId;
    url += std::string("&_u=.sB&av=") + kAppVersion;
    // The screen name goes in as it is, so callers pass text that already fits a query.
    url += "&_v=ma1b3&cd=" + screenName;
    url += "&qt=2500&z=185";
    return url;
}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
    // A null name becomes an empty string, since std::string must not be built from a null
    // pointer.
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

namespace {
// Length of the well-formed UTF-8 sequence starting at s, 0 when the bytes are none.
size_t utf8Length(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    // The high bits of the first byte give the length: 0xE2 & 0xF0 is 0xE0, so 3 bytes; a lone
    // continuation byte such as 0x80 matches no pattern and gives 0.
    const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // len > n catches a sequence cut off by the end of the data before the loop could read past
    // it; 0xC0 and 0xC1 could only start overlong forms of ASCII.
    if (len == 0 || len > n || c == 0xC0 || c == 0xC1) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((s[k] & 0xC0) != 0x80) return 0;
    return len;
}
}  // namespace

std::string GoogleAnalytics::printable(const char* data, size_t size) {
    std::string out;
    out.reserve(size);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    auto escape = [&](unsigned char c) {
        // Backslash, x, two hex digits and the terminator: byte 0x1b becomes \x1b and fills
        // exactly 5 chars.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
    };
    for (size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        const size_t len = utf8Length(bytes + i, size - i);
        if (len == 1) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) escape(c);
            else out += static_cast<char>(c);
        } else if (len == 0 || (len == 2 && c == 0xC2 && bytes[i + 1] < 0xA0)) {
            // A byte that is no text, or a C1 control (CSI and friends, one byte or as UTF-8):
            // some terminals obey those too.
            for (size_t k = 0; k < std::max<size_t>(len, 1); ++k) escape(bytes[i + k]);
        } else {
            out.append(data + i, len);
        }
        // A rejected byte has length 0 but still advances the index by one, so the loop ends.
        i += std::max<size_t>(len, 1);
    }
    return out;
}

void GoogleAnalytics::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    const std::string tag = response->request ? response->request->tag : std::string();
    if (!tag.empty()) engine::log("%s completed", tag.c_str());

    const int code = static_cast<int>(response->statusCode);
    engine::log("response code: %d", code);
    char status[64];
    std::snprintf(status, sizeof status, "HTTP Status Code: %d, tag = %s", code, tag.c_str());
    engine::log("response code: %s", status);
    if (code == 200) engine::log("Success. Thank You");

    // The status lines above are logged for failed requests too; the body is printed only past
    // this check.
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
