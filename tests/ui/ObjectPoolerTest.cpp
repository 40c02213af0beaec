// The scene's object pool: copies made in advance, handed out oldest first, grown one at a time.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board/BoardComponents.h"
#include "board/Field.h"
#include "board/IObjectPool.h"
#include "board/Icon.h"
#include "engine/SpriteRenderer.h"
#include "engine/Engine.h"
#include "support/EngineFixture.h"
#include "ui/ObjectPooler.h"
#include "ui/UiComponents.h"

using namespace tapfall;
using engine::GameObject;

namespace {

// Fixture with a live object pool built from the test's own templates, plus the scene objects
// those templates refer to. The tests request copies by name, give them back or destroy them, and
// compare the pool's list of markers with what was handed out. Each copy carries a marker holding
// its template name, and that name is what the counts go by.
class Pool : public tapfall::testing::EngineTest {
  protected:
    Pool() {
        // The test's folder comes first and only the second of the game's resource roots follows
        // it.
        Reset({.resourceRoots = {tapfall::testing::TestData("ui/pool"),
                                 tapfall::testing::GameResourceRoots()[1]}});
        // Component kinds are registered before the pool exists, because templates can be built
        // only from kinds the registry knows.
        RegisterBoardComponents(engine().registry());
        RegisterUiComponents(engine().registry());
        auto& canvas = engine().CreateGameObject("Canvas");
        // FxLayer is created ahead of the pool, so that it can be found by name when the copies
        // that park under it are made.
        engine().CreateGameObject("FxLayer", &canvas);
        pool_ = &engine().CreateGameObject("ObjectPooler").AddComponent<ObjectPooler>();
    }
    ObjectPooler& pool() { return *pool_; }
    int Copies(const std::string& name, bool activeOnly = false) {
        int n = 0;
        // Entries may be null once their object has been destroyed, so each is tested before its
        // name is read.
        for (auto& m : pool().pooledObjects)
            if (m && m->itemName == name && (!activeOnly || m->gameObject().activeSelf())) ++n;
        return n;
    }

  private:
    engine::Ref<ObjectPooler> pool_;
};

TEST_F(Pool, MakesTheMarkedAmountsInactiveAtStartAndGrowsOnlyWhenAllowed) {
    EXPECT_EQ(Copies("Five"), 5);
    EXPECT_EQ(Copies("Five", true), 0);
    for (auto& m : pool().pooledObjects) {
        if (m->itemName != "Five") continue;
        EXPECT_EQ(m->gameObject().name, "Five");
        EXPECT_EQ(m->transform().parent()->gameObject().name, "Effects");
        EXPECT_EQ(m->transform().parent()->parent(), &pool().transform()) << "a group lives under the pool";
        // Every copy is a whole tree of its own, its references pointing into itself.
        auto* glow = m->transform().Find("Glow");
        ASSERT_NE(glow, nullptr);
        EXPECT_FLOAT_EQ(glow->localPosition().y, 0.5f);
        auto* icon = m->gameObject().GetComponent<Icon>();
        ASSERT_NE(icon, nullptr);
        // The reference must lead to the renderer on this copy's own Glow. Had it kept pointing at
        // the template or at another copy, changing one would change them all.
        EXPECT_EQ(icon->spriteRenderer.Get(), glow->gameObject().GetComponent<engine::SpriteRenderer>());
        EXPECT_FLOAT_EQ(icon->spriteRenderer->color.g, 0.5f);
    }
    std::set<GameObject*> handed;
    // One request more than the five prepared copies, and nothing is given back in between.
    for (int i = 0; i < 6; ++i) {
        GameObject* go = pool().GetPooledObject("Five");
        ASSERT_NE(go, nullptr) << i;
        EXPECT_TRUE(go->activeSelf());
        handed.insert(go);
    }
    // Addresses are collected in a set, so a copy handed out twice would make it smaller than 6.
    EXPECT_EQ(handed.size(), 6u);
    EXPECT_EQ(Copies("Five"), 6) << "the sixth request made one more copy";
    EXPECT_EQ(pool().Grown("Five"), 1);
    // All six copies are still active, so the seventh request has to grow the pool as well.
    ASSERT_NE(pool().GetPooledObject("Five"), nullptr);
    EXPECT_EQ(pool().Grown("Five"), 2);
    // The pool has grown twice by now, yet the warning must be in the log exactly once.
    EXPECT_EQ(
        engine().log().Count("pool: Five ran out of its 5 prepared copies and grew; raise amountToPool of "
                             "Prefabs/Five"),
        1)
        << "one warning per template, when it first grows";

    EXPECT_EQ(Copies("Fixed"), 2);
    EXPECT_NE(pool().GetPooledObject("Fixed"), nullptr);
    EXPECT_NE(pool().GetPooledObject("Fixed"), nullptr);
    // Both prepared copies are in use, and the caller gets null instead of a third.
    EXPECT_EQ(pool().GetPooledObject("Fixed"), nullptr) << "no growth without shouldExpand";
    EXPECT_EQ(Copies("Fixed"), 2);
    // Growth lists only templates that grew, so Fixed must not appear even with a zero.
    EXPECT_EQ(pool().Growth(), (std::map<std::string, int>{{"Five", 2}})) << "a refused request is no growth";

    // The board reports what the pool cannot give.
    auto& fieldObject = engine().CreateGameObject("Field");
    Field& field = fieldObject.AddComponent<Field>();
    // Both copies of Fixed are still out, so the field's request fails in the pool and the field
    // logs it.
    EXPECT_EQ(field.GetPooledObject("Fixed"), nullptr);
    EXPECT_TRUE(engine().log().Contains("Fixed not found in pool"));
    EXPECT_EQ(IObjectPool::Of(engine()), &pool());
}

TEST_F(Pool, TemplatesComeFromTheSettingsAndFromMarkedTemplatesInBothFolders) {
    std::vector<std::string> names;
    for (auto& item : pool().itemsToPool) names.push_back(item.objectToPool.Path());
    // The settings' entries come first, followed by the marked templates with Blocks ahead of
    // Prefabs. Twice is in both sources and stays in the list twice.
    const std::vector<std::string> want = {"Prefabs/Twice",  "Prefabs/Unmarked", "Prefabs/Missing",
                                           "Blocks/Gem",     "Prefabs/Five",     "Prefabs/Fixed",
                                           "Prefabs/OneUse", "Prefabs/Parented", "Prefabs/Twice"};
    EXPECT_EQ(names, want);
    // Listed twice: topped up to the larger amount, since copies are counted by name.
    EXPECT_EQ(Copies("Twice"), 6);
    EXPECT_EQ(Copies("Unmarked"), 2) << "a template without a marker is pooled when the settings list it";
    EXPECT_EQ(Copies("Gem"), 2);
    EXPECT_EQ(pool().GetPooledObject("Loose"), nullptr) << "neither marked nor listed";
    // Missing is listed in the settings, yet a request for it ends in null like one for an unknown
    // name.
    EXPECT_EQ(pool().GetPooledObject("Missing"), nullptr);
    ASSERT_TRUE(pool().PoolSettings);
}

TEST_F(Pool, TheOldestFreeCopyIsHandedOutFirst) {
    GameObject* a = pool().GetPooledObject("Five");
    GameObject* b = pool().GetPooledObject("Five");
    GameObject* c = pool().GetPooledObject("Five");
    ASSERT_TRUE(a && b && c);
    // The copies go back in the opposite order to the one expected below: c returns first, but a
    // is handed out first. What counts is the place in the pool's list, not the time of return.
    pool().PutBack(*c);
    pool().PutBack(*a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool().GetPooledObject("Five"), a);
    EXPECT_EQ(pool().GetPooledObject("Five"), c);
    // An active copy may be handed out again when the caller allows it, and left inactive on request.
    EXPECT_EQ(pool().GetPooledObject("Five", nullptr, false, true), a);
    // The copy was active after its previous hand-out, so the request itself switched it off. Two
    // unused copies were still free, but with active ones allowed the earliest in the list wins.
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(Pool, ABoardItemThatCannotBePooledIsNeverHandedOutTwice) {
    EXPECT_EQ(Copies("OneUse"), 1);
    GameObject* first = pool().GetPooledObject("OneUse");
    ASSERT_NE(first, nullptr);
    // An inactive copy would normally be free for the next request; for this template it must stay
    // out of use.
    first->SetActive(false);
    GameObject* second = pool().GetPooledObject("OneUse");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // One prepared copy plus two requests make 3, so even the prepared one was not handed out.
    EXPECT_EQ(Copies("OneUse"), 3) << "each request made a new copy";
    EXPECT_EQ(pool().Grown("OneUse"), 2);
}

TEST_F(Pool, CopiesParkUnderTheirGroupOrTheNamedSceneObject) {
    ASSERT_EQ(Copies("Parented"), 1);
    GameObject* p = pool().GetPooledObject("Parented");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform().parent()->gameObject().name, "FxLayer");
    EXPECT_EQ(p->transform().parent()->parent()->gameObject().name, "Canvas");
    // Local scale is compared, so the scales of FxLayer and Canvas do not affect the result.
    EXPECT_EQ(p->transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
    // A copy without a group goes under the root group, which is not under the pool.
    GameObject* root = engine().Find(ObjectPooler::DefaultRootObjectPoolName);
    ASSERT_NE(root, nullptr);
    // A null parent means the group sits at the top level of the scene.
    EXPECT_EQ(root->transform().parent(), nullptr);
}

TEST_F(Pool, CopiesDestroyedElsewhereAreDroppedAndMarkersCanBeRemovedByName) {
    GameObject* a = pool().GetPooledObject("Five");
    engine().Destroy(*a);
    // A frame passes so that the destruction has taken effect before the list is cleaned.
    Step();
    pool().ClearNullElements();
    EXPECT_EQ(Copies("Five"), 4);
    // Hiding when no copy has been handed out yet must do no harm: the request that follows still
    // succeeds.
    pool().HideObjects("Gem");
    GameObject* gem = pool().GetPooledObject("Gem");
    ASSERT_NE(gem, nullptr);
    pool().HideObjects("Gem");
    EXPECT_FALSE(gem->activeSelf());
    pool().DestroyObjects("Gem");
    // The markers leave the count at once, before another frame has run.
    EXPECT_EQ(Copies("Gem"), 0);
    Step();
    // The object is looked up by id a frame later, when a pending destruction would have removed
    // it.
    EXPECT_TRUE(engine().Resolve(gem->Id()) != nullptr) << "the objects themselves stay";
    EXPECT_EQ(gem->GetComponent<PoolBehaviour>(), nullptr);
}

TEST_F(Pool, TheLastEnabledPoolServesTheScene) {
    auto& second = engine().CreateGameObject("Second pool").AddComponent<ObjectPooler>();
    EXPECT_EQ(ObjectPooler::Instance(engine()), &second);
    EXPECT_EQ(IObjectPool::Of(engine()), &second);
    second.gameObject().SetActive(false);
    // The first pool is still active, but it does not take over again when the newer one is
    // switched off.
    EXPECT_EQ(IObjectPool::Of(engine()), nullptr);
}

}  // namespace
