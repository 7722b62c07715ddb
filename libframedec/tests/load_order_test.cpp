// Where the front looks for the player library, and the facade's life.
#include "libframedec/tests/framedec_fixture.h"
#include "platform/dyn_lib.h"

#include <climits>
#include <unistd.h>

namespace {

// These tests place copies of the fake player library in temporary folders, point the front at one
// of them and check which copy gets loaded. IsLoaded asks the loader without loading anything, and
// the fake's call record shows what the front forwarded. The facade is shared by the whole
// process, so a case must destroy it before the next one can search afresh. The last two tests
// check the candidate paths and the front's own folder directly, with no facade.
std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

struct LoadCase {
    const char* name;
    std::vector<std::string> placed; // folders under the temporary root holding a copy
    std::string expected;            // the copy that must be loaded
};

using LoadOrderTest = FrameDecTest;

TEST_F(LoadOrderTest, TriesOwnPluginFolderThenParentsThenOwnFolderWithoutChangingDirectory)
{
    // The front's own folder is <root>/app.
    const std::vector<LoadCase> cases = {
        {"own plugin folder first", {"app/plugin/VORU", "plugin/VORU", "app"}, "app/plugin/VORU"},
        {"parent's plugin folder second", {"plugin/VORU", "app"}, "plugin/VORU"},
        {"own folder last", {"app"}, "app"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root("framedec-load");
        ASSERT_FALSE(root.Path().empty());
        std::vector<std::string> copies;
        for (const std::string& folder : c.placed) {
            const std::filesystem::path dir = std::filesystem::path(root.Path()) / folder;
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(kFakePlayCorePath, dir / "libplaycore.so");
            copies.push_back((dir / "libplaycore.so").string());
        }
        // This accepts a folder that already exists; it keeps the front's own folder present for a
        // case whose list leaves out "app".
        std::filesystem::create_directories(std::filesystem::path(root.Path()) / "app");
        FRAMEDEC_SetLoadFolder((root.Path() + "/app").c_str());

        const std::string directory = CurrentDirectory();
        ASSERT_NE(AVDEC_Initialize(0), nullptr);
        EXPECT_EQ(CurrentDirectory(), directory);

        const std::string expected = root.Path() + "/" + c.expected + "/libplaycore.so";
        // Each placed copy is checked, so a lower-ranked copy loaded as well would fail too. The
        // roots differ per case, so a library left mapped by an earlier case cannot match.
        for (const std::string& copy : copies)
            EXPECT_EQ(IsLoaded(copy), copy == expected) << copy;
        AVDEC_HANDLE player = nullptr;
        EXPECT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 0);
        EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);

        FRAMEDEC_DestroyFacade();
        // Where the platform keeps closed libraries mapped, UnloadsOnClose() is false and the copy
        // is expected to stay loaded.
        EXPECT_EQ(IsLoaded(expected), !platform::DynLib::UnloadsOnClose()) << "the library is unloaded with the facade";
    }
}

TEST_F(LoadOrderTest, WithoutALibraryTheFacadeStillExistsAndEveryForwardAnswersOne)
{
    EXPECT_EQ(AVDEC_GetDecHandle(), nullptr);
    uint32_t code = 0;
    EXPECT_EQ(AVDEC_GetFrmType(nullptr, 1, &code), 1) << "no facade before AVDEC_Initialize";
    EXPECT_EQ(AVDEC_SetDDrawParam(nullptr, 1), 1);

    StartWithoutLibrary();
    EXPECT_EQ(AVDEC_GetDecHandle(), m_facade);
    // A recognisable handle value shows that the failed open leaves the caller's variable alone.
    AVDEC_HANDLE player = reinterpret_cast<AVDEC_HANDLE>(0x5EA1);
    EXPECT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 1);
    EXPECT_EQ(player, reinterpret_cast<AVDEC_HANDLE>(0x5EA1));
    EXPECT_EQ(AVDEC_GetFileHead(nullptr, 0, nullptr), 1);
    // This call answers a length, so its failure value is 0 and not 1.
    EXPECT_EQ(AVDEC_GetFileHeadLength(nullptr, 0), 0);
    // The same call answered 1 above; with a facade it answers 0 even though no library is loaded.
    EXPECT_EQ(AVDEC_SetDDrawParam(nullptr, 1), 0);
    AVDEC_UnInitialize(nullptr);
    AVDEC_SetWaterEable(nullptr, 1);
    EXPECT_EQ(AVDEC_GetFrmType(nullptr, 1, &code), 0);
    EXPECT_EQ(code, 1u);
}

TEST_F(LoadOrderTest, InitializeKeepsOneFacadeAndRetriesAMissingLibrary)
{
    StartWithoutLibrary();
    // The library appears in the own folder later; the next Initialize loads it.
    const std::string path = PlaceFake("empty");
    EXPECT_EQ(AVDEC_Initialize(0), m_facade);
    // FakePlayCore only attaches to a library that is already loaded, so Ready() also proves that
    // the second Initialize loaded it.
    FakePlayCore fake(path);
    ASSERT_TRUE(fake.Ready());
    // Clears the calls recorded during that load, so that only those of AVDEC_Initialize(1) are
    // compared.
    fake.Reset();
    EXPECT_EQ(AVDEC_Initialize(1), m_facade);
    EXPECT_EQ(fake.EntriesSince(0), std::vector<std::string>{"Initialize"})
        << "a loaded library is not loaded again; the facade's initialise step runs";
}

TEST_F(LoadOrderTest, UnInitializeKeepsTheLibraryAndDestroyReleasesIt)
{
    StartWithFake();
    const std::string path = m_temp.Path() + "/app/plugin/VORU/libplaycore.so";
    AVDEC_UnInitialize(nullptr);
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(m_fake->EntriesSince(0), std::vector<std::string>{"UnInitialize"});

    FRAMEDEC_DestroyFacade();
    EXPECT_EQ(AVDEC_GetDecHandle(), nullptr);
    // m_fake holds its own loader reference, so the record stays readable after the facade is
    // gone. Entry 0 is the earlier UnInitialize; destroying the facade adds a second one.
    EXPECT_EQ(m_fake->EntriesSince(1), std::vector<std::string>{"UnInitialize"});
    AVDEC_HANDLE player = nullptr;
    EXPECT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 1);
    // Drops the last reference held here; before this the library could not unload.
    m_fake.reset();
    EXPECT_EQ(IsLoaded(path), !platform::DynLib::UnloadsOnClose());
}

} // namespace

#include "libframedec/load_folder.h"
#include "platform/program_paths.h"

namespace {

TEST(LoadFolderTest, CandidatesAreAbsoluteAndInOrder)
{
    EXPECT_EQ(PlayCoreCandidates("/opt/tarvenor/"),
              (std::vector<std::string>{"/opt/tarvenor/plugin/VORU/libplaycore.so", "/opt/plugin/VORU/libplaycore.so",
                                        "/opt/tarvenor/libplaycore.so"}));
    // The root has no parent, so the second candidate stays under "/".
    EXPECT_EQ(PlayCoreCandidates("/")[1], "/plugin/VORU/libplaycore.so");
    EXPECT_TRUE(PlayCoreCandidates("").empty());
}

TEST(LoadFolderTest, OwnFolderIsTheModulesAndATestFolderIsNormalised)
{
    // This test program holds the front's code itself.
    EXPECT_EQ(FrameDecOwnFolder(), platform::ProgramDir());
    FRAMEDEC_SetLoadFolder("/srv/a/../b");
    EXPECT_EQ(FrameDecOwnFolder(), "/srv/b/");
    // This test has no fixture to clean up after it, so it must clear the test folder itself.
    FRAMEDEC_SetLoadFolder(nullptr);
    EXPECT_EQ(FrameDecOwnFolder(), platform::ProgramDir());
}

} // namespace
