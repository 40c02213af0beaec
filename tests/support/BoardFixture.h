#pragma once
// A headless level scene for board tests: main camera, a field centred on a pivot, the default level
// context and an object pool, with the board's component kinds registered. Levels come from JSON text
// (the "rows" form of the level files) and are laid out with Field::LoadLevel.
//
// The pool is TemplatePool below (a copy per request, the first inactive copy reused, templates found
// under "Blocks/" and "Prefabs/"); tests that link the scene pool replace it through MakePool().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardComponents.h"
#include "board/DefaultLevelContext.h"
#include "board/Field.h"
#include "board/IObjectPool.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "board/Square.h"
#include "core/Level.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "support/EngineFixture.h"

namespace tapfall::testing {

// A plain pool for scenes without the game's pool: copies made on demand, reused once inactive.
class TemplatePool : public engine::Component, public IObjectPool {
public:
    std::vector<engine::Ref<engine::GameObject>> copies;
    int made = 0;

    void Awake() override { IObjectPool::Register(*this, *this); }
    void OnDestroy() override { IObjectPool::Unregister(*this); }

    engine::GameObject* GetPooledObject(const std::string& name, engine::Object* = nullptr, bool active = true,
                                        bool canBeActive = false) override {
        for (auto& c : copies)
            if (c && c->name == name && (canBeActive || !c->activeSelf())) {
                c->SetActive(active);
                return c.Get();
            }
        auto& res = GetEngine().resources();
        std::string path;
        for (const char* folder : {"Blocks/", "Prefabs/"})
            if (res.HasTemplate(folder + name)) {
                path = folder + name;
                break;
            }
        if (path.empty()) return nullptr;
        // Built below an inactive holder so it wakes when it is handed out, as a pooled copy does.
        if (!holder_) {
            holder_ = &GetEngine().CreateGameObject("(holder)", &gameObject());
            holder_->SetActive(false);
        }
        engine::GameObject& go = res.LoadTemplate(path)->Instantiate(GetEngine(), holder_.Get());
        go.SetActive(false);
        go.transform().SetParent(&gameObject().transform(), false);
        go.name = name;
        copies.emplace_back(&go);
        ++made;
        go.SetActive(active);
        return &go;
    }
    void PutBack(engine::GameObject& obj) override { obj.SetActive(false); }

private:
    engine::Ref<engine::GameObject> holder_;
};

class BoardTest : public EngineTest {
protected:
    explicit BoardTest(std::vector<std::filesystem::path> extraRoots = {TestData("board")}) : roots_(std::move(extraRoots)) {
        for (auto& r : GameResourceRoots()) roots_.push_back(r);
        Restart();
    }

    // A new engine with the same resources and kinds, and no scene yet.
    void Restart() {
        field_ = nullptr;
        camera_ = nullptr;
        Reset({.resourceRoots = roots_});
        RegisterKinds(engine().registry());
        MoreKinds(engine().registry());
    }
    // Kinds a derived suite adds to every engine it makes.
    virtual void MoreKinds(engine::ComponentRegistry& /*registry*/) {}

    static void RegisterKinds(engine::ComponentRegistry& registry) {
        RegisterBoardComponents(registry);
        registry.Register<TemplatePool>("TemplatePool");
    }
    // The scene's pool; the default one unless a test suite brings the game's.
    virtual void MakePool(engine::GameObject& root) { root.AddComponent<TemplatePool>(); }

    DefaultLevelContext& Context() { return ILevelContext::Default(engine()); }

    // Camera, pool, pivot and field; call before LoadLevel when the scene needs more first.
    void MakeScene(engine::Vec3 pivotAt = {}) {
        if (field_) return;
        auto& e = engine();
        engine::GameObject& cam = e.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera_ = &cam.AddComponent<engine::Camera>();
        BeforeField(cam);
        MakePool(e.CreateGameObject("Pool"));
        engine::GameObject& pivot = e.CreateGameObject("FieldPivot");
        pivot.transform().SetPosition(pivotAt);
        engine::GameObject& go = e.CreateGameObject("Field");
        field_ = &go.AddComponent<Field>();
        field_->fieldPivot = &pivot;
    }
    // A hook to add components to the camera (the camera fit) before the field looks for them.
    virtual void BeforeField(engine::GameObject& /*camera*/) {}

    static std::shared_ptr<Level> ParseLevel(const std::string& json) {
        auto lvl = std::make_shared<Level>();
        engine::Json j = engine::ParseJson(json, "test level");
        engine::JsonReader(j, "test level").Read(*lvl);
        return lvl;
    }
    // Lays a level out; maxColors comes from the level unless given.
    Field& LoadLevel(const std::string& json, int maxColors = 0) {
        MakeScene();
        auto lvl = ParseLevel(json);
        lvl->ResolveTargets(engine().resources(), "test level");
        Context().colors = maxColors > 0 ? maxColors : lvl->colors;
        field_->LoadLevel(std::shared_ptr<const Level>(lvl));
        return *field_;
    }
    // A level of the given rows ('.' cell, '#' hole, other characters from the legend JSON).
    static std::string Rows(std::vector<std::string> rows, const std::string& legend = "", int colors = 4) {
        std::string j = "{\"colors\": " + std::to_string(colors) + ", \"size\": [" +
                        std::to_string(rows.empty() ? 0 : rows[0].size()) + ", " + std::to_string(rows.size()) +
                        "], \"Blocks\": {\"rows\": [";
        for (size_t i = 0; i < rows.size(); ++i) j += (i ? ", \"" : "\"") + rows[i] + "\"";
        j += "]";
        if (!legend.empty()) j += ", \"legend\": " + legend;
        return j + "}}";
    }

    Field& field() { return *field_; }
    engine::Camera& camera() { return *camera_; }
    Item* At(int x, int y) { return field_->GetItem(x, y); }
    // Gives the blocks colours row by row (digits; other characters leave the cell as it is).
    void Paint(const std::vector<std::string>& rows) {
        for (int y = 0; y < int(rows.size()); ++y)
            for (int x = 0; x < int(rows[size_t(y)].size()); ++x) {
                char ch = rows[size_t(y)][size_t(x)];
                if (Item* i = At(x, y); i && ch >= '0' && ch <= '9') i->SetColor(ch - '0');
            }
    }
    // Colours of the board row by row ('.' empty, '*' any colour, '-' colourless, digits otherwise).
    std::vector<std::string> ColourRows() {
        std::vector<std::string> out;
        for (int y = 0; y < field_->size.y; ++y) {
            std::string row;
            for (int x = 0; x < field_->size.x; ++x) {
                Item* i = At(x, y);
                int c = i ? i->Color() : 0;
                row += !i ? '.' : c == Item::kAnyColor ? '*' : c == Item::kNoColor ? '-' : char('0' + c);
            }
            out.push_back(row);
        }
        return out;
    }

private:
    std::vector<std::filesystem::path> roots_;
    engine::Ref<Field> field_;
    engine::Ref<engine::Camera> camera_;
};

}  // namespace tapfall::testing
