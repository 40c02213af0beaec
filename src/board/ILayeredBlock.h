#pragma once
// The layer stack of a layered obstacle as the board uses it; the obstacles' LayeredBlock implements it
// and an item finds it among its children when it is created.
#include <functional>

namespace tapfall {

class ILayeredBlock {
public:
    virtual ~ILayeredBlock() = default;
    // Adds n to the hits left and shows the layers that remain; callback runs when none is left.
    virtual void ChangeLayer(int n, std::function<void()> callback = {}) = 0;
    // Colours every colour component of the layers.
    virtual void SetColor(int color) = 0;
    virtual bool AnyLayersExist() const = 0;
    virtual int CurrentLayer() const = 0;
};

}  // namespace tapfall
