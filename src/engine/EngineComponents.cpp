/*
 * Ties the engine's built-in component types to the name strings they are registered under, in
 * whichever registry the caller passes in. It keeps no state of its own, so each engine's registry
 * has to be filled by its own call.
 */
#include "engine/EngineComponents.h"

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/InvertedMask.h"
#include "engine/LineRenderer.h"
#include "engine/Mask.h"
#include "engine/ParticleBurst.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/ScrollRect.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TimelinePlayer.h"
#include "engine/Toggle.h"

namespace tapfall::engine {

// The names are plain literals, independent of the C++ identifiers: renaming a class leaves its
// registered name unchanged, while editing a string changes the name that templates must use. A
// new kind needs its own line here, since Engine::Instantiate copies registered components.
void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<SpriteRenderer>("SpriteRenderer");
    // SortingGroup has no include named after it; its declaration arrives through one of the
    // headers above, so check this line before dropping an include.
    r.Register<SortingGroup>("SortingGroup");
    r.Register<Camera>("Camera");
    r.Register<ParticleBurst>("ParticleBurst");
    r.Register<LineRenderer>("LineRenderer");
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Mask>("Mask");
    r.Register<InvertedMask>("InvertedMask");
    r.Register<Button>("Button");
    r.Register<Toggle>("Toggle");
    r.Register<Slider>("Slider");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<Animator>("Animator");
    r.Register<TimelinePlayer>("TimelinePlayer");
    r.Register<AudioSource>("AudioSource");
    r.Register<BoxCollider2D>("BoxCollider2D");
    r.Register<Rigidbody2D>("Rigidbody2D");
}

}  // namespace tapfall::engine
