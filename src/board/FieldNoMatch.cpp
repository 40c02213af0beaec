// The dead-board watcher and the automatic player of the field.
#include <algorithm>

#include "board/AIRestart.h"
#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace tapfall {

namespace {

constexpr double kPollSeconds = 0.5;
// A dead board must pass this many rechecks after the first finding. With nothing falling or
// animating, a board found dead at 0 s is rechecked at 0.5, 1.0, 1.5, 2.0 and 2.5 s, and the fifth
// recheck sets Regen.
constexpr int kConfirmations = 5;

bool AnyItem(const Field& field, bool (*test)(const Item&)) {
    for (auto& i : field.items)
        if (i && test(*i)) return true;
    return false;
}

bool HasBonus(const Item& i) { return bool(i.bonus); }
bool IsFalling(const Item& i) { return i.falling; }

// Dead: no recorded group, no bonus to tap, and the level is being played.
bool NoMatchCondition(Field& field) {
    ILevelContext& ctx = ILevelContext::Of(field.GetEngine());
    return ctx.matches().empty() && !AnyItem(field, HasBonus) && ctx.gameState() == GameState::Playing;
}

}  // namespace

AIRestart& AIRestart::Of(engine::Engine& engine) { return engine.Globals<AIRestart>(); }

engine::Task Field::CheckNoMatch() {
    engine::Engine& e = GetEngine();
    for (;;) {
        if (!NoMatchCondition(*this)) {
            co_await engine::Wait(kPollSeconds);
            continue;
        }
        int counter = 0;
        co_await engine::Wait(kPollSeconds);
        for (;;) {
            // Both waits come before the recheck because falling pieces may form new groups when
            // they land, so the board is judged only after these waits have ended.
            co_await engine::WaitWhile([this] { return AnyItem(*this, IsFalling); });
            co_await engine::WaitWhile([&e] { return e.AnyWithTag("AnimatedTarget"); });
            // One live result drops the whole count, and the next dead board starts again from
            // zero.
            if (!NoMatchCondition(*this)) break;
            if (++counter < kConfirmations) {
                co_await engine::Wait(kPollSeconds);
                continue;
            }
            ILevelContext::Of(e).SetGameState(GameState::Regen);
            break;
        }
        co_await engine::Wait(kPollSeconds);
    }
}

void Field::SetAI(bool on) {
    ai = on;
    if (on) {
        // Switching on again keeps the running player, so taps never double.
        if (!aiSequence.IsRunning()) aiSequence = StartSequence(AIPlay(0.5f));
    } else {
        aiSequence.Stop();
        aiSequence = {};
    }
}

engine::Task Field::AIPlay(float wait) {
    engine::Engine& e = GetEngine();
    for (;;) {
        // Looked up afresh each round, since the registered context can change during the wait.
        ILevelContext& ctx = ILevelContext::Of(e);
        GameState state = ctx.gameState();
        if (state == GameState::Prefailed || state == GameState::PreWin) {
            // restartLevel may be empty, in which case the round does nothing but wait.
            if (auto& restart = AIRestart::Of(e).restartLevel) restart();
        } else {
            std::vector<Item*> bonuses;
            for (auto& i : GetAllItems())
                if (i && i->bonus) bonuses.push_back(i.Get());
            // Bonuses go before groups and without a look at state, because Item::ActivateItem
            // itself turns down a tap outside Playing and Tutorial.
            if (!bonuses.empty()) {
                e.random().Pick(bonuses)->ActivateItem();
            } else if (!ctx.matches().empty() && state == GameState::Playing) {
                std::vector<const Matches*> groups;
                for (auto& m : ctx.matches()) groups.push_back(&m);
                // Largest groups first, equal sizes in recorded order: sizes 3, 7, 5, 8 become 8,
                // 7 after the cut, and one of the two is picked at random. Pointers are sorted so
                // the recorded list keeps its order.
                std::stable_sort(groups.begin(), groups.end(),
                                 [](const Matches* a, const Matches* b) { return a->items.size() > b->items.size(); });
                if (groups.size() > 2) groups.resize(2);
                const Matches& group = *e.random().Pick(groups);
                std::vector<Item*> touchable;
                for (auto& i : group.items)
                    if (i && i->touchable) touchable.push_back(i.Get());
                if (!touchable.empty()) e.random().Pick(touchable)->ActivateItem();
            }
        }
        co_await engine::Wait(wait);
    }
}

}  // namespace tapfall
