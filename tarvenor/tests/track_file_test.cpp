// Local track files: the folder and the names it accepts, writing without
// overwriting, reading whole points of files of any length, the older form's
// conversion, listing and deleting.
#include "tarvenor/track/file_gps.h"
#include "tarvenor/track/track_file_reader.h"
#include "tarvenor/track/track_file_stream.h"
#include "tarvenor/fleet/geo/track_geo.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"
#include "testsupport/text_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace track_file_test {

namespace fs = std::filesystem;

// Builds a point whose fields depend on the index, so that a byte comparison notices points that
// were swapped, shifted or altered. Minute and second come from index / 60 and index % 60, which
// stays a valid time up to index 3599; the largest used here, 2499, gives 10:41:39.
_VehicleTrack_S MakePoint(int index, double lat, double lng, uint32_t odometer)
{
    _VehicleTrack_S p{};
    std::snprintf(p.szName, sizeof(p.szName), "name%d", index);
    std::snprintf(p.szDevIDNO, sizeof(p.szDevIDNO), "DEV%03d", index);
    // Coordinates are stored in millionths of a degree. Rounding is needed because a product such
    // as 22.51 × 1000000 can land just below the whole number, and a plain cast would then lose
    // one unit.
    p.Gps.nLatitude = static_cast<int32_t>(std::lround(lat * 1000000));
    p.Gps.nLongitude = static_cast<int32_t>(std::lround(lng * 1000000));
    p.Gps.uiMileage = odometer;
    p.Gps.uiStatus1 = 1;
    p.Gps.GpsTime = GpsTimePack(2024, 5, 17, 10, index / 60, index % 60);
    p.GpsRaw = p.Gps;
    // The drift mark follows the index and not the position, 0, 1, 0 for the fixture's three
    // points. Loading must hand it back as stored.
    p.nDrift = index % 2;
    p.uiMileage = 1000u * static_cast<uint32_t>(index);
    p.nTime = 1715940000 + index;
    p.nIndex = index;
    return p;
}

// The size is passed explicitly because the bytes of a struct contain zeros, at which a string
// built from a bare pointer would end.
std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// Builds the 60 bytes at the start of a track file: 16 for the magic, 40 for the vehicle name, 4
// for the id. Passing another magic gives heads that the reader must refuse, or heads of the older
// form.
std::string Head(int vehicleId, const std::string& name, const char* magic = kTrackFileMagic)
{
    _tagTrackFileHead head{};
    // The terminator is copied along with the magic, since it is part of what the reader compares.
    // The min keeps a longer text inside its field.
    std::memcpy(head.szMagic, magic, std::min(std::strlen(magic) + 1, sizeof(head.szMagic)));
    std::memcpy(head.szVehiName, name.data(), std::min(name.size(), sizeof(head.szVehiName)));
    head.nVehiID = vehicleId;
    return Bytes(&head, sizeof(head));
}

// Gives each test its own temporary application data folder with a track folder in it, and three
// points to save. m_points owns those points and m_list only points to them, while the points in
// m_loaded come from m_pool and must go back there.
class TrackFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_appData.Path().empty());
        ASSERT_TRUE(m_files.SetTrackFolder(W(m_appData.Path()), L"10.0.0.7", L"operator"));
        m_folder = m_appData.Path() + "/GPSData/10.0.0.7-operator/";
        for (int i = 0; i < 3; ++i)
            m_points.push_back(MakePoint(i, 22.5 + i * 0.01, 113.9, 1000u * i));
        // The addresses are taken in a second loop, after m_points has its final size. A push_back
        // that makes the vector grow moves the points and would leave earlier pointers dangling.
        for (auto& p : m_points)
            m_list.push_back(&p);
    }
    void TearDown() override
    {
        // Returns the loaded points to the pool. A test that clears m_loaded itself has to free
        // them first, or they stay handed out.
        for (_VehicleTrack_S* p : m_loaded)
            m_pool.Free(p);
    }

    // For tests that look only at the points, the id and the name. The flag and the two indexes of
    // LoadTrack are dropped here; SavedTrackLoadsBackExactly checks them.
    int Load(const std::wstring& name, int& id, std::string& vehicleName)
    {
        int flag = 0, first = -1, last = -1;
        return m_files.LoadTrack(name, m_loaded, id, vehicleName, m_pool, flag, first, last);
    }

    TempFolder m_appData{"tarvenor-track"};
    CFileGPS m_files;
    std::string m_folder;
    std::vector<_VehicleTrack_S> m_points;
    TrackPointList m_list;
    CObjPool<_VehicleTrack_S> m_pool{8, 8};
    TrackPointList m_loaded;
};

TEST_F(TrackFileTest, FolderIsPerServerAndUserUnderApplicationData)
{
    EXPECT_EQ(m_files.GetTrackFolder(), W(m_folder));
    EXPECT_TRUE(fs::is_directory(m_folder));

    // A server or user that is not one safe name sets no folder and makes nothing.
    const std::vector<std::pair<std::wstring, std::wstring>> refused = {
        {L"../up", L"operator"}, {L"10.0.0.7", L"a/b"}, {L"..", L"operator"}, {L".", L"x"},
        {L"", L"operator"},      {L"10.0.0.7", L""},    {L"srv\n", L"operator"}, {L"10.0.0.7", L"op\x7f"},
    };
    // A new object for each row, so that no folder set earlier can hide a refusal. A refused
    // object keeps an empty folder, and SaveTrack then returns 0 instead of writing somewhere
    // else.
    for (const auto& [server, user] : refused) {
        CFileGPS files;
        EXPECT_FALSE(files.SetTrackFolder(W(m_appData.Path()), server, user)) << platform::WideToUtf8(server);
        EXPECT_TRUE(files.GetTrackFolder().empty());
        EXPECT_EQ(files.SaveTrack(1, L"v", L"t.gps", m_list), 0);
    }
    // GPSData comes from SetUp. Any other entry would have been made by a refused name.
    EXPECT_EQ(m_appData.Entries(), std::vector<std::string>{"GPSData"});
    CFileGPS noData;
    EXPECT_FALSE(noData.SetTrackFolder(L"", L"10.0.0.7", L"operator"));
}

TEST_F(TrackFileTest, SavedTrackLoadsBackExactly)
{
    ASSERT_EQ(m_files.SaveTrack(4711, L"粤B12345", L"track 1.gps", m_list), 1);
    const std::string bytes = ReadFileBytes(m_folder + "track 1.gps");
    // A 60-byte head and then 232 bytes for each point, 756 bytes for three. Files already on disk
    // depend on these sizes, so a change to either struct that alters them makes old files
    // unreadable.
    ASSERT_EQ(bytes.size(), 60u + 3 * 232u);
    // The magic has 13 characters and 3 zeros fill its field. The length 16 must be given, or the
    // expected string would end at the first zero.
    EXPECT_EQ(bytes.substr(0, 16), std::string("20140417k-vel\0\0\0", 16));
    const std::string narrow = platform::WideToAnsi(L"粤B12345");
    // Checked first because 40 - narrow.size() is unsigned: a name longer than the field would
    // wrap to a huge count in the next line.
    ASSERT_LT(narrow.size(), 40u);
    EXPECT_EQ(bytes.substr(16, 40), narrow + std::string(40 - narrow.size(), '\0'));
    int32_t id = 0;
    // Copied out with memcpy because the bytes of a string needn't be aligned for an int32_t.
    std::memcpy(&id, bytes.data() + 56, 4);
    EXPECT_EQ(id, 4711);
    // The second point starts at 60 + 232 = 292, and its bytes in the file are those in memory,
    // with no conversion between them.
    EXPECT_EQ(bytes.substr(60 + 232, 232), Bytes(&m_points[1], 232));

    int vehicleId = 0, check = 0;
    std::string name;
    // Arbitrary values that must come back unchanged: a file of the current form already holds
    // drift and mileage, so loading it works out neither them nor the plausible indexes.
    int flag = 5, first = 2, last = 9;
    // The number of points in use before the load. Afterwards it must be exactly 3 higher, one per
    // point in the file, with nothing taken from the pool and lost.
    const size_t handedOut = m_pool.GetTotalCount() - m_pool.GetFreeCount();
    ASSERT_EQ(m_files.LoadTrack(L"track 1.gps", m_loaded, vehicleId, name, m_pool, flag, first, last), 1);
    EXPECT_EQ(vehicleId, 4711);
    EXPECT_EQ(platform::AnsiToWide(name), L"粤B12345");
    ASSERT_EQ(m_loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Bytes(m_loaded[i], 232), Bytes(&m_points[i], 232)) << i; // drift, mileage, time, index as stored
    EXPECT_EQ(m_pool.GetTotalCount() - m_pool.GetFreeCount(), handedOut + 3);
    EXPECT_EQ(flag, 5);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 9);
    EXPECT_TRUE(m_files.CheckTrackFile(L"track 1.gps", check));
    EXPECT_EQ(check, 4711);
}

TEST_F(TrackFileTest, NeverOverwritesAndWritesNothingForAnEmptyTrack)
{
    ASSERT_EQ(m_files.SaveTrack(1, L"first", L"same.gps", m_list), 1);
    const std::string before = ReadFileBytes(m_folder + "same.gps");
    // One point instead of three, so an overwrite would change the size of the file as well as its
    // head.
    TrackPointList other{m_list[0]};
    EXPECT_EQ(m_files.SaveTrack(2, L"second", L"same.gps", other), 0);
    EXPECT_EQ(ReadFileBytes(m_folder + "same.gps"), before);

    EXPECT_EQ(m_files.SaveTrack(1, L"v", L"empty.gps", TrackPointList{}), 0);
    EXPECT_FALSE(fs::exists(m_folder + "empty.gps"));

    // A link in the folder is a name in use too: nothing is written through it.
    const std::string outside = m_appData.File("outside.gps");
    // The link's target doesn't exist yet. A test that follows links would therefore call the name
    // free, and opening it for writing would create the file outside the track folder.
    fs::create_symlink(outside, m_folder + "link.gps");
    EXPECT_EQ(m_files.SaveTrack(1, L"v", L"link.gps", m_list), 0);
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(TrackFileTest, AStreamedTrackIsTheSavedFileAndLeavesNothingWhenItFails)
{
    // Enough points for several hand-overs to the writer and a partial last one.
    std::vector<_VehicleTrack_S> many;
    for (int i = 0; i < 2500; ++i)
        many.push_back(MakePoint(i, 22.5 + i * 0.0001, 113.9, 10u * static_cast<uint32_t>(i)));
    TrackPointList list;
    for (auto& p : many)
        list.push_back(&p);
    // The same points saved in one go serve as the reference: the streamed file must match it byte
    // for byte.
    ASSERT_EQ(m_files.SaveTrack(7, L"Vehicle 7", L"saved.gps", list), 1);

    CTrackFileStream stream;
    ASSERT_TRUE(m_files.BeginTrack(L"streamed.gps", stream));
    for (const _VehicleTrack_S& p : many)
        stream.Append(p);
    EXPECT_FALSE(fs::exists(m_folder + "streamed.gps")) << "named only at its end";
    // The vehicle's id and name are handed over only here, although they belong in the head at the
    // start of the file. The result 1 means the file was stored under its name.
    EXPECT_EQ(m_files.FinishTrack(7, L"Vehicle 7", L"streamed.gps", stream), std::optional<int>(1));
    EXPECT_EQ(ReadFileBytes(m_folder + "streamed.gps"), ReadFileBytes(m_folder + "saved.gps"));

    // An existing name is not overwritten; a cancelled stream, one begun for
    // another name and a refused name leave no file behind.
    ASSERT_TRUE(m_files.BeginTrack(L"saved.gps", stream));
    // BeginTrack accepted a name that is already in use; the clash is found only in FinishTrack,
    // which answers 0. A caller must therefore look at the result at the end, not just at the
    // beginning.
    stream.Append(many[0]);
    EXPECT_EQ(m_files.FinishTrack(1, L"other", L"saved.gps", stream), std::optional<int>(0));
    ASSERT_TRUE(m_files.BeginTrack(L"dropped.gps", stream));
    stream.Append(many[0]);
    stream.Cancel();
    // An empty optional means there was no stream to finish under this name, either because it was
    // cancelled or because it was begun for another one. That differs from 0, where the track was
    // complete but its name was taken.
    EXPECT_EQ(m_files.FinishTrack(1, L"v", L"dropped.gps", stream), std::nullopt);
    ASSERT_TRUE(m_files.BeginTrack(L"first name.gps", stream));
    EXPECT_EQ(m_files.FinishTrack(1, L"v", L"second name.gps", stream), std::nullopt);
    EXPECT_FALSE(m_files.BeginTrack(L"../escape.gps", stream));
    // The whole folder is listed, so a temporary file left behind would show up too. The names are
    // sorted because a directory is read in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"saved.gps", "streamed.gps"}));
    EXPECT_EQ(ReadFileBytes(m_folder + "streamed.gps"), ReadFileBytes(m_folder + "saved.gps"));
}

TEST_F(TrackFileTest, RefusesNamesThatAreNotOneSafeName)
{
    // Path separators, the two dot names, the empty name, a control character (\a is the bell) and
    // an absolute path. Saving, checking, loading and deleting must each refuse them, since each
    // of the four takes a name from its caller.
    const std::vector<std::wstring> names = {L"../escape.gps", L"sub/x.gps", L"..", L".", L"", L"bell\a.gps",
                                             L"/tmp/abs.gps"};
    for (const std::wstring& name : names) {
        int id = 0;
        std::string vehicle;
        EXPECT_EQ(m_files.SaveTrack(1, L"v", name, m_list), 0);
        EXPECT_FALSE(m_files.CheckTrackFile(name, id));
        EXPECT_EQ(Load(name, id, vehicle), 0);
        EXPECT_FALSE(m_files.DeleteTrackFile(name));
    }
    // The track folder lies directly below GPSData, so this is where "../escape.gps" would have
    // ended up.
    EXPECT_FALSE(fs::exists(m_appData.File("GPSData/escape.gps")));
    EXPECT_EQ(m_appData.Entries(), std::vector<std::string>{"GPSData"});
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(TrackFileTest, AFailedWriteLeavesNoFile)
{
    // The name fits the folder, but the temporary file beside it would need a
    // longer name than the system allows, so the write fails after the claim.
    const std::wstring longName = std::wstring(248, L'n') + L".gps";
    // 248 + 4 = 252 characters, just under the usual limit of 255. The name claimed in the folder
    // before the write must be removed again when the write fails.
    EXPECT_EQ(m_files.SaveTrack(1, L"v", longName, m_list), 0);
    EXPECT_TRUE(fs::is_empty(m_folder));
    // Here the 300 characters are too long for the name itself, so it already fails at the claim.
    EXPECT_EQ(m_files.SaveTrack(1, L"v", std::wstring(300, L'n'), m_list), 0);
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(TrackFileTest, LoadsOnlyWholePointsAndRecognisedHeads)
{
    struct Row {
        size_t points;
        size_t extra;
    } rows[] = {{0, 0}, {0, 1}, {0, 231}, {1, 0}, {1, 100}, {3, 0}, {3, 231}};
    // Points are counted as whole 232-byte blocks after the head. The row {1, 100} is 60 + 232 +
    // 100 = 392 bytes and gives one point; the last 100 bytes are ignored without an error. A head
    // alone is a valid track with 0 points and still returns 1.
    for (const Row& r : rows) {
        std::string bytes = Head(9, "bus");
        for (size_t i = 0; i < r.points; ++i)
            bytes += Bytes(&m_points[i], 232);
        bytes += std::string(r.extra, '\x5a');
        WriteFileBytes(m_folder + "sized.gps", bytes);
        // Each row must start from an empty list, and the points of the row before go back to the
        // pool before their pointers are dropped.
        for (_VehicleTrack_S* p : m_loaded)
            m_pool.Free(p);
        m_loaded.clear();
        int id = 0;
        std::string name;
        EXPECT_EQ(Load(L"sized.gps", id, name), 1) << r.points << "+" << r.extra;
        EXPECT_EQ(m_loaded.size(), r.points) << r.points << "+" << r.extra;
        EXPECT_EQ(id, 9);
        EXPECT_EQ(name, "bus");
    }
    for (_VehicleTrack_S* p : m_loaded)
        m_pool.Free(p);
    m_loaded.clear();

    struct Bad {
        std::string bytes;
        const char* what;
    } bad[] = {
        {Head(9, "bus").substr(0, 59), "a head one byte short"},
        {Head(9, "bus", "20140417k-velX") + Bytes(&m_points[0], 232), "the magic without its terminator"},
        {Head(9, "bus", "20140417k-ve") + Bytes(&m_points[0], 232), "a shorter magic"},
        {std::string(60 + 232, '\0'), "zeros"},
    };
    // Each of these is refused for its head: too short in the first row, the wrong magic in the
    // others, which are long enough for a whole point.
    for (const Bad& b : bad) {
        WriteFileBytes(m_folder + "bad.gps", b.bytes);
        // Values a caller might already hold. A refused file must leave the id and the name
        // untouched, so they are filled in only after the head has been accepted.
        int id = -3, check = -3;
        std::string name = "kept";
        EXPECT_EQ(Load(L"bad.gps", id, name), 0) << b.what;
        EXPECT_FALSE(m_files.CheckTrackFile(L"bad.gps", check)) << b.what;
        EXPECT_EQ(id, -3);
        EXPECT_EQ(check, -3);
        EXPECT_EQ(name, "kept");
    }
    int id = 0;
    std::string name;
    EXPECT_EQ(Load(L"missing.gps", id, name), 0);
    // A folder can carry the name of a track file, so reading it must end like a missing file,
    // with 0 and no points.
    fs::create_directory(m_folder + "folder.gps");
    EXPECT_EQ(Load(L"folder.gps", id, name), 0);
    EXPECT_TRUE(m_loaded.empty());
}

// The name field holds 40 bytes, and a name that fills it has no terminator. The reader has to
// stop at 40; going on to the next zero, it would run into the id that follows at offset 56.
TEST_F(TrackFileTest, LongVehicleNameFillsTheFieldWithoutTerminator)
{
    const std::wstring name = L"0123456789012345678901234567890123456789ABCDE"; // 45 characters
    ASSERT_EQ(m_files.SaveTrack(3, name, L"long.gps", m_list), 1);
    const std::string bytes = ReadFileBytes(m_folder + "long.gps");
    EXPECT_EQ(bytes.substr(16, 40), "0123456789012345678901234567890123456789");
    int id = 0;
    std::string read;
    ASSERT_EQ(Load(L"long.gps", id, read), 1);
    EXPECT_EQ(read, "0123456789012345678901234567890123456789");
    EXPECT_EQ(id, 3);
}

TEST_F(TrackFileTest, ListsRecognisedTrackFilesByNameAndDeletes)
{
    // Saved in the order b, a, so the sorted result can't come from the order of writing. The
    // extension counts in either case, as "a.GPS" shows, while c.txt is left out although its
    // content is a valid track.
    ASSERT_EQ(m_files.SaveTrack(20, L"b", L"b.gps", m_list), 1);
    ASSERT_EQ(m_files.SaveTrack(10, L"a", L"a.GPS", m_list), 1);
    ASSERT_EQ(m_files.SaveTrack(30, L"c", L"c.txt", m_list), 1);
    // Four reasons to be left out are present together: a wrong extension, no magic, a head cut to
    // 30 bytes and a folder with a track's name.
    WriteFileBytes(m_folder + "foreign.gps", std::string(100, 'x'));
    WriteFileBytes(m_folder + "short.gps", Head(40, "d").substr(0, 30));
    fs::create_directory(m_folder + "dir.gps");

    const auto all = m_files.CollectTrackFiles(false, {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].fileName, L"a.GPS");
    EXPECT_EQ(all[0].vehicleId, 10);
    EXPECT_EQ(all[1].fileName, L"b.gps");
    EXPECT_EQ(all[1].vehicleId, 20);
    // The write time as local time, formatted as the list shows it.
    struct stat st {};
    // The expected text is built from the time the file system reports, so the check depends
    // neither on the clock nor on the time zone of the machine.
    ASSERT_EQ(stat((m_folder + "b.gps").c_str(), &st), 0);
    char expected[32];
    struct tm local {};
    localtime_r(&st.st_mtime, &local);
    std::strftime(expected, sizeof(expected), "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(all[1].writeTime, W(expected));

    // With true as first argument a file is listed only if the function accepts its vehicle id.
    // Without a function no vehicle counts as known, and the list below is empty.
    const auto known = m_files.CollectTrackFiles(true, [](int id) { return id == 20; });
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[0].fileName, L"b.gps");
    EXPECT_TRUE(m_files.CollectTrackFiles(true, {}).empty());

    EXPECT_TRUE(m_files.DeleteTrackFile(L"b.gps"));
    EXPECT_FALSE(fs::exists(m_folder + "b.gps"));
    // Deleting a file that is already gone returns false, so true means this call removed it.
    EXPECT_FALSE(m_files.DeleteTrackFile(L"b.gps"));
    EXPECT_EQ(m_files.CollectTrackFiles(false, {}).size(), 1u);
}

TEST(TrackFileTime, FormatsLocalTimeWithFourDigitYear)
{
    const time_t when = 1715940123;
    struct tm local {};
    localtime_r(&when, &local);
    char expected[32];
    std::strftime(expected, sizeof(expected), "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(CFileGPS::FormatFileTime(when), W(expected));
    // Only the shape is checked for time 0, because west of Greenwich the local date is still in
    // 1969.
    EXPECT_TRUE(HasShape(platform::WideToUtf8(CFileGPS::FormatFileTime(0)), "####-##-## ##:##:##"));
}

// The older form, read through the reader with a magic of the test's choosing
// (the program knows none): points are converted, drift-tested and given
// mileage as they are read.
class OldTrackFormTest : public ::testing::Test {
protected:
    // With its terminator it fits the 16-byte magic field, so Head can write it like the current
    // one.
    static constexpr char kOldMagic[] = "OLDTRACK0001"; // 12 characters

    // A point of the older form, reported the given number of minutes after 10:00.
    static std::string OldPoint(double lat, double lng, uint32_t odometer, int minute, const char* name)
    {
        // Only the name and the Gps block are given real values. Mileage, drift and the remaining
        // fields of a loaded point must come from the reader.
        _tagGPSVehicleGps gps{};
        gps.nLatitude = static_cast<int32_t>(std::lround(lat * 1000000));
        gps.nLongitude = static_cast<int32_t>(std::lround(lng * 1000000));
        gps.uiMileage = odometer;
        gps.uiStatus1 = 1;
        gps.GpsTime = GpsTimePack(2024, 5, 17, 10, minute, 0);
        std::string bytes(sizeof(_tagTrackPointOld), '\x77'); // bytes the reader must ignore
        // Pads the name with zeros to the full 32 bytes, so the replacement has the size of the
        // field and the offsets after it don't move. A name longer than 32 would make the count
        // wrap; exactly 32 is allowed and leaves no terminator.
        bytes.replace(offsetof(_tagTrackPointOld, szName), 32, std::string(name).append(32 - std::strlen(name), '\0'));
        bytes.replace(offsetof(_tagTrackPointOld, Gps), sizeof(gps), Bytes(&gps, sizeof(gps)));
        return bytes;
    }

    // Reads from memory into the fixture's list and state, neither of which is cleared first, so a
    // second read continues the track of the first.
    int Read(const std::string& bytes, std::string_view magic = kOldMagic)
    {
        CMemoryTrackSource source(bytes);
        return ReadTrackFile(source, m_list, m_id, m_name, m_pool, m_state, magic);
    }
    void TearDown() override
    {
        for (_VehicleTrack_S* p : m_list)
            m_pool.Free(p);
    }

    CObjPool<_VehicleTrack_S> m_pool{4, 4};
    TrackPointList m_list;
    TrackLoadState m_state;
    int m_id = 0;
    std::string m_name;
};

TEST_F(OldTrackFormTest, UnknownWithoutTheMagic)
{
    const std::string file = Head(5, "old", kOldMagic) + OldPoint(22.5, 113.9, 0, 0, "n");
    // Without a magic for the older form its files are unknown, and no point is handed out.
    // CFileGPS passes none either, so CheckTrackFile refuses the same bytes below.
    EXPECT_EQ(Read(file, {}), 0);
    EXPECT_TRUE(m_list.empty());
    CFileGPS files;
    TempFolder appData("tarvenor-oldtrack");
    ASSERT_TRUE(files.SetTrackFolder(W(appData.Path()), L"s", L"u"));
    WriteFileBytes(appData.Path() + "/GPSData/s-u/old.gps", file);
    int id = 0;
    EXPECT_FALSE(files.CheckTrackFile(L"old.gps", id));
}

TEST_F(OldTrackFormTest, FirstTwoPointsWithoutOdometerGiveDistanceMileage)
{
    const std::string file = Head(5, "old", kOldMagic) + OldPoint(22.5, 113.9, 0, 0, "first") +
                             OldPoint(22.6, 113.9, 0, 10, "01234567890123456789012345678901") +
                             OldPoint(22.6, 114.0, 777, 20, "third") + std::string(751, 'x');
    ASSERT_EQ(Read(file), 1);
    EXPECT_EQ(m_id, 5);
    EXPECT_EQ(m_name, "old");
    ASSERT_EQ(m_list.size(), 3u);
    // The first two points both have odometer 0, which switches the whole track to distances
    // between positions. The 777 of the third point is therefore not used.
    EXPECT_EQ(m_state.distanceMileage, 1);
    EXPECT_EQ(m_list[0]->uiMileage, 0u);
    // 0.1 degree of latitude at about 111.32 km per degree is 11132 m. The next step is 0.1 degree
    // of longitude, shorter by the cosine of the latitude: 11132 × cos 22.6° = 10277.
    EXPECT_EQ(m_list[1]->uiMileage, 11132u);
    EXPECT_EQ(m_list[2]->uiMileage, 11132u + 10277u);
    EXPECT_STREQ(m_list[0]->szName, "first");
    // The old name fills its 32 bytes without a terminator. One character is given up so that the
    // loaded name ends in a zero.
    EXPECT_EQ(std::string(m_list[1]->szName), "0123456789012345678901234567890"); // 31 characters
    for (const _VehicleTrack_S* p : m_list) {
        // The older form has no raw position, time, index or device, so these fields must be zero.
        // Points come from a pool and might otherwise show what an earlier user left in them.
        EXPECT_EQ(Bytes(&p->GpsRaw, 72), std::string(72, '\0'));
        EXPECT_EQ(p->nTime, 0);
        EXPECT_EQ(p->nIndex, 0);
        EXPECT_EQ(p->nDrift, 0);
        EXPECT_EQ(std::string(p->szDevIDNO), "");
    }
    EXPECT_EQ(m_state.firstPlausible, 0);
    EXPECT_EQ(m_state.lastPlausible, 2);
}

TEST_F(OldTrackFormTest, OdometersAccumulateAndARestartAddsTheNewValue)
{
    const std::string file = Head(6, "odo", kOldMagic) + OldPoint(22.5, 113.9, 10000, 0, "a") +
                             OldPoint(22.51, 113.9, 10400, 1, "b") + OldPoint(22.52, 113.9, 250, 2, "c") +
                             OldPoint(22.53, 113.9, 900, 3, "d");
    ASSERT_EQ(Read(file), 1);
    ASSERT_EQ(m_list.size(), 4u);
    EXPECT_EQ(m_state.distanceMileage, 0);
    // 10400 - 10000 = 400. Then the odometer falls to 250, which counts as a restart from zero:
    // the 250 is added as it is, giving 650. The last step is 900 - 250 = 650 again, 1300 in all.
    EXPECT_EQ(m_list[1]->uiMileage, 400u);
    EXPECT_EQ(m_list[2]->uiMileage, 650u);
    EXPECT_EQ(m_list[3]->uiMileage, 1300u);
}

TEST_F(OldTrackFormTest, DriftPointsAreMarkedAndPlausibleIndexesFollow)
{
    // -1 stands for none found yet. Starting at 0 would hide whether the first point was really
    // recognised.
    m_state.firstPlausible = -1;
    m_state.lastPlausible = -1;
    // The third point jumps 100 km in a minute; the fourth is compared with
    // the third, whatever the third's own validity, and jumps back as fast.
    const std::string file = Head(7, "jump", kOldMagic) + OldPoint(22.5, 113.9, 100, 0, "a") +
                             OldPoint(22.5, 113.9, 200, 1, "b") + OldPoint(23.4, 113.9, 300, 2, "c") +
                             OldPoint(22.5, 113.9, 400, 3, "d") + OldPoint(22.5, 113.9, 500, 4, "e");
    ASSERT_EQ(Read(file), 1);
    ASSERT_EQ(m_list.size(), 5u);
    // 0.9 degrees of latitude is about 100 km, in one minute some 6000 km/h, so the jump out and
    // the jump back are both marked. The fifth point hasn't moved since the fourth and is
    // plausible again, although the fourth is marked itself.
    const int drift[] = {0, 0, 1, 1, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_list[i]->nDrift, drift[i]) << i;
    EXPECT_EQ(m_state.firstPlausible, 0);
    EXPECT_EQ(m_state.lastPlausible, 4);

    // A second file of the same track keeps the first index already found.
    const std::string more = Head(7, "jump", kOldMagic) + OldPoint(22.5, 113.9, 600, 5, "f");
    // The list and the state are passed on without a reset, so the new point gets index 5 in the
    // joined track, not 0 as in its own file.
    CMemoryTrackSource source(more);
    ASSERT_EQ(ReadTrackFile(source, m_list, m_id, m_name, m_pool, m_state, kOldMagic), 1);
    EXPECT_EQ(m_state.firstPlausible, 0);
    EXPECT_EQ(m_state.lastPlausible, 5);
}

} // namespace track_file_test
