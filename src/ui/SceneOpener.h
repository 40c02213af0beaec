#pragma once
// A button's way to a scene without a popup in between: OpenScene loads the scene at once.
#include <string>

#include "engine/Component.h"
#include "ui/IButtonActions.h"

namespace tapfall {

class SceneOpener : public engine::Component, public IButtonActions {
  public:
    void OpenScene(const std::string& scene);

    bool InvokeAction(const std::string& action, const std::string& argument) override;
    bool HasAction(const std::string& action) const override { return action == "OpenScene"; }
};

}  // namespace tapfall
