// The user's copy of a program-folder settings file: where it is read and written.
#include "platform/ini_profile.h"
#include "platform/user_copy.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace user_copy_test {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n of the files for exact comparison. A file that does not exist reads
// as an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the parent folders first, since ofstream does not. The temporary stream is closed at the
// end of the statement, so the content is on file before the next step.
void Write(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each row sets up a program file and a user copy, makes the program folders read-only, then
// checks the read path, the write path and what is left on disk.
TEST(UserCopy, ReadAndWritePathsFromAReadOnlyProgramFolder)
{
    enum class Program { Shipped, Absent, Unreadable };
    // None is an empty user path; Blocked puts a plain file where the copy's folder would have to
    // be.
    enum class Copy { Absent, Present, None, Blocked };
    // Which path the write call must return: the user's, the program's or an empty one.
    enum class Writes { Copy, Program, Nothing };
    struct Case {
        const char* name;
        Program program;
        Copy copy;
        bool readsCopy;    // before the write
        Writes writes;
        const char* copyAfter; // content of the copy after the write path was taken (nullptr: no file)
    };
    const Case cases[] = {
        {"first write copies the shipped file", Program::Shipped, Copy::Absent, false, Writes::Copy, "[A]\r\nk=shipped\r\n"},
        {"an existing copy is kept", Program::Shipped, Copy::Present, true, Writes::Copy, "[A]\r\nk=mine\r\n"},
        {"nothing shipped: the write starts the copy", Program::Absent, Copy::Absent, false, Writes::Copy, nullptr},
        {"a copy of a file no longer shipped", Program::Absent, Copy::Present, true, Writes::Copy, "[A]\r\nk=mine\r\n"},
        {"no copy configured: the file is its own", Program::Shipped, Copy::None, false, Writes::Program, nullptr},
        {"an unreadable shipped file makes no empty copy", Program::Unreadable, Copy::Absent, false, Writes::Nothing, nullptr},
        {"a copy folder that cannot be made", Program::Shipped, Copy::Blocked, false, Writes::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir("user-copy");
        const std::string program = dir.File("prog/Map/map.ini");
        // Made for every case, also when no file is shipped, because the permission calls below
        // need the folder to exist.
        fs::create_directories(dir.File("prog/Map"));
        if (c.program == Program::Shipped)
            Write(program, "[A]\r\nk=shipped\r\n");
        if (c.program == Program::Unreadable)
            fs::create_directories(program); // a folder where the file should be
        std::string user = dir.File("user/Map/map.ini");
        if (c.copy == Copy::Present)
            Write(user, "[A]\r\nk=mine\r\n");
        if (c.copy == Copy::None)
            user.clear();
        if (c.copy == Copy::Blocked)
            Write(dir.File("user/Map"), "a file, not a folder");
        // Taken before the code under test runs, to compare with at the end; empty when nothing is
        // shipped.
        const std::string shipped = Read(program);
        // Read and search permission still let files be opened, but no entry can be created,
        // replaced or removed in the folder.
        fs::permissions(dir.File("prog/Map"), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(dir.File("prog"), fs::perms::owner_read | fs::perms::owner_exec);

        // Must come before the write path is asked for, since that call can create the copy and so
        // change the answer.
        EXPECT_EQ(platform::UserCopyReadPath(program, user), c.readsCopy ? user : program);
        const std::string written = platform::UserCopyWritePath(program, user);
        switch (c.writes) {
        case Writes::Copy:
            EXPECT_EQ(written, user);
            // The folder must be there even when nothing was shipped, so that the caller's first
            // write can succeed.
            EXPECT_TRUE(fs::is_directory(dir.File("user/Map")));
            break;
        case Writes::Program:
            EXPECT_EQ(written, program);
            break;
        case Writes::Nothing:
            EXPECT_EQ(written, "");
            break;
        }
        // With None there is no user path to look at, and with Blocked its parent is a file.
        if (c.copy != Copy::None && c.copy != Copy::Blocked) {
            if (c.copyAfter) {
                EXPECT_EQ(Read(user), c.copyAfter);
                EXPECT_EQ(platform::UserCopyReadPath(program, user), user) << "read in the program's place";
            } else {
                // With nothing shipped, the write call only returns the path; the file appears
                // when the caller writes it.
                EXPECT_FALSE(fs::exists(user));
            }
        }
        // A value saved through the write path lands in the copy and reads back from it.
        if (c.writes == Writes::Copy) {
            EXPECT_TRUE(platform::ProfileWriteString(L"A", L"j", L"saved", written));
            const std::string read = platform::UserCopyReadPath(program, user);
            EXPECT_EQ(read, user);
            EXPECT_EQ(platform::ProfileGetString("A", "j", "", read), "saved");
            // The shipped key k must still be there beside the new j, which shows that the copy
            // began with the shipped content and not empty.
            if (c.program == Program::Shipped && c.copy == Copy::Absent) {
                EXPECT_EQ(platform::ProfileGetString("A", "k", "", read), "shipped");
            }
        }
        // In the Unreadable case the program path is a folder and has no content to compare.
        if (c.program != Program::Unreadable) {
            EXPECT_EQ(Read(program), shipped) << "the program folder stays as shipped";
        }
        // Write permission is needed again before the entries of these folders can be deleted.
        fs::permissions(dir.File("prog"), fs::perms::owner_all);
        fs::permissions(dir.File("prog/Map"), fs::perms::owner_all);
    }
}

} // namespace

} // namespace user_copy_test
