/*
 * Hands out the folders fixed at build time and prepares one evidence folder per test, named after
 * the running GoogleTest case.
 */
#include "testsupport/journey/journey_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace journey {

std::string ProgramFolder()
{
    return JOURNEY_PROGRAM_DIR;
}

std::string SourceFolder()
{
    return JOURNEY_SOURCE_DIR;
}

std::string OutputFolder()
{
    static std::string made;
    std::string name = "journey";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    const std::filesystem::path folder = std::filesystem::path(JOURNEY_OUTPUT_DIR) / name;
    // Emptied only when the folder differs from the last one made, so further calls within a test
    // keep its files.
    if (made != folder.string()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
        made = folder.string();
    }
    return made;
}

} // namespace journey
