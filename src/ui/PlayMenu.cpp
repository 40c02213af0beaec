/*
 * Fills the level-start popup and acts on its buttons. Before each showing it finds the level
 * number, loads that level and writes its moves and targets into the layout's slots. What the
 * buttons do depends on the scene: inside "game" starting only closes the popup and closing quits
 * the level, while elsewhere starting opens "game" and closing just hides.
 */
#include "ui/PlayMenu.h"

#include <algorithm>

#include "core/Level.h"
#include "core/TargetSprite.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "level/LevelManager.h"
#include "profile/GameManager.h"
#include "ui/PopupHooks.h"

namespace tapfall {

namespace {
bool InLevelScene(const engine::Engine& e) {
    return e.ActiveSceneName() == "game";
}
}  // namespace

// In the level scene the level manager decides; without one, or in another scene, the profile's
// current level is used, and 1 when there is no profile progress.
int PlayMenu::LevelNumber() const {
    auto& e = GetEngine();
    if (InLevelScene(e))
        if (LevelManager* lm = LevelManager::Instance(e)) return lm->levelNum;
    IMapProgressManager* store = Progress();
    return store ? store->CurrentLevel() : 1;
}

void PlayMenu::ShowBeforeAnimation() {
    auto& e = GetEngine();
    const int number = LevelNumber();
    if (auto* t = levelText.Get()) t->text = "Level " + std::to_string(number);
    std::shared_ptr<const Level> level;
    // A level that cannot be loaded leaves level null: the popup still shows, with no moves text
    // and every target slot hidden.
    try {
        level = Level::Load(e.resources(), number);
    } catch (const engine::DataError& err) {
        e.log().Errorf("PlayMenu: level {} cannot be shown: {}", number, err.what());
    }
    if (auto* t = movesText.Get()) t->text = level ? std::to_string(level->moves) : "";
    std::vector<TargetSprite> targets;
    if (level) targets = BuildTargetSprites(*level);
    auto& sprites = e.System<engine::SpriteLibrary>();
    // The slots in use stand centred, at the layout's spacing of the first two.
    std::vector<engine::RectTransform*> slots;
    // slots runs parallel to targetIcons, with null where an icon or its parent is missing, so one
    // index serves both.
    for (auto& icon : targetIcons) {
        engine::Transform* parent = icon ? icon->transform().parent() : nullptr;
        slots.push_back(parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr);
    }
    const size_t used = std::min(targets.size(), targetIcons.size());
    // Measured once, while the slots still stand where the layout put them; the loop below moves
    // them, and -1 marks "not measured yet". Fewer than two usable slots give 0.
    if (slotSpacing_ < 0)
        slotSpacing_ = slots.size() >= 2 && slots[0] && slots[1]
                           ? slots[1]->anchoredPosition.x - slots[0]->anchoredPosition.x
                           : 0.f;
    // Spreads the used slots evenly around x = 0. With a spacing of 100, three slots go to -100, 0
    // and 100, and two go to -50 and 50. The y position is kept.
    for (size_t i = 0; i < used; ++i)
        if (slots[i])
            slots[i]->SetAnchoredPosition(
                {(float(i) - float(used - 1) / 2.f) * slotSpacing_, slots[i]->anchoredPosition.y});
    for (size_t i = 0; i < targetIcons.size(); ++i) {
        engine::Image* icon = targetIcons[i].Get();
        if (!icon) continue;
        bool inUse = i < used && !targets[i].sprites.empty();
        // The icon sits in a slot of its own (icon and amount); the whole slot goes when unused.
        engine::GameObject& slot =
            icon->transform().parent() ? icon->transform().parent()->gameObject() : icon->gameObject();
        slot.SetActive(inUse);
        if (!inUse) continue;
        icon->sprite = sprites.Get(targets[i].sprites.front());
        // There may be fewer count texts than icons, and a count of zero or less is shown as
        // blank.
        if (i < targetCounts.size())
            if (auto* count = targetCounts[i].Get())
                count->text = targets[i].count > 0 ? std::to_string(targets[i].count) : "";
    }
}

void PlayMenu::StartLevel() {
    auto& e = GetEngine();
    // The boosts are taken before the popup starts to close or the scene change is queued.
    if (auto& take = PopupHooks::Of(e).takeSelectedBoosts) take();
    if (InLevelScene(e))
        Hide();
    else
        OpenScene("game");
}

void PlayMenu::Close() {
    if (InLevelScene(GetEngine()))
        QuitLevel();
    else
        Hide();
}

void PlayMenu::CollectActions(ActionMap& actions) {
    Popup::CollectActions(actions);
    actions["StartLevel"] = [this](const std::string&) { StartLevel(); };
    actions["Close"] = [this](const std::string&) { Close(); };
    actions["ShowLeadboard"] = [this](const std::string&) { ShowLeadboard(); };
}

}  // namespace tapfall
