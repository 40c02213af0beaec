#pragma once
// The game's one persistent key-value store: ints, floats and strings kept in "prefs.json" in the
// user's data folder, saved atomically (temporary file, fsync, rename, fsync of the folder).
#include "engine/Log.h"

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace tapfall::engine {

// One value per key with its type: reading a key with another type's getter gives the default, and a
// setter of another type replaces the value and its type. Main thread only.
//
// File layout (UTF-8 JSON, keys sorted):
//   {"floats": {...}, "format": "tapfall-prefs", "ints": {...}, "strings": {...}, "version": 1}
// Floats are written in their shortest exact form; NaN and the infinities as the strings "NaN",
// "Infinity" and "-Infinity", since JSON has no numbers for them.
class PreferenceStore {
  public:
    explicit PreferenceStore(Log& log);

    // Loads "prefs.json" from the folder (the file itself is created by the first Save). A missing file
    // gives an empty store. A damaged or unreadable file is renamed to "prefs.json.damaged-<n>" (the
    // first free n from 1), a warning names both paths, and the store starts empty; if it cannot be
    // moved, Save refuses to replace it. Temporaries left by an interrupted Save are removed.
    // Replaces whatever the store held before. Never throws.
    void Open(const std::filesystem::path& folder);

    // $XDG_DATA_HOME/tapfall when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/tapfall
    // (the account's home from the user database when HOME is unset). Front ends without such a home,
    // like Android, pass their own files folder to Open.
    static std::filesystem::path DefaultFolder();
    // The store file; empty before Open.
    const std::filesystem::path& FilePath() const;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Keys must be valid UTF-8 (others are refused with a warning); a string value that is not has each
    // bad sequence replaced by U+FFFD, with a warning, so what GetString returns is what is saved.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the whole store durably, creating the folder (mode 0700) if needed; the file is 0600.
    // Returns false, with an error naming the path and the reason, when it could not; the previous file
    // is then left as it was. Also false before Open.
    bool Save();
    // A throwaway store that lives in memory only (a simulator run's): it starts empty, and Save
    // writes nothing and succeeds. Replaces whatever the store held before.
    void OpenInMemory();
    // True when the contents changed since the last successful load or save.
    bool IsDirty() const;

    static constexpr const char* kFileName = "prefs.json";
    // Bigger files are treated as damaged, so a hostile file cannot exhaust memory.
    static constexpr long long kMaxFileBytes = 16LL * 1024 * 1024;

  private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    enum class ReadResult { Missing, NotAFolder, Unreadable, Read };

    template <class T>
    T Lookup(const std::string& key, const T& defaultValue) const;
    void Put(const std::string& key, Value value);
    void Load();
    ReadResult ReadFile(std::string& bytes, std::string& reason) const;
    bool MoveAside(const std::string& reason);
    void RemoveLeftoverTemporaries() const;
    bool WriteAndReplace(const std::string& content);
    bool Fail(const std::string& what, int error) const;

    static bool Decode(const std::string& bytes, Values& values, std::string& reason);
    static std::string Encode(const Values& values);

    Log& log_;
    std::filesystem::path folder_;
    std::filesystem::path filePath_;
    Values values_;
    bool opened_ = false;
    bool dirty_ = false;
    // A damaged file that could not be renamed at Open still sits at filePath_ and must not be replaced.
    bool damagedInPlace_ = false;
    bool inMemory_ = false;
};

}  // namespace tapfall::engine
