#pragma once
// A target kind, shared by many levels: a record of its own at "Targets/<Name>".
#include <vector>

#include "core/Enums.h"
#include "core/SpriteObject.h"
#include "core/TemplateRef.h"

namespace tapfall {

struct TargetScriptable {
    bool showInEditor = false;
    TargetActions action = TargetActions::Spread;  // for the designer; play does not read it
    bool countFromField = false;                   // the amount left is recounted from the board
    std::vector<SpriteObject> targetSprites;       // panel icons and board pictures, in order
    TemplateRef template_;                         // JSON "template"; may be empty

    bool operator==(const TargetScriptable&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("showInEditor", &TargetScriptable::showInEditor);
        v("action", &TargetScriptable::action);
        v("countFromField", &TargetScriptable::countFromField);
        v("targetSprites", &TargetScriptable::targetSprites);
        v("template", &TargetScriptable::template_);
    }
};

}  // namespace tapfall
