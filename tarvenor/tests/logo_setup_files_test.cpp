// The files behind the logo setup window: what a save writes and where,
// what it keeps when a write fails, and which backgrounds are refused.
#include "tarvenor/shell/dialogs/dlg_logo_setup_rules.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <csignal>

#include <sys/resource.h>

namespace logo_setup_files_test {

namespace fs = std::filesystem;
using namespace logo_setup_rules;

// The parent folders are created first because a file stream does not create them. An existing
// file is overwritten, and the temporary stream closes at the end of the statement, so the content
// can be read back at once.
void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// fails when the file is missing.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogoSetupFilesTest : public ::testing::Test {
protected:
    // Only the theme background and the two chosen pictures are written. The user paths are named
    // but not created, so each test starts as for an operator who has saved nothing yet.
    void SetUp() override
    {
        m_paths.themeBackground = m_program.File("Theme/Default/login_bg.png");
        m_paths.userBackground = m_user.File("Theme/Default/login_bg.png");
        m_paths.userLogo = m_user.File("logo/logo.png");
        WriteText(m_paths.themeBackground, "theme background");
        WriteText(m_chosen.File("new_bg.png"), "new background");
        WriteText(m_chosen.File("new_logo.png"), "new logo");
    }

    // Every file under the program folder with its content.
    std::map<std::string, std::string> ProgramFiles() const
    {
        // Keyed by path with the content as value, so comparing two of these maps notices added,
        // removed and changed files alike.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_program.Path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadText(entry.path().string());
        return files;
    }

    TempFolder m_program{"logo-program"};
    TempFolder m_user{"logo-user"};
    TempFolder m_chosen{"logo-chosen"};
    Paths m_paths;
};

TEST_F(LogoSetupFilesTest, SavingWritesTheOperatorsFilesAndLeavesTheProgramFolderAlone)
{
    // Taken before the object under test exists, so anything its constructor wrote to the program
    // folder would show up too.
    const auto before = ProgramFiles();
    // Declared outside the block because the paths are still needed after the object has been
    // destroyed.
    std::string preview, staged;
    {
        CLogoSetupFiles files(m_paths);
        ASSERT_TRUE(files.HasWorkFolder());
        // Without a saved user background the theme's picture is the current one; after the save
        // below the user's file takes over.
        EXPECT_EQ(files.CurrentBackground(), m_paths.themeBackground);
        ASSERT_TRUE(files.MakePreviewCopy());
        preview = files.PreviewCopy();
        EXPECT_EQ(ReadText(preview), "theme background");
        EXPECT_NE(fs::path(preview).parent_path(), fs::path(m_paths.themeBackground).parent_path());

        EXPECT_EQ(files.SaveBackground(m_chosen.File("new_bg.png")), 0);
        EXPECT_EQ(ReadText(m_paths.userBackground), "new background");
        EXPECT_EQ(files.CurrentBackground(), m_paths.userBackground);

        // Staging and replacing are two steps: the staged file is what ReplaceUserLogo puts in
        // place, and after a success it is gone.
        ASSERT_TRUE(files.StageLogo(m_chosen.File("new_logo.png")));
        staged = files.StagedLogo();
        EXPECT_EQ(files.ReplaceUserLogo(), 0);
        EXPECT_EQ(ReadText(m_paths.userLogo), "new logo");
        EXPECT_FALSE(fs::exists(staged));
    }
    EXPECT_EQ(ProgramFiles(), before);
    // The private folder goes with the window.
    EXPECT_FALSE(fs::exists(fs::path(preview).parent_path()));
}

TEST_F(LogoSetupFilesTest, TheCurrentBackgroundChosenAgainWritesNothing)
{
    WriteText(m_paths.userBackground, "operator background");
    CLogoSetupFiles files(m_paths);
    // Source and target are the same file here. Opening it for writing before reading would empty
    // it, so the unchanged text shows that the picture survives being saved onto itself.
    EXPECT_EQ(files.SaveBackground(m_paths.userBackground), 0);
    EXPECT_EQ(ReadText(m_paths.userBackground), "operator background");
    // The theme's own picture brings the shipped one back.
    EXPECT_EQ(files.SaveBackground(m_paths.themeBackground), 0);
    EXPECT_EQ(ReadText(m_paths.userBackground), "theme background");
}

// Files may be written only up to a size while it lives (a write beyond
// fails, as on a full disk).
class ScopedFileSizeLimit {
public:
    // The limit and the signal handling apply to the whole process, so the object should live only
    // around the call that is meant to fail.
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an
        // error, and it must be ignored before the limit is lowered.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        // The limit is lifted before the old handler returns, so there is no moment in which a
        // large write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

TEST_F(LogoSetupFilesTest, AFailedReplaceKeepsTheOldLogo)
{
    WriteText(m_paths.userLogo, "old logo");
    CLogoSetupFiles files(m_paths);
    WriteText(m_chosen.File("big_logo.png"), std::string(4096, 'L'));
    // The 4096 bytes are staged before the limit of 1024 applies, so it is the replacement that
    // fails and not the staging.
    ASSERT_TRUE(files.StageLogo(m_chosen.File("big_logo.png")));
    // Kept outside the block so that the checks, and whatever they print to a file, run with the
    // limit lifted.
    int result = 0;
    {
        ScopedFileSizeLimit limit(1024);
        result = files.ReplaceUserLogo();
    }
    EXPECT_EQ(result, kTextNotReplaced);
    EXPECT_EQ(ReadText(m_paths.userLogo), "old logo");
    EXPECT_TRUE(fs::exists(files.StagedLogo())); // still there for another try
    // The second try needs no new staging: the file kept after the failure is used again.
    EXPECT_EQ(files.ReplaceUserLogo(), 0);
    EXPECT_EQ(ReadText(m_paths.userLogo), std::string(4096, 'L'));

    EXPECT_EQ(files.RemoveUserLogo(), 0);
    EXPECT_FALSE(fs::exists(m_paths.userLogo));
    EXPECT_EQ(files.RemoveUserLogo(), 0); // nothing left to remove
}

TEST(LogoSetupRules, ABackgroundOfAnotherSizeOrNoPictureIsRefused)
{
    // The sizes must match exactly in both directions: one row is a single pixel too high, the
    // next has the right height but another width. An unreadable picture is reported as
    // unreadable, although its size of 0 by 0 differs as well.
    const Picture current{true, 800, 600};
    EXPECT_EQ(CheckChosenBackground(current, {true, 800, 600}), 0);
    EXPECT_EQ(CheckChosenBackground(current, {true, 800, 601}), kTextWrongSize);
    EXPECT_EQ(CheckChosenBackground(current, {true, 640, 600}), kTextWrongSize);
    EXPECT_EQ(CheckChosenBackground(current, {false, 0, 0}), kTextUnreadable);
    // No readable current background: any readable picture is taken.
    EXPECT_EQ(CheckChosenBackground({false, 0, 0}, {true, 10, 10}), 0);
}

} // namespace logo_setup_files_test
