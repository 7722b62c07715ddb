// Device images: the state index of vehicles and devices, the tree and map
// indices built on it, and the tree image lists over theme folders.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "model_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include <wx/imagbmp.h>
#include <wx/image.h>
#include <wx/imaglist.h>

namespace dev_image_test {

namespace {

using model_test::Put;

// Bits of the first status word. Parked with kAccOn clear and parked with it set lead to different
// states.
constexpr uint32_t kValid = 1u << 0, kAccOn = 1u << 1, kParked = 1u << 13;
constexpr uint32_t kDiskPresent = 1u << 8; // else the status texts report a missing disk

// The default is a valid, moving fix with no alarm. Fix(0) keeps its coordinates, so those cases
// lose the position through the missing valid bit alone. The disk bit is always added, so a test
// that wants a disk alarm must clear it afterwards.
_tagGPSVehicleGps Fix(uint32_t status1 = kValid)
{
    _tagGPSVehicleGps g{};
    g.uiStatus1 = status1 | kDiskPresent;
    g.nLongitude = 113000000;
    g.nLatitude = 22000000;
    return g;
}

// Builds devices and vehicles through the exports and remembers their handles, so a test can
// create them freely and leave the deletion to TearDown.
class DevImageTest : public model_test::ModelTest {
protected:
    void TearDown() override
    {
        // The manager gets an empty list before anything is deleted, so that it is not left with
        // handles of vehicles that are about to go.
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        for (long h : m_devices)
            COMMONFACTORYDEV_DeleteObject(h);
        for (long h : m_vehicles)
            COMMONFACTORYVEHI_DeleteObject(h);
        ModelTest::TearDown();
    }

    // The id gives both names: 701 becomes vehicle number "V701" and device number "D701".
    // SetStatus and the manager test rely on this pairing.
    long NewDevice(int id, bool online)
    {
        const long dev = COMMONFACTORYDEV_CreateObject(1);
        _tagGPSVehiDevRelation rel{};
        rel.nDevID = id;
        Put(rel.szVehiIDNO, "V" + std::to_string(id));
        Put(rel.szDevIDNO, "D" + std::to_string(id));
        rel.nDevType = 1;
        rel.ucMainDev = 1;
        COMMONDEV_SetDevRelationInfo(dev, &rel);
        COMMONDEV_SetOnline(dev, online ? 1 : 0);
        m_devices.push_back(dev);
        return dev;
    }

    // A vehicle of that icon type holding a copy of an online (or offline)
    // device whose status is gps.
    long NewVehicle(int iconType, const _tagGPSVehicleGps& gps, bool online = true, int devId = 501)
    {
        // The order matters: the vehicle needs its number and its device before SetStatus at the
        // end, which builds the device number from the vehicle's and addresses the status to it.
        const long veh = COMMONFACTORYVEHI_CreateObject(1);
        _tagGPSDevInfo rec{};
        rec.nID = devId;
        Put(rec.szIDNO, "V" + std::to_string(devId));
        rec.nDevType = 1;
        rec.ucIconType = static_cast<uint8_t>(iconType);
        COMMONVEHICLE_SetDevInfo(veh, &rec);
        COMMONVEHICLE_SetVehiIDNO(veh, rec.szIDNO);
        COMMONVEHICLE_AddDevice(veh, NewDevice(devId, online));
        m_vehicles.push_back(veh);
        SetStatus(veh, gps);
        return veh;
    }

    // Replaces the whole status record, so bits of an earlier status do not carry over. It works
    // for vehicles named the way NewVehicle names them, as it drops the first character of the
    // number: "V502" gives "D502".
    static void SetStatus(long veh, const _tagGPSVehicleGps& gps)
    {
        _GPSVehicleState st{};
        // The vehicle "V<id>" holds the device "D<id>".
        Put(st.szDevIDNO, "D" + std::string(COMMONVEHICLE_GetVehiIDNO(veh) + 1));
        st.Gps = gps;
        COMMONVEHICLE_UpdateVehiRunning(veh, &st, 0);
    }

    std::vector<long> m_devices;
    std::vector<long> m_vehicles;
};

// The alarm is an input of its own here and is not worked out from gps. ioSetting is the value
// given to INI_ID_IONAME_ENABLE before the call.
struct RecordCase {
    const char* name;
    _tagGPSVehicleGps gps;
    bool alarm;
    int ioSetting;
    int expected;
};

} // namespace

// The order the rows pin down: an I/O line with the setting on beats even an alarm or a lost fix,
// a lost position beats an alarm, and the parked states come after these. What is left counts as
// online.
TEST_F(DevImageTest, RecordRulesFirstMatchWins)
{
    // Takes the record by value and returns the changed copy, so each row starts from a fresh Fix.
    auto with = [](_tagGPSVehicleGps g, auto change) {
        change(g);
        return g;
    };
    // The parking limit is exclusive: with the ignition bit on, 180 s still counts as online and
    // 181 s as parked. Bit 20 of word 1 and bit 27 of word 3 are I/O lines, while bit 28 of word 1
    // is not.
    const RecordCase cases[] = {
        {"no fix bit", Fix(0), false, 0, DEV_IMG_NO_POSITION},
        {"longitude 0", with(Fix(), [](auto& g) { g.nLongitude = 0; }), false, 0, DEV_IMG_NO_POSITION},
        {"last valid fix", with(Fix(), [](auto& g) { g.uiStatus2 = 1u << 18; }), true, 0, DEV_IMG_NO_POSITION},
        {"alarm", Fix(), true, 0, DEV_IMG_ALARM},
        {"moving", Fix(kValid | kAccOn), false, 0, DEV_IMG_ONLINE},
        {"parked acc off", Fix(kValid | kParked), false, 0, DEV_IMG_PARK_ACC_OFF},
        {"parked acc on 180 s", with(Fix(kValid | kParked | kAccOn), [](auto& g) { g.nStateDuration = 180; }), false, 0,
         DEV_IMG_ONLINE},
        {"parked acc on 181 s", with(Fix(kValid | kParked | kAccOn), [](auto& g) { g.nStateDuration = 181; }), false, 0,
         DEV_IMG_PARK_ACC_ON},
        {"io line, setting on, over alarm", Fix(kValid | (1u << 20)), true, 1, DEV_IMG_IO_ALARM},
        {"io line of word 3, setting on, no fix", with(Fix(0), [](auto& g) { g.uiStatus3 = 1u << 27; }), false, 1,
         DEV_IMG_IO_ALARM},
        {"io line, setting off", Fix(kValid | (1u << 20)), false, 0, DEV_IMG_ONLINE},
        {"bit 28 is no io line", Fix(kValid | (1u << 28)), false, 1, DEV_IMG_ONLINE},
    };
    for (const RecordCase& c : cases) {
        // Set for each row, since the state depends on this setting as well as on the arguments.
        Setting(INI_ID_IONAME_ENABLE, c.ioSetting);
        EXPECT_EQ(CDevImgMgr::StateOfRecord(c.gps, c.alarm), c.expected) << c.name;
    }
}

TEST_F(DevImageTest, VehicleStateIsStoredAndFollowsOnlineAlarmAndIoFlag)
{
    _tagGPSVehicleGps alarm = Fix();
    alarm.uiStatus1 &= ~kDiskPresent; // a missing disk is an alarm
    const long offline = NewVehicle(1, alarm, false);
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(offline), DEV_IMG_OFFLINE); // whatever the record says

    // A second id keeps this vehicle and its device apart from the offline pair, which has the
    // default 501.
    const long veh = NewVehicle(1, alarm, true, 502);
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_ALARM);
    // The computed state is also stored in the vehicle, where it reads back as integer 13.
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(veh, 13), DEV_IMG_ALARM);

    // The new record has the disk bit again, so the earlier alarm is gone and the parked state
    // shows.
    SetStatus(veh, Fix(kValid | kParked));
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_PARK_ACC_OFF);
    // This flag raises the alarm without any change to the status record, and it outranks the
    // parked state.
    COMMONVEHICLE_SetIOStatusAlarm(veh, 1);
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_ALARM);
    // The alarm state has index 0, which the map table below turns into picture 3.
    EXPECT_EQ(COMMONDEVIMG_GetDevMapImg(veh), 3);

    // A null handle gives 0 from all five functions. As 0 is also the alarm index, the result
    // alone does not tell the two apart.
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(0), 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevIcon(0), 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevMapImg(0), 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevIconEx(0), 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevMapImgEx(0), 0);
}

TEST_F(DevImageTest, EditionKeepsTheStoredStateWhenTheFixIsLost)
{
    const long veh = NewVehicle(2, Fix());
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_ONLINE);
    SetStatus(veh, Fix(0));
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_NO_POSITION); // edition off

    // The query above stored the no-position state, so the online state has to be put back before
    // there is something worth keeping.
    COMMONVEHICLE_SetVehiState(veh, DEV_IMG_ONLINE);
    SetEdition(18, true);
    // Both the edition and this setting are needed. With edition 18 still on, setting it back to 0
    // brings back the no-position state.
    Setting(INI_ID_NO_ALARM_NO_GPS, 1);
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_ONLINE);
    Setting(INI_ID_NO_ALARM_NO_GPS, 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevCurState(veh), DEV_IMG_NO_POSITION);
}

// A tree index is (icon type - 1) * 10 + state + 15. The 15 skips the fixed images at the head of
// the state list.
TEST_F(DevImageTest, TreeIconsCountFromTheIconType)
{
    _tagGPSVehicleGps alarm = Fix();
    alarm.uiStatus1 &= ~kDiskPresent; // a missing disk is an alarm
    // Type 1 in alarm, state 0: (1 - 1) * 10 + 0 + 15 = 15, the first image after the fixed ones.
    EXPECT_EQ(COMMONDEVIMG_GetDevIcon(NewVehicle(1, alarm, true, 601)), 15);
    Setting(INI_ID_IONAME_ENABLE, 1);
    // Type 13 with an I/O line up, state 6: (13 - 1) * 10 + 6 + 15 = 141.
    EXPECT_EQ(COMMONDEVIMG_GetDevIcon(NewVehicle(13, Fix(kValid | (1u << 21)), true, 602)), 141);
}

TEST_F(DevImageTest, DeviceIconNeedsTheManagersVehicleAndStoresNothing)
{
    const long dev = NewDevice(701, true);
    _GPSVehicleState st{};
    Put(st.szDevIDNO, "D701");
    st.Gps = Fix(kValid | kParked);
    COMMONDEV_UpdateVehiRunning(dev, &st, 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevIconEx(dev), 0); // no vehicle holds it yet
    // The map picture needs no icon type, so it works without a vehicle: parked with the ignition
    // off is state 4, and that maps to 10.
    EXPECT_EQ(COMMONDEVIMG_GetDevMapImgEx(dev), 10);

    // NewVehicle makes a second device with the same id, online and moving. The parked icon
    // expected below therefore shows that the state comes from the device passed in, while the
    // manager's vehicle supplies the icon type 3.
    long veh = NewVehicle(3, Fix(), true, 701);
    COMMONMGRVEHI_UpdateVehiInfo(&veh, 1, nullptr, 0);
    // 20 + 4 + 15 = 39 for the parked device. Once it is offline, state 1, the index is 36.
    EXPECT_EQ(COMMONDEVIMG_GetDevIconEx(dev), (3 - 1) * 10 + DEV_IMG_PARK_ACC_OFF + 15);
    COMMONDEV_SetOnline(dev, 0);
    EXPECT_EQ(COMMONDEVIMG_GetDevIconEx(dev), (3 - 1) * 10 + DEV_IMG_OFFLINE + 15);
}

TEST(DevImageIndices, MapChannelAndUserPictures)
{
    // Pairs of state and map picture. States outside 0 to 6 give -1, which is no picture.
    const int map[][2] = {{0, 3}, {1, 1}, {2, 0}, {3, 2}, {4, 10}, {5, 9}, {6, 11}, {7, -1}, {-1, -1}};
    for (const auto& [state, image] : map)
        EXPECT_EQ(CDevImgMgr::MapImageOfState(state), image) << state;
    // Three arguments, then the picture. With the first one set, the second chooses between 7 and
    // 9; with the first one clear, the last two must both be set for 8, and the other rows give 5.
    const int channel[][4] = {{1, 1, 0, 7}, {1, 1, 1, 7}, {1, 0, 1, 9}, {0, 1, 1, 8}, {0, 1, 0, 5}, {0, 0, 0, 5}};
    for (const auto& c : channel)
        EXPECT_EQ(COMMONDEVIMG_GetChnIcon(c[0], c[1], c[2]), c[3]) << c[0] << c[1] << c[2];
    // 3 and 2 are the places of chuan_user_online.bmp and chuan_user.bmp in the regional tree list
    // tested below.
    EXPECT_EQ(COMMONDEVIMG_GetChuanUserImg(5), 3);
    EXPECT_EQ(COMMONDEVIMG_GetChuanUserImg(0), 2);
}

namespace {

// A 16 x 16 picture: a white frame (the transparent colour) around a square
// whose colour tells which file it came from.
wxColour MarkOf(size_t n)
{
    // Red counts up to 200 files and green then moves on: file 0 is (10, 20, 90), file 199 is
    // (209, 20, 90) and file 200 is (10, 60, 90). Blue stays at 90, so no mark is ever white.
    return wxColour(static_cast<unsigned char>(10 + n % 200), static_cast<unsigned char>(20 + n / 200 * 40), 90);
}

// Writes one such bitmap per name into a new folder.
std::filesystem::path ThemeFolder(const std::vector<std::string>& names)
{
    // mkdtemp writes the folder's real name over the X characters, so the string must be writable
    // and holds the path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "dev-image.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    // wxImage cannot write or read a BMP without this handler. AddHandler takes ownership of it,
    // and the test before it avoids adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    for (size_t n = 0; n < names.size(); ++n) {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
        const wxColour mark = MarkOf(n);
        // The square covers pixels 4 to 11 both ways, so it includes the pixel (8, 8) that
        // ListFiles samples, and the corner (0, 0) stays white.
        image.SetRGB(wxRect(4, 4, 8, 8), mark.Red(), mark.Green(), mark.Blue());
        image.SaveFile(pattern + "/" + names[n], wxBITMAP_TYPE_BMP);
    }
    return pattern;
}

// The theme files the state list reads.
std::vector<std::string> StateListNames(bool withGroup)
{
    // The position of a name decides its colour, so the same vector must go to both ThemeFolder
    // and ListFiles.
    std::vector<std::string> names = {"root.bmp", "chn_normal.bmp", "chn_alarm.bmp", "chn_recording.bmp",
                                      "chn_videoing.bmp", "chn_record_faild.bmp"};
    if (withGroup)
        names.push_back("group.bmp");
    for (int t = 1; t <= 13; ++t)
        for (const char* s : {"alarm", "offline", "online", "parkaccon", "stopaccoff", "stopaccon", "IOName"})
            names.push_back(std::to_string(t) + "_" + s + ".bmp");
    return names;
}

// The file each image of a list came from, told by its colour; "?" for an
// image of no known colour, "opaque" when its white frame is not transparent.
std::vector<std::string> ListFiles(wxImageList& list, const std::vector<std::string>& names)
{
    std::vector<std::string> files;
    for (int i = 0; i < list.GetImageCount(); ++i) {
        // The conversion carries the list's mask into the image, which is what makes the
        // transparency test below possible.
        const wxImage image = list.GetBitmap(i).ConvertToImage();
        if (!image.IsTransparent(0, 0)) {
            files.push_back("opaque");
            continue;
        }
        // In the 18-pixel list the picture starts one pixel further right, so this reads its pixel
        // (7, 8), which is still inside the coloured square.
        const wxColour centre(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
        std::string file = "?";
        for (size_t n = 0; n < names.size(); ++n)
            if (MarkOf(n) == centre)
                file = names[n];
        files.push_back(file);
    }
    return files;
}

// The device-state list as laid out for the tree: the fixed images, then
// ten per icon type, k = 0 to 6 the state's picture and 7 to 9 parked.
std::vector<std::string> ExpectedStateList(bool withGroup)
{
    // With the group picture the fixed part has 1 + 4 + 4 + 6 = 15 images, the offset used for
    // tree icons. Thirteen types of ten then bring the list to 145.
    std::vector<std::string> files = {"root.bmp"};
    if (withGroup)
        files.insert(files.end(), 4, "group.bmp");
    files.insert(files.end(), {"chn_normal.bmp", "chn_alarm.bmp", "chn_recording.bmp", "chn_videoing.bmp"});
    files.insert(files.end(), 6, "chn_record_faild.bmp");
    for (int t = 1; t <= 13; ++t)
        for (const char* k : {"alarm", "offline", "online", "parkaccon", "stopaccoff", "stopaccon", "IOName",
                              "parkaccon", "parkaccon", "parkaccon"})
            files.push_back(std::to_string(t) + "_" + k + ".bmp");
    return files;
}

// The trailing slash is needed because file names are appended directly to the result.
std::wstring Wide(const std::filesystem::path& p) { return p.wstring() + L"/"; }

} // namespace

TEST(DevImageLists, StateListHoldsEachPictureAtItsIndexAndSkipsMissingFiles)
{
    const std::vector<std::string> fullNames = StateListNames(true);
    const std::vector<std::string> noGroupNames = StateListNames(false);
    const auto full = ThemeFolder(fullNames);
    const auto noGroup = ThemeFolder(noGroupNames);
    CDevImgMgr mgr;

    // The list has masks and starts empty, so image 0 is the first one InitDevStateImgList adds.
    wxImageList list(16, 16, true, 0);
    mgr.InitDevStateImgList(list, Wide(full));
    const std::vector<std::string> files = ListFiles(list, fullNames);
    EXPECT_EQ(files, ExpectedStateList(true));
    // The tree icon of a vehicle of icon type 13 in state 6 shows its I/O picture.
    ASSERT_GT(files.size(), 141u);
    // 15 fixed images, 12 * 10 for types 1 to 12, and 6 for the state.
    EXPECT_EQ(files[141], "13_IOName.bmp");

    // A list of 18 x 16 images takes the 16 x 16 pictures centred.
    wxImageList wide(18, 16, true, 0);
    mgr.InitDevStateImgList(wide, Wide(full));
    EXPECT_EQ(ListFiles(wide, fullNames), ExpectedStateList(true));
    EXPECT_EQ(wide.GetBitmap(0).GetWidth(), 18);

    // Without group.bmp the later images move up.
    wxImageList shorter(16, 16, true, 0);
    // The four group images drop out, leaving 141. Type 13's I/O picture then sits at 137, so the
    // tree offset of 15 holds only for a theme that has group.bmp.
    mgr.InitDevStateImgList(shorter, Wide(noGroup));
    EXPECT_EQ(ListFiles(shorter, noGroupNames), ExpectedStateList(false));
    std::filesystem::remove_all(full);
    std::filesystem::remove_all(noGroup);
}

TEST(DevImageLists, RegionalTreeListAndSingleBitmaps)
{
    // The order differs from that of the finished list, so the check below shows that the list
    // sets its own order by file name.
    const std::vector<std::string> names = {"chuan_user_online.bmp", "group.bmp", "chuan_user.bmp", "root.bmp"};
    const auto folder = ThemeFolder(names);
    CDevImgMgr mgr;
    wxImageList chuan(16, 16, true, 0);
    mgr.InitChuanTreeImgList(chuan, Wide(folder));
    EXPECT_EQ(ListFiles(chuan, names),
              (std::vector<std::string>{"root.bmp", "group.bmp", "chuan_user.bmp", "chuan_user_online.bmp"}));

    std::wstring missing = Wide(folder) + L"none.bmp";
    // A missing file returns 0 and adds no image. The total of six below confirms it: four from
    // the list and one from each of the two successful calls.
    EXPECT_EQ(COMMONDEVIMG_AddBmp(missing, 0xFFFFFF, chuan), 0);
    std::wstring user = Wide(folder) + L"chuan_user.bmp";
    EXPECT_EQ(COMMONDEVIMG_AddBmp(user, 0xFFFFFF, chuan), 1);
    // Another transparent colour leaves the white frame opaque.
    EXPECT_EQ(COMMONDEVIMG_AddBmp(user, 0x0000FF, chuan), 1);
    const std::vector<std::string> files = ListFiles(chuan, names);
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[4], "chuan_user.bmp");
    EXPECT_EQ(files[5], "opaque");
    std::filesystem::remove_all(folder);
}

// The theme shipped with the program has every picture the lists ask for,
// and each image of the lists is the picture of its place, white left out.
TEST(DevImageLists, TheShippedThemeHasEveryPicture)
{
    // Climbs from this source file past tests and libdeskbase to the top folder, so the test needs
    // the source tree to be present when it runs.
    const std::filesystem::path common =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "dist/Theme/Common";
    // True when image i of the list matches the file pixel by pixel. An unreadable file gives
    // false, so a missing picture fails the test instead of being skipped.
    auto samePicture = [&](wxImageList& list, int i, const std::string& file) {
        wxImage expected;
        if (!expected.LoadFile(wxString((common / file).string()), wxBITMAP_TYPE_BMP))
            return false;
        const wxImage shown = list.GetBitmap(i).ConvertToImage();
        // A list image has the size of the list, so a theme picture that is not 16 x 16 fails
        // here.
        if (shown.GetSize() != expected.GetSize())
            return false;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) {
                const bool white = expected.GetRed(x, y) == 255 && expected.GetGreen(x, y) == 255 &&
                                   expected.GetBlue(x, y) == 255;
                // Works both ways: a white pixel must be transparent, and a pixel of any other
                // colour must not be.
                if (white != shown.IsTransparent(x, y))
                    return false;
                // Colours are compared on visible pixels alone, since the colour stored under a
                // transparent pixel does not show.
                if (!white && (shown.GetRed(x, y) != expected.GetRed(x, y) ||
                               shown.GetGreen(x, y) != expected.GetGreen(x, y) ||
                               shown.GetBlue(x, y) != expected.GetBlue(x, y)))
                    return false;
            }
        return true;
    };
    CDevImgMgr mgr;
    wxImageList states(16, 16, true, 0);
    mgr.InitDevStateImgList(states, Wide(common));
    const std::vector<std::string> stateFiles = ExpectedStateList(true);
    // Stops the test on a wrong count, because the loop below reads 145 positions from the list
    // and from stateFiles.
    ASSERT_EQ(states.GetImageCount(), 145);
    for (int i = 0; i < 145; ++i)
        EXPECT_TRUE(samePicture(states, i, stateFiles[static_cast<size_t>(i)])) << i << " " << stateFiles[i];
    wxImageList chuan(16, 16, true, 0);
    mgr.InitChuanTreeImgList(chuan, Wide(common));
    ASSERT_EQ(chuan.GetImageCount(), 4);
    // In list order, so the two user pictures are at 2 and 3, the values GetChuanUserImg returns.
    const char* const chuanFiles[] = {"root.bmp", "group.bmp", "chuan_user.bmp", "chuan_user_online.bmp"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(samePicture(chuan, i, chuanFiles[i])) << chuanFiles[i];
}

} // namespace dev_image_test
