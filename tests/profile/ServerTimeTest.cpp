/*
 * Runs the time source against a real HTTP server in the same process and checks which time it
 * adopts for each kind of reply. A test sets the reply, writes the service address into the
 * settings, creates the source and steps frames in real time until the query ends. The settings
 * must be in place before the source is created, because it reads them when it wakes. Server and
 * test run on different threads and share the reply and the recorded queries under one mutex. The
 * last test checks the building of the query address alone, without engine or server.
 */
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "profile/ProfileFixture.h"
#include "profile/TestDate.h"
#include "profile/TimeQuery.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

// A time service on the loopback address and a free port. Answers GET /time with the current reply;
// a hanging reply holds the request until the server is stopped (at most a few seconds).
class LocalTimeService {
  public:
    // The defaults describe a successful reply with an empty body.
    struct Reply {
        int status = 200;
        std::string body;
        bool hang = false;
    };
    LocalTimeService() {
        server_.Get("/time", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::unique_lock lock(mutex_);
                // Recorded before any hanging starts, so a test can see that a request has arrived
                // while its reply is still held back.
                queries_.push_back(req.get_param_value("t"));
                // Copied under the lock, so a later Answer cannot change a reply that is already
                // being served.
                reply = reply_;
                // The wait gives up the mutex, so Answer, Queries and the destructor can still
                // take it while a request hangs.
                if (reply.hang)
                    released_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; });
            }
            res.status = reply.status;
            res.set_content(reply.body, "text/plain");
        });
        // Binding happens here rather than on the thread, so the port is known and Url() is usable
        // once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Allows the listening thread about 2 seconds, 2000 sleeps of 1 ms, to come up.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalTimeService() {
        {
            // Set under the mutex: otherwise the flag could change between a handler's check and
            // its sleep, and the notification would be lost.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Hanging handlers are woken before the server stops, because the join below has to wait
        // for them and could otherwise take up to 5 seconds.
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    void Answer(Reply r) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(r);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/time"; }
    std::vector<std::string> Queries() {
        std::lock_guard lock(mutex_);
        return queries_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    Reply reply_;
    std::vector<std::string> queries_;
};

class TimeSource : public ProfileTest {
  protected:
    ServerTime& MakeTimeSource() {
        auto& go = engine().CreateGameObject("Time");
        auto& t = go.AddComponent<ServerTime>();
        // Counts from zero for each source, since some tests create several.
        received = 0;
        ServerTime::OnDateReceived(engine()).Subscribe([this] { ++received; });
        return t;
    }
    // Waits (in real time, the query runs on its own thread) until the query has ended either way.
    void WaitForQuery(ServerTime& t) {
        // The 10 seconds are wall time and only bound a stuck query. The two frames after it leave
        // room for the result to be taken over and announced.
        ASSERT_TRUE(StepUntilReal([&] { return !t.QueryInFlight(); }, 10));
        Step(2);
    }
    LocalTimeService service;
    int received = 0;
};

TEST_F(TimeSource, TakesTheServiceTimeAndCarriesItForward) {
    // The line break at the end belongs to the case: it must not spoil the parsing.
    service.Answer({200, "2030-05-06 07:08:09\r\n"});
    UseTimeService(service.Url());
    // Read before the source exists and with no frame in between, so it equals the device time the
    // query sends.
    int64_t ticks = host().clock().Now().ticks;
    auto& t = MakeTimeSource();
    EXPECT_FALSE(t.dateReceived);
    EXPECT_EQ(t.Now(), engine::DateTime::Zero()) << "no time before the first answer";
    WaitForQuery(t);
    ASSERT_TRUE(t.dateReceived);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(service.Queries(), (std::vector<std::string>{std::to_string(ticks)}))
        << "t is the device time in ticks";
    engine::DateTime answered = engine::DateTime::FromCivil(2030, 5, 6, 7, 8, 9);
    EXPECT_GE(t.serverTime, answered);
    // Frames are stepped while the real query is under way, and each moves the virtual clock, so
    // only a rough upper bound holds.
    EXPECT_LT(t.serverTime.SecondsSince(answered), 60) << "advanced by the frames since the answer only";
    engine::DateTime before = t.serverTime;
    engine().time().timeScale = 100;  // the end-of-level skip must not run the clock fast
    RunSeconds(2);
    // A clock that followed timeScale would have moved about 200 seconds here.
    EXPECT_NEAR(t.serverTime.SecondsSince(before), 2, 0.05);

    // Every enable asks again; every answer is announced.
    service.Answer({200, "2030-05-07 00:00:00"});
    t.SetEnabled(false);
    t.SetEnabled(true);
    WaitForQuery(t);
    EXPECT_EQ(received, 2);
    // Only the day is compared, because frames have already carried the time past midnight.
    EXPECT_EQ(t.serverTime.Date(), engine::DateTime::FromCivil(2030, 5, 7));
}

TEST_F(TimeSource, NoAnswerMeansTheDeviceTimeAndAWrongAnswerMeansWaiting) {
    struct Case {
        const char* what;
        LocalTimeService::Reply reply;
        bool received;
    };
    // A failed request, an empty body or a timeout falls back to the device time and is announced.
    // A body that arrives but cannot be read as a date leaves the source without a time: month 13
    // is refused, and so are 300 characters against the limit of 256.
    for (const Case& k :
         {Case{"empty body", {200, ""}, true}, Case{"server error", {500, "2030-05-06 07:08:09"}, true},
          Case{"not a date", {200, "<html>captive portal</html>"}, false},
          Case{"almost a date", {200, "2030-13-06 07:08:09"}, false},
          Case{"too long", {200, std::string(300, '7')}, false},
          Case{"never answers", {200, "", true}, true}}) {
        SCOPED_TRACE(k.what);
        service.Answer(k.reply);
        // The 0.3 second timeout ends the hanging case long before the service would let go after
        // 5 seconds.
        UseTimeService(service.Url(), 0.3);
        Restart(0);  // settings are read when the source wakes: a fresh engine
        auto& t = MakeTimeSource();
        WaitForQuery(t);
        EXPECT_EQ(t.dateReceived, k.received);
        EXPECT_EQ(received, k.received ? 1 : 0);
        if (k.received)
            EXPECT_NEAR(t.Now().SecondsSince(host().clock().Now()), 0, 0.1) << "the device's local time";
        else
            EXPECT_EQ(t.Now(), engine::DateTime::Zero());
    }
}

TEST_F(TimeSource, RefusesAddressesThatAreNotWebAddressesAndSurvivesAClosedPort) {
    for (std::string endpoint :
         {"file:///etc/passwd", "ftp://127.0.0.1/time", "http://127.0.0.1:1/time", ""}) {
        SCOPED_TRACE(endpoint);
        UseTimeService(endpoint, 0.5);
        auto& t = MakeTimeSource();
        WaitForQuery(t);
        EXPECT_TRUE(t.dateReceived);
        EXPECT_NEAR(t.Now().SecondsSince(host().clock().Now()), 0, 0.1);
        // A source still alive would make the next one give way, and the next address would never
        // be tried.
        engine().DestroyImmediate(t.gameObject());
    }
    EXPECT_TRUE(engine().log().Contains("is not an http or https address"));
    EXPECT_TRUE(service.Queries().empty());
}

TEST_F(TimeSource, QuitDuringAHangingQueryEndsTheTransfer) {
    service.Answer({200, "", true});
    // With 30 seconds allowed, the query's own timeout cannot end it before the quit does.
    UseTimeService(service.Url(), 30);
    auto& t = MakeTimeSource();
    ASSERT_TRUE(StepUntilReal([&] { return !service.Queries().empty(); }, 10));
    EXPECT_TRUE(t.QueryInFlight());
    Restart(0);  // destroys the source with its query on the way: must cancel, not wait for the answer
}

TEST_F(TimeSource, ASecondSourceGivesWayAndTestDateOverridesOnlyWhereAllowed) {
    service.Answer({200, "2030-05-06 07:08:09"});
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        UseTimeService(service.Url(), 2, 256, allowed);
        Restart(0);
        auto& t = MakeTimeSource();
        auto& other = engine().CreateGameObject("Time2");
        other.AddComponent<ServerTime>();
        WaitForQuery(t);
        EXPECT_EQ(ServerTime::THIS(engine()), &t);
        // The later source has removed itself, and the first is still the one that THIS returns.
        EXPECT_EQ(engine().FindObjectsOfType<ServerTime>().size(), 1u);

        auto& dev = engine().CreateGameObject("TestDate");
        // Inactive while the date is filled in, so the component already has it when it wakes.
        dev.SetActive(false);
        dev.AddComponent<TestDate>().date = "2031-01-02 03:04:05";
        dev.SetActive(true);
        WaitForQuery(t);
        EXPECT_EQ(t.serverTime.Year(), allowed ? 2031 : 2030);
    }
}

TEST(TimeQuery, AddsTheTicksKeyToTheAddress) {
    struct Case {
        const char* endpoint;
        const char* url;
    };
    // The key is joined with ? when there is no query yet, with & when there is one, and with
    // nothing after a trailing ? or &. It goes before a # part, which is not sent to a server.
    for (Case k :
         {Case{"http://h/time", "http://h/time?t=42"},
          Case{"http://h/time?zone=utc", "http://h/time?zone=utc&t=42"},
          Case{"http://h/time?", "http://h/time?t=42"}, Case{"http://h/time?a=1&", "http://h/time?a=1&t=42"},
          Case{"http://h/time#now", "http://h/time?t=42#now"}})
        EXPECT_EQ(TimeQuery::BuildUrl(k.endpoint, 42), k.url);
}

}  // namespace
