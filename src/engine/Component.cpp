/*
 * Switches components on and off, keeping OnEnable and OnDisable paired through enabledCalled_,
 * and hands sequences to the engine.
 */
#include "engine/Component.h"

#include "engine/Engine.h"

namespace tapfall::engine {

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The setting is already stored, so under an inactive object only the flag changes and no
    // callback runs here.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
    Engine& engine = GetEngine();
    if (e && !enabledCalled_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable finds the pair open
        // and delivers OnDisable.
        enabledCalled_ = true;
        engine.ListEnabled(*this);
        try {
            OnEnable();
        } catch (...) {
            engine.ReportException(this, "OnEnable", std::current_exception());
        }
        if (!started_) engine.pendingStart_.push_back(this);
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        engine.UnlistEnabled(*this);
        try {
            OnDisable();
        } catch (...) {
            engine.ReportException(this, "OnDisable", std::current_exception());
        }
    }
}

SequenceHandle Component::StartSequence(Task task) { return GetEngine().StartSequence(*this, std::move(task)); }

void Component::StopAllSequences() {
    if (HasEngine()) GetEngine().StopSequencesOf(*this);
}

}  // namespace tapfall::engine
