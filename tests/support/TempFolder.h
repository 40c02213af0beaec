#pragma once
// A private folder for one test (or fixture), removed with everything in it when it goes.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tapfall::testing {

struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(std::string_view prefix = "tapfall") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    operator const std::filesystem::path&() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path / p; }
};

}  // namespace tapfall::testing
