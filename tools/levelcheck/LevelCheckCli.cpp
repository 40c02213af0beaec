/*
 * Turns the arguments into LevelCheck options, runs the check once and prints its findings. Errors
 * go to err, while warnings, notes and the closing summary go to out.
 */
#include "levelcheck/LevelCheckCli.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <ostream>

#include "levelcheck/LevelCheck.h"

namespace tapfall::tools {

int RunLevelCheckCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Checks Tapfall's designer data: every level, settings record, target kind and object template.\n"
        "Each data error is reported with its file and field; the exit status is 1 when there is any."};
    std::vector<std::string> roots;
    bool strictTemplates = false, quiet = false;
    app.add_option("--resources", roots,
                   "A resource root, searched in the order given (repeatable; default: the source tree's "
                   "resources/ and the build's resources/)")
        ->type_name("DIR");
    app.add_flag("--strict-templates", strictTemplates,
                 "A referenced template that does not exist is an error (default: a warning)");
    app.add_flag("-q,--quiet", quiet, "Print errors only, and no summary");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; CLI11 prints the text and returns 0 for
        // it, and a nonzero code for real mistakes.
        return app.exit(e, out, err);
    }

    LevelCheck::Options options;
    if (roots.empty()) {
        // These defaults are compile-time paths and, unlike roots named by the user, are not
        // tested for existence.
        options.resourceRoots = {TAPFALL_SOURCE_RESOURCES, TAPFALL_BUILD_RESOURCES};
    } else {
        for (auto& r : roots) {
            std::error_code ec;
            if (!std::filesystem::is_directory(r, ec)) {
                err << "tapfall-levelcheck: --resources " << r << ": no such folder\n";
                // Status 2 keeps a mistyped folder apart from status 1, which means errors in the
                // data.
                return 2;
            }
            options.resourceRoots.emplace_back(r);
        }
    }
    options.strictTemplates = strictTemplates;

    LevelCheck check(std::move(options));
    LevelCheck::Report report = check.Run();
    for (auto& f : report.findings) {
        // Errors are printed even with --quiet, which silences the other severities only.
        if (f.severity == LevelCheck::Severity::Error) err << f.Text() << "\n";
        else if (!quiet) out << f.Text() << "\n";
    }
    if (!quiet)
        out << fmt::format("checked {} levels, {} target kinds, {} settings records, {} templates: {} errors, {} warnings\n",
                           report.levels, report.targetKinds, report.settings, report.templates, report.Errors(),
                           report.Count(LevelCheck::Severity::Warning));
    // Warnings leave the status at 0, so a missing template fails the run only with
    // --strict-templates.
    return report.Errors() > 0 ? 1 : 0;
}

}  // namespace tapfall::tools
