#pragma once
// A component whose public actions buttons call by name from the screen layouts (ButtonAction).
#include <string>

namespace tapfall {

class IButtonActions {
  public:
    virtual ~IButtonActions() = default;
    // Runs the named action with its argument (text; "" when the action takes none). False when there is
    // no such action.
    virtual bool InvokeAction(const std::string& action, const std::string& argument) = 0;
    virtual bool HasAction(const std::string& action) const = 0;
};

}  // namespace tapfall
