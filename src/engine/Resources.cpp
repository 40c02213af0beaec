/*
 * Turns resource paths into files, listings, parsed JSON and templates, looking through the roots
 * in order. A lookup passes through SafeRelative and then the disk, or through a fact in the
 * shared cache when one is set. LoadJson and LoadTemplate both end in LoadJsonLocked, which
 * expects mutex_ to be held and keeps its result in json_; a template is built on that same entry.
 * Errors are thrown as DataError before anything is stored, so a failed load is tried again on the
 * next call.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/Engine.h"

namespace tapfall::engine {

namespace {
// Works on whole path parts, so "a..b" passes while "a/../b" is refused. An empty path is refused
// too, which is why List tests for an empty folder first.
bool SafeRelative(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::filesystem::path path(p);
    for (auto& part : path)
        if (part == ".." || part == ".") return false;
    return true;
}

// "Level_2" < "Level_10": digit runs compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The casts matter: isdigit is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit((unsigned char)a[i2])) ++i2;
            while (j2 < b.size() && std::isdigit((unsigned char)b[j2])) ++j2;
            std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            // Leading zeros go, so "007" and "7" count as equal. For a run of zeros alone
            // find_first_not_of gives npos, and min turns that into erasing the whole run, leaving
            // an empty string that is below every other number.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Without leading zeros the longer run is the larger number: "2" is below "10" because
            // 1 < 2 digits. Equal lengths compare as text. Nothing is converted to an integer, so
            // long runs cannot overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left comes first: "Level" before
    // "Level_2".
    return a.size() - i < b.size() - j;
}
}  // namespace

Resources::Resources(Engine& engine, std::vector<std::filesystem::path> roots)
    : engine_(engine), roots_(std::move(roots)) {}

std::optional<std::filesystem::path> Resources::Locate(const std::string& resourcePath,
                                                       const std::vector<std::string>& extensions) const {
    if (!shared_) return SafeRelative(resourcePath) ? LocateOnDisk(resourcePath, extensions) : std::nullopt;
    // Whether a path stays inside the roots is a fact of the path too: a refused one is found nowhere.
    using Found = std::optional<std::filesystem::path>;
    // A miss is kept as well as a hit, so a file added later stays unseen through this cache.
    return *shared_->Fact<Found>(SharedKey("locate", resourcePath, extensions), [&] {
        return std::make_shared<const Found>(SafeRelative(resourcePath) ? LocateOnDisk(resourcePath, extensions)
                                                                        : std::nullopt);
    });
}

// The roots are part of the key because engines with different roots may share one cache and must
// not get each other's answers. Looking up "A" as ".json" under root "r" gives "locate", "r" and
// "A|.json", parted by newlines.
std::string Resources::SharedKey(std::string_view what, const std::string& path,
                                 const std::vector<std::string>& extensions) const {
    std::string key(what);
    for (auto& root : roots_) key += '\n' + root.string();
    key += '\n' + path;
    for (auto& ext : extensions) key += '|' + ext;
    return key;
}

std::optional<std::filesystem::path> Resources::LocateOnDisk(const std::string& resourcePath,
                                                             const std::vector<std::string>& extensions) const {
    // Roots are the outer loop, so an earlier root wins even when its file has a later extension.
    for (auto& root : roots_) {
        for (auto& ext : extensions) {
            auto p = root / (resourcePath + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        // Without extensions the path is taken as it stands, and a directory counts as found too.
        if (extensions.empty()) {
            auto p = root / resourcePath;
            std::error_code ec;
            if (std::filesystem::exists(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension) const {
    if (!folder.empty() && !SafeRelative(folder)) return {};
    if (!shared_) return ListOnDisk(folder, extension);
    return *shared_->Fact<std::vector<std::string>>(SharedKey("list", folder, {extension}), [&] {
        return std::make_shared<const std::vector<std::string>>(ListOnDisk(folder, extension));
    });
}

std::vector<std::string> Resources::ListOnDisk(const std::string& folder, const std::string& extension) const {
    // The set drops names that occur in several roots; its plain text order is replaced by the
    // natural sort below.
    std::set<std::string> found;
    for (auto& root : roots_) {
        std::error_code ec;
        auto dir = folder.empty() ? root : root / folder;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
            std::string stem = entry.path().stem().string();
            // The folder is put back in front so that the result can be passed straight to Load or
            // LoadJson.
            found.insert(folder.empty() ? stem : folder + "/" + stem);
        }
    }
    std::vector<std::string> out(found.begin(), found.end());
    std::sort(out.begin(), out.end(), NaturalLess);
    return out;
}

const Json& Resources::LoadJson(const std::string& resourcePath) {
    std::lock_guard lock(mutex_);
    return LoadJsonLocked(resourcePath);
}

const Json& Resources::LoadJsonLocked(const std::string& resourcePath) {
    if (auto it = json_.find(resourcePath); it != json_.end()) return *it->second;
    auto file = Locate(resourcePath, {".json"});
    if (!file) throw DataError(resourcePath, "", "resource not found");
    auto j = shared_ ? shared_->Get(*file, resourcePath)
                     : std::make_shared<const Json>(ParseJsonFile(file->string(), resourcePath));
    // The reference is to the parsed object, not to the pointer or the map slot, so the move and
    // later rehashing leave it valid. It must not be kept across ClearCache.
    const Json& ref = *j;
    json_[resourcePath] = std::move(j);
    return ref;
}

std::shared_ptr<const Json> SharedJsonCache::Get(const std::filesystem::path& file,
                                                 const std::string& resourcePath) {
    // Keyed by file, since one resource path can lead to different files under different roots.
    const std::string key = file.string();
    {
        std::shared_lock lock(mutex_);
        if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    }
    // Parsed outside the lock; two engines racing for the same file both parse it and the first kept wins.
    auto j = std::make_shared<const Json>(ParseJsonFile(key, resourcePath));
    std::unique_lock lock(mutex_);
    return byFile_.try_emplace(key, std::move(j)).first->second;
}

std::shared_ptr<const ObjectTemplate> Resources::LoadTemplate(const std::string& resourcePath) {
    std::lock_guard lock(mutex_);
    if (auto it = templates_.find(resourcePath); it != templates_.end()) return it->second;
    const Json& j = LoadJsonLocked(resourcePath);
    if (!j.is_object()) throw DataError(resourcePath, "", "a template must be a JSON object");
    // The template reads the cached text itself rather than a copy of it.
    auto t = std::make_shared<const ObjectTemplate>(resourcePath, json_.at(resourcePath));
    templates_[resourcePath] = t;
    return t;
}

// Records and templates already handed out live on with their holders. This engine then reads from
// disk by itself until ShareJson is called again; other engines keep the shared cache.
void Resources::ClearCache() {
    std::lock_guard lock(mutex_);
    json_.clear();
    shared_ = nullptr;
    records_.clear();
    templates_.clear();
}

void Resources::LogError(const std::string& text) { engine_.log().Error(text); }

}  // namespace tapfall::engine
