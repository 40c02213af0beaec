/*
 * Flattens a level's targets into panel entries, matching each picture of a kind with the amount
 * at the same position.
 */
#include "core/TargetSprite.h"

#include "core/Level.h"

namespace tapfall {

std::vector<TargetSprite> BuildTargetSprites(const Level& level) {
    std::vector<TargetSprite> out;
    for (const Target& t : level.targets) {
        const TargetScriptable& kind = *t.target;
        const auto& pictures = kind.targetSprites;
        TargetSprite ts;
        for (size_t u = 0; u < pictures.size(); ++u) {
            int amount = t.count.At(u);
            // A zero amount drops the picture, except for kinds that recount from the board, where
            // the listed amount may be zero.
            if (amount == 0 && !kind.countFromField) continue;
            ts.sprites.push_back(pictures[u].icon);
            if (!pictures[u].uiSprite) continue;
            ts.count = amount;
            ts.countFromField = kind.countFromField;
            for (auto& p : pictures)
                if (!p.uiSprite) ts.sprites.push_back(p.icon);
            ts.template_ = kind.template_;
            out.push_back(std::move(ts));
            // Starts afresh so that the kind's next panel icon gets an entry of its own.
            ts = TargetSprite{};
        }
        // Board pictures after the last panel icon belong to no entry and are dropped with ts.
    }
    return out;
}

}  // namespace tapfall
