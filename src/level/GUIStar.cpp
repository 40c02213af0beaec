/*
 * Shows or hides the filled star's object; with none set, isShown is false and nothing changes.
 */
#include "level/GUIStar.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

void GUIStar::Hide() {
    if (star) star->SetActive(false);
}

void GUIStar::Show() {
    if (star && !star->activeSelf()) star->SetActive(true);
}

bool GUIStar::isShown() const { return star && star->activeSelf(); }

}  // namespace tapfall
