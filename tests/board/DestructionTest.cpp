// Destruction of items: what leaves the board, score, effects, sounds and target reports, the
// once-per-move rule, overlays that keep their item, and damage to neighbouring obstacles.
#include <gtest/gtest.h>

#include "board/ExplosionColors.h"
#include "board/Field.h"
#include "board/Item.h"
#include "board/MatchFixture.h"
#include "engine/AudioSystem.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"

using namespace tapfall;
using tapfall::testing::LimitedSounds;
using tapfall::testing::MatchBoard;
using tapfall::testing::MatchLayers;
using tapfall::testing::MatchOverlay;
using engine::Color;
using engine::Vec2Int;
using engine::Vec3;

namespace {

// Destroys blocks, boxes, bonuses and overlaid items and reads the traces left behind: the cell
// table, the active flag, the score, the sprite reports, the effects in the scene and the sounds
// played. DestroyItemStart is the usual entry; it may refuse, take off a layer or let an overlay
// keep the item. DestroyItemFinish, called directly on an item already out of the table, scores at
// once and retires the object after its delay. Context().moves and the item's latestMoveCounter
// decide whether another start counts. Sound and effect must be set on an item before it is
// destroyed if a test looks for them.
class Destruction : public MatchBoard {
protected:
    static constexpr const char* kClip = "Sounds/block_destroy";
    engine::AudioClipRef Clip() { return engine().System<engine::AudioSystem>().RequireClip(kClip); }
    // The count runs on within one engine, so a second burst is expected to bring it to 2.
    size_t Played() { return engine().System<engine::AudioSystem>().PlayedCount(kClip); }
    // Gives an item the destruction sound and effect the game's block has.
    void Dress(Item& item) {
        item.explosionSound = Clip();
        item.itemsParticles = TemplateRef("Prefabs/BlockExplosion");
    }
    // Effects are found by the ExplosionColors component they carry, so no list has to be kept of
    // what the pool handed out.
    std::vector<engine::GameObject*> Effects() {
        std::vector<engine::GameObject*> out;
        for (auto* c : engine().FindObjectsOfType<ExplosionColors>()) out.push_back(&c->gameObject());
        return out;
    }
};

// The layer value gives the box two layers, so it outlives its first hit; the crate's colour 3 is
// only a start value that the colour test replaces.
constexpr const char* kLegend = R"({"C": {"type": 2, "template": "Prefabs/MatchCrate", "color": 3},
                                    "B": {"type": 2, "template": "Prefabs/MatchBox", "layer": 2},
                                    "T": {"type": 2, "template": "Prefabs/MatchToken"},
                                    "S": {"type": 2, "template": "Prefabs/TestStone"}})";

TEST_F(Destruction, AGroupLeavesWithItsScoreColouredEffectsSoundAndTargetReports) {
    Field& f = LoadLevel(Rows({"...", "..."}), 6);
    Paint({"112", "345"});
    Sounds();
    Item& a = *At(0, 0);
    Item& b = *At(1, 0);
    Dress(a);
    Dress(b);
    // Taken before the blocks go, because destruction moves them to x -2000 and the effects must
    // stand where the blocks were.
    const Vec3 atA = a.transform().position(), atB = b.transform().position();
    int started = 0;
    std::vector<engine::SpriteRef> told;
    auto c1 = a.OnDestroyEvent.Subscribe([&] { ++started; });
    auto c2 = a.OnDestroyed.Subscribe([&](engine::SpriteRef s) { told.push_back(s); });
    const auto picture = a.sr.at(0)->sprite;

    // The first flag withholds the score and the second the effect; the number between them is the
    // delay, and the last flag allows damage to the neighbours.
    a.DestroyItemStart(false, 0, false, "", true);
    b.DestroyItemStart(false, 0, false, "", true);

    EXPECT_EQ(started, 1);
    EXPECT_EQ(told, std::vector<engine::SpriteRef>{picture});
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.transform().position(), (Vec3{-2000, 0, 0})) << "out of sight, ready for the pool";
    // Each block is worth 100 here. With the score withheld, c leaves the total at 200, and d
    // later brings it to 300.
    EXPECT_EQ(Context().score, 200);
    ASSERT_EQ(Context().spriteReports.size(), 2u);
    EXPECT_EQ(Context().spriteReports[0].image, picture);
    EXPECT_EQ(Context().spriteReports[0].position, atA.xy());
    EXPECT_EQ(Context().spriteReports[1].item.Get(), &b);
    auto fx = Effects();
    ASSERT_EQ(fx.size(), 2u) << "one effect per block, from the pool";
    EXPECT_EQ(fx[0]->transform().position(), atA);
    EXPECT_EQ(fx[1]->transform().position(), atB);
    const Color blue = fx[0]->GetComponent<ExplosionColors>()->colors.at(1);
    EXPECT_EQ(fx[0]->GetComponent<engine::ParticleBurst>()->startColor, blue);
    EXPECT_EQ(Played(), 1u) << "two blocks in one frame: one sound";

    // Suppressed score and effect; an item already out of the table still scores and goes after
    // its delay without touching the cell a new block has taken.
    Item& c = *At(2, 0);
    Dress(c);
    c.DestroyItemStart(true, 0, true, "", false);
    EXPECT_EQ(Context().score, 200);
    EXPECT_EQ(Effects().size(), 2u);
    Item& d = *At(0, 1);
    // Writing null into a 1 x 1 area empties the cell while d itself stays alive, which makes room
    // for the fresh block.
    f.FillItemsArray(nullptr, 0, 1, {1, 1}, false);
    Item* fresh = f.CreateItem("Item", 3, {0, 1});
    d.DestroyItemFinish(0.3f, false, "", false);
    EXPECT_EQ(Context().score, 300);
    // The score has already changed, but the object stays until the 0.3 s are over; running 0.4 s
    // gets past that.
    EXPECT_TRUE(d.gameObject().activeSelf());
    RunSeconds(0.4);
    EXPECT_FALSE(d.gameObject().activeSelf());
    EXPECT_EQ(At(0, 1), fresh);
    // The handlers write to locals of this test while the items belong to the fixture's engine, so
    // they are cut off before the locals go.
    c1.Disconnect();
    c2.Disconnect();
}

TEST_F(Destruction, TwentyBlocksInOneFramePlayTheDestructionSoundOnce) {
    LoadLevel(Rows({".....", ".....", ".....", "....."}), 6);
    auto& sounds = Sounds();
    std::vector<Item*> blocks;
    for (auto& i : field().GetAllItems()) blocks.push_back(i.Get());
    ASSERT_EQ(blocks.size(), 20u);
    for (Item* i : blocks) Dress(*i);
    for (Item* i : blocks) i->DestroyItemStart(false, 0, false, "", true);
    // limitedCalls counts requests and Played counts what was let through: twenty against one
    // shows that the limiter drops the rest, not the blocks.
    EXPECT_EQ(sounds.limitedCalls, 20) << "every block asks the limited player";
    EXPECT_EQ(Played(), 1u);
    // The pause lets the limiter accept the clip again. The refilled blocks are then dressed anew,
    // as sound and effect are set on each item.
    RunSeconds(0.15);
    field().GenItems(false);
    for (auto& i : field().GetAllItems()) {
        Dress(*i);
        i->DestroyItemStart(false, 0, false, "", true);
    }
    EXPECT_EQ(Played(), 2u) << "the next burst, later on, is heard";
}

TEST_F(Destruction, StartsOncePerMoveNotForABonusBeforeItGoesOffAndOneLayerPerHit) {
    Field& f = LoadLevel(Rows({"..T", "B.."}, kLegend), 6);
    Context().moves = 1;
    Item& block = *At(0, 0);
    // Equal counters mean that destruction has already begun in move 1; raising moves to 2 lifts
    // the refusal without touching the item.
    block.latestMoveCounter = 1;
    block.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(At(0, 0), &block) << "already started in this move";
    Context().moves = 2;
    block.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(At(0, 0), nullptr);

    Item& token = *At(2, 0);
    token.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(At(2, 0), &token) << "a bonus goes through its activation";
    token.GetComponent<tapfall::testing::MatchBonus>()->activated = true;
    // The move advances as well, so a start counted in move 2 could not hold the token back now
    // that it is activated.
    Context().moves = 3;
    token.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(At(2, 0), nullptr);

    Item& box = *At(0, 1);
    auto* layers = box.gameObject().GetComponentInChildren<MatchLayers>();
    ASSERT_EQ(layers->currentLayer, 2) << "the designer's layer count";
    const size_t reports = Context().spriteReports.size();
    const int score = Context().score;
    // Both calls fall in move 3: together they take one layer, from 2 to 1, and add 30. Move 4
    // then takes the last layer, and with it comes the one report to the targets.
    box.DestroyItemStart(false, 0, false, "", true);
    box.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(layers->currentLayer, 1) << "one layer per move";
    EXPECT_EQ(At(0, 1), &box);
    EXPECT_TRUE(box.gameObject().activeSelf());
    EXPECT_EQ(Context().score, score + 30) << "each hit scores";
    EXPECT_EQ(Context().spriteReports.size(), reports) << "the target counts the box when it goes";
    Context().moves = 4;
    box.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(Context().spriteReports.size(), reports + 1);
    (void)f;
}

TEST_F(Destruction, AnOverlayOnTheCellTakesTheHitAndMayKeepTheItem) {
    struct Case {
        const char* name;
        bool withItem, explodable;
        int hits;
        bool noEffect;
        bool itemGoes, overlayGoes;
    };
    // The overlay goes in the rows with one hit and stays in those with two. The block stays in
    // two rows: where the overlay goes without its item, and where an overlay that bonuses cannot
    // break survives the hit. Withholding the effect overrides both and takes the block.
    const Case cases[] = {
        {"destroyed with its item", true, true, 1, false, true, true},
        {"not with its item: only the overlay goes", false, true, 1, false, false, true},
        {"not with its item, without effect", false, true, 1, true, true, true},
        {"a lasting overlay that bonuses cannot break keeps the item", true, false, 2, false, false, false},
        {"... unless without effect", true, false, 2, true, true, false},
        {"one that breaks at this hit lets the item go", true, false, 1, false, true, true},
        {"a lasting breakable one lets the item go", true, true, 2, false, true, false},
    };
    for (const Case& c : cases) {
        Restart();
        LoadLevel(Rows({"..", ".."}), 6);
        MatchOverlay& o = Overlay(1, 1);
        o.withItem = c.withItem;
        o.explodable = c.explodable;
        o.hits = c.hits;
        Item& block = *At(1, 1);
        block.touchable = false;  // as under an overlay that keeps taps
        block.DestroyItemStart(false, 0, c.noEffect, "", true);
        EXPECT_EQ(At(1, 1) == nullptr, c.itemGoes) << c.name;
        EXPECT_EQ(!o.gameObject().activeSelf(), c.overlayGoes) << c.name;
        EXPECT_EQ(o.hitsTaken, 1) << c.name;
        // Only the second row gets here: the overlay has gone and its block is left, so the block
        // must accept taps again or the player could not use it.
        if (c.overlayGoes && !c.itemGoes) {
            EXPECT_TRUE(block.touchable) << c.name;
        }
    }
}

TEST_F(Destruction, NeighbouringObstaclesTakeDamageByTheColourRule) {
    struct Case {
        const char* name;
        int obstacle, destroyer;
        bool destroyed;
    };
    const Case cases[] = {
        {"same colour", 3, 3, true},
        {"another colour", 3, 2, false},
        {"colour 6 and above never", 6, 6, false},
        {"colourless never pairs", Item::kNoColor, Item::kNoColor, false},
    };
    for (const Case& c : cases) {
        Restart();
        LoadLevel(Rows({"...", ".C.", "..."}, kLegend), 7);
        Item& crate = *At(1, 1);
        Item& block = *At(0, 1);
        // Emptying the colour components makes both items colourless. Their values are then equal,
        // as they are in the row with colour 6, yet equality alone must not cause damage.
        if (c.obstacle == Item::kNoColor) {
            crate.colorComponent.clear();
            block.colorComponent.clear();
        } else {
            crate.SetColor(c.obstacle);
            block.SetColor(c.destroyer);
        }
        block.destroyObstaclesAround = true;
        block.DestroyItemStart(false, 0, false, "", true);
        EXPECT_EQ(At(1, 1) == nullptr, c.destroyed) << c.name;
    }

    // Only an item that damages its surroundings, and only when asked to; left, right, up, down.
    Restart();
    Field& f = LoadLevel(Rows({"SSS", "S.S", ".S."}, kLegend), 4);
    std::vector<Vec2Int> order;
    // Declared after order, so the connections close before the vector they write to is destroyed.
    std::vector<engine::ScopedConnection> keep;
    for (Vec2Int p : {Vec2Int{0, 1}, Vec2Int{2, 1}, Vec2Int{1, 0}, Vec2Int{1, 2}})
        keep.emplace_back(At(p.x, p.y)->OnDestroyEvent.Subscribe([&order, p] { order.push_back(p); }));
    Item& centre = *f.CreateItem("Item", 4, {1, 1});
    centre.DestroyItemStart(false, 0, false, "", true);
    EXPECT_TRUE(order.empty()) << "a plain block leaves its neighbours alone";
    // A destroyed block leaves its cell, so each attempt puts a new one in the centre; the
    // attempts differ only in the item's flag and the last argument.
    Item& again = *f.CreateItem("Item", 4, {1, 1});
    again.destroyObstaclesAround = true;
    again.DestroyItemStart(false, 0, false, "", false);
    EXPECT_TRUE(order.empty()) << "not when the destruction spares the surroundings";
    Item& third = *f.CreateItem("Item", 4, {1, 1});
    third.destroyObstaclesAround = true;
    third.DestroyItemStart(false, 0, false, "", true);
    EXPECT_EQ(order, (std::vector<Vec2Int>{{0, 1}, {2, 1}, {1, 0}, {1, 2}}));
    EXPECT_NE(At(0, 0), nullptr) << "diagonals are no neighbours";
}

TEST_F(Destruction, TheBlockEffectHasTheColourOfTheArtForEachBlockColour) {
    MakeScene();
    auto& go = engine().resources().LoadTemplate("Prefabs/BlockExplosion")->Instantiate(engine());
    auto* colours = go.GetComponent<ExplosionColors>();
    auto* burst = go.GetComponent<engine::ParticleBurst>();
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->colors.size(), 6u);
    const char* art[] = {"#FF4D5E", "#3F9BFF", "#3FCF5B", "#FFCF2E", "#A85CF0", "#FF9226"};  // red .. orange
    // The index is both the block colour and the place in the palette, so two swapped entries fail
    // even though all six colours are present.
    for (int c = 0; c < 6; ++c) {
        Color want;
        ASSERT_TRUE(Color::FromHex(art[c], want));
        colours->SetColor(c);
        EXPECT_EQ(burst->startColor, want) << c;
    }
    // The palette covers 0 to 5, so 6 is the first index past its end and must give the default
    // colour; of the values listed, only jelly has a colour of its own.
    const std::pair<int, Color> reserved[] = {{Item::kNoColor, colours->defaultColor},
                                              {ExplosionColors::kJellyColor, colours->jellyColor},
                                              {Item::kAnyColor, colours->defaultColor},
                                              {6, colours->defaultColor}};
    for (auto& [c, want] : reserved) {
        colours->SetColor(c);
        EXPECT_EQ(burst->startColor, want) << c;
    }
}

}  // namespace
