/*
 * Turns a button click into a list of named calls. Awake subscribes Run to the button, Start only
 * reports wiring mistakes, and Run looks up the receiver afresh for each call, because an earlier
 * call may have changed what is there.
 */
#include "ui/ButtonAction.h"

#include "engine/Engine.h"
#include "ui/IButtonActions.h"
#include "ui/PopupManager.h"
#include "ui/SoundBase.h"

namespace tapfall {

namespace {
IButtonActions* ReceiverOn(const engine::GameObject& go) {
    // Components already marked for destruction are skipped, so a dying receiver never gets a
    // call.
    for (auto& c : go.components())
        if (!c->IsDestroyPending())
            if (auto* r = dynamic_cast<IButtonActions*>(c.get())) return r;
    return nullptr;
}

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name;
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}
}  // namespace

std::vector<ButtonCall> ButtonAction::Calls() const {
    std::vector<ButtonCall> out;
    // With action "A" and calls B and C the result is A, B, C; an empty action drops its argument
    // too.
    if (!action.empty()) out.push_back({action, argument});
    out.insert(out.end(), calls.begin(), calls.end());
    return out;
}

IButtonActions* ButtonAction::Receiver() const {
    // The order is a precedence: manager hides target, and a set target without a receiver gives
    // null rather than falling back to the parents.
    if (manager) return PopupManager::Instance(GetEngine());
    if (auto* t = target.Get()) return ReceiverOn(*t);
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (auto* r = ReceiverOn(t->gameObject())) return r;
    return nullptr;
}

void ButtonAction::Awake() {
    if (!button) button = GetComponent<engine::Button>();
    if (auto* b = button.Get()) clicked_ = b->onClick.Subscribe([this] { Run(); });
}

void ButtonAction::Start() {
    auto& log = GetEngine().log();
    if (!button) log.Errorf("ButtonAction on '{}': there is no button to wire", PathOf(gameObject()));
    IButtonActions* receiver = Receiver();
    if (!receiver) {
        // The popup manager of a scene may come later than a button of a persistent object.
        if (!manager)
            log.Errorf("ButtonAction on '{}': no component above it takes actions", PathOf(gameObject()));
        return;
    }
    for (auto& call : Calls())
        if (!receiver->HasAction(call.action))
            log.Errorf("ButtonAction on '{}': '{}' is not an action of its receiver", PathOf(gameObject()),
                       call.action);
}

void ButtonAction::Run() {
    if (clickSound)
        if (auto* sound = GetEngine().GetInstance<SoundBase>()) sound->PlayOneShot(sound->click);
    // Watches this component across the calls, since one of them may destroy it; the check at the
    // end of each pass stops the loop before members are used again. Calls() returns a copy, so
    // the list being walked does not depend on the component.
    engine::Ref<ButtonAction> self(this);
    for (auto& call : Calls()) {
        // A call may close the popup or load a scene; the calls after it still belong to this click.
        IButtonActions* receiver = Receiver();
        if (!receiver) {
            GetEngine().log().Errorf("ButtonAction on '{}': nothing takes '{}'", PathOf(gameObject()),
                                     call.action);
            return;
        }
        // An unknown action is logged and the remaining calls still run, while a missing receiver
        // ends the click.
        if (!receiver->InvokeAction(call.action, call.argument))
            GetEngine().log().Errorf("ButtonAction on '{}': '{}' is not an action of its receiver",
                                     PathOf(gameObject()), call.action);
        if (!self) return;
    }
}

}  // namespace tapfall
