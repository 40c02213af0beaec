#pragma once
// The checks of tapfall-levelcheck over one set of resource roots: every level, settings record,
// target kind and object template is read, and every data error is reported with its file and field.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BonusMatchesSettings.h"
#include "core/Level.h"
#include "levelcheck/GameComponents.h"

namespace tapfall::engine {
class HeadlessHost;
class Resources;
class DataError;
}  // namespace tapfall::engine

namespace tapfall::tools {

class LevelCheck {
public:
    enum class Severity { Error, Warning, Note };
    struct Finding {
        Severity severity = Severity::Error;
        std::string file;   // resource path ("Levels/Level_3"), or "" for the whole set
        std::string field;  // path inside the file ("Blocks", "targets[1].target"); "" for the file
        std::string message;
        std::string location;  // the file on disk, when there is one
        std::string Text() const;
    };
    struct Options {
        std::vector<std::filesystem::path> resourceRoots;
        // A referenced template that does not exist is an error (else a warning).
        bool strictTemplates = false;
        std::vector<ComponentRegistrar> registrars = GameComponentRegistrars();
        // Folders whose every file is an object template, searched recursively.
        std::vector<std::string> templateFolders{"Blocks", "Prefabs", "DoubleBonusPrefabs"};
    };
    struct Report {
        std::vector<Finding> findings;
        int levels = 0, targetKinds = 0, settings = 0, templates = 0;
        int Count(Severity s) const;
        int Errors() const { return Count(Severity::Error); }
    };

    explicit LevelCheck(Options options);
    ~LevelCheck();
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;

    Report Run();

private:
    struct TemplateUse {
        std::string file, field;
        int uses = 0;
    };
    void Add(Severity s, const std::string& file, const std::string& field, const std::string& message);
    void Add(const engine::DataError& e);
    void CheckSettings();
    void CheckTargetKinds();
    void CheckLevels();
    void CheckLevel(const std::string& path, int number);
    void CheckBonusCoverage();
    void CheckTemplates();
    void CheckTemplate(const std::string& path);
    void CheckSprite(const std::string& file, const std::string& field, const std::string& sprite);
    void UseTemplate(const TemplateRef& t, const std::string& file, const std::string& field);

    Options options_;
    std::unique_ptr<engine::HeadlessHost> host_;
    Report report_;
    bool spritesAvailable_ = false;
    std::shared_ptr<const BonusMatchesSettings> bonus_;
    int largestBoard_ = 0;
    std::string largestBoardLevel_;
    std::map<std::string, TemplateUse> templateUses_;  // referenced templates by path
    std::map<std::string, bool> kindsOk_;              // target kinds read so far
};

}  // namespace tapfall::tools
