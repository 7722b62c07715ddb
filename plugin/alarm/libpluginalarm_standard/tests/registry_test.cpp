// The alarm-type registry's lookups, used directly: action items, start
// types, the items inside an action record and the type names.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"
#include "plugin/alarm/libpluginalarm_standard/tests/texts_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace registry_test {

using texts_test::T;

// Tests the type registry inside this process, without loading the module. The lookup tests share
// the process-wide registry that the base fixture fills once, with language texts that read "[N]"
// for text id N, so an expected name shows which text id was used. They only read it; the tests
// that add or clear entries build a registry of their own so that the shared one stays intact. An
// end type usually leads to the item and name record of its start type, which is the rule most
// checks come back to.
class RegistryTest : public texts_test::TextsTest {
protected:
    const CArmTypeRegistry& Registry() const { return CArmTypeRegistry::GetInstance(); }

    std::wstring TypeName(int type, int& flag) const
    {
        char16_t name[260];
        // The buffer starts without a terminator, so MakeTypeName has to write one even for an
        // unknown type, whose name is empty.
        std::fill(std::begin(name), std::end(name), u'#');
        flag = Registry().MakeTypeName(type, name);
        return platform::Utf16ToWide(name);
    }
};

TEST_F(RegistryTest, ActionItemsAndStartTypes)
{
    struct Case {
        int type;
        bool known;
        bool hasItem;
        int startType;
    };
    // An end type maps to its start type: 69 to 19, 99 to 49, 361 to 311. The distance of 50 isn't
    // enough by itself, though: 17 and 67 are two separate types, each with its own item.
    // Unregistered types such as 50, 400 and -1 come back unchanged.
    const Case cases[] = {
        {1, true, false, 1},      {5, true, false, 5},      {16, true, false, 16},  {45, true, false, 45},
        {130, true, false, 130},  {2, true, true, 2},       {52, true, true, 2},    {19, true, true, 19},
        {69, true, true, 19},     {51, true, false, 1},     {127, true, false, 127}, {50, false, false, 50},
        {400, false, false, 400}, {-1, false, false, -1},   {17, true, true, 17},   {67, true, true, 67},
        {99, true, true, 49},     {361, true, true, 311},   {48, true, true, 48},   {164, true, false, 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Registry().IsKnown(c.type), c.known ? 1 : 0);
        EXPECT_EQ(Registry().HasActionItem(c.type), c.hasItem);
        EXPECT_EQ(Registry().StartTypeOf(c.type), c.startType);
    }
}

TEST_F(RegistryTest, ItemOffsetsFollowTheSlots)
{
    // Slot k lies at 16 + 92 * k; an end type shares its start type's item.
    EXPECT_EQ(Registry().ItemOffset(19), 16);
    EXPECT_EQ(Registry().ItemOffset(2), 16 + 92 * 16);
    EXPECT_EQ(Registry().ItemOffset(52), 16 + 92 * 16);
    // Slot 87, so 16 + 92 * 87 = 8020.
    EXPECT_EQ(Registry().ItemOffset(180), 16 + 92 * 87);
    // 0 stands for "no item". It can't be mistaken for a real offset, since the first item starts
    // at 16.
    EXPECT_EQ(Registry().ItemOffset(1), 0);
}

TEST_F(RegistryTest, FindItemUsesTheStartTypesItemAndFillsTheLink)
{
    _tagArmActionEx record{};
    record.nTimeEnable = 1;
    record.nBeginSecond = 3600;
    record.nEndSecond = 7200;
    // Slot 0 is the item of type 19 and its end type 69, slot 16 that of 2 and 52. Different
    // counts show which one was picked.
    record.items[0].nSoundCount = 7;
    record.items[16].nSoundCount = 9;

    _tagArmActionLink link{};
    link.nVehicleID = 44;
    // The result points into the caller's record and is not a copy, so it is valid only as long as
    // that record.
    EXPECT_EQ(Registry().FindItem(69, record, &link), &record.items[0]);
    EXPECT_EQ(link.nAlarmType, 19);
    // The record's own vehicle id is 0 here; the link keeps its 44, so the caller remains
    // responsible for that field.
    EXPECT_EQ(link.nVehicleID, 44);
    EXPECT_EQ(link.nTimeEnable, 1);
    EXPECT_EQ(link.nBeginSecond, 3600);
    EXPECT_EQ(link.nEndSecond, 7200);
    EXPECT_EQ(link.item.nSoundCount, 7);

    // The link is optional; with null only the item is looked up.
    EXPECT_EQ(Registry().FindItem(52, record, nullptr), &record.items[16]);

    // No item: the link stays as it was.
    _tagArmActionLink untouched{};
    untouched.nAlarmType = 51;
    EXPECT_EQ(Registry().FindItem(51, record, &untouched), nullptr);
    EXPECT_EQ(Registry().FindItem(400, record, &untouched), nullptr);
    EXPECT_EQ(untouched.nAlarmType, 51);
    EXPECT_EQ(untouched.item.nSoundCount, 0);
}

TEST_F(RegistryTest, TypeNamesCarryTheStartOrEndWord)
{
    // Starts at a value that is neither 0 nor 1, so the first check proves that the call sets it.
    int flag = -1;
    // Text 31019 is the word for a start type and 31020 the one for an end type, joined to the
    // name by a space; the flag is 1 for an end type.
    EXPECT_EQ(TypeName(2, flag), T(31004) + L" " + T(31019));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(TypeName(52, flag), T(31004) + L" " + T(31020));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(TypeName(66, flag), L"ACC " + T(31020));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(TypeName(48, flag), L" " + T(31019)); // registered with an empty name
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(TypeName(400, flag), L"");
    EXPECT_EQ(flag, 0);
}

TEST_F(RegistryTest, NameRecordsAreSharedByStartAndEndType)
{
    _tagAlarmTypeName byStart{}, byEnd{};
    ASSERT_EQ(Registry().FindName(213, &byStart), 1);
    ASSERT_EQ(Registry().FindName(263, &byEnd), 1);
    // Compares the whole records, so both lookups must agree on the types and the full name field.
    EXPECT_EQ(std::memcmp(&byStart, &byEnd, sizeof(byStart)), 0);
    EXPECT_EQ(byStart.nStartType, 213);
    EXPECT_EQ(byStart.nEndType, 263);
    EXPECT_EQ(platform::Utf16ToWide(byStart.szName), T(84154));

    _tagAlarmTypeName noEnd{};
    ASSERT_EQ(Registry().FindName(17, &noEnd), 1);
    // 17 has no end type, although 67 = 17 + 50 is registered.
    EXPECT_EQ(noEnd.nEndType, -1);
    EXPECT_EQ(Registry().FindName(50, &noEnd), 0);
    EXPECT_EQ(Registry().FindName(2, nullptr), 1);
}

// A registry of its own, apart from the process-wide one.
TEST(RegistryAdd, FirstRegistrationWinsAndLongNamesAreCut)
{
    CArmTypeRegistry registry;
    // Registers 500 and its end type 550 together. The next two calls are refused because each
    // reuses one of them: 500 as a start type, 550 although it was given only as an end type.
    registry.Add(500, 550, u"first", 16);
    registry.Add(500, -1, u"second", 108);
    registry.Add(550, -1, u"third", 200);
    // 300 characters are cut to 259, which leaves the last of the 260 places for the terminator.
    registry.Add(600, -1, std::u16string(300, u'x'), 0);

    EXPECT_EQ(registry.ItemOffset(500), 16);
    EXPECT_EQ(registry.ItemOffset(550), 16);
    // -1 marks a missing end type and must not itself become a known type, even after calls that
    // passed it.
    EXPECT_EQ(registry.IsKnown(-1), 0);
    _tagAlarmTypeName name{};
    ASSERT_EQ(registry.FindName(550, &name), 1);
    EXPECT_EQ(std::u16string(name.szName), u"first");
    ASSERT_EQ(registry.FindName(600, &name), 1);
    EXPECT_EQ(std::u16string(name.szName).size(), 259u);
    EXPECT_EQ(name.szName[259], u'\0');

    registry.Clear();
    EXPECT_EQ(registry.IsKnown(500), 0);
    // Clearing must remove the names too, including the way to them through an end type.
    EXPECT_EQ(registry.FindName(550, &name), 0);
    EXPECT_EQ(registry.Store(), nullptr);
}

TEST(RegistryCopy, CutsWithoutSplittingASurrogatePair)
{
    char16_t field[4];
    // The field takes three units and a terminator. The emoji needs two units, so only its first
    // half would fit after "ab"; the pair is dropped whole and the field ends after two.
    CopyToField(field, 4, u"ab\U0001F600");
    EXPECT_EQ(std::u16string(field), u"ab");
    CopyToField(field, 4, u"abcdef");
    EXPECT_EQ(std::u16string(field), u"abc");
}

} // namespace registry_test
