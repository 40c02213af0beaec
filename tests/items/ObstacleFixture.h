#pragma once
// A board scene with the obstacles' kinds, the items test data (a plain block that damages its
// neighbours, the test levels) and a recording sound player. Moves are played the way the level plays
// them: the move starts, the counter grows, the destruction happens, the move ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/IBoardSounds.h"
#include "items/ObstacleComponents.h"
#include "support/BoardFixture.h"

namespace tapfall::testing {

// Remembers every clip the board asks for.
class RecordingSounds : public engine::Component, public IBoardSounds {
  public:
    std::vector<std::string> played;

    void Awake() override { IBoardSounds::Register(*this, *this); }
    void OnDestroy() override { IBoardSounds::Unregister(*this); }
    void PlayOneShot(const engine::AudioClipRef& clip) override {
        if (clip) played.push_back(clip->name);
    }
    void PlayLimitSound(const engine::AudioClipRef& clip) override {
        if (clip) played.push_back(clip->name);
    }
    const std::vector<engine::AudioClipRef>& PinWheelSounds() const override { return none_; }
    int Count(const std::string& name) const { return int(std::count(played.begin(), played.end(), name)); }

  private:
    std::vector<engine::AudioClipRef> none_;
};

class ObstacleTest : public BoardTest {
  protected:
    // The base made its first engine before this class could add kinds to it.
    ObstacleTest() : BoardTest({TestData("items")}) { MoreKinds(engine().registry()); }
    void MoreKinds(engine::ComponentRegistry& registry) override { RegisterObstacleComponents(registry); }
    // A new engine; the sound player of the old one goes with it.
    void Restart() {
        sounds_ = nullptr;
        BoardTest::Restart();
    }

    // The level file tests/data/items/Levels/<name>.json.
    static std::string LevelFile(const std::string& name) {
        std::ifstream in(TestData("items") / "Levels" / (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Field& Load(const std::string& json) {
        MakeScene();
        if (!sounds_) sounds_ = &engine().CreateGameObject("Sounds").AddComponent<RecordingSounds>();
        Field& f = LoadLevel(json);
        Context().state = GameState::Playing;
        return f;
    }
    RecordingSounds& sounds() { return *sounds_; }

    void StartMove() {
        Context().startMove();
        ++Context().moves;
    }
    void EndMove() { Context().afterMove(); }
    // One move: the items are destroyed as the members of a tapped group are.
    void Move(const std::vector<Item*>& group) {
        StartMove();
        for (Item* i : group)
            if (i) i->DestroyItemStart(false, 0, false, "", true);
        EndMove();
    }
    // A direct hit (a bonus) in the current move.
    static void Hit(Item& item) { item.DestroyItemStart(false, 0, false, "", false); }

    // Sprite names of the pieces reported for the targets so far.
    std::vector<std::string> Reported() {
        std::vector<std::string> out;
        for (auto& r : Context().spriteReports) out.push_back(r.image ? r.image->name : "");
        return out;
    }
    template <class T>
    int CountOnBoard() {
        int n = 0;
        for (auto& i : field().GetAllItems())
            if (dynamic_cast<T*>(i.Get())) ++n;
        return n;
    }

  private:
    engine::Ref<RecordingSounds> sounds_;
};

}  // namespace tapfall::testing
