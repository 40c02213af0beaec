/*
 * Reads the game's data through a headless engine and gathers each problem as a finding, so that
 * one bad file does not hide the problems of the others. Run drives the passes in a fixed order,
 * since later passes read what earlier ones leave behind: the loaded bonus table, the record of
 * readable target kinds, the largest board and the collected template references. A load that
 * throws DataError becomes an error finding, and the pass goes on with the next file. Templates
 * come last, when the references from settings, kinds and levels are complete.
 */
#include "levelcheck/LevelCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "core/DebugSettings.h"
#include "core/GameSettings.h"
#include "core/TargetSprite.h"
#include "engine/ComponentRegistry.h"
#include "engine/Resources.h"
#include "platform/headless/HeadlessHost.h"

namespace tapfall::tools {

namespace {
using engine::DataError;

const char* SeverityName(LevelCheck::Severity s) {
    switch (s) {
        case LevelCheck::Severity::Error: return "error";
        case LevelCheck::Severity::Warning: return "warning";
        case LevelCheck::Severity::Note: return "note";
    }
    // Reached only by a value that is none of the enumerators, which the switch lets fall through.
    return "error";
}

// The number of "Levels/Level_<n>", or 0 when the name is not of that form.
int LevelNumber(const std::string& path) {
    const std::string prefix = "Levels/Level_";
    if (path.rfind(prefix, 0) != 0) return 0;
    std::string digits = path.substr(prefix.size());
    // Rejecting a leading zero gives each number one spelling: "Levels/Level_12" yields 12, while
    // "Level_0" and "Level_012" yield 0 and are reported as misnamed.
    if (digits.empty() || digits[0] == '0') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The number must use up the whole rest of the name: for "Level_3b" the parse stops at the b,
    // so the result is 0. A number too large for int sets ec and also gives 0.
    return ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// Sprite names can only be checked once the build has made the art (a manifest alone is not enough).
bool SpritesBuilt(const std::vector<std::filesystem::path>& roots) {
    // One .png at any depth under any root is enough to switch the sprite checks on, so a partly
    // built set is checked too.
    for (auto& root : roots) {
        // Passing an error code makes a root without a Sprites folder count as "no" instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(root / "Sprites", ec)) continue;
        for (auto& e : std::filesystem::recursive_directory_iterator(root / "Sprites", ec))
            if (e.is_regular_file() && e.path().extension() == ".png") return true;
    }
    return false;
}

// An enum variable can hold a number that no enumerator has, so the test is made on the int value.
// The upper bound is inclusive: with last 2, the values 0, 1 and 2 pass.
template <class E>
bool InRange(E value, int last) {
    return int(value) >= 0 && int(value) <= last;
}
}  // namespace

std::string LevelCheck::Finding::Text() const {
    // The path on disk is preferred over the resource path. Empty parts are left out together with
    // their colon, so a finding about the whole set reads just "note: " and the message.
    std::string where = location.empty() ? file : location;
    std::string out = std::string(SeverityName(severity)) + ": ";
    if (!where.empty()) out += where + ": ";
    if (!field.empty()) out += field + ": ";
    return out + message;
}

int LevelCheck::Report::Count(Severity s) const {
    return int(std::count_if(findings.begin(), findings.end(), [s](const Finding& f) { return f.severity == s; }));
}

// The registrars run once the host exists, because they fill its engine's registry. This has to
// happen before CheckTemplate builds anything, as templates are made of the registered kinds.
LevelCheck::LevelCheck(Options options) : options_(std::move(options)) {
    engine::HeadlessOptions h;
    h.resourceRoots = options_.resourceRoots;
    h.openPreferences = false;
    host_ = std::make_unique<engine::HeadlessHost>(std::move(h));
    host_->engine().log().SetPrintLevel(engine::LogLevel::Error);
    for (auto reg : options_.registrars) reg(host_->engine().registry());
}

// Defined here and not in the header, because host_ is a unique_ptr to a type that the header only
// forward declares, and deleting it needs the full type.
LevelCheck::~LevelCheck() = default;

void LevelCheck::Add(Severity s, const std::string& file, const std::string& field, const std::string& message) {
    Finding f{s, file, field, message, {}};
    // When no root holds the file, location stays empty and Text falls back to the resource path.
    // A missing level or template is still named that way.
    if (!file.empty())
        if (auto loc = host_->engine().resources().Locate(file, {".json"})) f.location = loc->string();
    report_.findings.push_back(std::move(f));
}

void LevelCheck::Add(const DataError& e) {
    // The engine's text repeats file and path; keep only the message after them.
    std::string text = e.what();
    // Rebuilds the start of the engine's text: for file "Levels/Level_3" and path "moves" it is
    // "Levels/Level_3: moves: ". An empty path is written as "(top)". If the two forms ever
    // differ, the text is kept whole and the finding names its place twice.
    std::string head = e.file() + ": " + (e.path().empty() ? std::string("(top)") : e.path()) + ": ";
    if (text.rfind(head, 0) == 0) text = text.substr(head.size());
    Add(Severity::Error, e.file(), e.path(), text);
}

LevelCheck::Report LevelCheck::Run() {
    // Clears what an earlier Run left, so that a second call does not add to the first. bonus_
    // needs no reset here, since CheckSettings replaces or drops it, and largestBoardLevel_ is
    // read only when largestBoard_ is above 0.
    report_ = Report{};
    templateUses_.clear();
    kindsOk_.clear();
    largestBoard_ = 0;
    auto& res = host_->engine().resources();
    spritesAvailable_ = SpritesBuilt(res.Roots());
    if (!spritesAvailable_)
        Add(Severity::Note, "", "", "sprite names are not checked: the resource roots hold no built sprites (Sprites/*.png)");
    CheckSettings();
    // Has to come before CheckLevels: a kind that fails to load is marked in kindsOk_ here, and
    // the levels that use it then skip it instead of reporting the same failure again.
    CheckTargetKinds();
    CheckLevels();
    CheckBonusCoverage();
    CheckTemplates();
    return report_;
}

void LevelCheck::CheckSprite(const std::string& file, const std::string& field, const std::string& sprite) {
    // An empty name passes silently, because not every picture field is required. Where a name is
    // required, the caller reports the empty one itself.
    if (!spritesAvailable_ || sprite.empty()) return;
    if (!host_->engine().resources().Exists("Sprites/" + sprite, {".png"}))
        Add(Severity::Error, file, field, "no sprite '" + sprite + "' (Sprites/" + sprite + ".png)");
}

void LevelCheck::UseTemplate(const TemplateRef& t, const std::string& file, const std::string& field) {
    if (t.Empty()) return;
    // try_emplace keeps the first file and field that named the template, and later references
    // only raise the count. The entry starts at 0 because the next line counts the first reference
    // too: three cells with one template give uses 3 and the place of the first cell.
    auto [it, fresh] = templateUses_.try_emplace(t.Path(), TemplateUse{file, field, 0});
    ++it->second.uses;
}

void LevelCheck::CheckSettings() {
    auto& res = host_->engine().resources();
    const std::string gsFile = GameSettings::kPath;
    try {
        auto gs = res.Load<GameSettings>(gsFile);
        // Counted only after the load has succeeded, so the summary leaves out files that could
        // not be read.
        ++report_.settings;
        if (gs->CapOfLife < 1) Add(Severity::Error, gsFile, "CapOfLife", "the lives cap must be at least 1");
        const std::pair<const char*, int> notNegative[] = {
            {"coins", gs->coins},
            {"refillLifeCost", gs->refillLifeCost},
            {"TotalTimeForRestLifeHours", gs->TotalTimeForRestLifeHours},
            {"TotalTimeForRestLifeMin", gs->TotalTimeForRestLifeMin},
            {"TotalTimeForRestLifeSec", gs->TotalTimeForRestLifeSec},
            {"failAttempts", gs->failAttempts},
            {"continuePrice", gs->continuePrice},
            {"coinsReward", gs->coinsReward},
        };
        for (auto& [name, value] : notNegative)
            if (value < 0) Add(Severity::Error, gsFile, name, fmt::format("{} must not be negative", value));
        // Each part may be 0 on its own, but not the whole: 0 hours, 30 minutes, 0 seconds passes.
        if (gs->RestLifeSeconds() <= 0)
            Add(Severity::Error, gsFile, "TotalTimeForRestLifeMin",
                "a life must take some time to refill (hours, minutes and seconds are all 0)");
        if (gs->movesContinue < 1) Add(Severity::Error, gsFile, "movesContinue", "a continue must add at least one move");
        if (!InRange(gs->mapType, 2))
            Add(Severity::Error, gsFile, "mapType",
                fmt::format("{} is no map type (0 NoMap, 1 ScrollingsMap, 2 GridLevels)", int(gs->mapType)));
        if (gs->fallingCurve.empty()) Add(Severity::Error, gsFile, "fallingCurve", "the fall speed curve has no keys");
        for (size_t i = 0; i < gs->fallingCurve.size(); ++i) {
            const CurveKey& k = gs->fallingCurve[i];
            std::string field = fmt::format("fallingCurve[{}]", i);
            // Equal times are an error as well: keys at 0, 1 and 1 report fallingCurve[2]. The
            // first key has no predecessor, hence the test on i.
            if (i > 0 && k.time <= gs->fallingCurve[i - 1].time)
                Add(Severity::Error, gsFile, field, "key times must ascend");
            if (k.value <= 0) Add(Severity::Error, gsFile, field, "the fall speed must be above 0, or items never land");
        }
    } catch (const DataError& e) {
        Add(e);
    }

    // Each settings file has its own try block, so a broken game settings file does not keep the
    // following ones from being read.
    try {
        // The load itself is the check here; the record is not used further.
        res.Load<DebugSettings>(DebugSettings::kPath);
        ++report_.settings;
    } catch (const DataError& e) {
        Add(e);
    }

    const std::string bmFile = BonusMatchesSettings::kPath;
    try {
        // Kept in a member because CheckBonusCoverage needs the table after the levels have been
        // read.
        bonus_ = res.Load<BonusMatchesSettings>(bmFile);
        ++report_.settings;
        const auto& rows = bonus_->BonusMatches;
        if (rows.empty()) Add(Severity::Error, bmFile, "BonusMatches", "the table has no rows");
        for (size_t i = 0; i < rows.size(); ++i) {
            const BonusMatch& row = rows[i];
            std::string field = fmt::format("BonusMatches[{}]", i);
            // Equal bounds are allowed, for a row that covers a single size. A row with 5..4
            // fails, as does one that starts at 0.
            if (row.minMatches < 1 || row.minMatches > row.maxMatches)
                Add(Severity::Error, bmFile, field,
                    fmt::format("sizes {}..{}: a row needs 1 <= minMatches <= maxMatches", row.minMatches, row.maxMatches));
            if (row.bonusNum < 0) Add(Severity::Error, bmFile, field + ".bonusNum", "bonus numbers are 0 or more");
            // A row with bonusNum 0 stands for groups that make no bonus, so this test and the
            // template requirement below leave it out.
            if (row.bonusNum > 0 && !bonus_->MakesBonus(row.bonusNum))
                Add(Severity::Error, bmFile, field + ".bonusNum",
                    fmt::format("bonus {} is never made: only numbers below the number of rows ({}) are",
                                row.bonusNum, rows.size()));
            if (row.bonusNum > 0 && row.template_.Empty())
                Add(Severity::Error, bmFile, field + ".template", "a bonus row needs the template of its bonus");
            UseTemplate(row.template_, bmFile, field + ".template");
        }
        // An empty table has been reported above; testing for it here avoids a second error with
        // the same cause.
        if (!rows.empty() && !bonus_->MaxMatchesNonBonus())
            Add(Severity::Error, bmFile, "BonusMatches",
                "no row with bonusNum 0: the board cannot tell how large a group a fresh board may hold");
    } catch (const DataError& e) {
        Add(e);
        // Drops the table of an earlier Run too, so the coverage check is skipped instead of
        // judging old data.
        bonus_.reset();
    }

    // Settings of other parts of the game: at least they must be JSON.
    for (auto& path : res.List("Settings")) {
        // These three were read above with their own types. Reading them again would count them
        // twice and repeat their errors.
        if (path == gsFile || path == bmFile || path == DebugSettings::kPath) continue;
        try {
            res.LoadJson(path);
            ++report_.settings;
        } catch (const DataError& e) {
            Add(e);
        }
    }
}

void LevelCheck::CheckTargetKinds() {
    auto& res = host_->engine().resources();
    for (auto& path : res.List("Targets")) {
        std::shared_ptr<const TargetScriptable> kind;
        try {
            kind = res.Load<TargetScriptable>(path);
        } catch (const DataError& e) {
            Add(e);
            kindsOk_[path] = false;
            continue;
        }
        // True means only that the file could be loaded. The findings below do not change it, so
        // levels still have their amounts compared with this kind's pictures.
        kindsOk_[path] = true;
        ++report_.targetKinds;
        if (!InRange(kind->action, 2))
            Add(Severity::Error, path, "action",
                fmt::format("{} is no target action (0 Spread, 1 ReachBottom, 2 Destroy)", int(kind->action)));
        const auto& pictures = kind->targetSprites;
        // none_of is also true for an empty list, so the empty case takes its own branch and
        // yields one error, not two.
        if (pictures.empty()) {
            Add(Severity::Error, path, "targetSprites", "a target kind needs at least one picture");
        } else if (std::none_of(pictures.begin(), pictures.end(), [](const SpriteObject& s) { return s.uiSprite; })) {
            Add(Severity::Error, path, "targetSprites",
                "no panel icon (uiSprite true): the kind never shows in the target panel");
        }
        // A target pairs its amounts with the pictures by index, so a picture at index kSize or
        // above could never be given an amount.
        if (pictures.size() > CountArray::kSize)
            Add(Severity::Error, path, "targetSprites",
                fmt::format("{} pictures: a target holds amounts for at most {}", pictures.size(), CountArray::kSize));
        for (size_t u = 0; u < pictures.size(); ++u) {
            std::string field = fmt::format("targetSprites[{}].icon", u);
            // CheckSprite ignores empty names, so an empty icon yields this one finding.
            if (pictures[u].icon.empty()) Add(Severity::Error, path, field, "a picture needs a sprite name");
            CheckSprite(path, field, pictures[u].icon);
        }
        UseTemplate(kind->template_, path, "template");
    }
}

void LevelCheck::CheckLevels() {
    auto& res = host_->engine().resources();
    auto paths = res.List("Levels");
    if (paths.empty()) Add(Severity::Error, "Levels", "", "no levels (Levels/Level_1.json, ...)");
    // An ordered set, so that its last element is the highest level number found.
    std::set<int> numbers;
    for (auto& path : paths) {
        int n = LevelNumber(path);
        if (n == 0) {
            Add(Severity::Error, path, "", "a level file is named Level_<number>, from 1, without leading zeros");
            continue;
        }
        // Recorded before the level is read: a file that exists but fails to load must not be
        // reported as missing too.
        numbers.insert(n);
        CheckLevel(path, n);
    }
    // With levels 1, 2 and 5 the loop reports 3 and 4. The set must not be empty here, since
    // rbegin is dereferenced.
    if (!numbers.empty())
        for (int n = 1; n < *numbers.rbegin(); ++n)
            if (!numbers.count(n))
                Add(Severity::Error, Level::Path(n), "",
                    fmt::format("missing: levels are numbered from 1 without gaps (the last is Level_{})", *numbers.rbegin()));
}

void LevelCheck::CheckLevel(const std::string& path, int number) {
    auto& res = host_->engine().resources();
    std::shared_ptr<const Level> loaded;
    try {
        loaded = res.Load<Level>(path);
    } catch (const DataError& e) {
        Add(e);
        // Without a loaded level there is nothing to go on with, so neither its templates nor its
        // board size reach the later passes.
        return;
    }
    ++report_.levels;
    const Level& level = *loaded;
    if (level.num != number)
        Add(Severity::Warning, path, "num",
            fmt::format("num is {} in Level_{} (play finds levels by file name)", level.num, number));
    if (level.colors < 1 || level.colors > 6)
        Add(Severity::Error, path, "colors", fmt::format("{} colours: a level plays with 1 to 6", level.colors));
    if (level.moves < 1) Add(Severity::Error, path, "moves", "a level needs at least one move");

    const auto& stars = level.stars.thresholds;
    if (stars.empty()) Add(Severity::Error, path, "stars", "no star thresholds: no star can be earned");
    for (size_t i = 0; i < stars.size(); ++i) {
        if (stars[i] < 0) Add(Severity::Error, path, fmt::format("stars[{}]", i), "thresholds are scores, 0 or more");
        // Thresholds must rise strictly: 100, 200, 200 reports stars[2].
        if (i > 0 && stars[i] <= stars[i - 1])
            Add(Severity::Error, path, fmt::format("stars[{}]", i),
                fmt::format("thresholds must ascend: {} comes after {}", stars[i], stars[i - 1]));
    }

    if (level.targets.empty()) Add(Severity::Error, path, "targets", "a level needs at least one target");
    for (size_t i = 0; i < level.targets.size(); ++i) {
        const Target& t = level.targets[i];
        std::string field = fmt::format("targets[{}]", i);
        const std::string& kindPath = t.target.Path();
        if (kindPath.empty()) {
            Add(Severity::Error, path, field + ".target", "no target kind (\"Targets/<Name>\")");
            continue;
        }
        // Tested before loading so that the error points at the level and target with the wrong
        // name, not at a kind file that does not exist.
        if (!res.Exists(kindPath)) {
            Add(Severity::Error, path, field + ".target", "unknown target kind '" + kindPath + "'");
            continue;
        }
        // Skips only kinds already known to be unreadable. A kind that is not in the map yet goes
        // on to the load below.
        if (auto known = kindsOk_.find(kindPath); known != kindsOk_.end() && !known->second) continue;
        std::shared_ptr<const TargetScriptable> kind;
        try {
            kind = res.Load<TargetScriptable>(kindPath);
        } catch (const DataError& e) {
            // A kind outside Targets/ is read here for the first time.
            Add(e);
            // Remembered so that the next target or level with this kind does not report the same
            // load error again.
            kindsOk_[kindPath] = false;
            continue;
        }
        // Amount u belongs to picture u. For a kind with two pictures, count[2] has to be 0,
        // because there is no picture to show it with. A negative amount there gives both errors.
        for (size_t u = 0; u < CountArray::kSize; ++u) {
            int amount = t.count.values[u];
            std::string countField = fmt::format("{}.count[{}]", field, u);
            if (amount < 0) Add(Severity::Error, path, countField, "amounts are 0 or more");
            if (amount != 0 && u >= kind->targetSprites.size())
                Add(Severity::Error, path, countField,
                    fmt::format("'{}' has no picture {} (it has {})", kindPath, u, kind->targetSprites.size()));
        }
        bool hasPanelIcon = std::any_of(kind->targetSprites.begin(), kind->targetSprites.end(),
                                        [](const SpriteObject& s) { return s.uiSprite; });
        // A scratch level with just this target, bound to its loaded kind, so that an empty result
        // from BuildTargetSprites can only be due to this target. The loaded level is const and
        // stays as it is.
        Level one;
        one.targets = {t};
        one.targets[0].target.Resolve(kind);
        // A kind without panel icons is reported with the kind.
        if (hasPanelIcon && BuildTargetSprites(one).empty())
            Add(Severity::Error, path, field + ".count",
                "no panel icon of '" + kindPath + "' has an amount above 0: the target shows nothing");
    }

    int playable = 0;
    // Cells are stored row by row, so on a board 9 wide index 20 is x = 20 % 9 = 2 and y = 20 / 9
    // = 2. The messages give both forms, as the index leads to the entry in the file and the
    // coordinates to the place on the board.
    for (int index = 0; index < int(level.Blocks.size()); ++index) {
        const LevelBlock& b = level.Blocks[size_t(index)];
        int x = index % level.size.x, y = index / level.size.x;
        std::string field = fmt::format("Blocks[{}]", index);
        auto at = [&](const std::string& what) { return fmt::format("cell ({}, {}): {}", x, y, what); };
        if (!InRange(b.type, 3)) {
            Add(Severity::Error, path, field + ".type",
                at(fmt::format("{} is no cell type (0 None, 1 Square, 2 Item, 3 Overlap)", int(b.type))));
            // The checks below depend on the type, so an unknown one ends the work on this cell,
            // which does not count as playable either.
            continue;
        }
        if (!InRange(b.secondClick, 2))
            Add(Severity::Error, path, field + ".secondClick",
                at(fmt::format("{} is no editor icon type (0 None, 1 Layered, 2 Rotatable)", int(b.secondClick))));
        if (b.type != BlocksTypes::None) ++playable;
        if ((b.type == BlocksTypes::Item || b.type == BlocksTypes::Overlap) && b.template_.Empty())
            Add(Severity::Error, path, field + ".template",
                at(b.type == BlocksTypes::Item ? "a preset item needs its template" : "an overlay cell needs its template"));
        // The template of a None or Square cell is not collected, so a leftover reference there is
        // not followed up as a missing template.
        if (b.type == BlocksTypes::Item || b.type == BlocksTypes::Overlap) UseTemplate(b.template_, path, field + ".template");
        if (b.type == BlocksTypes::Item) {
            // With colors below 1 the level has its own error already, and each preset item would
            // only add a pointless range such as 0..-1.
            if (level.colors >= 1 && (b.color < 0 || b.color >= level.colors))
                Add(Severity::Error, path, field + ".color",
                    at(fmt::format("colour {} is outside the level's colours 0..{}", b.color, level.colors - 1)));
            // This reference is optional: UseTemplate ignores an empty one, and no error is raised
            // for it.
            UseTemplate(b.overlapBlockObject, path, field + ".overlapBlockObject");
            // The item extends from its cell towards higher x and y. On a board 9 wide, a 2-wide
            // item at x 7 ends at 7 + 2 = 9 and fits, while at x 8 it comes to 10 and is reported.
            // Sizes below 1 are sorted out first.
            if (b.size.x < 1 || b.size.y < 1)
                Add(Severity::Error, path, field + ".size", at("an item covers at least 1 x 1 cells"));
            else if (x + b.size.x > level.size.x || y + b.size.y > level.size.y)
                Add(Severity::Error, path, field + ".size",
                    at(fmt::format("a {} x {} item reaches outside the board", b.size.x, b.size.y)));
            if (b.layer < 0) Add(Severity::Error, path, field + ".layer", at("the layer is 0 or more"));
        }
        // Icons and layer textures are checked for each valid cell type, None included.
        CheckSprite(path, field + ".icon", b.icon);
        for (size_t j = 0; j < b.layers.size(); ++j)
            CheckSprite(path, fmt::format("{}.layers[{}].texture", field, j), b.layers[j].texture);
    }
    if (playable == 0) Add(Severity::Error, path, "Blocks", "the board has no playable cell");
    // Strictly greater, so of several equally large boards the first one read is named in the
    // coverage message.
    if (level.CellCount() > largestBoard_) {
        largestBoard_ = level.CellCount();
        largestBoardLevel_ = path;
    }
}

void LevelCheck::CheckBonusCoverage() {
    // Nothing can be judged without a table or a readable level. An empty table is left out
    // because CheckSettings has reported it.
    if (!bonus_ || bonus_->BonusMatches.empty() || largestBoard_ == 0) return;
    for (int size = 1; size <= largestBoard_; ++size) {
        if (bonus_->FindRow(size)) continue;
        // Joins neighbouring uncovered sizes into one finding. With rows for 1..4 and 8..81 and a
        // board of 81 cells, size 5 is the first gap and last grows to 7, which gives "5..7".
        int last = size;
        while (last < largestBoard_ && !bonus_->FindRow(last + 1)) ++last;
        Add(Severity::Error, BonusMatchesSettings::kPath, "BonusMatches",
            fmt::format("group sizes {}..{} are covered by no row; groups reach {} cells ({})", size, last,
                        largestBoard_, largestBoardLevel_));
        // Goes to the end of the gap; the loop's own step then moves to the next size, which is
        // covered or past the board.
        size = last;
    }
}

void LevelCheck::CheckTemplates() {
    auto& res = host_->engine().resources();
    // A set, so a template that is both referenced and on disk, or present under several roots, is
    // checked once.
    std::set<std::string> paths;
    for (auto& [path, use] : templateUses_) paths.insert(path);
    for (auto& root : res.Roots())
        for (auto& folder : options_.templateFolders) {
            std::error_code ec;
            auto dir = root / folder;
            if (!std::filesystem::is_directory(dir, ec)) continue;
            for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
                if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
                // Brings disk paths into the form that references use: Blocks/Red.json under a
                // root becomes "Blocks/Red", with forward slashes on any platform. Otherwise the
                // set would hold the same template twice.
                auto rel = std::filesystem::relative(entry.path(), root, ec).replace_extension();
                paths.insert(rel.generic_string());
            }
        }
    for (auto& path : paths) {
        auto use = templateUses_.find(path);
        // Paths found on disk exist, so one that does not must come from templateUses_, and use
        // can be dereferenced. A new source of paths would have to keep this true.
        if (!res.Exists(path)) {
            const TemplateUse& u = use->second;
            std::string more = u.uses > 1 ? fmt::format(" ({} references)", u.uses) : std::string();
            // One finding per missing template, placed at its first reference, with the total
            // added when there are more.
            Add(options_.strictTemplates ? Severity::Error : Severity::Warning, u.file, u.field,
                "template '" + path + "' not found under the resource roots" + more);
            continue;
        }
        CheckTemplate(path);
        // The root name matters only for templates that the data refers to, so those merely found
        // in a folder are not compared.
        if (use != templateUses_.end()) {
            try {
                std::string root = res.LoadTemplate(path)->RootName();
                std::string name = TemplateRef(path).Name();
                if (root != name)
                    Add(Severity::Warning, path, "name",
                        "the root object is named '" + root + "', but the game makes it by the name '" + name + "'");
            } catch (const DataError&) {
                // already reported by CheckTemplate
            }
        }
    }
}

void LevelCheck::CheckTemplate(const std::string& path) {
    auto& engine = host_->engine();
    ++report_.templates;
    // Built under an inactive holder: fields, kinds and references are checked, no component wakes.
    engine::GameObject& holder = engine.CreateGameObject("levelcheck");
    // Has to come before Instantiate, because the holder's inactive state is what keeps the new
    // components from waking.
    holder.SetActive(false);
    try {
        auto t = engine.resources().LoadTemplate(path);
        t->Instantiate(engine, &holder);
    } catch (const DataError& e) {
        Add(e);
    } catch (const std::exception& e) {
        // Other exceptions carry no file or field, so the finding names the template as a whole.
        Add(Severity::Error, path, "", std::string("the template fails to build: ") + e.what());
    }
    // Placed after the handlers so that the holder goes away after a failed build as well, and no
    // half-built objects remain while the next template is checked.
    engine.DestroyImmediate(holder);
}

}  // namespace tapfall::tools
