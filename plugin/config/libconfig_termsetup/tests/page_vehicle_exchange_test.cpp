// The vehicle and reporting page's exchange with the test terminal both ways,
// and its refusals with their English texts.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

namespace {

// Reads the vehicle parameters from the test terminal into VehicleValues, edits them, writes them
// back and checks what the terminal then holds. The base fixture loads the texts and connects the
// terminal, so a test just sets the terminal's behaviour before it calls Read. Values are
// validated before they are written, and the refusals are turned into the texts an operator sees.
// A fresh VehicleValues is made in each test, which makes untouched fields easy to tell.
class PageVehicleExchange : public PageExchangeTest {
protected:
    int Read(VehicleValues& values) { return ReadPageValues(VehicleQueryIds(), values, ApplyVehicleItem); }
};

} // namespace

TEST_F(PageVehicleExchange, ReadsTheTerminalsValuesAndWritesEditsBack)
{
    // The other values expected below are not set by this test; they come with the terminal.
    terminal.SetParam(0x005B, U16(50));
    terminal.SetParam(0x005C, U16(1800));
    terminal.AddExtraAnswerItem(0x0020, U32(2)); // not asked for, taken all the same
    terminal.AddExtraAnswerItem(0x0090, Text("abc"));
    VehicleValues values;
    ASSERT_EQ(Read(values), 1);
    ASSERT_EQ(terminal.ReadRequests().size(), 1u);
    EXPECT_EQ(terminal.ReadRequests()[0], VehicleQueryIds());
    // One count byte and 18 ids of four bytes: 1 + 18 * 4 = 73.
    EXPECT_EQ(terminal.Exchanges()[0].request.size(), 73u);
    EXPECT_EQ(values.texts[kVehMaximumSpeed], L"120");
    EXPECT_EQ(values.texts[kVehOdometer], L"123456");
    EXPECT_EQ(values.texts[kVehMaximumParking], L"7200");
    EXPECT_EQ(values.texts[kVehIntervalSleeping], L"600");
    EXPECT_EQ(values.texts[kVehDistanceNoDriver], L"1000");
    EXPECT_EQ(values.texts[kVehTurnAngle], L"30");
    EXPECT_EQ(values.texts[kVehOverspeedWarning], L"50");
    EXPECT_EQ(values.texts[kVehFatigueWarning], L"1800");
    EXPECT_EQ(values.strategy, 2);
    EXPECT_EQ(values.scheme, -1); // not in the answer

    values.texts[kVehMaximumSpeed] = L"90";
    // An emptied field is not written as 0 but left out of the list, so 0x002F must be missing
    // below.
    values.texts[kVehDistanceEmergency] = L"";
    values.scheme = 1;
    ASSERT_FALSE(ValidateVehicle(values));
    ASSERT_EQ(WriteParams([&](TermParamWriter& writer) { BuildVehicleSetList(values, writer); }), 1);
    const std::vector<Item> items = DecodeList(terminal.LastSetList());
    ASSERT_EQ(items.size(), 17u); // 18 less the emptied distance
    EXPECT_EQ(items[0], Item(0x0055, U32(90)));
    // Seven numbers come before the two radio choices, which puts strategy at index 7 and scheme
    // at 8.
    EXPECT_EQ(items[7], Item(0x0020, U32(2)));
    EXPECT_EQ(items[8], Item(0x0021, U32(1)));
    EXPECT_EQ(items.back(), Item(0x0030, U32(30)));
    for (const Item& item : items) {
        // The two warning differences are read but never written back, although both hold a value
        // here.
        EXPECT_NE(item.first, 0x005Bu);
        EXPECT_NE(item.first, 0x005Cu);
        EXPECT_NE(item.first, 0x002Fu);
    }
    EXPECT_EQ(terminal.ParamNumber(0x0055), 90u);
    EXPECT_EQ(terminal.ParamNumber(0x0021), 1u);
}

TEST_F(PageVehicleExchange, FailedReadKeepsTheFields)
{
    VehicleValues values;
    values.texts[kVehMaximumSpeed] = L"80";
    values.strategy = 1;
    terminal.RefuseReads(true);
    EXPECT_EQ(Read(values), 0);
    // With the exchange refused no item is applied, so the page keeps what it showed.
    EXPECT_EQ(values.texts[kVehMaximumSpeed], L"80");
    EXPECT_EQ(values.strategy, 1);
    // A count of 128 or more is no item at all.
    terminal.RefuseReads(false);
    terminal.SetRawAnswer(ParamList({{0x0055, U32(1)}}, 0x80));
    // Result 1 tells that the exchange worked, not that a field was filled.
    EXPECT_EQ(Read(values), 1);
    EXPECT_EQ(values.texts[kVehMaximumSpeed], L"80");
}

TEST_F(PageVehicleExchange, RefusalTextsInEnglish)
{
    VehicleValues values;
    values.texts[kVehMaximumSpeed] = L"301";
    EXPECT_EQ(VehicleFaultText(*ValidateVehicle(values)), L"Maximum speed:invalid value");
    // Cleared because validation returns the first fault, and maximum speed would come before the
    // turn angle.
    values.texts[kVehMaximumSpeed] = L"";
    values.texts[kVehTurnAngle] = L"180";
    EXPECT_EQ(VehicleFaultText(*ValidateVehicle(values)), L"Turn-point angle:invalid value");
    values.texts[kVehTurnAngle] = L"";
    values.texts[kVehIntervalSleeping] = L"1e3";
    // Letters are no digits, so 1e3 is not taken as 1000. This field's text carries the
    // greater-than-zero hint, which the two above lack.
    EXPECT_EQ(VehicleFaultText(*ValidateVehicle(values)), L"Sleeping interval:invalid value(>0)");
}
