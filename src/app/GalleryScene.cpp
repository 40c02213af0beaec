/*
 * Builds a browsable page from whatever sprites and sounds the engine can list. Build places
 * everything by arithmetic in one pass: a fixed header, then a masked scroll view whose content
 * height is worked out from the row counts before any cell exists. Sound buttons call Play, which
 * shares a GalleryState in the engine's globals with Build: the voice to stop next and the status
 * text to overwrite. Build resets that state first and stores the status text once it has been
 * made.
 */
#include "app/GalleryScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/AudioSystem.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace tapfall {

using namespace engine;

namespace {

// Used twice, as the header's height and as the amount cut from the top of the scroll view, so
// that the two meet without overlapping.
constexpr float kHeaderHeight = 380;
constexpr int kColumns = 4;
// The distance from one row to the next; the cell itself is 12 lower, which leaves the gap.
constexpr float kCellHeight = 330;
// Side of the square picture box. In a cell 318 high the picture spans 14 to 224 from the top, and
// the label (86 high, 8 above the bottom) begins at exactly 224, so a change to one of these sizes
// needs the others adjusted.
constexpr float kPicture = 210;
constexpr int kSoundColumns = 3;
constexpr float kSoundHeight = 130;
constexpr float kSectionHeight = 100;

const Color kBackground{0.11f, 0.13f, 0.22f, 1};
const Color kHeader{0.17f, 0.21f, 0.36f, 1};
const Color kCellA{0.15f, 0.18f, 0.30f, 1};
const Color kCellB{0.13f, 0.16f, 0.27f, 1};
const Color kSoft{0.78f, 0.82f, 0.92f, 1};
const Color kGold{1.0f, 0.83f, 0.32f, 1};

// What the gallery keeps between clicks: the voice it started last and the status line.
struct GalleryState {
    // 0 means there is no voice to stop.
    uint64_t voice = 0;
    Ref<Text> status;
};

// Makes a child placed by anchors, which are fractions of the parent. The size is added to the
// span between the anchors: anchors 0 to 1 with a width of -60 give the parent's width less 60,
// while equal anchors make the size absolute. Positions below are negative because y points up and
// the page is laid out from the top.
RectTransform& Element(Engine& e, const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pivot, Vec2 position, Vec2 size) {
    GameObject& go = e.CreateGameObject(name, &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    // Comes after all the fields are set, since the layout is computed from them.
    rt.ApplyLayout();
    return rt;
}

Image& Fill(GameObject& go, Color c) {
    Image& img = go.AddComponent<Image>();
    img.color = c;
    return img;
}

// Labels do not take part in raycasts, so a press on a caption reaches the button or the scroll
// view behind it.
Text& Label(GameObject& go, const std::string& text, const std::string& font, int size, Color color,
            TextAnchor align) {
    Text& t = go.AddComponent<Text>();
    t.text = text;
    t.font = font;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

}  // namespace

// Replaces every slash, in the kind as well as in the resource.
std::string GalleryScene::ObjectName(const std::string& kind, const std::string& resource) {
    std::string name = kind + ":" + resource;
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

// Keeps the first occurrence of each name, so a sound present as both .wav and .ogg is listed
// once. Sounds come before music, and that is the order of the buttons.
std::vector<std::string> GalleryScene::SoundNames(const Engine& engine) {
    std::vector<std::string> out;
    auto& res = const_cast<Engine&>(engine).resources();
    for (const char* folder : {"Sounds", "Music"})
        for (const char* ext : {".wav", ".ogg", ".mp3"})
            for (auto& name : res.List(folder, ext))
                if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

// At most one gallery sound is meant to be heard at a time, so the earlier voice is stopped before
// the new clip is even looked up. A clip that cannot be loaded therefore still silences the last
// one, stores voice 0 and reports the failure in the status line.
void GalleryScene::Play(Engine& engine, const std::string& sound) {
    auto& state = engine.Globals<GalleryState>();
    AudioSystem& audio = engine.System<AudioSystem>();
    if (state.voice) audio.Stop(state.voice);
    AudioSystem::VoiceRequest request;
    request.clip = audio.LoadClip(sound);
    // Tests for the prefix only: "Music/music_main" goes to the Music group, "Sounds/click" to
    // Sound.
    request.group = sound.rfind("Music/", 0) == 0 ? "Music" : "Sound";
    state.voice = request.clip ? audio.Play(request) : 0;
    // The text may be gone, for example after a scene change, hence the check through the Ref.
    if (Text* status = state.status.Get())
        status->text = request.clip ? fmt::format("Playing {} ({:.1f} s)", sound, request.clip->length)
                                    : fmt::format("Cannot play {}", sound);
}

void GalleryScene::Build(Engine& engine) {
    engine.Globals<GalleryState>() = {};
    GameObject& cameraObject = engine.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = kBackground;

    GameObject& canvasObject = engine.CreateGameObject("GalleryCanvas");
    RectTransform::Ensure(canvasObject);
    canvasObject.AddComponent<Canvas>();

    // Both lists are needed up front: their sizes feed the header's summary and the height of the
    // scrolling content.
    std::vector<std::string> sprites = engine.System<SpriteLibrary>().AllNames();
    std::vector<std::string> sounds = SoundNames(engine);

    // ---- header: the two text faces and what the page holds ----
    auto& header =
        Element(engine, "Header", canvasObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight});
    Fill(header.gameObject(), kHeader);
    // One header row: top is its distance below the header's upper edge, and the width leaves 30
    // free on either side.
    auto line = [&](const char* name, float top, float height) -> GameObject& {
        return Element(engine, name, header.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-60, height})
            .gameObject();
    };
    Label(line("Title", 24, 90), "Tapfall art gallery", "Quicksand-Bold", 72, Color::White(),
          TextAnchor::MiddleCenter)
        .shadowColor = {0, 0, 0, 0.5f};
    Text& latin = Label(line("LatinSample", 118, 60), kLatinSample, "Quicksand-Medium", 38, kSoft,
                        TextAnchor::MiddleCenter);
    // Lets the long sample shrink from 38 down to 20 to fit its row.
    latin.bestFit = true;
    latin.maxSize = 38;
    latin.minSize = 20;
    latin.horizontalOverflow = HorizontalWrapMode::Overflow;
    Label(line("ChineseSample", 182, 80), kChineseSample, "Quicksand-Bold", 60, kGold,
          TextAnchor::MiddleCenter);
    std::string summary = fmt::format("{} sprites · {} sounds · drag or turn the wheel to scroll",
                                      sprites.size(), sounds.size());
    Text& status =
        Label(line("Status", 272, 80), summary, "Quicksand-Medium", 30, kSoft, TextAnchor::MiddleCenter);
    // From here on Play can replace the summary with the name of the sound.
    engine.Globals<GalleryState>().status = &status;

    // ---- the scrolling page ----
    auto& view = Element(engine, "View", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The view first fills the canvas, then its top edge comes down by the header's height.
    view.SetOffsetMax({0, -kHeaderHeight});
    Fill(view.gameObject(), kBackground);
    view.gameObject().AddComponent<Mask>();
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();

    // Rounds up, so a partly filled last row counts: 9 sprites in 4 columns give (9 + 3) / 4 = 3
    // rows.
    int spriteRows = (int(sprites.size()) + kColumns - 1) / kColumns;
    int soundRows = (int(sounds.size()) + kSoundColumns - 1) / kSoundColumns;
    // Must add up the same pieces as the positions used below, or the end of the page cannot be
    // scrolled to. With 9 sprites and 7 sounds: 100 + 3 x 330 + 100 + 3 x 130 + 60 = 1640, the 60
    // being a margin at the bottom.
    float height = kSectionHeight + float(spriteRows) * kCellHeight + kSectionHeight +
                   float(soundRows) * kSoundHeight + 60;
    auto& content =
        Element(engine, "Content", view.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    scroll.content = &content;

    // Adds a heading kSectionHeight high; top is measured from the content's upper edge.
    auto section = [&](const std::string& name, const std::string& text, float top) {
        auto& rt = Element(engine, name, content.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -top},
                           {-60, kSectionHeight});
        Label(rt.gameObject(), text, "Quicksand-Bold", 44, Color::White(), TextAnchor::MiddleLeft);
    };
    section("SpritesTitle", fmt::format("Sprites ({})", sprites.size()), 0);
    SpriteLibrary& library = engine.System<SpriteLibrary>();
    for (size_t i = 0; i < sprites.size(); ++i) {
        int col = int(i) % kColumns, row = int(i) / kColumns;
        // Columns are fractions of the content's width, so they follow the canvas width: column 1
        // of 4 spans 0.25 to 0.5.
        float x0 = float(col) / kColumns, x1 = float(col + 1) / kColumns;
        float top = kSectionHeight + float(row) * kCellHeight;
        auto& cell = Element(engine, ObjectName("Sprite", sprites[i]), content.gameObject(), {x0, 1}, {x1, 1},
                             {0.5f, 1}, {0, -top}, {-12, kCellHeight - 12});
        // Row plus column gives a checkerboard. The cell ignores raycasts so that a drag starting
        // on it reaches the view.
        Fill(cell.gameObject(), (row + col) % 2 ? kCellB : kCellA).raycastTarget = false;
        // Pivot in the middle: a fitted picture that is wider than high sits centred in its box.
        auto& picture = Element(engine, "Picture", cell.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                {0, -14 - kPicture / 2}, {kPicture, kPicture});
        Image& image = picture.gameObject().AddComponent<Image>();
        image.sprite = library.Get(sprites[i]);
        image.preserveAspect = true;
        image.raycastTarget = false;
        auto& label =
            Element(engine, "Label", cell.gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-16, 86});
        Text& name =
            Label(label.gameObject(), sprites[i], "Quicksand-Medium", 24, kSoft, TextAnchor::MiddleCenter);
        name.bestFit = true;
        name.minSize = 14;
        name.maxSize = 24;
    }

    // Where the sprite rows end; equals the first part of the height sum above.
    float soundsTop = kSectionHeight + float(spriteRows) * kCellHeight;
    section("SoundsTitle", fmt::format("Sounds and music ({}) · tap to play", sounds.size()), soundsTop);
    // Without this sprite the buttons fall back to a plain blue fill.
    SpriteRef buttonSprite = library.Has("UI/button_blue") ? library.Get("UI/button_blue") : nullptr;
    for (size_t i = 0; i < sounds.size(); ++i) {
        int col = int(i) % kSoundColumns, row = int(i) / kSoundColumns;
        float x0 = float(col) / kSoundColumns, x1 = float(col + 1) / kSoundColumns;
        float top = soundsTop + kSectionHeight + float(row) * kSoundHeight;
        auto& rt = Element(engine, ObjectName("Sound", sounds[i]), content.gameObject(), {x0, 1}, {x1, 1},
                           {0.5f, 1}, {0, -top}, {-24, kSoundHeight - 20});
        Image& back = Fill(rt.gameObject(), buttonSprite ? Color::White() : Color{0.25f, 0.45f, 0.85f, 1});
        back.sprite = buttonSprite;
        back.type = ImageType::Sliced;
        Button& button = rt.gameObject().AddComponent<Button>();
        // The click handler outlives this function, so it holds its own copy of the name; the
        // engine is held by pointer and must outlive the button.
        std::string sound = sounds[i];
        Engine* e = &engine;
        button.onClick += [e, sound] { Play(*e, sound); };
        auto& caption =
            Element(engine, "Caption", rt.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {-40, -20});
        // Drops the folder. A name without a slash stays whole, because npos + 1 wraps to 0.
        std::string shown = sound.substr(sound.find('/') + 1);
        Text& t = Label(caption.gameObject(), shown, "Quicksand-Bold", 32, Color::White(),
                        TextAnchor::MiddleCenter);
        t.bestFit = true;
        t.minSize = 16;
        t.maxSize = 32;
        t.shadowColor = {0, 0, 0, 0.35f};
        t.shadowOffset = {2, -2};
    }
}

}  // namespace tapfall
