/*
 * Keeps int, float and string preferences in memory by key and stores them as one JSON file. Open
 * removes stale temporary files and loads the file through ReadFile and Decode; a file that cannot
 * be used is renamed by MoveAside, and the store starts empty. Setters go through Put, which
 * raises dirty_ only on a real change, and nothing reaches the disk until Save encodes all values
 * and swaps in a complete new file. While damagedInPlace_ is set, a rejected file still sits under
 * the real name and Save must move it away before writing. Open or OpenInMemory has to come before
 * Save.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

namespace tapfall::engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFormatTag = "tapfall-prefs";
// Encode writes this number and the tag above, and Decode demands both exactly. Changing either
// makes existing files count as damaged, so they are moved aside at the next Open.
constexpr int kVersion = 1;
// Shared by WriteAndReplace, which makes such names, and RemoveLeftoverTemporaries, which deletes
// by them; the two must agree.
constexpr const char* kTempInfix = ".tmp-";
constexpr const char* kDamagedInfix = ".damaged-";
// The format nests only the top object and its sections; anything deeper is rejected while parsing.
constexpr int kMaxContainerDepth = 2;
// Bounds the search for a free damaged-<n> name so a folder full of them cannot stall the start.
constexpr int kMaxDamagedCopies = 10000;

// JSON numbers cannot express these three values, so the floats section holds them as text.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Thrown from the parser callback to stop at the first token the format does not allow.
struct Rejected {
    // Becomes the reason that Decode reports. The struct does not derive from std::exception, so
    // Decode needs its own handler for it; the one in Open would not catch it.
    std::string reason;
};

// Returns the text as it will survive a save: invalid UTF-8 sequences become U+FFFD.
std::string AsSavedText(const std::string& text) {
    // Writes the text as JSON and reads it back. The replace handler is needed because the default
    // one throws on bad bytes. An 'a', a stray 0xFF and a 'b' come back as a, U+FFFD, b, so
    // comparing the result with the input reveals invalid text.
    const std::string quoted = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    // Bitwise for floats so NaN equals itself and -0 differs from 0, as in the file.
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b))
            return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
    // Reached for all other pairs. The variant compares the held type first, so int 1 and float
    // 1.0 differ and storing one over the other counts as a change.
    return a == b;
}

// Flushes a folder's entries (a rename or a new file) to disk.
int SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is kept in a variable because close() may overwrite errno.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot flush a folder; there is nothing more we could do there.
    if (error == EINVAL || error == ENOTSUP) error = 0;
    return error;
}

// Creates each missing folder of the path with mode 0700; on failure names the folder that failed.
bool MakeFolders(const fs::path& folder, std::string& failure) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    fs::path partial;
    for (const fs::path& part : folder) {
        // A path that ends in a slash yields an empty last part, which names no further folder.
        if (part.empty()) continue;
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            // Flushes the parent, so that the new folder's entry survives a power cut. A relative
            // path with one part has no parent, so the working folder is flushed. The result is
            // ignored: the folder exists either way.
            SyncFolder(partial.has_parent_path() ? partial.parent_path() : fs::path("."));
            continue;
        }
        int error = errno;
        if (error == EEXIST) {
            // Existing parts land here, including the root of an absolute path. stat() follows
            // links, so a link to a folder is accepted; anything else under that name is reported
            // as ENOTDIR.
            if (::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            error = ENOTDIR;
        }
        failure = "cannot create folder " + partial.string() + ": " + ErrorText(error);
        return false;
    }
    return true;
}

// rename() that fails with EEXIST instead of replacing the target.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL and ENOSYS mean the flag or the call is not supported, and the code below takes over.
    // Other errors are final, among them EEXIST, on which MoveAside tries the next name.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // File systems without the flag: check first; a race here needs two games starting at once.
    struct stat st {};
    // lstat() does not follow links, so a link that points nowhere still counts as a taken name.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log) : log_(log) {}

// Tries XDG_DATA_HOME, then HOME, then the user's passwd entry, and ignores relative paths, which
// would depend on the working folder. XDG_DATA_HOME=/data gives /data/tapfall; with only
// HOME=/home/u the result is /home/u/.local/share/tapfall.
fs::path PreferenceStore::DefaultFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
        return fs::path(data) / "tapfall";
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && fs::path(env).is_absolute()) {
        home = env;
    } else {
        // Holds the strings that entry points to, so pw_dir must be copied into home before this
        // block ends.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && fs::path(found->pw_dir).is_absolute())
            home = found->pw_dir;
    }
    // Without any home the store lives beside the working folder rather than nowhere.
    if (home.empty()) return fs::path("tapfall");
    return home / ".local" / "share" / "tapfall";
}

const fs::path& PreferenceStore::FilePath() const {
    return filePath_;
}

// A key that holds another type counts as missing, with no conversion: after SetInt("x", 5),
// GetFloat("x", 1) returns 1. Being private to this file, the template is used only by the three
// getters below.
template <class T>
T PreferenceStore::Lookup(const std::string& key, const T& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return Lookup(key, defaultValue);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return Lookup(key, defaultValue);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return Lookup(key, defaultValue);
}

void PreferenceStore::Put(const std::string& key, Value value) {
    // A bad key is refused rather than repaired, since two different bad keys could turn into the
    // same text and overwrite each other.
    if (AsSavedText(key) != key) {
        log_.Warningf("PreferenceStore: key is not valid UTF-8 and was not stored: {}",
                      json(key).dump(-1, ' ', true, json::error_handler_t::replace));
        return;
    }
    const auto [it, inserted] = values_.try_emplace(key, std::move(value));  // leaves value alone if present
    if (inserted) {
        dirty_ = true;
    } else if (!SameValue(it->second, value)) {
        // Assigning replaces the type along with the value, so a key has one type at a time.
        // Decode relies on this: it rejects a file with the same key in two sections.
        it->second = std::move(value);
        dirty_ = true;
    }
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    Put(key, value);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    // The repaired text is what gets stored, so GetString returns the same before a save as after
    // a reload.
    std::string saved = AsSavedText(value);
    if (saved != value)
        log_.Warningf("PreferenceStore: value of \"{}\" is not valid UTF-8; bad bytes replaced", key);
    Put(key, std::move(saved));
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    // Deleting an absent key changes nothing, so it does not ask for a save.
    if (values_.erase(key) > 0) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::IsDirty() const {
    return dirty_;
}

void PreferenceStore::OpenInMemory() {
    folder_.clear();
    // There is no file behind this mode: Save only clears dirty_ and reports success.
    filePath_.clear();
    opened_ = true;
    inMemory_ = true;
    values_.clear();
    dirty_ = false;
    damagedInPlace_ = false;
}

void PreferenceStore::Open(const fs::path& folder) {
    inMemory_ = false;
    folder_ = folder;
    filePath_ = folder / kFileName;
    opened_ = true;
    // Opening again starts over: values not yet saved are dropped, not written to the earlier
    // file.
    values_.clear();
    dirty_ = false;
    damagedInPlace_ = false;
    try {
        RemoveLeftoverTemporaries();
        Load();
    } catch (const std::exception& e) {
        // Only running out of memory gets here; the file may be fine, so keep it from being replaced.
        values_.clear();
        damagedInPlace_ = true;
        log_.Errorf("PreferenceStore: could not load {}: {}", filePath_.string(), e.what());
    }
}

void PreferenceStore::Load() {
    std::string bytes;
    std::string reason;
    switch (ReadFile(bytes, reason)) {
        case ReadResult::Missing:
            // Normal on a first start, so nothing is logged. The folder is not created here; Save
            // does that.
            return;
        case ReadResult::NotAFolder:
            log_.Warningf("PreferenceStore: {} is not a folder; the store starts empty", folder_.string());
            return;
        case ReadResult::Unreadable:
            MoveAside(reason);
            return;
        case ReadResult::Read:
            break;
    }
    // Decode fills a separate map, because it can fail halfway and leave some keys behind. Only a
    // fully accepted file reaches values_.
    Values loaded;
    if (!Decode(bytes, loaded, reason)) {
        MoveAside(reason);
        return;
    }
    values_ = std::move(loaded);
    log_.Infof("PreferenceStore: loaded {} keys from {}", values_.size(), filePath_.string());
}

PreferenceStore::ReadResult PreferenceStore::ReadFile(std::string& bytes, std::string& reason) const {
    // O_NONBLOCK so a FIFO planted in place of the file cannot hang the start.
    int fd;
    // A signal can interrupt the call before it opens anything; that is no fault of the file, so
    // it is tried again.
    do fd = ::open(filePath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Also the result when the folder itself does not exist. ENOTDIR below means that a part
        // of the path is something other than a folder.
        if (errno == ENOENT) return ReadResult::Missing;
        if (errno == ENOTDIR) return ReadResult::NotAFolder;
        reason = "cannot open: " + ErrorText(errno);
        return ReadResult::Unreadable;
    }
    struct stat st {};
    ReadResult result = ReadResult::Read;
    // Inspects the opened descriptor, not the path, so the checks hold for the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        reason = "cannot inspect: " + ErrorText(errno);
        result = ReadResult::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        reason = "it is a folder";
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        result = ReadResult::Unreadable;
    } else if (st.st_size > kMaxFileBytes) {
        reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        result = ReadResult::Unreadable;
    } else {
        // One byte past the expected size tells a file that grew after fstat; it may grow up to the limit.
        const size_t limit = static_cast<size_t>(kMaxFileBytes) + 1;
        // For a 100-byte file the buffer is 101 bytes: one read returns 100, the next returns 0
        // and the loop ends. If the file has grown, all 101 fill up and the buffer doubles to 202,
        // never past limit.
        bytes.resize(static_cast<size_t>(st.st_size) + 1);
        size_t done = 0;
        while (done < limit) {
            if (done == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = "cannot read: " + ErrorText(errno);
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        // Cuts off the unused tail, whose zero bytes would otherwise reach the parser as part of
        // the text.
        bytes.resize(done);
        if (result == ReadResult::Read && done > static_cast<size_t>(kMaxFileBytes)) {
            reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
            result = ReadResult::Unreadable;
        }
    }
    ::close(fd);
    return result;
}

// Accepts just the layout that Encode writes. On failure it returns false with reason set, and
// values may already hold some of the keys, so the caller must discard them.
bool PreferenceStore::Decode(const std::string& bytes, Values& values, std::string& reason) {
    // A stack with one set of keys for each object being parsed, so the same name is a duplicate
    // only within one object. Start and end events must stay paired for back() to be the right
    // set.
    std::vector<std::set<std::string>> openObjects;
    const auto check = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // The top object arrives with depth 0 and a section with depth 1; an object or
                // array inside a section has depth 2 and is refused.
                if (depth >= kMaxContainerDepth) throw Rejected{"nested deeper than the format allows"};
                if (event == json::parse_event_t::object_start) openObjects.emplace_back();
                break;
            case json::parse_event_t::object_end:
                openObjects.pop_back();
                break;
            case json::parse_event_t::key:
                // The DOM would keep only the last of two equal keys; the file was tampered with or torn.
                if (!openObjects.back().insert(parsed.get<std::string>()).second)
                    throw Rejected{"duplicate key \"" + parsed.get<std::string>() + "\""};
                break;
            default:
                break;
        }
        return true;
    };
    json doc;
    try {
        doc = json::parse(bytes, check);
    } catch (const Rejected& rejected) {
        reason = rejected.reason;
        return false;
    } catch (const json::exception& e) {
        reason = e.what();
        return false;
    }

    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    for (const auto& [name, _] : doc.items()) {
        // Encode writes only these five members, so anything else in the file would be lost at the
        // next save; the file is set aside instead.
        if (name != "format" && name != "version" && name != "ints" && name != "floats" &&
            name != "strings") {
            reason = "unknown member \"" + name + "\"";
            return false;
        }
    }
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || *format != kFormatTag) {
        reason = std::string("format is not \"") + kFormatTag + "\"";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || *version != kVersion) {
        reason = "version is not " + std::to_string(kVersion);
        return false;
    }
    // All three must be present even without keys, as Encode writes empty objects for them.
    for (const char* section : {"ints", "floats", "strings"}) {
        const auto it = doc.find(section);
        if (it == doc.end() || !it->is_object()) {
            reason = std::string("section \"") + section + "\" is missing or not an object";
            return false;
        }
    }

    const auto add = [&](const std::string& key, Value value) {
        // The duplicate check during parsing works within one object; this one finds a key used
        // in, say, both ints and strings.
        if (!values.try_emplace(key, std::move(value)).second) {
            reason = "key \"" + key + "\" appears in two sections";
            return false;
        }
        return true;
    };
    for (const auto& [key, value] : doc["ints"].items()) {
        bool fits = false;
        // Unsigned comes first because is_number_integer() is true for those values too, and the
        // largest 64-bit one would turn into -1 as int64 and pass. 3000000000 is refused here,
        // while -2147483648 passes below. 1.0 is a float to the parser and fits neither branch.
        if (value.is_number_unsigned())
            fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        else if (value.is_number_integer())
            fits = value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            reason = "int \"" + key + "\" is not a 32-bit integer";
            return false;
        }
        if (!add(key, static_cast<int>(value.get<std::int64_t>()))) return false;
    }
    for (const auto& [key, value] : doc["floats"].items()) {
        float number;
        // Whole numbers are accepted too. The range is checked as a double, because converting a
        // value beyond float's range is undefined: 1e39 is refused, while 1e-50 simply becomes 0.
        if (value.is_number() && std::abs(value.get<double>()) <= FLT_MAX) {
            number = static_cast<float>(value.get<double>());
        } else if (value == kNaN) {
            number = std::numeric_limits<float>::quiet_NaN();
        } else if (value == kInfinity) {
            number = std::numeric_limits<float>::infinity();
        } else if (value == kMinusInfinity) {
            number = -std::numeric_limits<float>::infinity();
        } else {
            reason = "float \"" + key + "\" is not a float";
            return false;
        }
        if (!add(key, number)) return false;
    }
    for (const auto& [key, value] : doc["strings"].items()) {
        if (!value.is_string()) {
            reason = "string \"" + key + "\" is not a string";
            return false;
        }
        if (!add(key, value.get<std::string>())) return false;
    }
    return true;
}

// The reverse of Decode; the two must change together, or saved files will be rejected at the next
// start.
std::string PreferenceStore::Encode(const Values& values) {
    // Plain json objects are sorted maps: every level of the file comes out in key order, in n log n.
    auto ints = json::object();
    auto floats = json::object();
    auto strings = json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // The library would print NaN and infinities as null, which Decode does not take for a
            // float. Finite values keep their exact double form: 0.1f appears as
            // 0.10000000149011612.
            if (std::isnan(*f))
                floats[key] = kNaN;
            else if (std::isinf(*f))
                floats[key] = *f > 0 ? kInfinity : kMinusInfinity;
            else
                floats[key] =
                    static_cast<double>(*f);  // exact; dump prints the shortest text that reads back
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    json doc;
    doc["format"] = kFormatTag;
    doc["version"] = kVersion;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    // With default settings dump() throws on invalid UTF-8. Put and SetString keep such text out,
    // and Save catches the exception if one comes.
    return doc.dump(2) + "\n";
}

bool PreferenceStore::MoveAside(const std::string& reason) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        fs::path target = filePath_;
        // Appends to the file name itself; /= would look for a folder of that name. Numbers start
        // at 1 and a taken one is skipped, so earlier copies stay as they are.
        target += kDamagedInfix + std::to_string(n);
        const int error = RenameNoReplace(filePath_, target);
        if (error == EEXIST) continue;
        if (error == 0) {
            // The real name is free now, so Save may write there.
            damagedInPlace_ = false;
            log_.Warningf("PreferenceStore: {} is damaged ({}); moved it aside to {}; the store starts empty",
                          filePath_.string(), reason, target.string());
            SyncFolder(folder_);
            return true;
        }
        // Makes every later Save try the move again and refuse to write until it succeeds. Only a
        // taken name leads to another number; any other error ends the search.
        damagedInPlace_ = true;
        log_.Errorf(
            "PreferenceStore: {} is damaged ({}) and could not be moved aside: {}; it will not be replaced",
            filePath_.string(), reason, ErrorText(error));
        return false;
    }
    damagedInPlace_ = true;
    log_.Errorf(
        "PreferenceStore: {} is damaged ({}) and every name up to {}{} is taken; it will not be replaced",
        filePath_.string(), reason, kDamagedInfix, kMaxDamagedCopies);
    return false;
}

void PreferenceStore::RemoveLeftoverTemporaries() const {
    const std::string prefix = std::string(kFileName) + kTempInfix;
    std::error_code ec;
    // A missing or unreadable folder sets ec and the loop does not run, so a first start passes
    // quietly.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must begin with the file name plus the infix, which spares the preference file
        // and its damaged copies. Folders are skipped.
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            log_.Infof("PreferenceStore: removed {} left by an interrupted save", it->path().string());
    }
}

bool PreferenceStore::Fail(const std::string& what, int error) const {
    log_.Errorf("PreferenceStore: could not save {}: {}: {}", filePath_.string(), what, ErrorText(error));
    return false;
}

bool PreferenceStore::Save() {
    if (!opened_) {
        log_.Error("PreferenceStore: Save before Open; there is no file to write");
        return false;
    }
    if (inMemory_) {
        dirty_ = false;
        return true;
    }
    // Tries once more to move a rejected file away, since the cause may have gone since Open. If
    // it still fails, nothing is written and the old bytes stay.
    if (damagedInPlace_ && !MoveAside("kept from the last load")) {
        log_.Errorf("PreferenceStore: could not save {}: the damaged file there is kept", filePath_.string());
        return false;
    }
    std::string failure;
    if (!MakeFolders(folder_, failure)) {
        log_.Errorf("PreferenceStore: could not save {}: {}", filePath_.string(), failure);
        return false;
    }
    std::string content;
    try {
        // Encoded in full before the disk is touched, so a failure here leaves the existing file
        // as it was.
        content = Encode(values_);
    } catch (const std::exception& e) {
        log_.Errorf("PreferenceStore: could not save {}: {}", filePath_.string(), e.what());
        return false;
    }
    if (!WriteAndReplace(content)) return false;
    // Cleared only after every step has worked. Even a failed folder flush after the rename keeps
    // the store dirty, so a caller can simply save again.
    dirty_ = false;
    return true;
}

bool PreferenceStore::WriteAndReplace(const std::string& content) {
    // Same folder as the file so the rename stays on one file system and is atomic.
    std::string tempName = filePath_.string() + kTempInfix + "XXXXXX";
    // Replaces the six X characters inside tempName with a unique ending, so from here on tempName
    // is the real path.
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);  // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) return Fail("cannot create a temporary file in " + folder_.string(), errno);

    const auto abandon = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        return Fail(what, error);
    };
    size_t done = 0;
    // write() may take only part of the data, so the loop goes on from done until everything is
    // out.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon("cannot write " + tempName, errno);
        // No progress and no error would repeat forever, so it is reported as an I/O error.
        if (n == 0) return abandon("cannot write " + tempName, EIO);
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the real name
    // pointing at an empty or partial file.
    if (::fsync(fd) != 0) return abandon("cannot flush " + tempName, errno);
    // abandon() is not used here, because it would close the descriptor a second time, and by then
    // the number could belong to another file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return Fail("cannot close " + tempName, error);
    }
    // Replaces the old file in one step: a reader finds either the old content or the new, not a
    // mixture.
    if (::rename(tempName.c_str(), filePath_.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return Fail("cannot replace it with " + tempName, error);
    }
    // Without this the rename itself could be lost in a power cut and the old file come back.
    if (const int error = SyncFolder(folder_); error != 0)
        return Fail("written, but cannot flush folder " + folder_.string(), error);
    return true;
}

}  // namespace tapfall::engine
