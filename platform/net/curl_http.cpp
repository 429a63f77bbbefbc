// The HTTP client on libcurl's multi interface: no threads of our own, no blocking calls on the
// frame loop.
#include "curl_http.h"

#include <curl/curl.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"

namespace net {
namespace {

// Queues HTTP requests and drives them on one libcurl multi handle. send() only appends to a
// queue; poll() starts waiting requests up to the in-flight limit, lets curl move data, and hands
// finished transfers to finish(). A heap-allocated Transfer ties each easy handle to its response,
// and curl holds raw pointers to it, so it has to outlive the handle. Requests that never reach
// curl go to failed_, and poll() reports them through the same complete() as the rest.
void initCurlOnce() {
    static std::once_flag once;
    // Later clients skip this, and clients created at the same moment wait for the first to
    // finish.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    CURL* easy = nullptr;
    engine::HttpResponse response;
    char error[CURL_ERROR_SIZE] = {0};
    long limit = 0;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit. With 262144 allowed and
    // 262140 held, 4 more bytes fit but 5 stop the transfer.
    if (long(t->response.body.size() + n) > t->limit) {
        t->tooLarge = true;
        return 0;   // makes curl stop the transfer with a write error
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

class CurlHttpClient final : public engine::HttpClient {
public:
    explicit CurlHttpClient(CurlLimits limits) : limits_(limits) {
        initCurlOnce();
        multi_ = curl_multi_init();
    }

    ~CurlHttpClient() override {
        // Transfers still running are dropped without their completions. Each easy handle leaves
        // the multi handle before either is freed.
        for (Transfer* t : running_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
            delete t;
        }
        curl_multi_cleanup(multi_);
    }

    void send(engine::Ref<engine::HttpRequest> request) override {
        if (!request) return;
        // Only poll() drains the queue, so with the default of 16 the 17th send between two polls
        // is refused even when nothing is running.
        if (int(queued_.size()) >= limits_.maxQueued) {
            // Finish it on the next poll, like any other failure, so callers see one path.
            engine::HttpResponse r;
            r.request = request;
            r.errorBuffer = "request queue full";
            failed_.push_back(std::move(r));
            return;
        }
        queued_.push_back(std::move(request));
    }

    void poll() override {
        while (!queued_.empty() && int(running_.size()) < limits_.maxInFlight) {
            start(std::move(queued_.front()));
            queued_.pop_front();
        }
        if (!running_.empty()) {
            int still = 0;
            curl_multi_perform(multi_, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Handle and result are passed by value because finish() removes the handle, which
                // invalidates msg.
                finish(msg->easy_handle, msg->data.result);
            }
        }
        // Completions may send new requests; run only those failed so far.
        std::vector<engine::HttpResponse> failed;
        // A completion that calls send() on a full queue appends to failed_; swapping keeps this
        // loop's vector untouched and leaves that failure for the next poll.
        failed.swap(failed_);
        for (auto& r : failed) complete(r);
    }

    int inFlight() const override { return int(running_.size() + queued_.size()); }

    // Applies to requests still queued too, since start() reads the limits; running transfers keep
    // theirs.
    void setTimeouts(int connectSeconds, int totalSeconds) override {
        limits_.connectTimeoutSeconds = connectSeconds;
        limits_.totalTimeoutSeconds = totalSeconds;
    }

private:
    void start(engine::Ref<engine::HttpRequest> request) {
        auto* t = new Transfer;
        t->response.request = request;
        t->limit = limits_.maxBodyBytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->response.errorBuffer = "cannot create a transfer";
            failed_.push_back(std::move(t->response));
            delete t;
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, request->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for timeouts, which would affect the whole process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(limits_.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_TIMEOUT, long(limits_.totalTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        // Lets finish() get from the easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "LittleHooves/1.0");
        if (request->method == engine::HttpRequest::Method::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise
            // curl would stop at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(request->body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request->body.c_str());
        }
        curl_multi_add_handle(multi_, e);
        running_.push_back(t);
    }

    void finish(CURL* easy, CURLcode result) {
        Transfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        curl_multi_remove_handle(multi_, easy);
        // Removed before the completion runs, so inFlight() no longer counts it there.
        std::erase(running_, t);
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        t->response.statusCode = code;
        // Success means an HTTP answer arrived whole, whatever its status: a 404 gives succeeded
        // true and statusCode 404.
        t->response.succeeded = result == CURLE_OK && code != 0;
        // Tested first, because curl reports the size stop only as a generic write error.
        if (t->tooLarge)
            t->response.errorBuffer = "response larger than " + std::to_string(t->limit) + " bytes";
        else if (result != CURLE_OK)
            t->response.errorBuffer = t->error[0] ? t->error : curl_easy_strerror(result);
        curl_easy_cleanup(easy);
        engine::HttpResponse response = std::move(t->response);
        delete t;
        complete(response);
    }

    static void complete(engine::HttpResponse& response) {
        engine::Ref<engine::HttpRequest> request = response.request;   // keeps its target alive
        if (request && request->completion) request->completion(response);
    }

    CurlLimits limits_;
    CURLM* multi_ = nullptr;
    std::deque<engine::Ref<engine::HttpRequest>> queued_;
    std::vector<Transfer*> running_;
    std::vector<engine::HttpResponse> failed_;
};

}  // namespace

std::shared_ptr<engine::HttpClient> makeCurlHttpClient(CurlLimits limits) {
    return std::make_shared<CurlHttpClient>(limits);
}

}  // namespace net
