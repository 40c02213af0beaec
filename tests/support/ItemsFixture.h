#pragma once
// A headless board for bonus tests: the board scene of BoardFixture with the bonus kinds registered,
// blocks that rocket heads can touch (tests/data/bonus), bonuses placed by cell, activations whose
// reports are counted, and a sound player that records what the bonuses ask it to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Field.h"
#include "board/IBoardSounds.h"
#include "board/Item.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "items/BonusComponents.h"
#include "items/BonusItem.h"
#include "items/Rocket.h"
#include "support/BoardFixture.h"

namespace tapfall::testing {

// Records the sounds played through the board's sound hook; its pinwheel clips are two named clips.
class BonusSoundLog : public engine::Component, public IBoardSounds {
public:
    std::vector<std::string> played;  // clip names, in order
    std::vector<engine::AudioClipRef> clips;

    void Awake() override {
        for (const char* name : {"beam", "windup"}) {
            auto c = std::make_shared<engine::AudioClip>();
            c->name = name;
            clips.push_back(c);
        }
        IBoardSounds::Register(*this, *this);
    }
    void OnDestroy() override { IBoardSounds::Unregister(*this); }
    void PlayOneShot(const engine::AudioClipRef& clip) override {
        if (clip) played.push_back(clip->name);
    }
    void PlayLimitSound(const engine::AudioClipRef& clip) override { PlayOneShot(clip); }
    const std::vector<engine::AudioClipRef>& PinWheelSounds() const override { return clips; }
    int Count(const std::string& name) const { return int(std::count(played.begin(), played.end(), name)); }
};

class BonusTest : public BoardTest {
protected:
    BonusTest() : BoardTest({TestData("bonus"), TestData("board")}) { MoreKinds(engine().registry()); }

    void MoreKinds(engine::ComponentRegistry& r) override { RegisterBonusComponents(r); }

    // What one activation reported.
    struct Report {
        int calls = 0;
        double at = -1;  // engine time of the first report
    };

    // A level of plain cells ('.') and holes ('#'), painted with the given colour rows, being played.
    Field& Board(const std::vector<std::string>& rows, const std::vector<std::string>& colours = {}, int maxColors = 4) {
        Field& f = LoadLevel(Rows(rows, "", maxColors), maxColors);
        if (!colours.empty()) Paint(colours);
        Context().state = GameState::Playing;
        sounds_ = &engine().CreateGameObject("Sounds").AddComponent<BonusSoundLog>();
        return f;
    }
    BonusSoundLog& Sounds() { return *sounds_; }

    // A bonus made by the board in a cell, as the level makes them.
    template <class T = BonusItem>
    T& Put(const std::string& name, int x, int y) {
        Item* made = field().CreateItem(name, x + field().size.x * y, {x, y});
        EXPECT_NE(made, nullptr) << name;
        auto* bonus = dynamic_cast<T*>(made);
        EXPECT_NE(bonus, nullptr) << name;
        return *bonus;
    }
    Rocket& PutRocket(int x, int y, bool horizontal) {
        Rocket& r = Put<Rocket>("Rocket", x, y);
        r.SetHorizontal(horizontal);
        return r;
    }

    std::shared_ptr<Report> Activate(BonusItem& bonus, bool byTouch) {
        auto report = std::make_shared<Report>();
        engine::Engine* e = &engine();
        bonus.ActivateBonus(byTouch, [report, e] {
            if (report->calls++ == 0) report->at = e->time().time;
        });
        return report;
    }
    // Runs until the activation has reported (at most maxSeconds), then a while longer to see that it
    // does not report again.
    bool Finish(const std::shared_ptr<Report>& report, double maxSeconds = 20, double after = 1.5) {
        bool reported = RunUntil([&] { return report->calls > 0; }, maxSeconds);
        RunSeconds(after);
        return reported;
    }

    // The board's cells as characters: '.' empty, 'R' rocket, 'B' bomb, 'P' pinwheel, 'o' anything else.
    std::vector<std::string> Cells() {
        std::vector<std::string> out;
        for (int y = 0; y < field().size.y; ++y) {
            std::string row;
            for (int x = 0; x < field().size.x; ++x) {
                Item* i = At(x, y);
                auto* b = dynamic_cast<BonusItem*>(i);
                row += !i ? '.'
                       : !b ? 'o'
                       : b->type == BonusItemTypes::Rocket ? 'R'
                       : b->type == BonusItemTypes::Bomb   ? 'B'
                                                           : 'P';
            }
            out.push_back(row);
        }
        return out;
    }
    int LiveObjectsNamed(const std::string& name) {
        int n = 0;
        std::vector<engine::GameObject*> stack(engine().Roots().begin(), engine().Roots().end());
        while (!stack.empty()) {
            engine::GameObject* g = stack.back();
            stack.pop_back();
            if (!g->activeInHierarchy() || g->IsDestroyPending()) continue;
            if (g->name == name) ++n;
            for (auto* ch : g->transform().children()) stack.push_back(&ch->gameObject());
        }
        return n;
    }
    std::vector<int> ScorePops() {
        std::vector<int> out;
        for (auto& p : Context().scorePops) out.push_back(p.value);
        return out;
    }

private:
    engine::Ref<BonusSoundLog> sounds_;
};

}  // namespace tapfall::testing
