/*
 * Ties the names used in object templates to the component classes. Counter kinds go through
 * RegisterCounter, which also lists the fields they share from GUICounter; the other kinds are
 * registered directly. A new component kind of this library needs its line here to be reachable by
 * name.
 */
#include "profile/ProfileComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"  // Ref constructors
#include "profile/CoinsCounter.h"
#include "profile/GUICounterReceiver.h"
#include "profile/GameManager.h"
#include "profile/LifeCounter.h"
#include "profile/LifePanelActivator.h"
#include "profile/LifeTimer.h"
#include "profile/ScoreCounter.h"
#include "profile/ServerTime.h"
#include "profile/SessionCounter.h"
#include "profile/TestDate.h"
#include "profile/Timer.h"
#include "profile/ValueFromPrefs.h"
#include "profile/ValueFromProperty.h"
#include "profile/ValueFromSettings.h"

namespace tapfall {

namespace {
// Register returns the kind's description, and GUICounter::Fields then visits it to add the base
// fields, typed for T. A counter registered without this step would miss that call.
template <class T>
void RegisterCounter(engine::ComponentRegistry& r, const char* name) {
    auto kind = r.Register<T>(name);
    GUICounter::Fields<T>(kind);
}
}  // namespace

// The strings are keys: changing one breaks the templates that still use the old name, even if the
// class is unchanged.
void RegisterProfileComponents(engine::ComponentRegistry& r) {
    RegisterCounter<GUICounter>(r, "GUICounter");
    RegisterCounter<CoinsCounter>(r, "CoinsCounter");
    RegisterCounter<LifeCounter>(r, "LifeCounter");
    RegisterCounter<ScoreCounter>(r, "ScoreCounter");
    r.Register<GUICounterReceiver>("GUICounterReceiver");
    r.Register<GameManager>("GameManager");
    r.Register<SessionCounter>("SessionCounter");
    r.Register<ValueFromPrefs>("ValueFromPrefs");
    r.Register<ValueFromSettings>("ValueFromSettings");
    r.Register<ValueFromProperty>("ValueFromProperty");
    r.Register<ServerTime>("ServerTime");
    r.Register<TestDate>("TestDate");
    r.Register<LifeTimer>("LifeTimer");
    r.Register<Timer>("Timer");
    r.Register<LifePanelActivator>("LifePanelActivator");
}

}  // namespace tapfall
