/*
 * Checks that object trees described in template files are built, copied and refused as expected.
 * The fixture points the engine's resources at a test data folder and registers Probe, whose
 * Describe list names the fields a template may set. Trees come about in three ways: Make builds
 * one from the file, Instantiate clones a live object, and InstantiateCopy copies a kept
 * prototype. In each, references have to point into the new tree, and a build that fails must
 * throw a DataError and leave no objects behind.
 */
#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;
using tapfall::testing::TestData;

namespace {
struct Probe : Component {
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> others;
    // The -1 tells a missing Awake from one that saw a speed of 0. Speed is multiplied by ten to
    // keep one decimal in an int, so 2.5 is stored as 25.
    int awakeSawSpeed = -1;
    void Awake() override { awakeSawSpeed = int(speed * 10); }
    template <class V>
    static void Describe(V& v) {
        v("speed", &Probe::speed);
        v("label", &Probe::label);
        v("target", &Probe::target);
        v("others", &Probe::others);
    }
};
}  // namespace

class ObjectTemplates : public EngineTest {
protected:
    ObjectTemplates() {
        Reset({.resourceRoots = {TestData("templates")}});
        // Comes after Reset, so the kind is known to the engine the tests will use; a template
        // naming an unregistered kind is refused.
        engine().registry().Register<Probe>("Probe");
    }
    GameObject& Make(const std::string& path) {
        // Nothing is caught here: errors from loading and from building both reach the caller as
        // DataError.
        return engine().resources().LoadTemplate(path)->Instantiate(engine());
    }
};

TEST_F(ObjectTemplates, BuildsTheTreeWithFieldsAndReferencesBeforeAwake) {
    GameObject& root = Make("Prefabs/Good");
    EXPECT_EQ(root.name, "Good");
    EXPECT_EQ(root.tag(), "Item");
    auto* p = root.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->awakeSawSpeed, 25) << "fields are set before Awake";
    EXPECT_EQ(p->label, "hello");
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name, "Icon");
    EXPECT_FALSE(p->target->activeSelf());
    // A path starting with "." is taken from the component's own object.
    EXPECT_EQ(p->target->GetComponent<Probe>()->target.Get(), p->target.Get());
    ASSERT_EQ(p->others.size(), 2u);
    EXPECT_EQ(p->others[1].Get(), &root);
    EXPECT_FLOAT_EQ(root.transform().Find("Body")->localPosition().y, 2.f);
    // The embedded template resolves its own paths against its own root.
    Transform* emb = root.transform().Find("Embedded");
    ASSERT_NE(emb, nullptr);
    EXPECT_EQ(emb->gameObject().GetComponent<Probe>()->target->name, "Tip");
    EXPECT_FLOAT_EQ(emb->localPosition().y, -1.f);
}

TEST_F(ObjectTemplates, InstantiatePointsInnerReferencesAtTheCopy) {
    GameObject& root = Make("Prefabs/Good");
    GameObject& copy = engine().Instantiate(root);
    auto* p = copy.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, root.GetComponent<Probe>());
    ASSERT_TRUE(p->target);
    // A reference copied as it stands would still point at the Icon below the original root, which
    // is no child of the copy.
    EXPECT_TRUE(p->target->transform().IsChildOf(copy.transform()));
    EXPECT_EQ(p->others[1].Get(), &copy);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
}

TEST_F(ObjectTemplates, CopiesOfAKeptPrototypeMatchBuildsAndStandAlone) {
    // An empty scene; loading it later clears away the first two copies.
    engine().RegisterScene("next", [](Engine&) {});
    auto tmpl = engine().resources().LoadTemplate("Prefabs/Good");
    // A failed ASSERT inside this lambda leaves only the lambda, so the remaining copies are still
    // checked.
    auto check = [](GameObject& copy) {
        auto* p = copy.GetComponent<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(copy.name, "Good");
        EXPECT_EQ(copy.tag(), "Item");
        EXPECT_EQ(p->awakeSawSpeed, 25) << "each copy wakes with its fields set";
        EXPECT_EQ(p->label, "hello");
        ASSERT_TRUE(p->target);
        EXPECT_TRUE(p->target->transform().IsChildOf(copy.transform())) << "references point into the copy";
        EXPECT_FALSE(p->target->activeSelf());
        EXPECT_EQ(p->others[1].Get(), &copy);
        EXPECT_FLOAT_EQ(copy.transform().Find("Body")->localPosition().y, 2.f);
    };
    GameObject& a = tmpl->InstantiateCopy(engine());
    GameObject& b = tmpl->InstantiateCopy(engine());
    check(a);
    check(b);
    EXPECT_NE(a.GetComponent<Probe>()->target.Get(), b.GetComponent<Probe>()->target.Get());
    // Two copies live now, so half the probes is one copy's share. If the prototype's n probes
    // were found too, this would give 3n / 2 and the later count 2n, and the comparison would
    // fail.
    const size_t perCopy = engine().FindObjectsOfType<Probe>().size() / 2;
    // The prototype outlives the scene and sleeps out of sight: only live copies are found.
    engine().LoadSceneNow("next");
    GameObject& c = tmpl->InstantiateCopy(engine());
    check(c);
    EXPECT_EQ(engine().FindObjectsOfType<Probe>().size(), perCopy);
    EXPECT_EQ(engine().Find("Good"), &c);
}

TEST_F(ObjectTemplates, WrongTemplatesNameTheFileAndThePathAndLeaveNothing) {
    struct Case {
        const char* path;
        const char* expect;
    };
    // The messages address nested parts by index, so children[0].components[0] is the first
    // component of the first child. Errors that belong to no field are reported at (top).
    const Case cases[] = {
        {"Prefabs/UnknownKind", "Prefabs/UnknownKind: components[0].type: unknown component kind 'NoSuchKind'"},
        {"Prefabs/UnknownField", "Prefabs/UnknownField: children[0].components[0].sped: unknown field 'sped'"},
        {"Prefabs/WrongValue", "Prefabs/WrongValue: components[0].speed: expected a number"},
        {"Prefabs/MissingRef", "Prefabs/MissingRef: components[0].target: no object at path 'Nowhere'"},
        {"Prefabs/BadJson", "Prefabs/BadJson: (top): invalid JSON"},
        {"Prefabs/UnknownObjectField", "Prefabs/UnknownObjectField: colour: unknown field 'colour'"},
        {"Prefabs/Loop", "templates nested too deep"},
        {"Prefabs/Absent", "Prefabs/Absent: (top): resource not found"},
    };
    size_t before = engine().ObjectCount();
    for (const Case& c : cases) {
        try {
            Make(c.path);
            ADD_FAILURE() << c.path << " built";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
        // Compared right after each failure, with no frame in between, so a half-built tree has to
        // be removed before the exception gets out.
        EXPECT_EQ(engine().ObjectCount(), before) << c.path;
    }
}

TEST_F(ObjectTemplates, ResourcePathsCannotLeaveTheRoots) {
    // This path climbs out of the root and leads back to a template that exists, so it is turned
    // down for its form and not for a missing file.
    EXPECT_FALSE(engine().resources().Exists("../templates/Prefabs/Good"));
    EXPECT_FALSE(engine().resources().Exists("/etc/passwd", {""}));
    EXPECT_TRUE(engine().resources().Exists("Prefabs/Good"));
    auto list = engine().resources().List("Prefabs");
    // Listed names have the form that LoadTemplate takes, with the folder and without an
    // extension.
    EXPECT_NE(std::find(list.begin(), list.end(), "Prefabs/Good"), list.end());
}
