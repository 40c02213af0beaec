#pragma once
// Board tests of groups, destruction and falling: the board fixture with stand-ins for the kinds the
// obstacles and bonuses libraries bring (an overlay, a layer stack, a bonus) and a limited sound player,
// registered as the test templates under tests/data/board use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Field.h"
#include "board/IBoardSounds.h"
#include "board/IBonus.h"
#include "board/ILayeredBlock.h"
#include "board/ILevelContext.h"
#include "board/IOverlapItem.h"
#include "board/Item.h"
#include "board/Square.h"
#include "engine/AudioSystem.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "support/BoardFixture.h"

namespace tapfall::testing {

// An overlay as the obstacles make them: it takes `hits` hits from destroyed items under or beside
// it, then reports itself, frees the item under it and leaves.
struct MatchOverlay : Item, IOverlapItem {
    bool fixed = false, touch = true, withItem = true;
    int hits = 1;
    int hitsTaken = 0;
    bool IsFixedItem() const override { return fixed; }
    bool CanBeTouch() const override { return touch; }
    bool IsDestroyWithItem() const override { return withItem; }
    template <class V>
    static void Describe(V& v) {
        Item::DescribeItem<MatchOverlay>(v);
        v("fixed", &MatchOverlay::fixed);
        v("touch", &MatchOverlay::touch);
        v("withItem", &MatchOverlay::withItem);
        v("hits", &MatchOverlay::hits);
    }
    void DestroyObstacle(Item& /*itemDestroyed*/) override {
        ++hitsTaken;
        if (hitsTaken < hits || !gameObject().activeSelf()) return;
        auto& e = GetEngine();
        ILevelContext::Of(e).DestroySpriteEvent(nullptr, transform().position().xy(), this);
        if (Field* f = Field::Instance(e)) {
            if (f->overlapItems[size_t(index)].Get() == this) f->overlapItems[size_t(index)] = nullptr;
            if (Square* s = f->squares[size_t(index)].Get(); s && s->overlapItem.Get() == this) s->overlapItem = nullptr;
            if (Item* under = f->items[size_t(index)].Get()) under->touchable = true;
        }
        gameObject().SetActive(false);
    }
};

// A layer stack: the hits an obstacle has left.
struct MatchLayers : engine::Component, ILayeredBlock {
    int currentLayer = 0;
    template <class V>
    static void Describe(V& v) {
        v("currentLayer", &MatchLayers::currentLayer);
    }
    void ChangeLayer(int n, std::function<void()> callback = {}) override {
        currentLayer += n;
        if (callback && currentLayer == 0) callback();
    }
    void SetColor(int) override {}
    bool AnyLayersExist() const override { return currentLayer > 0; }
    int CurrentLayer() const override { return currentLayer; }
};

// A bonus that goes off when asked and reports at once.
struct MatchBonus : engine::Component, IBonus {
    bool activated = false;
    template <class V>
    static void Describe(V&) {}
    BonusItemTypes BonusType() const override { return BonusItemTypes::Rocket; }
    bool IsActivated() const override { return activated; }
    void ActivateBonus(bool, std::function<void()> callback) override {
        activated = true;
        if (callback) callback();
    }
};

// The sound player's limited play: a clip starts at most once per 0.1 s of game time.
struct LimitedSounds : engine::Component, IBoardSounds {
    std::vector<std::pair<engine::AudioClipRef, double>> started;
    std::vector<engine::AudioClipRef> pinwheel;
    int limitedCalls = 0;
    void Awake() override { IBoardSounds::Register(*this, *this); }
    void OnDestroy() override { IBoardSounds::Unregister(*this); }
    void PlayOneShot(const engine::AudioClipRef& clip) override {
        if (clip) GetEngine().System<engine::AudioSystem>().Play({.clip = clip});
    }
    void PlayLimitSound(const engine::AudioClipRef& clip) override {
        ++limitedCalls;
        const double now = GetEngine().time().time;
        for (auto& [c, at] : started)
            if (c == clip && now - at < 0.1) return;
        started.emplace_back(clip, now);
        PlayOneShot(clip);
    }
    const std::vector<engine::AudioClipRef>& PinWheelSounds() const override { return pinwheel; }
};

class MatchBoard : public BoardTest {
protected:
    MatchBoard() { MoreKinds(engine().registry()); }
    void MoreKinds(engine::ComponentRegistry& r) override {
        r.Register<MatchOverlay>("MatchOverlay");
        r.Register<MatchLayers>("MatchLayers");
        r.Register<MatchBonus>("MatchBonus");
    }

    // The level is being played: the per-frame scan and the refill loop run.
    void Play() {
        Context().loaded = true;
        Context().state = GameState::Playing;
    }
    // Lays an overlay from a test template over the item of a cell; the item is then removed when
    // the overlay should lie on an empty cell.
    MatchOverlay& Overlay(int x, int y, bool emptyCell = false, const std::string& name = "MatchVeil") {
        Item* under = At(x, y);
        EXPECT_NE(under, nullptr);
        auto* o = dynamic_cast<MatchOverlay*>(field().CreateOverlapItem(*under, name));
        EXPECT_NE(o, nullptr);
        if (emptyCell) under->PutBackIntoPool(0);
        return *o;
    }
    // Members of a recorded group as cells, in the group's order.
    static std::vector<engine::Vec2Int> Cells(const Matches& g) {
        std::vector<engine::Vec2Int> out;
        for (auto& i : g.items) out.push_back(i ? i->pos : engine::Vec2Int{-1, -1});
        return out;
    }
    // The recorded group holding the item at a cell, or null.
    const Matches* GroupAt(int x, int y) {
        Item* item = At(x, y);
        for (auto& g : Context().groups)
            if (item && g.Contains(item)) return &g;
        return nullptr;
    }
    LimitedSounds& Sounds() { return engine().CreateGameObject("Sounds").AddComponent<LimitedSounds>(); }
};

}  // namespace tapfall::testing
