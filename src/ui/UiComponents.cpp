/*
 * Gives the registry one entry for each component kind of the interface, pairing a class with the
 * name that templates use. The names are plain strings, so the compiler can't notice when one no
 * longer matches a template.
 */
#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/ButtonAction.h"
#include "ui/LevelLink.h"
#include "ui/MainMenu.h"
#include "ui/MenuComplete.h"
#include "ui/ObjectPooler.h"
#include "ui/OutOfMoves.h"
#include "ui/PausePopup.h"
#include "ui/PlayMenu.h"
#include "ui/PoolBehaviour.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"
#include "ui/PreComplete.h"
#include "ui/SceneOpener.h"
#include "ui/SettingPopup.h"
#include "ui/SlicedImage.h"
#include "ui/SoundComponents.h"
#include "ui/Splash.h"

namespace tapfall {

// A new component needs both its header above and a line here before a template can name it.
void RegisterUiComponents(engine::ComponentRegistry& r) {
    r.Register<ObjectPooler>("ObjectPooler");
    r.Register<PoolBehaviour>("PoolBehaviour");
    // The sound kinds have their own list, so add those in RegisterSoundComponents and not here.
    RegisterSoundComponents(r);
    r.Register<Popup>("Popup");
    r.Register<PopupManager>("PopupManager");
    r.Register<ButtonAction>("ButtonAction");
    r.Register<MainMenu>("MainMenu");
    r.Register<PlayMenu>("PlayMenu");
    r.Register<PreComplete>("PreComplete");
    r.Register<MenuComplete>("MenuComplete");
    r.Register<OutOfMoves>("OutOfMoves");
    r.Register<PausePopup>("PausePopup");
    r.Register<SettingPopup>("SettingPopup");
    r.Register<Splash>("Splash");
    r.Register<SceneOpener>("SceneOpener");
    r.Register<LevelLink>("LevelLink");
    r.Register<SlicedImage>("SlicedImage");
}

}  // namespace tapfall
