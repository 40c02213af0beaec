#pragma once
// One star mark of the score bar: the filled star is shown once the star has been earned.
#include "engine/Component.h"
#include "engine/Object.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class GUIStar : public engine::Component {
public:
    engine::Ref<engine::GameObject> star;  // the filled star; shown = active

    template <class V>
    static void Describe(V& v) {
        v("star", &GUIStar::star);
    }

    void Hide();
    void Show();
    bool isShown() const;
};

}  // namespace tapfall
