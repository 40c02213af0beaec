#pragma once
// The app's clock: the date-time taken from the time service (or the device when there is no answer),
// then carried forward by the device's monotonic clock. Every other part reads the current time here.
//
// A query runs on a worker thread; Update picks its result up on the main thread, and one frame later
// sets dateReceived and raises OnDateReceived. A body that is not a date-time ends the query without
// an answer, so everything waiting for the time keeps waiting until a later query succeeds.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Event.h"
#include "profile/TimeSettings.h"

namespace tapfall {

class TimeQuery;

class ServerTime : public engine::Component {
  public:
    engine::DateTime serverTime = engine::DateTime::Zero();  // zero until the first answer
    bool dateReceived = false;
    std::string TestDate;   // development override of the received time; "" = none
    TimeSettings settings;  // read from "Settings/TimeSettings" when the component wakes

    ServerTime();
    ServerTime(const ServerTime& o);
    ~ServerTime() override;

    static ServerTime* THIS(engine::Engine& engine);
    static ServerTime* THIS();
    // Raised each time a query completes with a time.
    static engine::Event<>& OnDateReceived(engine::Engine& engine);

    // Starts a new query (none when one is already on its way: its answer serves both).
    void GetServerTime();
    bool QueryInFlight() const { return query_ != nullptr || awaitingLocal_; }

    // The current time: serverTime advanced to this moment; zero until the first answer.
    engine::DateTime Now() const;
    // Now() as stored text.
    std::string NowText() const { return Now().ToString(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    static void Describe(V& v) {
        v("TestDate", &ServerTime::TestDate);
    }

  private:
    struct Shared {
        engine::Event<> onDateReceived;
    };
    void Receive(engine::DateTime time);
    void Finish();

    std::unique_ptr<TimeQuery> query_;
    bool awaitingLocal_ = false;  // no endpoint: the device's time is taken on the next update
    bool duplicate_ = false;
    bool hasBase_ = false;        // a time has been received
    int64_t announceFrame_ = -1;  // frame in which dateReceived is set
    double baseMonotonic_ = 0;    // device monotonic reading when serverTime was last set
    engine::DateTime base_ = engine::DateTime::Zero();
};

}  // namespace tapfall
