#pragma once
// A spreading jelly: destroyed by any neighbouring destruction; after a move in which no jelly was
// destroyed, one plain block next to the lowest jelly that has one turns into jelly. The move-wide
// flags are shared by every jelly of the engine (JellyFlags).
#include <string>

#include "board/Item.h"
#include "engine/Event.h"

namespace tapfall {

class JellySpreading : public Item {
  public:
    static constexpr const char* kTemplateName = "JellySpreading";
    static constexpr float kGrowSeconds = 0.5f;

    template <class V>
    static void Describe(V& v) {
        DescribeItem<JellySpreading>(v);
    }

    JellySpreading() = default;
    // A copy keeps the template values, not the move subscriptions.
    JellySpreading(const JellySpreading& o) : Item(o) {}

    void DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                          bool destroyAround) override;
    void DestroyObstacle(Item& itemDestroyed) override;
    void OnStartMove();
    void OnAfterMove();

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Turns one plain block next to the lowest jelly that has one into jelly; false when none has.
    bool Spread();
    engine::Connection startMove_, afterMove_;
};

}  // namespace tapfall
