#pragma once
// The layer stack of a layered obstacle: hits left (currentLayer) and the layer objects that show them.
// Objects 0 to currentLayer - 2 are shown, the rest hidden; the item stays while currentLayer is above 0.
// A copy taken from the pool starts again with the template's hits.
#include <functional>
#include <vector>

#include "board/ILayeredBlock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace tapfall {

class LayeredBlock : public engine::Component, public ILayeredBlock {
  public:
    std::vector<engine::Ref<engine::GameObject>> objects;
    int currentLayer = 0;

    template <class V>
    static void Describe(V& v) {
        v("objects", &LayeredBlock::objects);
        v("currentLayer", &LayeredBlock::currentLayer);
    }

    void ChangeLayer(int n, std::function<void()> callback = {}) override;
    void SetColor(int color) override;
    bool AnyLayersExist() const override { return currentLayer > 0; }
    int CurrentLayer() const override { return currentLayer; }

    void Awake() override;
    void OnEnable() override;

  private:
    int templateLayer_ = 0;
};

}  // namespace tapfall
