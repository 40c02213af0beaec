#pragma once
// Designer data and assets by resource path ("Settings/GameSettings", "Levels/Level_12",
// "Prefabs/Arrow"), looked up in the resource roots in order (the source resources/ folder, then the
// folder the build fills with art and sound). Records and templates are cached once read.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Json.h"
#include "engine/ObjectTemplate.h"

namespace tapfall::engine {

class Engine;

// Parsed JSON files shared by the engines of one process that read the same unchanging files (the
// simulator's runs): each file is read and parsed once instead of once per engine. Thread-safe.
class SharedJsonCache {
public:
    // The parsed file; a file that does not parse throws DataError (naming the resource) every time.
    std::shared_ptr<const Json> Get(const std::filesystem::path& file, const std::string& resourcePath);

    // A small fact about the resource files (where a resource was found, a folder's listing, a picture's
    // size, a sound's header), made once by make: the files stay put while engines share the cache. A
    // make that throws keeps nothing, so the error comes again next time.
    template <class T, class Make>
    std::shared_ptr<const T> Fact(const std::string& key, Make&& make) {
        {
            std::shared_lock lock(mutex_);
            if (auto it = facts_.find(key); it != facts_.end()) return std::static_pointer_cast<const T>(it->second);
        }
        std::shared_ptr<const T> made = make();
        std::unique_lock lock(mutex_);
        return std::static_pointer_cast<const T>(facts_.try_emplace(key, made).first->second);
    }

private:
    // Every engine of a simulation asks for the same things at about the same time, and almost always
    // finds them: readers share the lock.
    std::shared_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Json>> byFile_;
    std::unordered_map<std::string, std::shared_ptr<const void>> facts_;
};

class Resources {
public:
    Resources(Engine& engine, std::vector<std::filesystem::path> roots);

    void AddRoot(const std::filesystem::path& root) { roots_.push_back(root); }
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

    // The file of a resource path with one of the extensions (".json", ".png", ...), first root first.
    // Paths that leave the roots (absolute, "..") are refused.
    std::optional<std::filesystem::path> Locate(const std::string& resourcePath,
                                                const std::vector<std::string>& extensions) const;
    bool Exists(const std::string& resourcePath, const std::vector<std::string>& extensions = {".json"}) const {
        return Locate(resourcePath, extensions).has_value();
    }
    // Resource paths (without extension) of the files with the extension in a folder, sorted
    // naturally ("Level_2" before "Level_10"), over all roots; not recursive.
    std::vector<std::string> List(const std::string& folder, const std::string& extension = ".json") const;

    // Parsed JSON of a resource, cached. Throws DataError naming the resource.
    const Json& LoadJson(const std::string& resourcePath);

    // A record read from JSON, cached per type and path. Throws DataError with file and field.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& resourcePath) {
        std::lock_guard lock(mutex_);
        auto key = std::make_pair(std::type_index(typeid(T)), resourcePath);
        if (auto it = records_.find(key); it != records_.end()) return std::static_pointer_cast<const T>(it->second);
        // A record is read from its file alone and never changes, so the engines sharing files share
        // the records made of them too.
        std::shared_ptr<const T> rec = FileFact<T>(SharedKey(typeid(T).name(), resourcePath, {".json"}), [&] {
            const Json& j = LoadJsonLocked(resourcePath);
            auto made = std::make_shared<T>();
            JsonReader(j, resourcePath).Read(*made);
            return std::shared_ptr<const T>(std::move(made));
        });
        records_[key] = rec;
        return rec;
    }
    // As Load, but logs the error and returns null.
    template <class T>
    std::shared_ptr<const T> TryLoad(const std::string& resourcePath) {
        try {
            return Load<T>(resourcePath);
        } catch (const DataError& e) {
            LogError(e.what());
            return nullptr;
        }
    }
    // Every record of a folder, in List order.
    template <class T>
    std::vector<std::pair<std::string, std::shared_ptr<const T>>> LoadAll(const std::string& folder) {
        std::vector<std::pair<std::string, std::shared_ptr<const T>>> out;
        for (auto& p : List(folder)) out.emplace_back(p, Load<T>(p));
        return out;
    }

    // An object template, cached. Throws DataError.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& resourcePath);
    bool HasTemplate(const std::string& resourcePath) const { return Exists(resourcePath); }

    // Drops the caches (a designer's data changed on disk), the shared JSON too.
    void ClearCache();
    // Takes parsed files from the shared cache instead of reading them itself. Files are still found
    // in this engine's roots.
    void ShareJson(std::shared_ptr<SharedJsonCache> cache) { shared_ = std::move(cache); }
    // A fact read from a file, taken from the shared cache when there is one (made here otherwise).
    template <class T, class Make>
    std::shared_ptr<const T> FileFact(const std::string& key, Make&& make) {
        if (!shared_) return make();
        return shared_->Fact<T>(key, std::forward<Make>(make));
    }

private:
    const Json& LoadJsonLocked(const std::string& resourcePath);
    // The shared cache's key for a fact about these roots.
    std::string SharedKey(std::string_view what, const std::string& path, const std::vector<std::string>& extensions) const;
    std::vector<std::string> ListOnDisk(const std::string& folder, const std::string& extension) const;
    std::optional<std::filesystem::path> LocateOnDisk(const std::string& resourcePath,
                                                      const std::vector<std::string>& extensions) const;
    void LogError(const std::string& text);
    struct PairHash {
        size_t operator()(const std::pair<std::type_index, std::string>& k) const {
            return k.first.hash_code() ^ std::hash<std::string>()(k.second);
        }
    };

    Engine& engine_;
    std::vector<std::filesystem::path> roots_;
    std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Json>> json_;
    std::shared_ptr<SharedJsonCache> shared_;
    std::unordered_map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>, PairHash> records_;
    std::unordered_map<std::string, std::shared_ptr<const ObjectTemplate>> templates_;
};

}  // namespace tapfall::engine
