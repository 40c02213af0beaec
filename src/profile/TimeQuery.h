#pragma once
// One HTTP GET of the time service, run by libcurl on a worker thread of its own. The main thread polls
// Done() and then takes the result; destroying the query cancels the transfer and joins the thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace tapfall {

class TimeQuery {
  public:
    enum class Outcome {
        Body,      // the service answered 2xx; body holds the answer (may be empty)
        Failed,    // no usable answer: refused, timed out, not 2xx, cancelled
        TooLarge,  // the answer was longer than the limit
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        long status = 0;
        std::string body;
        std::string error;
    };

    // Starts the transfer at once. Only http and https addresses are fetched; redirects are not followed.
    TimeQuery(std::string url, double timeoutSeconds, size_t maxBodyBytes);
    ~TimeQuery();
    TimeQuery(const TimeQuery&) = delete;
    TimeQuery& operator=(const TimeQuery&) = delete;

    bool Done() const { return state_->done.load(std::memory_order_acquire); }
    // The result once Done(); joins the worker.
    Result Take();

    // endpoint with the query key "t" = ticks added (before any fragment, after any query it has).
    static std::string BuildUrl(const std::string& endpoint, int64_t ticks);

  private:
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
        Result result;  // written by the worker before done, read by the owner after
    };
    static void Run(State& state, std::string url, double timeoutSeconds, size_t maxBodyBytes);

    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace tapfall
