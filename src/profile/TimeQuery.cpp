/*
 * Fetches one small text over HTTP on a worker thread. The constructor starts Run, which fills the
 * shared State and sets done as its last step; the owner then collects the result with Take. Until
 * done is set the result belongs to the worker, and the cancel flag is the way to stop it early.
 */
#include "profile/TimeQuery.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace tapfall {

namespace {
struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit: with 60 of 64 bytes held, 4
    // more fit and 5 stop the transfer.
    if (t.body->size() + n > t.maxBytes) {
        t.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t.body->append(data, n);
    return n;
}

// A nonzero return makes curl abort. Relaxed order is enough because the flag carries no other
// data with it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load(std::memory_order_relaxed) ? 1 : 0;
}
}  // namespace

TimeQuery::TimeQuery(std::string url, double timeoutSeconds, size_t maxBodyBytes)
    : state_(std::make_shared<State>()) {
    // The worker gets a plain reference to the state, which stays valid because the destructor
    // joins before state_ is released.
    worker_ = std::thread(&TimeQuery::Run, std::ref(*state_), std::move(url), timeoutSeconds, maxBodyBytes);
}

// Blocks until the worker ends; the cancel flag takes effect when curl next calls OnProgress.
TimeQuery::~TimeQuery() {
    state_->cancel.store(true, std::memory_order_relaxed);
    if (worker_.joinable()) worker_.join();
}

// Waits if the worker is still running. The result is moved out, so it can be taken once.
TimeQuery::Result TimeQuery::Take() {
    if (worker_.joinable()) worker_.join();
    return std::move(state_->result);
}

// The changing t value keeps a cached answer from matching. It must come before the fragment: with
// ticks 5, "now" becomes "now?t=5" and "now?z=1#a" becomes "now?z=1&t=5#a".
std::string TimeQuery::BuildUrl(const std::string& endpoint, int64_t ticks) {
    std::string base = endpoint, fragment;
    if (auto hash = base.find('#'); hash != std::string::npos) {
        fragment = base.substr(hash);
        base.erase(hash);
    }
    std::string url = base;
    if (base.find('?') == std::string::npos)
        url += '?';
    else if (base.back() != '?' && base.back() != '&')
        url += '&';
    return url + "t=" + std::to_string(ticks) + fragment;
}

void TimeQuery::Run(State& state, std::string url, double timeoutSeconds, size_t maxBodyBytes) {
    Result& r = state.result;
    // Reference counted and thread-safe in the libcurl we build against (7.84 and later).
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        r.error = "libcurl could not be initialised";
        state.done.store(true, std::memory_order_release);
        return;
    }
    if (CURL* curl = curl_easy_init()) {
        Transfer transfer{&r.body, maxBodyBytes};
        // The lower bound matters because curl takes a timeout of 0 as no limit: 0 gives 50 ms,
        // 500 gives 120000 ms.
        long timeoutMs = long(std::clamp(timeoutSeconds, 0.05, 120.0) * 1000.0);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect therefore ends as a 3xx status and is reported as Failed below.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals, safe off the main thread
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Works when the size is known to curl; OnData enforces the same limit on what really
        // arrives.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Without this curl would not call OnProgress, and cancelling would have to wait for the
        // timeout.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state.cancel);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "tapfall");
        CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        // Tested first because a stop by OnData also comes back as a curl error and would
        // otherwise be reported as Failed.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.outcome = Outcome::TooLarge;
            r.body.clear();
        } else if (code != CURLE_OK) {
            r.outcome = Outcome::Failed;
            r.error = curl_easy_strerror(code);
            r.body.clear();
        } else if (r.status < 200 || r.status > 299) {
            r.outcome = Outcome::Failed;
            r.error = "HTTP status " + std::to_string(r.status);
            r.body.clear();
        } else {
            r.outcome = Outcome::Body;
        }
        curl_easy_cleanup(curl);
    } else {
        r.error = "libcurl could not make a transfer";
    }
    curl_global_cleanup();
    // The release order makes the finished result visible to a thread that reads done with
    // acquire, so nothing may touch the state after this.
    state.done.store(true, std::memory_order_release);
}

}  // namespace tapfall
