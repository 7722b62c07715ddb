// The upgrade manifest and the updater start.
#include "tarvenor/shell/upgrade/upgrade_manifest.h"

#include "platform/code_page.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Checks reading upgrade.ini into a CUpgradeManifest, the decision to offer an upgrade, and the
// start of the updater process. Each test works in its own temporary folder, passed on with the
// trailing slash added here. The updater is played by a shell script at Upgrade/Upgrade.exe that
// leaves a file behind. The script runs as a separate process, so the tests poll for that file for
// up to ten seconds.
std::wstring FolderOf(const TempFolder& folder)
{
    return platform::Utf8ToWide(folder.Path() + "/");
}

// Binary mode keeps the line ends exactly as given. Opening replaces earlier content, which lets a
// test rewrite the same manifest, and the stream closes on return, so a reader finds the whole
// text.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(UpgradeManifest, ReadsProductAndModulesOncePerSection)
{
    TempFolder folder;
    WriteFile(folder.File("upgrade.ini"),
              "[PRODUCT]\r\nVERSION=7.3.1\r\nSHA1=abc\r\nKEY_MODULE=tarvenor\r\n"
              "[player]\r\nVERSION=2.0\r\nPATH=lib/libplaycore.so\r\nFILE_LENGTH=4096\r\n"
              "[player]\r\nVERSION=3.0\r\n"
              "[a-very-long-module-name-beyond-31-characters]\r\nVERSION=1\r\n");
    CUpgradeManifest manifest;
    ASSERT_TRUE(manifest.Read(FolderOf(folder)));
    EXPECT_EQ(manifest.GetProductVersion(), "7.3.1");
    // The version number is the leading integer of the text: 7.3.1 gives 7.
    EXPECT_EQ(manifest.GetVersionNumber(), 7);
    EXPECT_EQ(manifest.GetProductSha1(), "abc");
    EXPECT_EQ(manifest.GetKeyModule(), "tarvenor");
    const auto& modules = manifest.GetModules();
    // PRODUCT is not counted as a module, and the second player section is ignored, so 2.0 stays
    // rather than 3.0.
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules.at("player").version, "2.0");
    EXPECT_EQ(modules.at("player").path, "lib/libplaycore.so");
    EXPECT_EQ(modules.at("player").fileLength, 4096);
    // Section names are cut to 31 characters, so a lookup must use the cut name.
    EXPECT_EQ(modules.count("a-very-long-module-name-beyond-"), 1u);
}

TEST(UpgradeManifest, LowerCaseProductSectionIsAModule)
{
    TempFolder folder;
    // The section name is matched with its case, so this one is an ordinary module. Plain line
    // feeds are accepted as well.
    WriteFile(folder.File("upgrade.ini"), "[product]\nVERSION=9\n");
    CUpgradeManifest manifest;
    ASSERT_TRUE(manifest.Read(FolderOf(folder)));
    EXPECT_EQ(manifest.GetModules().count("product"), 1u);
}

TEST(UpgradeManifest, MissingOrOddVersionReadsAsNumber)
{
    TempFolder folder;
    CUpgradeManifest manifest;
    // Without a file the read fails and the number stays 0, so a server version of 1 is still
    // offered.
    EXPECT_FALSE(manifest.Read(FolderOf(folder)));
    EXPECT_EQ(manifest.GetVersionNumber(), 0);
    EXPECT_TRUE(IsUpgradeOffered(manifest.GetVersionNumber(), 1));

    struct Row {
        const char* text;
        int32_t number;
    };
    // One manifest object reads every row, so a value kept from an earlier read would show. Text
    // without leading digits gives 0, and a number too large for 32 bits is held at INT32_MAX.
    for (const Row row : {Row{"", 0}, Row{"v7", 0}, Row{"8", 8}, Row{"99999999999", INT32_MAX}}) {
        WriteFile(folder.File("upgrade.ini"), std::string("[PRODUCT]\nVERSION=") + row.text + "\n");
        ASSERT_TRUE(manifest.Read(FolderOf(folder)));
        EXPECT_EQ(manifest.GetVersionNumber(), row.number) << row.text;
    }
}

TEST(UpgradeManifest, OfferDecision)
{
    // The second version must be strictly greater than the first; equal versions, even 0 and 0,
    // offer nothing.
    EXPECT_TRUE(IsUpgradeOffered(7, 8));
    EXPECT_FALSE(IsUpgradeOffered(8, 8));
    EXPECT_FALSE(IsUpgradeOffered(9, 8));
    EXPECT_FALSE(IsUpgradeOffered(0, 0));
}

TEST(UpdaterLaunch, StartsWithOneArgumentAndNoShell)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("Upgrade"));
    const std::string updater = folder.File("Upgrade/Upgrade.exe");
    const std::string out = folder.File("args.txt");
    // A script that records its arguments, one per line.
    WriteFile(updater, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n");
    // Starting the script needs the execute permission, which a newly written file does not have.
    chmod(updater.c_str(), 0755);

    // Everything travels in one argument: semicolons part the fields, and a comma joins the server
    // to its port.
    EXPECT_EQ(UpdaterArgument(L"tarvenor", L"10.0.0.5", 6605, 8080), L"tarvenor;orvex;10.0.0.5,6605;orvex;8080");
    // A shell would run the command inside the parentheses; here it must arrive as plain text.
    ASSERT_TRUE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"host $(touch pwned)", 6605, 8080));
    const auto end = std::chrono::steady_clock::now() + 10s;
    std::string text;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(out);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The redirection creates the file before anything is printed, so an existing file may
        // still be empty. The final newline marks the line as complete.
        if (!text.empty() && text.back() == '\n')
            break;
        std::this_thread::sleep_for(10ms);
    }
    // The script prints one line per argument, so a single line proves that a single argument
    // arrived, its space included.
    EXPECT_EQ(text, "tarvenor;orvex;host $(touch pwned),6605;orvex;8080\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("pwned")));
}

TEST(UpdaterLaunch, RefusedWithoutUpdaterOrServer)
{
    TempFolder folder;
    EXPECT_FALSE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"10.0.0.5", 6605, 8080)) << "no updater";
    std::filesystem::create_directory(folder.File("Upgrade"));
    const std::string updater = folder.File("Upgrade/Upgrade.exe");
    const std::string ran = folder.File("ran");
    WriteFile(updater, "#!/bin/sh\ntouch '" + ran + "'\n");
    chmod(updater.c_str(), 0755);
    EXPECT_FALSE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"", 6605, 8080)) << "no server";
    // A semicolon in the server would add fields to the argument, so such a server is refused, as
    // is one with a line break.
    EXPECT_FALSE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"a;orvex;b", 6605, 8080));
    EXPECT_FALSE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"a\nb", 6605, 8080));
    // The same script starts once the server is plain, which shows that the refusals above came
    // from the server text and not from the setup.
    EXPECT_TRUE(LaunchUpdaterProcess(FolderOf(folder), L"tarvenor", L"10.0.0.5", 6605, 8080));
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(ran) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(ran));
}

} // namespace
