/*
 * Turns a button's named action into a scene load: the action's argument is the scene name, and
 * other actions return false.
 */
#include "ui/SceneOpener.h"

#include "engine/Engine.h"

namespace tapfall {

void SceneOpener::OpenScene(const std::string& scene) {
    GetEngine().LoadScene(scene);
}

bool SceneOpener::InvokeAction(const std::string& action, const std::string& argument) {
    if (action != "OpenScene") return false;
    OpenScene(argument);
    return true;
}

}  // namespace tapfall
