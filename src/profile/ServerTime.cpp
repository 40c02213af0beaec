/*
 * Answers come in through Update, whether from the worker's query or from the device clock, and
 * Receive turns them into a base time paired with a monotonic reading. Now() works from that pair,
 * and Finish announces it a frame later. One instance holds the engine's claim and survives scene
 * changes; a duplicate marks itself and stays out of querying and releasing.
 */
#include "profile/ServerTime.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "profile/TimeQuery.h"

namespace tapfall {

namespace {
// The result points into s, so the text must outlive it. The cast to unsigned char is needed
// because isspace is undefined for negative values.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool IsWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://");
}
}  // namespace

ServerTime::ServerTime() = default;

// A copy takes over the configuration but no query, base time or dateReceived, so it has to get
// its own answer.
ServerTime::ServerTime(const ServerTime& o) : Component(o), TestDate(o.TestDate), settings(o.settings) {}

// Defined here, where TimeQuery is complete, as the unique_ptr needs that to delete it.
ServerTime::~ServerTime() = default;

ServerTime* ServerTime::THIS(engine::Engine& engine) {
    return engine.GetInstance<ServerTime>();
}

ServerTime* ServerTime::THIS() {
    auto* engine = engine::Engine::CurrentOrNull();
    return engine ? THIS(*engine) : nullptr;
}

engine::Event<>& ServerTime::OnDateReceived(engine::Engine& engine) {
    return engine.Globals<Shared>().onDateReceived;
}

void ServerTime::Awake() {
    auto& engine = GetEngine();
    if (!engine.ClaimInstance(*this)) {
        // The flag keeps OnEnable from starting a query on an object about to go, and OnDestroy
        // from releasing the claim of the real clock.
        duplicate_ = true;
        engine.Destroy(gameObject());
        return;
    }
    // The one clock of the app: later scenes' copies give way to it.
    engine.DontDestroyOnLoad(gameObject());
    if (engine.resources().Exists(TimeSettings::kPath))
        if (auto s = engine.resources().TryLoad<TimeSettings>(TimeSettings::kPath)) settings = *s;
}

// Creation enables the component too, so this one call covers "at creation" and "every enable".
void ServerTime::OnEnable() {
    if (!duplicate_) GetServerTime();
}

void ServerTime::GetServerTime() {
    if (QueryInFlight() || duplicate_) return;
    auto& engine = GetEngine();
    if (settings.endpoint.empty()) {
        // The device time also waits for Update, so a caller never sees the clock change during
        // this call.
        awaitingLocal_ = true;
        return;
    }
    if (!IsWebAddress(settings.endpoint)) {
        engine.log().Errorf(
            "Time service address '{}' is not an http or https address; using the device time",
            settings.endpoint);
        awaitingLocal_ = true;
        return;
    }
    std::string url = TimeQuery::BuildUrl(settings.endpoint, engine.clock().Now().ticks);
    // Clamped before the cast, since a negative limit would become a huge size_t: -5 gives 1 and
    // 100000 gives 65536.
    size_t maxBytes = size_t(std::clamp(settings.maxBodyBytes, 1, 1 << 16));
    try {
        query_ = std::make_unique<TimeQuery>(std::move(url), settings.timeoutSeconds, maxBytes);
    } catch (const std::system_error& e) {
        // Starting the thread can throw; query_ is then still null and the device time takes over.
        engine.log().Errorf("Time query couldn't be started ({}); using the device time", e.what());
        awaitingLocal_ = true;
    }
}

// Changing the device's date has no effect between answers. A base of 12:00:00 taken at reading 50
// gives 12:00:15 at reading 65.
engine::DateTime ServerTime::Now() const {
    if (!hasBase_) return engine::DateTime::Zero();
    return base_.AddSeconds(GetEngine().clock().Monotonic() - baseMonotonic_);
}

void ServerTime::Update() {
    auto& engine = GetEngine();
    if (awaitingLocal_) {
        awaitingLocal_ = false;
        Receive(engine.clock().Now());
    }
    if (query_ && query_->Done()) {
        TimeQuery::Result r = query_->Take();
        // Cleared before the answer is handled, so that a later GetServerTime can start a new
        // query.
        query_.reset();
        switch (r.outcome) {
            case TimeQuery::Outcome::Failed:
                engine.log().Infof("Time service gave no answer ({}); using the device time", r.error);
                Receive(engine.clock().Now());
                break;
            case TimeQuery::Outcome::TooLarge:
                engine.log().Warning("Time service answer is too long to be a date-time");
                break;
            case TimeQuery::Outcome::Body: {
                std::string_view body = Trim(r.body);
                // A blank answer counts as no answer and falls back to the device, unlike text
                // that fails to parse.
                if (body.empty()) {
                    Receive(engine.clock().Now());
                } else if (auto t = engine::DateTime::Parse(body)) {
                    Receive(*t);
                } else {
                    engine.log().Warning("Time service answer is not a date-time");
                }
                break;
            }
        }
    }
    // An answer received in frame 100 is announced in frame 101, or in the next update after it if
    // that frame is missed.
    if (announceFrame_ >= 0 && engine.time().frameCount >= announceFrame_) Finish();
    if (hasBase_) serverTime = Now();
}

void ServerTime::Receive(engine::DateTime time) {
    auto& engine = GetEngine();
    // The override replaces the answer as it arrives, so setting TestDate changes nothing until
    // another query completes.
    if (settings.allowTestDate && !TestDate.empty()) {
        if (auto t = engine::DateTime::Parse(TestDate))
            time = *t;
        else
            engine.log().Warningf("TestDate '{}' is not a date-time; ignored", TestDate);
    }
    // The base and its monotonic reading belong together; updating one alone would make Now()
    // jump.
    base_ = time;
    hasBase_ = true;
    baseMonotonic_ = engine.clock().Monotonic();
    serverTime = time;
    announceFrame_ = engine.time().frameCount + 1;
}

void ServerTime::Finish() {
    // Cleared first so the event is raised once per answer, and dateReceived is set before
    // listeners run so they find the time known.
    announceFrame_ = -1;
    dateReceived = true;
    OnDateReceived(GetEngine()).Invoke();
}

void ServerTime::OnDestroy() {
    query_.reset();  // cancels the transfer and joins its thread
    if (!duplicate_) GetEngine().ReleaseInstance(*this);
}

}  // namespace tapfall
