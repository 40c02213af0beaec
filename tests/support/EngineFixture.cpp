/*
 * Builds resource and test data paths from the source and build folders fixed at compile time,
 * without checking that they exist.
 */
#include "support/EngineFixture.h"

namespace tapfall::testing {

std::vector<std::filesystem::path> GameResourceRoots() {
    return {std::filesystem::path(TAPFALL_SOURCE_DIR) / "resources", std::filesystem::path(TAPFALL_BINARY_DIR) / "resources"};
}

std::filesystem::path TestData(const std::string& relative) {
    return std::filesystem::path(TAPFALL_SOURCE_DIR) / "tests" / "data" / relative;
}

}  // namespace tapfall::testing
