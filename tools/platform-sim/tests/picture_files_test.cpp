// Pictures and media-file notices of the loopback server, through the
// client libraries over loopback: a picture search lists the stand-alone and
// the merged pictures with their data offsets, each downloads as its own
// JPEG, and notices of classes 1, 2 and 5 reach the alarm subscription with
// the fields the media lists read and name a file that downloads.
#include "tools/platform-sim/media_file_alarms.h"
#include "tools/platform-sim/picture_files.h"

#include "base/media_records.h"
#include "libmedialink/medialink.h"
#include "libsvrlink/svrlink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Collects what the client libraries report. Each callback gets the sink as its user pointer and
// copies the data under the mutex, so a test can poll while callbacks arrive. A sink must outlive
// the handle it is registered with.
struct PictureSink {
    std::mutex mutex;
    std::vector<_tagGPSFile> files;
    std::vector<std::pair<int, int>> messages;
    std::vector<_tagGPSVehicleAlarm> alarms;
    std::vector<int> logins;

    static void OnFile(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<PictureSink*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->files.push_back(*file);
    }
    static void OnMsg(int kind, int code, void* user)
    {
        auto* self = static_cast<PictureSink*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.emplace_back(kind, code);
    }
    static void OnAlarm(const _tagGPSVehicleAlarm* record, int length, void* user)
    {
        auto* self = static_cast<PictureSink*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        // A record shorter than the struct is dropped, as copying it would read past its end.
        if (length >= static_cast<int>(sizeof(_tagGPSVehicleAlarm)))
            self->alarms.push_back(*record);
    }
    static void OnLogin(int code, void* user)
    {
        auto* self = static_cast<PictureSink*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->logins.push_back(code);
    }
    // Tests wait for the pair (3, 0), which they take as the end of a search as well as of a
    // download.
    bool Has(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(messages.begin(), messages.end(), std::make_pair(kind, code)) != messages.end();
    }
    // Takes one of the sink's own vectors by reference, so its size is read only after the lock is
    // held. Calling this with the mutex already held would deadlock, because std::mutex is not
    // recursive.
    template <class T>
    size_t Count(const std::vector<T>& of)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return of.size();
    }
};

// A file that cannot be opened gives an empty vector, so a failed download shows up as a size
// mismatch in the caller.
std::vector<uint8_t> ReadLocal(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads at most 242 characters, so a name that fills the field without a terminator does not run
// into the next one.
std::string FileName(const _tagGPSFile& file) { return std::string(file.szFile, strnlen(file.szFile, 242)); }

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        m_sim.Subs().SetPushInterval(0);
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        // Registered before the login starts, so that its result cannot arrive unheard. The wait
        // below accepts any login code.
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_sink, &PictureSink::OnLogin), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(Eventually([&] { return m_sink.Count(m_sink.logins) >= 1; }));
        // mkdtemp replaces the X characters in place, which needs a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/picfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The client library shuts down first, while the sink and the simulator it talks to still
        // exist; members are destroyed only after TearDown. The files go before the directory,
        // since rmdir removes only an empty one.
        SVRLINK_UnInitialize();
        for (const std::string& path : m_made)
            std::remove(path.c_str());
        rmdir(m_dir.c_str());
    }

    // Downloads a found file whole into a fresh local file; its bytes.
    std::vector<uint8_t> Download(const _tagGPSFile& file, int fileType)
    {
        // The number of files made so far serves as the name: "0", "1" and so on. Each path is
        // recorded at once, so no download of a test meets the contents of an earlier one.
        const std::string path = m_dir + "/" + std::to_string(m_made.size());
        m_made.push_back(path);
        // The handle keeps the address of this local sink, so it has to be stopped and closed
        // before returning. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value, and they let the cleanup run after a failure.
        PictureSink msgs;
        MEDIALINK_HANDLE handle = nullptr;
        EXPECT_EQ(MEDIALINK_DFOpenDownFile(&handle, fileType), 0);
        MEDIALINK_DFSetDFileMsgCB(handle, &msgs, &PictureSink::OnMsg);
        EXPECT_EQ(MEDIALINK_DFStartDownFile(handle, &file, path.c_str()), 0);
        EXPECT_TRUE(Eventually([&] { return msgs.Has(3, 0); })) << FileName(file);
        MEDIALINK_DFStopDownFile(handle);
        MEDIALINK_DFCloseDownFile(handle);
        return ReadLocal(path);
    }

    sim::PlatformSim m_sim{sim::SimOptions{.vehicles = 2}};
    PictureSink m_sink;
    std::string m_dir;
    std::vector<std::string> m_made;
};

TEST_F(PictureFilesTest, PictureSearchListsStandaloneAndMergedPicturesThatDownloadAsJpegs)
{
    const auto jpeg = sim::TestPictureJpeg(m_sim.Options().mediaDir);
    ASSERT_NE(jpeg, nullptr) << "the build makes the test picture";
    // Server search (storage server, file type 1), then the device search.
    for (int kind : {2, 1}) {
        SCOPED_TRACE(kind);
        PictureSink found;
        MEDIALINK_HANDLE search = nullptr;
        ASSERT_EQ(MEDIALINK_SFOpenSrchFile(&search, "10001", kind, 1), 0);
        MEDIALINK_SFSetSearchFileCB(search, &found, &PictureSink::OnFile);
        MEDIALINK_SFSetSearchMsgCB(search, &found, &PictureSink::OnMsg);
        // The range 0 to 86399 covers the whole day in seconds since midnight, the same unit as
        // iBegin in the results.
        ASSERT_EQ(MEDIALINK_SFStartSearchFile(search, 2026, 5, 6, -1, 1, 0, 86399, 0), 0);
        ASSERT_TRUE(Eventually([&] { return found.Has(3, 0); }));
        MEDIALINK_SFCloseSearchFile(search);

        // Held for the rest of the pass, downloads included. That works because Download waits on
        // a sink of its own; calling Has or Count on found here would deadlock.
        std::lock_guard<std::mutex> guard(found.mutex);
        if (kind == 1) {
            // A terminal keeps no merged files: its own pictures only.
            ASSERT_EQ(found.files.size(), 1u);
            EXPECT_EQ(FileName(found.files[0]), "/picture/10001/20260506-083001-ch1.picfile");
            continue;
        }
        ASSERT_EQ(found.files.size(), 4u);
        const _tagGPSFile& alone = found.files[0];
        EXPECT_EQ(FileName(alone), "/picture/10001/20260506-083001-ch1.picfile");
        EXPECT_EQ(alone.iBaseOffset, 0);
        EXPECT_EQ(alone.iBegin, 8 * 3600 + 30 * 60 + 1);
        EXPECT_EQ(alone.iFileType, 1);
        EXPECT_EQ(alone.iLocation, 2);
        // The merged file is a head followed by its pictures without gaps, so each offset is the
        // previous one plus the previous length. With lengths 100 and 200 the parts would start at
        // head, head + 100 and head + 300. Their begin times run 32400, 32410, 32420.
        int32_t expectOffset = sim::kMergedPictureHead;
        for (int i = 1; i <= 3; ++i) {
            const _tagGPSFile& part = found.files[static_cast<size_t>(i)];
            EXPECT_EQ(FileName(part), "/picture/10001/20260506-ch1-meger.jpg");
            EXPECT_EQ(FileName(part).substr(FileName(part).size() - 9), "meger.jpg");
            EXPECT_EQ(part.iBegin, 9 * 3600 + (i - 1) * 10);
            EXPECT_EQ(part.iBaseOffset, expectOffset) << i;
            expectOffset += part.iFileLen;
        }
        // Each merged picture downloads as its own JPEG of its listed length.
        std::vector<std::vector<uint8_t>> pictures;
        for (const _tagGPSFile& file : found.files) {
            std::vector<uint8_t> bytes = Download(file, 1);
            ASSERT_EQ(bytes.size(), static_cast<size_t>(file.iFileLen)) << FileName(file);
            // Keeps the four indexes below in range and distinct. A JPEG opens with FF D8 and
            // closes with FF D9, so a slice cut at a wrong offset or length would fail here.
            ASSERT_GE(bytes.size(), 4u);
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8);
            EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
            EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
            // The three merged parts share one path; if the offset were ignored, they would all
            // return the same bytes.
            for (const auto& earlier : pictures)
                EXPECT_NE(bytes, earlier) << "every picture its own";
            pictures.push_back(std::move(bytes));
        }
    }
}

TEST_F(PictureFilesTest, ScriptedPicturesReplaceTheDefaultsAndAMergedPartIsFoundByItsOffset)
{
    const auto jpeg = sim::TestPictureJpeg(m_sim.Options().mediaDir);
    ASSERT_NE(jpeg, nullptr);
    std::vector<sim::SimRecording> pictures;
    // Both parts carry the same name and date and differ only in offset, which leaves the offset
    // as the one thing to tell them apart.
    for (int32_t offset : {1000, 5000}) {
        sim::SimRecording part;
        part.name = "/srv/merged/meger.jpg";
        part.baseOffset = offset;
        part.year = 2026;
        part.month = 5;
        part.day = 6;
        // Tagging the picture with its offset makes the two contents differ. Each container holds
        // just its own part, so 1000 and 5000 act as keys and not as positions within these bytes.
        part.container = std::make_shared<const std::vector<uint8_t>>(sim::TagPicture(*jpeg, std::to_string(offset)));
        pictures.push_back(part);
    }
    m_sim.Records().SetPictures("10002", pictures);
    _tagGPSFile file{};
    std::strcpy(file.szFile, "/srv/merged/meger.jpg");
    std::strcpy(file.szDevIDNO, "10002");
    file.iFileType = 1;
    file.iLocation = 2;
    // The file record is filled in by hand, with no search before it; only offset and length
    // change between the rounds.
    for (const sim::SimRecording& part : pictures) {
        file.iBaseOffset = part.baseOffset;
        file.iFileLen = static_cast<int32_t>(part.Size());
        EXPECT_EQ(Download(file, 1), *part.container) << part.baseOffset;
    }
}

TEST_F(PictureFilesTest, MediaFileNoticesOfEachClassCarryTheirFieldsAndNameADownloadableFile)
{
    SVRLINK_VAHANDLE alarm = nullptr;
    ASSERT_EQ(SVRLINK_VAOpenVehiAlarm(&alarm), 0);
    ASSERT_EQ(SVRLINK_VASetAlarmInfoCB(alarm, &m_sink, &PictureSink::OnAlarm), 0);
    char ids[32] = "10001";
    ASSERT_EQ(SVRLINK_VASetAlarmDevice(alarm, ids, 1), 0);
    ASSERT_EQ(SVRLINK_VAStartVAChan(alarm), 0);
    // Waits until the server has the subscription with its device. A notice pushed earlier could
    // find no subscriber, and the pushes below expect a return of 1.
    ASSERT_TRUE(m_sim.Subs().WaitFor([](const std::vector<sim::SubsLinkInfo>& links) {
        return links.size() == 1 && !links[0].devices.empty() && links[0].devices[0] == "10001";
    }));

    struct Case {
        int fileClass;
        int channel;
        int32_t dataOffset;
        int32_t value148;
    };
    // The value148 numbers all differ and only class 2 has a data offset, so fields mixed up
    // between notices are noticed.
    const Case cases[] = {{1, 2, 0, 7}, {2, 0, 512, 8}, {5, 3, 0, 9}};
    for (const Case& c : cases) {
        sim::MediaFileNotice notice;
        notice.deviceId = "10001";
        notice.fileClass = c.fileClass;
        notice.channel = c.channel;
        notice.year = 2023;
        notice.month = 5;
        notice.day = 6;
        notice.hour = 7;
        notice.minute = 8;
        notice.second = 9;
        notice.dataOffset = c.dataOffset;
        notice.value148 = c.value148;
        EXPECT_EQ(sim::PushMediaFileAlarm(m_sim, notice), 1);
    }
    ASSERT_TRUE(Eventually([&] { return m_sink.Count(m_sink.alarms) >= 3; }));
    std::vector<_tagGPSVehicleAlarm> alarms;
    {
        // Takes a copy under the lock, so the long checks and downloads below do not block the
        // alarm callback.
        std::lock_guard<std::mutex> guard(m_sink.mutex);
        alarms = m_sink.alarms;
    }
    // Pairs alarms with cases by index, which relies on the notices arriving in the order they
    // were pushed.
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const _tagGPSVehicleAlarm& a = alarms[i];
        // The fields below are read by byte offset, with memcpy so that alignment does not matter.
        // These offsets are what the test pins down: moving a field in the notice breaks it here.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&a);
        SCOPED_TRACE(c.fileClass);
        int32_t word = 0;
        EXPECT_STREQ(a.szDevIDNO, "10001");
        EXPECT_EQ(a.sAlarmType, sim::kMediaFileAlarmType);
        EXPECT_EQ(a.AlarmTime, GpsTimePack(2023, 5, 6, 7, 8, 9));
        std::memcpy(&word, bytes + 148, 4);
        EXPECT_EQ(word, c.value148);
        std::memcpy(&word, bytes + 152, 4);
        EXPECT_EQ(word, c.fileClass);
        std::memcpy(&word, bytes + 156, 4);
        EXPECT_EQ(word, c.dataOffset);
        uint16_t fileType = 0;
        std::memcpy(&fileType, bytes + 420, 2);
        // The type word is not the class itself: class 1 gives 1, while classes 2 and 5 both give
        // 2. The class stands separately at offset 152.
        EXPECT_EQ(fileType, c.fileClass == 1 ? 1 : 2);
        EXPECT_EQ(bytes[687], c.channel);
        const std::string path(reinterpret_cast<const char*>(bytes + 428));
        EXPECT_EQ(path.size() < 242, true);
        if (c.fileClass == 1) {
            EXPECT_EQ(path, "/picture/10001/20230506-070809-ch2.picfile");
        }

        // The file record the media list builds from a notice, downloaded whole.
        _tagGPSFile file{};
        // Copies at most 241 characters into the zeroed record, which leaves a terminator in the
        // 242-character name.
        std::memcpy(file.szFile, bytes + 428, std::min<size_t>(path.size(), 241));
        std::memcpy(&file.iBaseOffset, bytes + 156, 4);
        std::memcpy(&file.iValue324, bytes + 148, 4);
        std::memcpy(file.szDevIDNO, a.szDevIDNO, 32);
        file.iYear = 2023;
        file.iMonth = 5;
        file.iDay = 6;
        // 07:08:09 is 25200 + 480 + 9 = 25689 seconds since midnight. A notice has a single time,
        // so begin and end are equal.
        file.iBegin = file.iEnd = 7 * 3600 + 8 * 60 + 9;
        // The length comes from the notice too, and the download must then deliver exactly that
        // many bytes.
        std::memcpy(&file.iFileLen, bytes + 160, 4);
        file.iFileType = c.fileClass;
        file.iLocation = 2;
        const std::vector<uint8_t> local = Download(file, c.fileClass);
        ASSERT_EQ(local.size(), static_cast<size_t>(file.iFileLen));
        if (c.fileClass == 1) {
            EXPECT_EQ(local[0], 0xFF);
            EXPECT_EQ(local[1], 0xD8);
        }
    }
    EXPECT_EQ(SVRLINK_VACloseVehiAlarm(alarm), 0);
}

// Needs no server, as the notice is computed from its arguments: device, channel count, running
// index and UTC seconds. With four channels index 4 wraps to channel 0, and the classes repeat
// every three: index 2 gives 5, index 3 a picture, index 4 gives 2.
TEST(MediaFileNotices, TheDemoGoesThroughTheChannelsAndClassesAtTheGivenTime)
{
    // 2026-12-15 10:20:30 UTC.
    const int64_t at = 1797330030;
    const sim::MediaFileNotice fifth = sim::DemoMediaNotice("10001", 4, 4, at);
    EXPECT_EQ(fifth.deviceId, "10001");
    EXPECT_EQ(fifth.channel, 0);
    EXPECT_EQ(fifth.fileClass, 2);
    EXPECT_EQ(fifth.year, 2026);
    EXPECT_EQ(fifth.month, 12);
    EXPECT_EQ(fifth.day, 15);
    EXPECT_EQ(fifth.hour, 10);
    EXPECT_EQ(fifth.minute, 20);
    EXPECT_EQ(fifth.second, 30);
    EXPECT_EQ(fifth.alarmType, sim::kMediaFileAlarmType);
    // Pictures get an alarm type of their own here, unlike index 4 above, which has the general
    // media-file type.
    EXPECT_EQ(sim::DemoMediaNotice("10001", 4, 3, at).alarmType, sim::kPictureFileAlarmType) << "a picture";
    EXPECT_EQ(sim::DemoMediaNotice("10001", 4, 2, at).fileClass, 5);
    EXPECT_EQ(sim::DemoMediaNotice("10001", 4, 3, at).channel, 3);
    // A count of 0 must not be used as a divisor for the wrap; the channel is then simply 0,
    // whatever the index.
    EXPECT_EQ(sim::DemoMediaNotice("10001", 0, 3, at).channel, 0) << "a device without channels";
}

} // namespace
