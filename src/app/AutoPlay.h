#pragma once
// The level played hands off, for screenshots and demos: the level-start popup is answered with its
// Play button, the board's automatic player taps once the level is being played, and the run can end
// on a moment worth a picture (a combination going off, the win popup). Waiting for a combination,
// the pilot plays itself instead: the largest group each time, keeping its bonuses until two touch
// (or one is a pinwheel), since the automatic player fires every bonus at once. Made by the app after
// the first scene loads; it keeps itself across scene loads.
#include <map>
#include <string>

#include "engine/Component.h"

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

// When an autoplayed run asks the game to quit.
enum class AutoPlayStop {
    Never,  // the frame count decides
    Combo,  // a double bonus or a pinwheel's lightning is on the board
    Win,    // the win popup has come in
};

class AutoPlay : public engine::Component {
  public:
    AutoPlayStop stop = AutoPlayStop::Never;
    float stopDelay = 0.35f;  // seconds from the moment to the quit, so the effect is well under way (the
                              // win waits 3 s, for its stars)

    // "combo", "win" or "never"; false for another word.
    static bool ParseStop(const std::string& word, AutoPlayStop& out);
    // Adds the pilot to a new object kept across scene loads.
    static AutoPlay& Start(engine::Engine& engine, AutoPlayStop stop);

    void Update() override;

    // True once the moment to stop at was seen (the quit follows stopDelay later).
    bool stopSeen() const { return seenAt_ >= 0; }

  private:
    bool ComboOnBoard() const;
    // One tap of the combination hunt: two touching bonuses or a pinwheel, else the largest group.
    void HuntCombo();
    // Taps the middle of the button at path in the shown popup of that name once it has settled.
    void Answer(const std::string& popup, const std::string& path);

    double seenAt_ = -1;
    // Popups up now: when each came up, and whether it was answered (until it goes away).
    struct Seen {
        double since = 0;
        bool answered = false;
    };
    std::map<std::string, Seen> popups_;
    double nextTap_ = 0;
};

}  // namespace tapfall
