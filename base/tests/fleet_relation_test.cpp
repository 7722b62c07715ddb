/*
 * Checks how a vehicle's record is turned into a vehicle-device relation. Vehicle builds a source
 * record with distinctive values and chosen counts, and MakeRelationFromVehicle converts it. One
 * test varies the counts and looks at the number lists written from them, the other follows single
 * fields and the block of names to their places.
 */
#include "base/fleet_relation.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

_tagGPSDevInfo Vehicle(unsigned chn, unsigned io, unsigned temp)
{
    _tagGPSDevInfo v;
    // Zeroing first gives the bytes not set below a known value, which matters because the names
    // are later compared as raw memory.
    std::memset(&v, 0, sizeof v);
    v.nID = 77;
    std::strcpy(v.szIDNO, "V-77");
    std::strcpy(v.szName, "Truck 77");
    std::strcpy(v.szSIM, "13800000000");
    v.nDevType = 1;
    v.nDevSubType = 5;
    v.nOnline = 1;
    v.uiCapability = 0x9;
    v.ucChnCount = static_cast<uint8_t>(chn);
    v.cProtocol = 6;
    v.cFactoryType = 21;
    v.cFixGps1 = 3;
    v.nFixGpsValue2 = -4;
    v.Names.ucIOCount = static_cast<uint8_t>(io);
    v.Names.ucTempCount = static_cast<uint8_t>(temp);
    std::strcpy(v.Names.szChnName[1], "rear");
    v.cV7State = 9; // not carried
    return v;
}

TEST(FleetRelation, ListsFollowTheCounts)
{
    // In the last case the numbers 1 to 9 with commas take 18 bytes and 10 to 16 take 21 more, so
    // only the first digit of 17 gets the 40th byte.
    struct Case {
        unsigned chn, io, temp;
        const char *chnList, *ioList, *extraList;
    } const cases[] = {
        {4, 2, 3, "1,2,3,4", "1,2", "1,2,3"},
        {0, 0, 0, "", "", ""},
        {1, 12, 0, "1", "1,2,3,4,5,6,7,8,9,10,11,12", ""},
        // 200 numbers do not fit: cut at the field's 40 bytes, no terminator.
        {200, 0, 0, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,1", "", ""},
    };
    for (const Case& c : cases) {
        const _tagGPSVehiDevRelation r = MakeRelationFromVehicle(Vehicle(c.chn, c.io, c.temp));
        EXPECT_EQ(Field(r.szChnList, 40), c.chnList) << c.chn;
        EXPECT_EQ(Field(r.szIOInList, 40), c.ioList) << c.io;
        EXPECT_EQ(Field(r.szIOOutList, 40), c.ioList) << c.io;
        EXPECT_EQ(Field(r.szExtraList, 40), c.extraList) << c.temp;
    }
}

TEST(FleetRelation, FieldsComeFromTheirPlaces)
{
    const _tagGPSDevInfo v = Vehicle(2, 1, 1);
    const _tagGPSVehiDevRelation r = MakeRelationFromVehicle(v);
    EXPECT_EQ(r.nDevID, 77);
    EXPECT_EQ(Field(r.szVehiIDNO, 32), "Truck 77"); // the vehicle's name
    EXPECT_EQ(Field(r.szDevIDNO, 32), "V-77");      // the vehicle's number
    EXPECT_EQ(Field(r.szSIM, 16), "13800000000");
    EXPECT_EQ(r.uiCapability, 0x9u);
    EXPECT_EQ(r.nDevType, 1);
    EXPECT_EQ(r.nDevSubType, 5);
    EXPECT_EQ(r.ucMainDev, 1);
    EXPECT_EQ(r.cProtocol, 6);
    EXPECT_EQ(r.cFactoryType, 21);
    EXPECT_EQ(r.cFixGps1, 3);
    EXPECT_EQ(r.nOnline, 1);
    EXPECT_EQ(r.nFixGpsValue2, -4);
    // Compares the block byte for byte, counts and unused name slots included; the next check
    // reads one name through the struct.
    EXPECT_EQ(std::memcmp(&r.Tail, &v.Names, sizeof r.Tail), 0);
    EXPECT_EQ(Field(r.Tail.Names.szChnName[1], 16), "rear");
    for (char ch : r.szRecText)
        EXPECT_EQ(ch, 0);
}

} // namespace
