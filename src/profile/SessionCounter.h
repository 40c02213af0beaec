#pragma once
// Counts app launches in "SessionCounter": the count tells the first launch apart.
#include "engine/Component.h"

namespace tapfall {

class SessionCounter : public engine::Component {
  public:
    static constexpr const char* kKey = "SessionCounter";

    // Adds one launch, once per running game even when the scene holding it is loaded again.
    void Awake() override;

  private:
    struct LaunchState {
        bool counted = false;
    };
};

}  // namespace tapfall
