/*
 * Runs the level checker over small fixture folders and over the shipped resources, and compares
 * findings and exit codes with what each set should give. Check calls the checker directly while
 * RunCli goes through the command line, so the table of broken cases is tried both ways. A broken
 * fixture holds just its difference and is laid over the "good" set by root order: a file in an
 * earlier root stands in for the one of the same name in a later root.
 */
#include "levelcheck/LevelCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levelcheck/LevelCheckCli.h"
#include "support/EngineFixture.h"

namespace tapfall::tools {
namespace {

using Severity = LevelCheck::Severity;

std::filesystem::path Fixture(const std::string& name) { return testing::TestData("levelcheck/" + name); }

LevelCheck::Report Check(std::vector<std::filesystem::path> roots, bool strictTemplates = false) {
    LevelCheck::Options o;
    o.resourceRoots = std::move(roots);
    o.strictTemplates = strictTemplates;
    return LevelCheck(std::move(o)).Run();
}

// Joins the findings one per line, so a failed count shows which findings were behind it.
std::string Describe(const LevelCheck::Report& r) {
    std::string out;
    for (auto& f : r.findings) out += f.Text() + "\n";
    return out;
}

// Puts the program name in front as argv[0] and returns the exit status. The argv pointers point
// into the strings of args, so args must not change once they are collected. Both out and err are
// replaced on each call, not appended to.
int RunCli(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), "tapfall-levelcheck");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream o, e;
    int status = RunLevelCheckCli(int(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

// The counts are exact, so adding a level, target kind, settings file or template to the "good"
// fixture means changing them here.
TEST(LevelCheck, AValidResourceSetHasNoErrorsOrWarnings) {
    auto r = Check({Fixture("good")});
    EXPECT_EQ(r.Errors(), 0) << Describe(r);
    EXPECT_EQ(r.Count(Severity::Warning), 0) << Describe(r);
    EXPECT_EQ(r.levels, 1);
    EXPECT_EQ(r.targetKinds, 1);
    EXPECT_EQ(r.settings, 3);
    EXPECT_EQ(r.templates, 3);
}

// One expected error. The file is a resource path without extension, an empty field means the
// error concerns the file as a whole, and the message is only a part of the full text.
struct BrokenCase {
    const char* folder;
    const char* file;
    const char* field;
    const char* message;
};

// Each fixture folder laid over the valid set makes exactly one error.
const BrokenCase kBroken[] = {
    {"bad_json", "Levels/Level_1", "", "invalid JSON"},
    {"unknown_field", "Levels/Level_1", "movez", "unknown field"},
    {"wrong_type", "Levels/Level_1", "moves", "expected a whole number"},
    {"blocks_short", "Levels/Level_1", "Blocks", "has 8 cells"},
    {"blocks_row_long", "Levels/Level_1", "Blocks.rows[1]", "has 4 cells"},
    {"missing_rows", "Levels/Level_1", "Blocks", "missing field 'rows'"},
    {"missing_kind", "Levels/Level_1", "targets[0].target", "no target kind"},
    {"unknown_kind", "Levels/Level_1", "targets[0].target", "unknown target kind 'Targets/Nope'"},
    {"stars_order", "Levels/Level_1", "stars[1]", "must ascend"},
    {"colors_range", "Levels/Level_1", "colors", "1 to 6"},
    {"preset_colour", "Levels/Level_1", "Blocks[4].color", "colour 3 is outside the level's colours 0..2"},
    {"level_gap", "Levels/Level_2", "", "without gaps"},
    {"template_broken", "Blocks/Item", "components[0].type", "unknown component kind 'NoSuchKind'"},
    {"bonus_gap", "Settings/BonusMatchesSettings", "BonusMatches", "group sizes 5..5 are covered by no row"},
    {"debug_key", "Settings/DebugSettings", "Back", "unknown key name 'Esc'"},
    {"settings_type", "Settings/GameSettings", "goMap", "expected true or false"},
    {"kind_no_panel", "Targets/Block_0", "targetSprites", "no panel icon"},
};

TEST(LevelCheck, ReportsEachBrokenFixtureWithItsFileAndField) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.folder);
        // The broken folder has to come first: with "good" in front, its valid files would win and
        // no error would appear.
        auto r = Check({Fixture(c.folder), Fixture("good")});
        // Stops the test unless there is exactly one error, which also makes it sure that the
        // search below finds something to dereference.
        ASSERT_EQ(r.Errors(), 1) << Describe(r);
        auto it = std::find_if(r.findings.begin(), r.findings.end(),
                               [](const LevelCheck::Finding& f) { return f.severity == Severity::Error; });
        EXPECT_EQ(it->file, c.file);
        EXPECT_EQ(it->field, c.field);
        EXPECT_NE(it->message.find(c.message), std::string::npos) << it->message;
    }
}

TEST(LevelCheck, CommandLineExitsNonZeroAndPrintsFileAndFieldForEachBrokenFixture) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.folder);
        std::string out, err;
        int status = RunCli({"--resources", Fixture(c.folder).string(), "--resources", Fixture("good").string()}, out, err);
        EXPECT_EQ(status, 1);
        // Files are printed as found on disk ("<root>/Levels/Level_1.json"), a missing one by its resource path.
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        // A case without a field has no field part to look for; the pattern would shrink to ": :
        // ".
        if (*c.field) {
            EXPECT_NE(err.find(std::string(": ") + c.field + ": "), std::string::npos) << err;
        }
        EXPECT_NE(out.find("1 errors"), std::string::npos) << out;
    }
}

// The same two roots give one warning by default and one error when strict, and the exit status
// follows: 0 with only a warning, 1 with the error.
TEST(LevelCheck, AMissingTemplateIsAWarningUnlessStrict) {
    auto roots = std::vector{Fixture("template_missing"), Fixture("good")};
    auto lax = Check(roots);
    EXPECT_EQ(lax.Errors(), 0) << Describe(lax);
    ASSERT_EQ(lax.Count(Severity::Warning), 1) << Describe(lax);
    auto strict = Check(roots, true);
    ASSERT_EQ(strict.Errors(), 1) << Describe(strict);
    // The strict error is expected to be the last finding, so a check that reports after it would
    // need a search by severity here.
    const auto& f = strict.findings.back();
    EXPECT_EQ(f.file, "Settings/BonusMatchesSettings");
    EXPECT_EQ(f.field, "BonusMatches[2].template");
    EXPECT_NE(f.message.find("'Prefabs/Pinwheel' not found"), std::string::npos);

    std::string out, err;
    EXPECT_EQ(RunCli({"--resources", roots[0].string(), "--resources", roots[1].string()}, out, err), 0) << err;
    EXPECT_EQ(RunCli({"--strict-templates", "--resources", roots[0].string(), "--resources", roots[1].string()}, out, err), 1);
}

TEST(LevelCheck, SpriteNamesAreCheckedOnceTheArtIsBuilt) {
    auto art = std::filesystem::path(::testing::TempDir()) / "levelcheck_art";
    // Clears what an earlier run may have left, since a failed ASSERT below returns before the
    // removal at the end.
    std::filesystem::remove_all(art);
    std::filesystem::create_directories(art / "Sprites/Blocks");
    // The content is not a real image, so this passes only while the check goes by the file's
    // name.
    std::ofstream(art / "Sprites/Blocks/item_0.png") << "png";
    auto ok = Check({art, Fixture("good")});
    EXPECT_EQ(ok.Errors(), 0) << Describe(ok);
    EXPECT_EQ(ok.Count(Severity::Note), 0) << Describe(ok);

    // This target file shadows the one in "good" because art is the first root. It names item_9
    // while only item_0 was written, which gives the single error.
    std::filesystem::create_directories(art / "Targets");
    std::ofstream(art / "Targets/Block_0.json") << R"({"targetSprites": [{"icon": "Blocks/item_9", "uiSprite": true}]})";
    auto typo = Check({art, Fixture("good")});
    ASSERT_EQ(typo.Errors(), 1) << Describe(typo);
    EXPECT_EQ(typo.findings.front().file, "Targets/Block_0");
    EXPECT_EQ(typo.findings.front().field, "targetSprites[0].icon");
    std::filesystem::remove_all(art);
}

TEST(LevelCheck, TheShippedResourcesHaveNoErrors) {
    auto r = Check(testing::GameResourceRoots());
    EXPECT_EQ(r.Errors(), 0) << Describe(r);
    // Lower bounds, so new levels and target kinds can be added without touching the test, while
    // an empty or wrongly placed resource folder still fails.
    EXPECT_GE(r.levels, 10);
    EXPECT_GE(r.targetKinds, 11);
}

TEST(LevelCheck, CommandLineHelpAndBadArguments) {
    std::string out, err;
    EXPECT_EQ(RunCli({"--help"}, out, err), 0);
    EXPECT_NE(out.find("--resources"), std::string::npos);
    EXPECT_NE(out.find("--strict-templates"), std::string::npos);
    // A root that does not exist must fail and be named in the error text, rather than pass as a
    // set with nothing to check.
    EXPECT_NE(RunCli({"--resources", "/no/such/folder"}, out, err), 0);
    EXPECT_NE(err.find("/no/such/folder"), std::string::npos);
    EXPECT_NE(RunCli({"--no-such-flag"}, out, err), 0);
}

}  // namespace
}  // namespace tapfall::tools
