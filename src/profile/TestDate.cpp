/*
 * Sets the override before asking, so an answer already on its way picks it up too.
 */
#include "profile/TestDate.h"

#include "engine/Engine.h"
#include "profile/ServerTime.h"

namespace tapfall {

void TestDate::OnEnable() {
    auto* time = ServerTime::THIS(GetEngine());
    if (!time) return;
    time->TestDate = date;
    time->GetServerTime();
}

}  // namespace tapfall
