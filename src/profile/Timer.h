#pragma once
// A label that shows the life countdown (GameManager::RestLifeTimer) as "hh:mm:ss".
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class Timer : public engine::Component {
  public:
    engine::Ref<engine::Text> textDest;  // null: the label on this object

    void Awake() override;
    void Update() override;

    template <class V>
    static void Describe(V& v) {
        v("textDest", &Timer::textDest);
    }
};

}  // namespace tapfall
