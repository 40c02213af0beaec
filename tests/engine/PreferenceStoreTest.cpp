/*
 * Exercises the preference store against real files in a temporary folder: values go in through
 * the setters, Save writes prefs.json, and a second store opens the same folder to show what
 * really reached the disk. Besides round trips and change tracking, the tests plant damaged files,
 * take away permissions, limit the file size and kill a child process in the middle of saving.
 * Across these the same rules are checked: a failed save leaves the old file's bytes alone, a file
 * that cannot be read is moved aside rather than overwritten, and problems are logged with the
 * path. Open must come before Save.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace tapfall::engine {
namespace {

namespace fs = std::filesystem;

// A private folder per test, removed with everything in it.
struct PrefsFolder : tapfall::testing::TempFolder {
    PrefsFolder() : TempFolder("tapfall-prefs") {}
};

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can already open or rename it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Directory iteration has no defined order, so the names are sorted to allow comparison with a
// fixed list. Only the folder's own entries are listed, not those of subfolders.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HasNameContaining(const fs::path& folder, const std::string& part) {
    const auto names = Names(folder);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return n.find(part) != n.npos; });
}

// The parts must all occur in the same line, in any order. An empty part is found in any text, so
// {""} asks whether there is any line of that level at all.
bool HasLine(const Log& log, LogLevel level, std::initializer_list<std::string> parts) {
    for (const auto& line : log.Lines()) {
        if (line.level != level) continue;
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const std::string& p) { return line.text.find(p) != p.npos; }))
            return true;
    }
    return false;
}

// Comparing bits instead of values lets a NaN equal itself and tells -0 from 0, which == does not.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// A file the store accepts in full. The damaged cases are cut, extended or padded versions of it,
// so the change alone is what makes them bad.
const std::string kGoodFile = R"({"format": "tapfall-prefs", "version": 1,
 "ints": {"coins": 5}, "floats": {"musicVolume": -20.5}, "strings": {"DateOfExit": "01/01/2024 10:00:00"}})";

TEST(PreferenceStore, RoundTripsEveryTypeExactly) {
    const std::pair<std::string, int> ints[] = {{"coins", 0},      {"Level.001.StarsCount", 3},
                                                {"negative", -42}, {"min", INT_MIN},
                                                {"max", INT_MAX},  {"", 7}};
    const std::pair<std::string, float> floats[] = {
        {"third", 1.f / 3.f},
        {"tenth", 0.1f},
        {"negativeZero", -0.f},
        {"smallestSubnormal", std::numeric_limits<float>::denorm_min()},
        {"floatMax", std::numeric_limits<float>::max()},
        {"floatLowest", std::numeric_limits<float>::lowest()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"minusInf", -std::numeric_limits<float>::infinity()},
    };
    // The text with a NUL inside is built with its length of 3, since a plain literal would end at
    // the first zero byte.
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""},
        {"accents", "h\u00e9llo w\u00f6rld"},
        {"cjk", "\u65e5\u672c\u8a9e"},
        {"emoji", "\U0001F3AE\u2728"},
        {"escapes", "quote\" backslash\\ newline\n tab\t bell\a"},
        {"nul", std::string("a\0b", 3)},
        {"\u043a\u043b\u044e\u0447", "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435"},
    };
    // Scattered finite bit patterns catch any printing that is not the exact shortest form.
    std::vector<float> sweep;
    // The unsigned arithmetic wraps around, which is well defined and gives the same sequence on
    // each run. Patterns that are NaN or infinite are skipped, so the loop counts collected
    // values, not rounds.
    for (std::uint32_t x = 12345; sweep.size() < 2000; x = x * 1664525u + 1013904223u) {
        const float f = std::bit_cast<float>(x);
        if (std::isfinite(f)) sweep.push_back(f);
    }

    PrefsFolder dir;
    Log log;
    {
        // This store is gone before the next one opens, so the values read below can only have
        // come from the file.
        PreferenceStore store(log);
        store.Open(dir);
        for (const auto& [k, v] : ints) store.SetInt(k, v);
        for (const auto& [k, v] : floats) store.SetFloat(k, v);
        for (const auto& [k, v] : strings) store.SetString(k, v);
        for (size_t i = 0; i < sweep.size(); ++i) store.SetFloat("sweep." + std::to_string(i), sweep[i]);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore loaded(log);
    loaded.Open(dir);
    EXPECT_FALSE(loaded.IsDirty());
    // The fallbacks used here are not among the stored values, so a lost key shows as a mismatch
    // instead of passing by chance.
    for (const auto& [k, v] : ints) EXPECT_EQ(loaded.GetInt(k, 99), v) << k;
    for (const auto& [k, v] : floats) EXPECT_EQ(Bits(loaded.GetFloat(k, 99.f)), Bits(v)) << k;
    for (const auto& [k, v] : strings) EXPECT_EQ(loaded.GetString(k, "missing"), v) << k;
    // Stops at the first wrong value; one lossy conversion could otherwise report up to 2000
    // failures.
    for (size_t i = 0; i < sweep.size(); ++i)
        ASSERT_EQ(Bits(loaded.GetFloat("sweep." + std::to_string(i))), Bits(sweep[i])) << sweep[i];
}

TEST(PreferenceStore, WritesReadableJsonWithSortedKeys) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    store.SetInt("life", 5);
    store.SetInt("coins", 120);
    store.SetFloat("soundVolume", -80.f);
    store.SetString("payName", "\u65e5\u672c");
    ASSERT_TRUE(store.Save());

    const std::string text = ReadBytes(store.FilePath());
    EXPECT_NE(text.find("\u65e5\u672c"), text.npos) << "unicode is written as UTF-8, not escaped";
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 5) << "one entry per line";
    // The ordered variant keeps the members as they stand in the file. The default nlohmann type
    // would sort them itself and hide a wrong order; here "life" was set before "coins", so the
    // store has to do the sorting.
    const auto doc = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(doc["format"], "tapfall-prefs");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["ints"].dump(), R"({"coins":120,"life":5})");
    EXPECT_EQ(doc["floats"]["soundVolume"], -80.0);
    EXPECT_EQ(doc["strings"]["payName"], "\u65e5\u672c");
}

TEST(PreferenceStore, TypeMismatchReturnsDefaultAndSetterReplacesType) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "7");
    // A getter of another type gives its default and does not convert, not even the int 5 to a
    // float or the text "7" to a number.
    EXPECT_EQ(store.GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.f);
    EXPECT_EQ(store.GetString("absent"), "");

    // A key lives in one section only, or the file would read back as damaged.
    store.SetString("i", "now text");
    store.SetInt("f", 9);
    ASSERT_TRUE(store.Save());
    PreferenceStore loaded(log);
    loaded.Open(dir);
    // Moving a file aside logs a path that contains this word, so its absence shows the file was
    // accepted.
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_EQ(loaded.GetInt("i", -1), -1);
    EXPECT_EQ(loaded.GetString("i"), "now text");
    EXPECT_EQ(loaded.GetFloat("f", -1.f), -1.f);
    EXPECT_EQ(loaded.GetInt("f"), 9);
    EXPECT_EQ(loaded.GetString("s"), "7");
}

TEST(PreferenceStore, HasDeleteAndDirtyFollowRealChanges) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    EXPECT_FALSE(store.IsDirty());
    store.SetInt("a", 1);
    store.SetFloat("b", 0.5f);
    store.SetString("c", "x");
    EXPECT_TRUE(store.HasKey("a") && store.HasKey("b") && store.HasKey("c"));
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());

    // Setting an equal value of the same type is no change. The dirty flag would otherwise cause
    // needless saves.
    store.SetInt("a", 1);
    store.SetFloat("b", 0.5f);
    store.DeleteKey("absent");
    EXPECT_FALSE(store.IsDirty()) << "same values and deleting nothing change nothing";
    store.SetFloat("a", 1.f);
    EXPECT_TRUE(store.IsDirty()) << "same number, other type";
    ASSERT_TRUE(store.Save());
    // The value ends where it started, yet the store stays dirty: the flag records that a change
    // happened and does not compare with the file.
    store.SetFloat("b", -0.f);
    store.SetFloat("b", 0.5f);
    EXPECT_TRUE(store.IsDirty());

    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetFloat("a", 3.f), 3.f);
    ASSERT_TRUE(store.Save());
    {
        // Reads the file while the first store is still in use, which shows that the deletion was
        // saved and not only made in memory.
        PreferenceStore loaded(log);
        loaded.Open(dir);
        EXPECT_FALSE(loaded.HasKey("a"));
        EXPECT_TRUE(loaded.HasKey("b"));
    }

    store.DeleteAll();
    EXPECT_TRUE(store.IsDirty());
    EXPECT_FALSE(store.HasKey("b") || store.HasKey("c"));
    ASSERT_TRUE(store.Save());
    // Clearing a store that is already empty changes nothing, so it stays clean after the save
    // just before.
    store.DeleteAll();
    EXPECT_FALSE(store.IsDirty());
    PreferenceStore loaded(log);
    loaded.Open(dir);
    EXPECT_FALSE(loaded.HasKey("b") || loaded.HasKey("c"));
}

TEST(PreferenceStore, MissingFileStartsFreshAndSaveCreatesPrivateFolders) {
    PrefsFolder dir;
    const fs::path folder = dir.path / "data" / "tapfall";
    Log log;
    PreferenceStore store(log);
    store.Open(folder);
    EXPECT_EQ(store.FilePath(), folder / "prefs.json");
    EXPECT_FALSE(store.HasKey("coins"));
    // An empty part matches any text, so this demands no warning and no error whatsoever: a first
    // launch is not a problem to report.
    EXPECT_FALSE(HasLine(log, LogLevel::Warning, {""}) || HasLine(log, LogLevel::Error, {""}));
    EXPECT_FALSE(fs::exists(dir.path / "data")) << "nothing is written before the first save";

    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Save());
    struct stat st {};
    // Both levels are missing before the save, and each one it makes must be open to the owner
    // alone. The mask 0777 drops the file type bits that stat returns in the same field.
    for (const fs::path& made : {dir.path / "data", folder}) {
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The exact list also shows that no temporary file stays behind after a successful save.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"prefs.json"});
}

TEST(PreferenceStore, SaveBeforeOpenFails) {
    Log log;
    PreferenceStore store(log);
    // Setters work without a folder; only writing needs one, so the failure comes from Save and
    // not from here.
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(HasLine(log, LogLevel::Error, {"Save"}));
    EXPECT_TRUE(store.FilePath().empty());
}

TEST(PreferenceStore, AStoreInMemoryKeepsValuesAndWritesNothing) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir.path);
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Save());
    // Switching over drops both the values and the path, so later saves have nowhere to write and
    // cannot touch the file from before.
    store.OpenInMemory();
    EXPECT_FALSE(store.HasKey("coins")) << "it starts empty, like a first launch";
    EXPECT_TRUE(store.FilePath().empty());
    store.SetInt("coins", 9);
    // Reports success and clears the dirty flag as a real save does, so callers need no special
    // case for a store in memory.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetInt("coins"), 9);
    // The file saved before stays as it was, and the folder gains nothing.
    PreferenceStore reread(log);
    reread.Open(dir.path);
    EXPECT_EQ(reread.GetInt("coins"), 5);
    // The single entry is the prefs.json saved at the start.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(PreferenceStore, InvalidUtf8ValueIsRepairedAndKeyRefused) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    // The literal is split because a hex escape takes as many hex digits as follow, and the "e" of
    // "end" would become part of it. The byte 0xff cannot occur in UTF-8, and the store replaces
    // it with U+FFFD, the bytes ef bf bd below.
    store.SetString("name",
                    "bad\xff"
                    "end");
    // A lead byte without its continuation byte. A bad key is dropped rather than repaired, so the
    // entry is not stored under a different name.
    store.SetInt("\xc3", 1);
    EXPECT_EQ(store.GetString("name"),
              "bad\xef\xbf\xbd"
              "end");
    EXPECT_FALSE(store.HasKey("\xc3"));
    // One line for the repaired value and one for the refused key.
    EXPECT_EQ(log.Count("not valid UTF-8"), 2);
    ASSERT_TRUE(store.Save());
    PreferenceStore loaded(log);
    loaded.Open(dir);
    EXPECT_EQ(loaded.GetString("name"),
              "bad\xef\xbf\xbd"
              "end");
}

TEST(PreferenceStore, DefaultFolderPrefersAbsoluteXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr = unset
        const char* home;
        const char* expected;
    };
    // A relative path, an empty one and an unset variable are treated alike: the folder then comes
    // from HOME.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/tapfall"},
        {"relative/data", "/home/me", "/home/me/.local/share/tapfall"},
        {"", "/home/me", "/home/me/.local/share/tapfall"},
        {nullptr, "/home/me", "/home/me/.local/share/tapfall"},
    };
    // Copies the text, because a later setenv or unsetenv may invalidate the pointer that getenv
    // returned. An unset variable stays distinct from an empty one.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(PreferenceStore::DefaultFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_TRUE(PreferenceStore::DefaultFolder().string().ends_with("tapfall"))
        << "falls back to the account's home";
    // The environment belongs to the whole process, so both variables go back to their old state,
    // including unset, before other tests run.
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

// What the test plants at the store's path: a regular file with given contents, a folder, a named
// pipe, or a good file without read permission.
enum class Damage { Bytes, Folder, Fifo, Unreadable };

struct DamagedCase {
    const char* name;
    Damage kind;
    std::string bytes;
    const char* reason = "";  // part of the logged reason, where it tells which check caught it
};

std::vector<DamagedCase> DamagedCases() {
    // 100000 levels of nesting would exhaust the stack of a parser that calls itself for each
    // level, so this has to be turned down before or during parsing by a limit on depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string oversized = kGoodFile;
    oversized.resize(PreferenceStore::kMaxFileBytes + 10, ' ');  // valid JSON, only too big
    // Builds a file with a correct tag, version and set of sections, so that only the contents
    // passed in can be the reason for refusing it.
    const auto store = [](const std::string& ints, const std::string& floats, const std::string& strings) {
        return R"({"format": "tapfall-prefs", "version": 1, "ints": )" + ints + R"(, "floats": )" + floats +
               R"(, "strings": )" + strings + "}";
    };
    // Several cases sit just past a limit: 2147483648 is one more than the largest 32-bit int,
    // -2147483649 one less than the smallest, and 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38. The garbage begins with a NUL, so its length of 14 is given.
    // Many cases hold a valid-looking "coins" entry, which would reveal a store that keeps part of
    // a refused file.
    return {
        {"empty file", Damage::Bytes, ""},
        {"truncated", Damage::Bytes, kGoodFile.substr(0, kGoodFile.size() / 2)},
        {"garbage", Damage::Bytes, std::string("\0\xff\xfe garbage \x01\x02", 14)},
        {"trailing bytes", Damage::Bytes, kGoodFile + "}"},
        {"invalid UTF-8", Damage::Bytes, store(R"({"coins": 5})", "{}", "{\"s\": \"\xff\"}")},
        {"array", Damage::Bytes, "[1, 2, 3]"},
        {"wrong format tag", Damage::Bytes,
         R"({"format": "other", "version": 1, "ints": {"coins": 5}, "floats": {}, "strings": {}})", "format"},
        {"newer version", Damage::Bytes,
         R"({"format": "tapfall-prefs", "version": 2, "ints": {"coins": 5}, "floats": {}, "strings": {}})",
         "version"},
        {"missing section", Damage::Bytes,
         R"({"format": "tapfall-prefs", "version": 1, "ints": {"coins": 5}, "floats": {}})", "strings"},
        {"unknown member", Damage::Bytes,
         R"({"format": "tapfall-prefs", "version": 1, "ints": {"coins": 5}, "floats": {}, "strings": {}, "x": 1})"},
        {"float in ints", Damage::Bytes, store(R"({"coins": 5.5})", "{}", "{}")},
        {"int beyond 32 bits", Damage::Bytes, store(R"({"coins": 2147483648})", "{}", "{}")},
        {"int below 32 bits", Damage::Bytes, store(R"({"coins": -2147483649})", "{}", "{}")},
        {"string in floats", Damage::Bytes, store(R"({"coins": 5})", R"({"f": "1.5"})", "{}")},
        {"float beyond float range", Damage::Bytes, store(R"({"coins": 5})", R"({"f": 1e39})", "{}")},
        {"number in strings", Damage::Bytes, store(R"({"coins": 5})", "{}", R"({"s": 3})")},
        {"null value", Damage::Bytes, store(R"({"coins": null})", "{}", "{}")},
        {"key in two sections", Damage::Bytes, store(R"({"coins": 5})", "{}", R"({"coins": "5"})"),
         "two sections"},
        {"duplicate key", Damage::Bytes, store(R"({"coins": 5, "coins": 6})", "{}", "{}"), "duplicate"},
        {"nested value", Damage::Bytes, store(R"({"coins": {"a": 5}})", "{}", "{}")},
        {"deep nesting", Damage::Bytes, deep, "nested"},
        {"oversized", Damage::Bytes, oversized, "larger than"},
        {"folder", Damage::Folder, "", "folder"},
        {"fifo", Damage::Fifo, "", "regular file"},
        {"unreadable", Damage::Unreadable, kGoodFile, "cannot open"},
    };
}

TEST(PreferenceStore, DamagedFileIsKeptAsideAndStoreStartsEmpty) {
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        // The check for a file without read permission cannot work as root, for whom the open
        // succeeds.
        if (c.kind == Damage::Unreadable && ::geteuid() == 0) continue;  // root reads any file
        PrefsFolder dir;
        const fs::path file = dir.path / "prefs.json";
        const fs::path aside = dir.path / "prefs.json.damaged-1";
        switch (c.kind) {
            case Damage::Bytes:
                WriteBytes(file, c.bytes);
                break;
            case Damage::Folder:
                fs::create_directory(file);
                WriteBytes(file / "inside", "kept");
                break;
            case Damage::Fifo:
                // Opening a pipe for reading normally waits for a writer, and there is none here;
                // a store that opened it that way would hang the test.
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Damage::Unreadable:
                WriteBytes(file, c.bytes);
                // Renaming needs permission on the folder, not on the file, so the store can still
                // move aside what it cannot read.
                fs::permissions(file, fs::perms::none);
                break;
        }

        Log log;
        PreferenceStore store(log);
        store.Open(dir);
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_FALSE(store.IsDirty());
        // Looks at the directory entry itself, without following a link, to make sure the name is
        // free again.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        // One warning must name both the old and the new place, so that the data can be found.
        // Cases without a reason pass an empty part here, which matches any text.
        EXPECT_TRUE(HasLine(log, LogLevel::Warning, {file.string(), aside.string(), c.reason}));
        switch (c.kind) {
            case Damage::Bytes:
                // Compared inside EXPECT_TRUE so that a failure does not print both contents,
                // which are very large in some cases.
                EXPECT_TRUE(ReadBytes(aside) == c.bytes) << "kept byte for byte";
                break;
            case Damage::Folder:
                EXPECT_EQ(ReadBytes(aside / "inside"), "kept");
                break;
            case Damage::Fifo:
                EXPECT_TRUE(fs::is_fifo(aside));
                break;
            case Damage::Unreadable:
                // The copy keeps the permissions it had, so reading has to be allowed again before
                // its bytes can be checked.
                fs::permissions(aside, fs::perms::owner_read);
                EXPECT_EQ(ReadBytes(aside), c.bytes);
                break;
        }

        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
        // The new file must hold the fresh entry alone, with nothing carried over from the refused
        // one.
        const auto saved = nlohmann::json::parse(ReadBytes(file));
        EXPECT_EQ(saved["ints"], nlohmann::json({{"fresh", 1}}));
        EXPECT_TRUE(saved["floats"].empty() && saved["strings"].empty());
        // A separate log, because the first one already holds the warning about the damaged file.
        Log reloadLog;
        PreferenceStore reloaded(reloadLog);
        reloaded.Open(dir);
        EXPECT_EQ(reloaded.GetInt("fresh"), 1);
        EXPECT_FALSE(reloadLog.Contains("damaged"));
    }
}

TEST(PreferenceStore, DamagedCopiesNeverReplaceEarlierOnes) {
    PrefsFolder dir;
    const fs::path file = dir.path / "prefs.json";
    // Numbers 1 and 2 are taken, one by a file and one by a folder. The store has to treat both as
    // occupied and go on to 3.
    WriteBytes(dir.path / "prefs.json.damaged-1", "first");
    fs::create_directory(dir.path / "prefs.json.damaged-2");
    WriteBytes(file, "third");
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    EXPECT_EQ(ReadBytes(dir.path / "prefs.json.damaged-1"), "first");
    EXPECT_TRUE(fs::is_directory(dir.path / "prefs.json.damaged-2"));
    EXPECT_EQ(ReadBytes(dir.path / "prefs.json.damaged-3"), "third");
    EXPECT_TRUE(log.Contains((dir.path / "prefs.json.damaged-3").string()));
}

TEST(PreferenceStore, DamagedFileThatCannotMoveIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    PrefsFolder dir;
    const fs::path file = dir.path / "prefs.json";
    WriteBytes(file, "garbage");
    // Without write permission on the folder its entries can be listed and opened but not renamed,
    // so the damaged file has to stay where it is.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    store.SetInt("coins", 1);
    // Saving now would replace the only copy of the damaged data, so it has to fail and name the
    // file in an error.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(HasLine(log, LogLevel::Error, {file.string()}));

    // Also needed for the clean-up: the temporary folder's contents cannot be removed while it is
    // read-only.
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), "garbage");
    // The same store, without a new Open: Save itself tries again to move the file aside, then
    // writes.
    ASSERT_TRUE(store.Save()) << "moves it aside once it can";
    EXPECT_EQ(ReadBytes(dir.path / "prefs.json.damaged-1"), "garbage");
}

TEST(PreferenceStore, OpenRemovesOnlyLeftoverTemporaries) {
    PrefsFolder dir;
    WriteBytes(dir.path / "prefs.json", kGoodFile);
    // Left as by a save that was interrupted: one cut off in the middle of the text, one still
    // empty. Neither may be taken for the real file, and the unrelated notes.txt has to survive
    // the sweep.
    WriteBytes(dir.path / "prefs.json.tmp-a1B2c3", R"({"format": "tapfall-pr)");
    WriteBytes(dir.path / "prefs.json.tmp-zzzzzz", "");
    WriteBytes(dir.path / "notes.txt", "mine");
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetFloat("musicVolume"), -20.5f);
    EXPECT_EQ(store.GetString("DateOfExit"), "01/01/2024 10:00:00");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"notes.txt", "prefs.json"}));
}

TEST(PreferenceStore, FailedSaveKeepsOldFileAndReports) {
    struct Case {
        const char* name;
        bool rootIgnores;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*breakFolder)(const fs::path& folder);
        const char* oldFileAfter;  // where the old bytes must still be
    };
    const Case cases[] = {
        {"folder is read-only", true,
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
         "prefs.json"},
        {"store file became a folder", false,
         [](const fs::path& f) {
             // Ends with a folder named prefs.json that holds the old file. A file cannot be
             // renamed over a folder, so the last step of a save fails, for root as well.
             fs::rename(f / "prefs.json", f / "old");
             fs::create_directory(f / "prefs.json");
             fs::rename(f / "old", f / "prefs.json" / "old");
         },
         "prefs.json/old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootIgnores && ::geteuid() == 0) continue;
        PrefsFolder dir;
        Log log;
        PreferenceStore store(log);
        store.Open(dir);
        store.SetInt("coins", 7);
        ASSERT_TRUE(store.Save());
        const std::string before = ReadBytes(store.FilePath());

        c.breakFolder(dir);
        store.SetInt("coins", 8);
        EXPECT_FALSE(store.Save());
        // The change is not on disk, so the store has to stay dirty for a later save to try again.
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(HasLine(log, LogLevel::Error, {store.FilePath().string()}));
        // Gives the permissions back before looking inside; the read-only case could not be
        // cleaned up otherwise.
        fs::permissions(dir.path, fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(dir.path / c.oldFileAfter), before);
        EXPECT_FALSE(HasNameContaining(dir, ".tmp-")) << "temporary removed";
    }

    // Fails for root too: no folder can be made under a regular file.
    PrefsFolder dir;
    // Creating the store's folder needs "blocker" to be a folder, and a regular file in its place
    // makes the system call fail whoever runs the test.
    WriteBytes(dir.path / "blocker", "x");
    const fs::path folder = dir.path / "blocker" / "tapfall";
    Log log;
    PreferenceStore store(log);
    store.Open(folder);
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(HasLine(log, LogLevel::Error, {(folder / "prefs.json").string(), "blocker"}));
    EXPECT_EQ(ReadBytes(dir.path / "blocker"), "x");
}

TEST(PreferenceStore, WriteFailingPartWayKeepsOldFile) {
    PrefsFolder dir;
    Log log;
    PreferenceStore store(log);
    store.Open(dir);
    store.SetInt("coins", 7);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadBytes(store.FilePath());

    // A file size limit makes write() stop short and then fail, as a full disk does; only in a child.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The text of 100000 bytes goes far beyond the 4096 allowed. With SIGXFSZ ignored, the
        // write returns an error instead of the signal ending the child. The limit counts for the
        // whole process and the hard limit is lowered too, which is why this happens in a child.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Log childLog;
        childLog.SetPrintLevel(LogLevel::Error);
        PreferenceStore child(childLog);
        child.Open(dir);
        child.SetString("big", std::string(100000, 'x'));
        // One bit per failed check, so the exit code can report several at once: 5 means saved
        // anyway and marked clean. The child leaves through _exit, which runs no destructors; a
        // normal return would delete the temporary folder the parent still uses.
        int failures = 0;
        if (child.Save()) failures |= 1;
        if (!HasLine(childLog, LogLevel::Error, {child.FilePath().string()})) failures |= 2;
        if (!child.IsDirty()) failures |= 4;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code means something only if the child ended by itself, so this comes before it is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: no error naming the file, 4: marked clean";
    EXPECT_EQ(ReadBytes(store.FilePath()), before);
    EXPECT_FALSE(HasNameContaining(dir, ".tmp-"));
}

// Crash test: what a save leaves behind is a function of its generation n alone, so any file found
// after a kill can be checked completely.
// The store grows by kCrashItemsPerSave items a save, up to kCrashItems.
constexpr int kCrashItems = 2000;
// The file reaches its full size at generation 2000 / 40 = 50, so early kills meet small files and
// later ones large files.
constexpr int kCrashItemsPerSave = 40;

// The text names both the item and the generation, so a value left from another save is
// recognised. The check mark adds bytes outside ASCII.
std::string CrashItemText(int item, int n) {
    return "item " + std::to_string(item) + " \u2713 of generation " + std::to_string(n);
}

// Rewrites the older items too, so each entry of a saved file belongs to one generation. For n = 3
// these are items 1 to 120; from 50 on the number stays at 2000.
void FillGeneration(PreferenceStore& store, int n) {
    store.SetInt("generation", n);
    store.SetFloat("ratio", static_cast<float>(n) / 7.f);
    for (int item = 1; item <= std::min(n * kCrashItemsPerSave, kCrashItems); ++item)
        store.SetString("item." + std::to_string(item), CrashItemText(item, n));
}

// Reads the generation from the file and works out from it what else must be there. An empty
// result means the file is whole; otherwise the text names the first difference, which the test
// prints on failure.
std::string CheckGeneration(const PreferenceStore& store) {
    const int n = store.GetInt("generation", -1);
    if (n < 1) return "no generation";
    if (Bits(store.GetFloat("ratio")) != Bits(static_cast<float>(n) / 7.f))
        return "ratio of another generation";
    const int items = std::min(n * kCrashItemsPerSave, kCrashItems);
    for (int item = 1; item <= items; ++item)
        if (store.GetString("item." + std::to_string(item)) != CrashItemText(item, n))
            return "item " + std::to_string(item) + " is not of generation " + std::to_string(n);
    // With n = 3 the items end at 120, so finding item.121 would mean a mixture with a later save.
    if (store.HasKey("item." + std::to_string(items + 1))) return "an item from a later generation";
    return "";
}

TEST(PreferenceStore, SurvivesBeingKilledMidSave) {
    // Microseconds from the start of the child's save loop; the last kill waits for a completed save, so
    // the run always covers a store that must exist, whatever the machine's speed.
    constexpr int kAfterFirstSave = -1;
    const int delays[] = {
        0,    0,    50,   100,  200,  300,  400,  500,  650,  800,  1000,  1200,  1500,
        1800, 2200, 2600, 3000, 3500, 4000, 5000, 6000, 7000, 8500, 10000, 12000, kAfterFirstSave};
    PrefsFolder dir;
    const fs::path folder = dir.path / "store";  // absent at first: the first save makes it
    bool savedOnce = false;
    int lastGeneration = 0;
    for (const int delay : delays) {
        SCOPED_TRACE("kill after " + std::to_string(delay) + " us");
        // The pipe tells the parent how far the child got, and what was written stays readable
        // after the child is killed.
        int signals[2];  // the child writes 'o' once open, then 's' after its first save
        ASSERT_EQ(::pipe2(signals, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(signals[0]);
            Log log;
            log.SetPrintLevel(LogLevel::Error);
            PreferenceStore store(log);
            store.Open(folder);
            // The exit codes tell the causes apart: 2 for a file found damaged, 3 for a failed
            // save, 4 for a failed write to the pipe. The parent shows the code if the child was
            // not ended by the kill.
            if (log.Contains("damaged")) ::_exit(2);
            if (::write(signals[1], "o", 1) != 1) ::_exit(4);
            // Goes on from the generation the previous child left; with no file the default of 0
            // makes the first one 1.
            const int first = store.GetInt("generation") + 1;
            // Has no end of its own: the child saves until it is killed or leaves with an error
            // code.
            for (int n = first;; ++n) {
                FillGeneration(store, n);
                if (!store.Save()) ::_exit(3);
                if (n == first && ::write(signals[1], "s", 1) != 1) ::_exit(4);
            }
        }
        ::close(signals[1]);
        // The parent has closed its own writing end, so once the child is gone a read returns 0
        // instead of waiting for ever.
        char byte = 0;
        // Waits until the child has opened the store, so that the delay covers the saving and not
        // the start of the process.
        const bool opened = ::read(signals[0], &byte, 1) == 1;
        // For the last entry a second read waits for the completed first save, however long that
        // takes.
        if (opened && delay == kAfterFirstSave && ::read(signals[0], &byte, 1) == 1) savedOnce = true;
        // The special value -1 must not get here: converted to the unsigned type it would be an
        // enormous delay.
        if (delay > 0) ::usleep(static_cast<useconds_t>(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(opened && WIFSIGNALED(status))
            << "child stopped by itself with code " << WEXITSTATUS(status);
        char rest[4096];
        // Empties the pipe after the child's end. An "s" may have been written just before the
        // kill, and missing it would let a lost file pass as a save that had not finished yet.
        for (ssize_t n; (n = ::read(signals[0], rest, sizeof rest)) > 0;)
            if (std::find(rest, rest + n, 's') != rest + n) savedOnce = true;
        ::close(signals[0]);

        Log log;
        PreferenceStore store(log);
        store.Open(folder);
        EXPECT_FALSE(log.Contains("damaged"));
        // The first save makes the folder, so its absence is fine only as long as no save was
        // reported complete.
        if (!fs::exists(folder)) {
            EXPECT_FALSE(savedOnce);
            continue;
        }
        EXPECT_FALSE(HasNameContaining(folder, ".damaged-"));
        EXPECT_FALSE(HasNameContaining(folder, ".tmp-")) << "Open removes the interrupted save's temporary";
        // After a reported save the file has to exist, and a missing one fails the check with "no
        // generation". The file may also be there without a report, if the kill came between the
        // save and the write to the pipe, and then it must be just as complete.
        if (savedOnce || fs::exists(store.FilePath())) {
            ASSERT_EQ(CheckGeneration(store), "");
            // Equal is allowed, since a child killed before its first save leaves the previous
            // file in place. A lower number would mean that a finished save was lost.
            EXPECT_GE(store.GetInt("generation"), lastGeneration);
            lastGeneration = store.GetInt("generation");
        }
    }
    // Guards against a run that passes because no save was ever completed and there was nothing to
    // check.
    EXPECT_TRUE(savedOnce);
}

}  // namespace
}  // namespace tapfall::engine
