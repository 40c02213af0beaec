#pragma once
// An on/off control: a click flips isOn and raises onValueChanged; the `graphic` (a check mark) shows
// while it is on, through its renderer alpha.
#include "engine/Event.h"
#include "engine/Selectable.h"

namespace tapfall::engine {

class Graphic;

class Toggle : public Selectable {
  public:
    Toggle() = default;
    Toggle(const Toggle& o) : Selectable(o), isOn(o.isOn), graphic(o.graphic) {}

    bool isOn = true;
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    template <class V>
    static void Describe(V& v) {
        DescribeSelectable<Toggle>(v);
        v("isOn", &Toggle::isOn);
        v("graphic", &Toggle::graphic);
    }

    // Sets the state and raises onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void LateUpdate() override;

  private:
    void RefreshGraphic();
};

}  // namespace tapfall::engine
