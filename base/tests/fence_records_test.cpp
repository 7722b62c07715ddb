/*
 * Checks the byte layout of 604-byte fence records and 60-byte passage records, and which inputs
 * their decoders refuse. FenceImage builds a record as raw bytes, without using the structs, and
 * the decoded fields are then compared with the values put at their offsets. The list tests place
 * a 32-bit count in front of such images and also take the way back through the encoder. In the
 * size and count tables the outputs hold marker values before the call, so a refusal that wrote to
 * a checked field shows up.
 */
#include "base/fence_records.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stores the value lowest byte first whatever the host's byte order: 1234 is 0x04D2 and becomes D2
// 04 00 00. The caller must leave four bytes from this offset, as the end is not checked.
void PutI32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A fence image laid out byte by byte: every byte holds its offset's low bits,
// then the named fields get their values.
std::vector<uint8_t> FenceImage(size_t size = 604)
{
    std::vector<uint8_t> bytes(size);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so a field
    // read from a nearby wrong offset gets other bytes.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    // A shorter image keeps the bare pattern, because the writes below reach up to byte 356 and
    // would run past the end of a 60-byte vector.
    if (size < 604)
        return bytes;
    // The length counts one terminator, here 8 characters and a zero; without it Text would read
    // on into the pattern bytes.
    std::memcpy(&bytes[4], "DEV-0042\0", 9);
    PutI32(bytes, 44, 1234);
    PutI32(bytes, 48, 1);
    PutI32(bytes, 52, 2);
    PutI32(bytes, 56, 120);
    PutI32(bytes, 60, 20);
    PutI32(bytes, 64, 1);
    PutI32(bytes, 68, 9999);
    PutI32(bytes, 76, 8 * 3600);
    PutI32(bytes, 80, 86399);
    PutI32(bytes, 84, 100);
    std::memcpy(&bytes[92], "slow down\0", 10);
    std::memcpy(&bytes[220], "near the limit\0", 15);
    std::memcpy(&bytes[348], "too slow\0", 9);
    return bytes;
}

std::string Text(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

TEST(FenceRecords, FenceFieldsSitAtTheirOffsets)
{
    const std::vector<uint8_t> image = FenceImage();
    _tagGPSDevFence f{};
    ASSERT_TRUE(DecodeDevFence(image.data(), image.size(), f));
    EXPECT_EQ(Text(f.szDevIDNO, 32), "DEV-0042");
    EXPECT_EQ(f.nAreaID, 1234);
    EXPECT_EQ(f.nAreaAlarm, kFenceAlarmInside);
    EXPECT_EQ(f.nSpeedAlarm, kFenceAlarmOutside);
    EXPECT_EQ(f.nMaxSpeed, 120);
    EXPECT_EQ(f.nMinSpeed, 20);
    EXPECT_EQ(f.nParkAlarm, 1);
    EXPECT_EQ(f.nParkDelay, 9999);
    EXPECT_EQ(f.nBeginSecond, 28800);
    EXPECT_EQ(f.nEndSecond, 86399);
    EXPECT_EQ(f.nWarnSpeed, 100);
    EXPECT_EQ(Text(f.szOverSpeedTip, 128), "slow down");
    EXPECT_EQ(Text(f.szWarnSpeedTip, 128), "near the limit");
    EXPECT_EQ(Text(f.szLowSpeedTip, 128), "too slow");
    // Every byte, named or not, comes back as it was.
    EXPECT_EQ(std::memcmp(&f, image.data(), 604), 0);
}

TEST(FenceRecords, SingleRecordsNeedTheirWholeWidth)
{
    // The sizes lie on both sides of each limit, 59 and 60 for a passage, 603 and 604 for a fence;
    // 700 shows that surplus bytes are accepted.
    struct Case {
        size_t size;
        bool fence, passage;
    } const cases[] = {
        {0, false, false}, {59, false, false}, {60, false, true},
        {603, false, true}, {604, true, true}, {700, true, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> image = FenceImage(c.size);
        _tagGPSDevFence f;
        std::memset(&f, 0xEE, sizeof f);
        EXPECT_EQ(DecodeDevFence(image.data(), image.size(), f), c.fence) << c.size;
        if (!c.fence) {
            EXPECT_EQ(f.nAreaID, static_cast<int32_t>(0xEEEEEEEE)) << "refusal left the record alone, " << c.size;
        }
        _tagGPSTrackInFence p;
        std::memset(static_cast<void*>(&p), 0xEE, sizeof p);
        EXPECT_EQ(DecodeTrackInFence(image.data(), image.size(), p), c.passage) << c.size;
        if (!c.passage) {
            EXPECT_EQ(p.nVehiID, static_cast<int32_t>(0xEEEEEEEE)) << c.size;
        }
    }
    _tagGPSDevFence f{};
    _tagGPSTrackInFence p{};
    EXPECT_FALSE(DecodeDevFence(nullptr, 604, f));
    EXPECT_FALSE(DecodeTrackInFence(nullptr, 60, p));
}

TEST(FenceRecords, ListCountMustFitTheReply)
{
    // The count may promise no more than the bytes deliver: a count of 2 needs 4 + 2 * 604 = 1212
    // bytes, and the fifth case has 1211. In the last case a size wrapped to 600 would seem to fit
    // the 1212 bytes at hand, so the limit cannot be a 32-bit product.
    struct Case {
        uint32_t count;
        size_t records; // whole fences after the count
        size_t extra;   // bytes after them
        bool accepted;
    } const cases[] = {
        {0, 0, 0, true},
        {0, 0, 3, true},
        {1, 1, 0, true},
        {2, 2, 17, true},
        {2, 1, 603, false},        // one byte short of the second fence
        {3, 2, 0, false},
        {0xFFFFFFFFu, 1, 0, false}, // would wrap a multiplied size
        {0x006C80DAu, 2, 0, false}, // 604 * count wraps 32 bits to 600
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> reply(4 + 604 * c.records + c.extra);
        PutI32(reply, 0, c.count);
        for (size_t i = 0; i < c.records; ++i) {
            std::vector<uint8_t> one = FenceImage();
            PutI32(one, 44, static_cast<uint32_t>(500 + i));
            std::memcpy(&reply[4 + 604 * i], one.data(), 604);
        }
        // The marked entry serves both outcomes: a refusal must leave it in place, and an accepted
        // reply must replace it, not append to it, even when the count is 0.
        std::vector<_tagGPSDevFence> out(1);
        out[0].nAreaID = -7;
        EXPECT_EQ(DecodeDevFenceList(reply.data(), reply.size(), out), c.accepted) << c.count;
        if (!c.accepted) {
            ASSERT_EQ(out.size(), 1u) << c.count;
            EXPECT_EQ(out[0].nAreaID, -7) << c.count;
            continue;
        }
        ASSERT_EQ(out.size(), c.count);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].nAreaID, static_cast<int32_t>(500 + i));
            EXPECT_EQ(Text(out[i].szDevIDNO, 32), "DEV-0042");
        }
    }
    std::vector<_tagGPSDevFence> out;
    const uint8_t shortHead[3] = {0, 0, 0};
    EXPECT_FALSE(DecodeDevFenceList(shortHead, sizeof shortHead, out));
    EXPECT_FALSE(DecodeDevFenceList(nullptr, 8, out));
}

TEST(FenceRecords, EncodedListDecodesToTheSameBytes)
{
    std::vector<_tagGPSDevFence> fences(3);
    for (size_t i = 0; i < fences.size(); ++i) {
        const std::vector<uint8_t> image = FenceImage();
        std::memcpy(&fences[i], image.data(), 604);
        // Ids and one reserved byte differ from fence to fence, so swapped or repeated records
        // would fail the comparison at the end.
        fences[i].nAreaID = static_cast<int32_t>(i + 1);
        fences[i].ucReserved5[127] = static_cast<uint8_t>(0xA0 + i);
    }
    const std::vector<uint8_t> body = EncodeDevFenceList(fences);
    ASSERT_EQ(body.size(), 4u + 3 * 604);
    EXPECT_EQ(body[0], 3);
    EXPECT_EQ(body[4 + 604 + 44], 2); // the second fence's area id, little-endian
    std::vector<_tagGPSDevFence> back;
    ASSERT_TRUE(DecodeDevFenceList(body.data(), body.size(), back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(std::memcmp(back.data(), fences.data(), 3 * 604), 0);
    EXPECT_EQ(EncodeDevFenceList({}), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(FenceRecords, PassageFieldsAndExit)
{
    std::vector<uint8_t> image(60);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(0x40 + i);
    const uint32_t entry = GpsTimePack(2024, 3, 9, 8, 15, 30);
    PutI32(image, 0, 77);
    PutI32(image, 4, entry);
    PutI32(image, 8, 0);
    PutI32(image, 12, 114057000);
    PutI32(image, 16, 22543000);
    // Stored as FF FF FF FF, so the field only compares equal to -1 if it is read as signed.
    PutI32(image, 20, static_cast<uint32_t>(-1));
    PutI32(image, 24, static_cast<uint32_t>(-2));
    _tagGPSTrackInFence p{};
    ASSERT_TRUE(DecodeTrackInFence(image.data(), image.size(), p));
    EXPECT_EQ(p.nVehiID, 77);
    EXPECT_EQ(p.EntryTime.Day(), 9);
    EXPECT_EQ(p.EntryTime.Minute(), 15);
    EXPECT_EQ(p.nEntryLng, 114057000);
    EXPECT_EQ(p.nEntryLat, 22543000);
    EXPECT_EQ(p.nExitLng, -1);
    EXPECT_EQ(p.nExitLat, -2);
    EXPECT_EQ(p.ucReserved[0], 0x40 + 28);
    EXPECT_EQ(p.ucReserved[31], 0x40 + 59);

    // The date decides, not the time: a zero day means no exit even with a year and month set,
    // while midnight on a real date is an exit.
    struct Case {
        uint32_t exit;
        bool hasExit;
    } const cases[] = {
        {0, false},
        {GpsTimePack(2000, 0, 0, 10, 20, 30), false}, // a time of day alone is no exit
        {GpsTimePack(2024, 3, 0, 9, 0, 0), false},
        {GpsTimePack(2024, 3, 9, 0, 0, 0), true},
        {GpsTimePack(2024, 12, 31, 23, 59, 59), true},
    };
    for (const Case& c : cases) {
        p.ExitTime = c.exit;
        EXPECT_EQ(TrackInFenceHasExit(p), c.hasExit) << c.exit;
    }
}

} // namespace
