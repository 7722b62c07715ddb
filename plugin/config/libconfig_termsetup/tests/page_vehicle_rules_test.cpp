// The vehicle and reporting page's request, answer, set list and checks,
// without windows.
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace termsetup;

namespace {

// Checks how the vehicle fields travel as parameter bytes: the ids asked for, the answer items
// applied, the set list built and the checks made before it. VehicleValues holds a text per field
// and two radio choices, where -1 means none is selected. The helpers fill such values, build
// their set list and walk that list again to recover its ids. Reading and writing cover different
// sets: the radios are not asked for but are written, and the warning differences the other way
// round.
VehicleValues VehicleFilledValues()
{
    VehicleValues values;
    // In the order of the field numbers, which is not the order of the set list: maximum speed 120
    // stands at index 12 but goes out first.
    const wchar_t* texts[kVehFieldCount] = {L"14400", L"28800", L"1200", L"3600", L"3600", L"1000",
                                            L"30",    L"500",   L"10",   L"100",  L"800",  L"45",
                                            L"120",   L"123456", L"10",  L"60",   L"50",   L"1800"};
    for (int i = 0; i < kVehFieldCount; ++i)
        values.texts[i] = texts[i];
    values.strategy = 2;
    values.scheme = 1;
    return values;
}

std::vector<uint8_t> VehicleSetBytes(const VehicleValues& values, bool* written = nullptr)
{
    bool ok = false;
    auto bytes = termsetup_test::SetListBytes([&](TermParamWriter& writer) {
        // Keeps the builder's own result, since the bytes alone do not tell whether it succeeded.
        ok = BuildVehicleSetList(values, writer);
    });
    if (written)
        *written = ok;
    return bytes;
}

std::vector<uint32_t> VehicleItemIds(const std::vector<uint8_t>& list)
{
    std::vector<uint32_t> ids;
    // A set list has the layout of an answer, a count and then id, length and value, so the answer
    // walker can read it.
    WalkTermParamAnswer(list.data(), list.size(), static_cast<int32_t>(list.size()),
                        [&](const TermParamItem& item) { ids.push_back(item.id); });
    return ids;
}

} // namespace

TEST(PageVehicleRules, ReadRequestIsTheEighteenIdsInOrder)
{
    uint8_t data[128] = {};
    ASSERT_EQ(BuildReadRequest(VehicleQueryIds(), data, sizeof(data)), 73u);
    // The request keeps the page's order, not ascending ids: 0x80 comes third and 0x22 after 0x29.
    const uint8_t lowBytes[] = {0x55, 0x56, 0x80, 0x57, 0x58, 0x59, 0x5A, 0x27, 0x28,
                                0x29, 0x22, 0x5B, 0x5C, 0x2C, 0x2D, 0x2E, 0x2F, 0x30};
    EXPECT_EQ(data[0], 0x12);
    for (size_t i = 0; i < 18; ++i) {
        // The ids are big-endian and all below 0x100, so the three upper bytes are 0.
        EXPECT_EQ(data[1 + 4 * i], 0);
        EXPECT_EQ(data[2 + 4 * i], 0);
        EXPECT_EQ(data[3 + 4 * i], 0);
        EXPECT_EQ(data[4 + 4 * i], lowBytes[i]) << i;
    }
}

TEST(PageVehicleRules, AnswerItemsFillFieldsAndRadios)
{
    VehicleValues values;
    const uint8_t speed[] = {0x00, 0x00, 0x00, 0x78};
    // A two-byte value is read as a number as well: 0x0032 is 50.
    const uint8_t warn[] = {0x00, 0x32};
    const uint8_t strategy[] = {0x00, 0x00, 0x00, 0x02};
    const uint8_t scheme[] = {0x00, 0x00, 0x00, 0x07};
    EXPECT_TRUE(ApplyVehicleItem(values, 0x0055, speed, 4));
    EXPECT_TRUE(ApplyVehicleItem(values, 0x005B, warn, 2));
    // Not asked for, taken all the same.
    EXPECT_TRUE(ApplyVehicleItem(values, 0x0020, strategy, 4));
    EXPECT_TRUE(ApplyVehicleItem(values, 0x0021, scheme, 4));
    // An id that belongs to no field or radio is reported as not taken.
    EXPECT_FALSE(ApplyVehicleItem(values, 0x0090, speed, 3));
    EXPECT_EQ(values.texts[kVehMaximumSpeed], L"120");
    EXPECT_EQ(values.texts[kVehOverspeedWarning], L"50");
    EXPECT_EQ(values.strategy, 2);
    EXPECT_EQ(values.scheme, -1); // 7 is none of the two buttons
}

TEST(PageVehicleRules, FullSetListHasEighteenDwordsWithoutTheWarningDifferences)
{
    bool written = false;
    const auto list = VehicleSetBytes(VehicleFilledValues(), &written);
    ASSERT_TRUE(written);
    // 18 items of nine bytes, four for the id, one for the length and four for the value, after
    // the count: 1 + 18 * 9 = 163.
    EXPECT_EQ(list.size(), 163u);
    EXPECT_EQ(list[0], 18);
    // 18 texts and two radios less the two warning differences, 0x005B and 0x005C.
    const std::vector<uint32_t> expected = {0x0055, 0x0056, 0x0080, 0x0057, 0x0058, 0x0059,
                                            0x005A, 0x0020, 0x0021, 0x0027, 0x0028, 0x0029,
                                            0x0022, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030};
    EXPECT_EQ(VehicleItemIds(list), expected);
    // First item: maximum speed 120 as a DWORD.
    const std::vector<uint8_t> first = {0x00, 0x00, 0x00, 0x55, 0x04, 0x00, 0x00, 0x00, 0x78};
    EXPECT_EQ(std::vector<uint8_t>(list.begin() + 1, list.begin() + 10), first);
    // The odometer 123456 = 0x0001E240.
    const std::vector<uint8_t> odometer = {0x00, 0x00, 0x00, 0x80, 0x04, 0x00, 0x01, 0xE2, 0x40};
    // The third item starts at 1 + 2 * 9 = 19.
    EXPECT_EQ(std::vector<uint8_t>(list.begin() + 19, list.begin() + 28), odometer);
    // Strategy 2 and scheme 1.
    const std::vector<uint8_t> radios = {0x00, 0x00, 0x00, 0x20, 0x04, 0x00, 0x00, 0x00, 0x02,
                                         0x00, 0x00, 0x00, 0x21, 0x04, 0x00, 0x00, 0x00, 0x01};
    // The eighth and ninth items lie at 1 + 7 * 9 = 64 up to 82.
    EXPECT_EQ(std::vector<uint8_t>(list.begin() + 64, list.begin() + 82), radios);
}

TEST(PageVehicleRules, EmptyFieldsAndUnselectedRadiosAreLeftOut)
{
    VehicleValues values;
    // With nothing filled the list is still a valid one: a single count byte of 0.
    EXPECT_EQ(VehicleSetBytes(values), std::vector<uint8_t>{0x00});
    // The text 0 is a value and not an empty field, and scheme 0 is a selected button; both go
    // out, while the unselected strategy does not.
    values.texts[kVehTurnAngle] = L"0";
    values.scheme = 0;
    const std::vector<uint8_t> expected = {0x02, 0x00, 0x00, 0x00, 0x21, 0x04, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x30, 0x04, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(VehicleSetBytes(values), expected);
}

TEST(PageVehicleRules, ValidationTakesTheFirstFaultInOrder)
{
    struct Case {
        VehicleField field;
        const wchar_t* text;
        int faultCtrl; // 0 = passes
        int labelId;
        bool hint;
    };
    // Speed ends at 300 and the turn angle at 179. Letters, a sign, a decimal point or a leading
    // blank make a text no number. 4294967296 is one more than 32 bits hold. The hint is expected
    // for the distance and interval fields.
    const Case cases[] = {
        {kVehMaximumSpeed, L"300", 0, 0, false},
        {kVehMaximumSpeed, L"301", 1181, 16500, false},
        {kVehTurnAngle, L"179", 0, 0, false},
        {kVehTurnAngle, L"180", 1175, 12031, false},
        {kVehContinuousDriving, L"12a", 1138, 12017, false},
        {kVehDistanceDefault, L"-5", 1166, 12026, true},
        {kVehIntervalDefault, L"0", 0, 0, false},
        {kVehIntervalEmergency, L"1.5", 1154, 12023, true},
        {kVehOdometer, L" 10", 1182, 16502, false},
        // Longer than the edit takes (and than a DWORD holds).
        {kVehOverspeedDuration, L"4294967296", 1183, 16501, false},
        // The warning differences are never checked.
        {kVehOverspeedWarning, L"x", 0, 0, false},
    };
    for (const Case& c : cases) {
        // The other fields stay empty, which passes, so a fault can come from the case's field
        // alone.
        VehicleValues values;
        values.texts[c.field] = c.text;
        const auto fault = ValidateVehicle(values);
        if (c.faultCtrl == 0) {
            EXPECT_FALSE(fault) << c.field;
            continue;
        }
        ASSERT_TRUE(fault) << c.field;
        EXPECT_EQ(fault->ctrlId, c.faultCtrl);
        EXPECT_EQ(fault->labelId, c.labelId);
        EXPECT_EQ(fault->greaterThanZeroHint, c.hint);
    }
    // Two faults: maximum speed comes before the turn angle.
    VehicleValues both;
    // Filled in the opposite order, to show that the order of checking decides and not the order
    // of entry.
    both.texts[kVehTurnAngle] = L"999";
    both.texts[kVehMaximumSpeed] = L"999";
    EXPECT_EQ(ValidateVehicle(both)->ctrlId, 1181);
}

TEST(PageVehicleRules, BalloonRanges)
{
    // The balloon follows the same limits as validation for these two edits, 300 and 179; an empty
    // edit raises none.
    EXPECT_TRUE(VehicleBalloonNeeded(1181, L"301"));
    EXPECT_FALSE(VehicleBalloonNeeded(1181, L"300"));
    EXPECT_FALSE(VehicleBalloonNeeded(1181, L""));
    EXPECT_TRUE(VehicleBalloonNeeded(1175, L"180"));
    // 65536 is one above what 16 bits hold, and 65535 still passes on another edit.
    EXPECT_TRUE(VehicleBalloonNeeded(1186, L"65536"));
    EXPECT_FALSE(VehicleBalloonNeeded(1189, L"65535"));
    EXPECT_FALSE(VehicleBalloonNeeded(1138, L"99999999")); // no balloon on that edit
    // Compares the characters; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(VehicleBalloonFor(1181)->text, L"0~300");
    EXPECT_STREQ(VehicleBalloonFor(1175)->text, L"0~179");
}
