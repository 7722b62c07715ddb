/*
 * Checks device groups and the exported functions that create, read, name and delete them.
 * GroupRecord builds raw records, a CDevGroup takes a copy through SetGroupInfo, and the name is
 * then read as a wide string and as narrow bytes, with the UTF-8 flag and edition bit 15 choosing
 * the conversion. The exports take handles, which are object addresses cast to long, and the later
 * tests compare live-object counts before and after to show that live objects are acted on and
 * other handles are ignored.
 */
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/live_registry.h"

#include "model_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace dev_group_test {

namespace {

using deskbase::ObjKind;
using model_test::ModelTest;

// "北" in UTF-8 and "北京" in the legacy code page (GBK).
const char kBeiUtf8[] = "\xE5\x8C\x97";
// Two characters of two bytes each. 0xB1 cannot start a UTF-8 sequence, so the display name comes
// out right only if the code page conversion was chosen.
const char kBeijingGbk[] = "\xB1\xB1\xBE\xA9";

// Both strings are cut to their field. A name that fills szName leaves no terminator behind, which
// the full-field rows below depend on. The id 42 is what later checks look for after a null
// SetGroupInfo.
_tagGPSDEVGroup GroupRecord(const std::string& name, const std::string& continuation)
{
    // Zeroing the record terminates shorter names, since the copies below write no terminator of
    // their own.
    _tagGPSDEVGroup rec{};
    rec.nID = 42;
    rec.nParentID = 7;
    rec.cKind = 1;
    std::memcpy(rec.szName, name.data(), std::min(name.size(), sizeof rec.szName));
    std::memcpy(rec.szNameEx, continuation.data(), std::min(continuation.size(), sizeof rec.szNameEx));
    return rec;
}

// The group's narrow name as written by GetUTFGroupName into a poisoned buffer.
std::string UtfName(const CDevGroup& group)
{
    // The longest joined name is 31 + 48 = 79 bytes, so 80 with its terminator. The other 16 bytes
    // are slack, so that a missing terminator shows up as a test failure.
    char out[96];
    // The fill is nonzero, so a zero found later must have been written by the call.
    std::memset(out, 0x7F, sizeof out);
    group.GetUTFGroupName(out);
    const void* end = std::memchr(out, 0, 80);
    EXPECT_NE(end, nullptr) << "no terminator within 80 bytes";
    // A missing terminator has already been recorded as a failure. The empty string lets the
    // caller go on without reading past the buffer.
    return end ? std::string(out, static_cast<size_t>(static_cast<const char*>(end) - out)) : std::string();
}

class DevGroupTest : public ModelTest {};

TEST_F(DevGroupTest, NewGroupIsEmptyAndCopiesItsRecord)
{
    CDevGroup group;
    EXPECT_STREQ(group.GetClassName(), "CDevGroup");
    EXPECT_TRUE(group.IsKindOf(CDevGroup::RuntimeClass()));
    EXPECT_FALSE(group.IsKindOf(CDevBase::RuntimeClass()));
    const _tagGPSDEVGroup zero{};
    EXPECT_EQ(std::memcmp(group.GetGroupInfo(), &zero, sizeof zero), 0);
    EXPECT_EQ(group.GetGroupName(), L"");
    EXPECT_EQ(UtfName(group), "");

    _tagGPSDEVGroup rec = GroupRecord("Fleet", "ignored");
    // With the reserved bytes set too, the memcmp below shows that the whole record is copied and
    // not just its named fields.
    std::memset(rec.ucReserved, 0xEE, sizeof rec.ucReserved);
    group.SetGroupInfo(&rec);
    EXPECT_EQ(std::memcmp(group.GetGroupInfo(), &rec, sizeof rec), 0);
    rec.nID = 1; // the group keeps its own copy
    EXPECT_EQ(group.GetGroupInfo()->nID, 42);
    // A null record is ignored and does not clear the group, so the id stays 42.
    group.SetGroupInfo(nullptr);
    EXPECT_EQ(group.GetGroupInfo()->nID, 42);
}

// Names by the UTF-8 flag and edition bit 15; each row gives the display
// name and the narrow name.
TEST_F(DevGroupTest, GroupNames)
{
    const std::string a31(31, 'a');
    const std::string b48(48, 'b');
    const std::string a29(29, 'a');
    // The cut character's last byte, 0x97, comes first in the continuation. The two fields must
    // therefore be joined as bytes before conversion; converting each alone would break E5 8C 97
    // apart.
    const std::string splitHead = a29 + "\xE5\x8C"; // 31 bytes ending in a cut character
    const std::string splitJoined = a29 + kBeiUtf8 + "!";
    // In UTF-8 mode the continuation counts once the name reaches 31 bytes. For example, 31 "a"
    // plus "c" with continuation "xyz" loses the 32nd byte and gives 34 characters, while "Nord 北"
    // is shorter and ignores "zz". Edition 15 overrides the flag and reads the name field alone.
    struct Case {
        const char* what;
        bool utf8;
        bool edition15;
        std::string name;         // up to 32 bytes, unterminated when full
        std::string continuation; // up to 48 bytes
        std::wstring display;
        std::string narrow;
    } const cases[] = {
        {"ANSI name", false, false, "Fleet A", "", L"Fleet A", "Fleet A"},
        {"ANSI name in the legacy code page", false, false, kBeijingGbk, "", L"北京", kBeijingGbk},
        {"ANSI ignores the continuation", false, false, a31, "zz", std::wstring(31, L'a'), a31},
        {"ANSI full field: display reads 32, narrow 31", false, false, a31 + "c", "zz",
         std::wstring(31, L'a') + L"c", a31},
        {"UTF-8 short name ignores the continuation", true, false, std::string("Nord ") + kBeiUtf8, "zz",
         L"Nord 北", std::string("Nord ") + kBeiUtf8},
        {"UTF-8 31-byte name joins the continuation", true, false, a31, "xyz", std::wstring(31, L'a') + L"xyz",
         a31 + "xyz"},
        {"UTF-8 name's 32nd byte is dropped", true, false, a31 + "c", "", std::wstring(31, L'a'), a31},
        {"UTF-8 32nd byte dropped before the continuation", true, false, a31 + "c", "xyz",
         std::wstring(31, L'a') + L"xyz", a31 + "xyz"},
        {"UTF-8 character split across the join", true, false, splitHead, "\x97!",
         std::wstring(29, L'a') + L"北!", splitJoined},
        {"UTF-8 full continuation stays bounded", true, false, a31, b48,
         std::wstring(31, L'a') + std::wstring(48, L'b'), a31 + b48},
        {"edition 15 reads the legacy code page", true, true, kBeijingGbk, "zz", L"北京", kBeijingGbk},
        {"edition 15 without the flag", false, true, a31, "zz", std::wstring(31, L'a'), a31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are set on every row, so no row inherits the mode of the one before.
        SetUtf8(c.utf8);
        SetEdition(15, c.edition15);
        CDevGroup group;
        const _tagGPSDEVGroup rec = GroupRecord(c.name, c.continuation);
        group.SetGroupInfo(&rec);
        EXPECT_EQ(group.GetGroupName(), c.display);
        EXPECT_EQ(UtfName(group), c.narrow);
        // This group lives on the stack and did not come from the factory export, yet the name
        // export must accept it as live. The cast needs a long as wide as a pointer.
        const long handle = reinterpret_cast<long>(&group);
        EXPECT_EQ(COMMONGROUP_GetGroupName(handle), c.display);
    }
}

// Type 3 selects CDevDvs; the other types tried, negative and very large ones included, fall back
// to CDevVORU and not to null.
TEST_F(DevGroupTest, DeviceFactoryPicksClassByType)
{
    struct Case {
        int type;
        const char* className;
    } const cases[] = {{3, "CDevDvs"}, {0, "CDevVORU"}, {1, "CDevVORU"}, {2, "CDevVORU"},
                       {4, "CDevVORU"}, {-1, "CDevVORU"}, {1000, "CDevVORU"}};
    // Counts are compared with a starting value, so devices that already exist do not disturb the
    // test.
    const int devicesBefore = deskbase::LiveCount(ObjKind::Device);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The pointer owns the object and deletes it at the end of the row, which the final count
        // relies on.
        std::unique_ptr<CDevBase> direct(deskbase::DeviceFactory().CreateObject(c.type));
        ASSERT_NE(direct, nullptr);
        EXPECT_STREQ(direct->GetClassName(), c.className);
        EXPECT_TRUE(direct->IsKindOf(CDevBase::RuntimeClass()));

        const long handle = COMMONFACTORYDEV_CreateObject(c.type);
        ASSERT_NE(handle, 0);
        ASSERT_TRUE(deskbase::IsLive(handle, ObjKind::Device));
        EXPECT_STREQ(reinterpret_cast<CDevBase*>(handle)->GetClassName(), c.className);
        COMMONFACTORYDEV_DeleteObject(handle);
        EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Device));
    }
    // Each row made two devices, one freed by unique_ptr and one by the export, and both must have
    // left the count.
    EXPECT_EQ(deskbase::LiveCount(ObjKind::Device), devicesBefore);
}

// The three delete exports are one operation on whatever live device or
// group the handle names; anything else is left alone.
TEST_F(DevGroupTest, DeleteExportsDestroyAnyLiveKind)
{
    using DeleteFn = void (*)(long);
    const DeleteFn deleters[] = {COMMONFACTORYDEV_DeleteObject, COMMONFACTORYGROUP_DeleteObject};
    const int devicesBefore = deskbase::LiveCount(ObjKind::Device);
    const int groupsBefore = deskbase::LiveCount(ObjKind::Group);
    for (DeleteFn remove : deleters) {
        const long device = COMMONFACTORYDEV_CreateObject(3);
        const long group = COMMONFACTORYGROUP_CreateObject();
        ASSERT_NE(device, 0);
        ASSERT_NE(group, 0);
        EXPECT_EQ(deskbase::LiveCount(ObjKind::Device), devicesBefore + 1);
        EXPECT_EQ(deskbase::LiveCount(ObjKind::Group), groupsBefore + 1);
        // Each deleter gets both kinds, so the device export must also destroy a group and the
        // group export a device.
        remove(group);
        remove(device);
        EXPECT_EQ(deskbase::LiveCount(ObjKind::Device), devicesBefore);
        EXPECT_EQ(deskbase::LiveCount(ObjKind::Group), groupsBefore);
        // Stale, null and foreign handles are ignored, not freed.
        remove(group);
        remove(device);
        remove(0);
        int notAnObject = 0;
        // The address of a local variable: trying to free it would corrupt the heap or abort the
        // test.
        remove(reinterpret_cast<long>(&notAnObject));
    }
    // A pointer of the library's allocator that is no model object is not freed either.
    void* block = std::malloc(sizeof(CDevGroup));
    // The block must survive this call, because the release on the next line would otherwise free
    // it a second time.
    COMMONFACTORYGROUP_DeleteObject(reinterpret_cast<long>(block));
    LIBCOMMON_Release(block);
    LIBCOMMON_Release(nullptr);
}

TEST_F(DevGroupTest, GroupExportsWorkOnLiveGroupsOnly)
{
    const long group = COMMONFACTORYGROUP_CreateObject();
    ASSERT_NE(group, 0);
    ASSERT_TRUE(deskbase::IsLive(group, ObjKind::Group));
    const _tagGPSDEVGroup zero{};
    ASSERT_NE(COMMONGROUP_GetGroupInfo(group), nullptr);
    EXPECT_EQ(std::memcmp(COMMONGROUP_GetGroupInfo(group), &zero, sizeof zero), 0);
    EXPECT_STREQ(reinterpret_cast<CDevGroup*>(group)->GetClassName(), "CDevGroup");

    const _tagGPSDEVGroup rec = GroupRecord("Depot", "");
    COMMONGROUP_SetGroupInfo(group, &rec);
    // The export returns the address of the group's own record, not of a copy.
    EXPECT_EQ(COMMONGROUP_GetGroupInfo(group), reinterpret_cast<CDevGroup*>(group)->GetGroupInfo());
    EXPECT_EQ(std::memcmp(COMMONGROUP_GetGroupInfo(group), &rec, sizeof rec), 0);
    EXPECT_EQ(COMMONGROUP_GetGroupName(group), L"Depot");
    // Large enough for the longest narrow name, 79 bytes and the terminator.
    char out[80];
    std::memset(out, 0x7F, sizeof out);
    COMMONGROUP_GetUTFGroupName(group, out);
    EXPECT_STREQ(out, "Depot");
    COMMONGROUP_SetGroupInfo(group, nullptr);
    EXPECT_EQ(COMMONGROUP_GetGroupInfo(group)->nID, 42);

    // Handles that are no live group: 0, a device, a deleted group, a foreign address.
    const long device = COMMONFACTORYDEV_CreateObject(1);
    ASSERT_NE(device, 0);
    // The device above is created before this group is deleted, so it cannot reuse the freed
    // address and make the stale handle name a live object.
    const long deleted = COMMONFACTORYGROUP_CreateObject();
    ASSERT_NE(deleted, 0);
    COMMONFACTORYGROUP_DeleteObject(deleted);
    int notAnObject = 0;
    const _tagGPSDEVGroup other = GroupRecord("Other", "");
    for (const long bad : {0L, device, deleted, reinterpret_cast<long>(&notAnObject)}) {
        SCOPED_TRACE(bad);
        COMMONGROUP_SetGroupInfo(bad, &other);
        EXPECT_EQ(COMMONGROUP_GetGroupInfo(bad), nullptr);
        EXPECT_EQ(COMMONGROUP_GetGroupName(bad), L"");
        std::memset(out, 0x7F, sizeof out);
        COMMONGROUP_GetUTFGroupName(bad, out);
        EXPECT_EQ(out[0], 0x7F) << "out-parameter must stay untouched";
    }
    // The rejected SetGroupInfo must not have written the record into the foreign address.
    EXPECT_EQ(notAnObject, 0);
    // The live group still has its own name, so none of the "Other" writes reached it.
    EXPECT_EQ(COMMONGROUP_GetGroupName(group), L"Depot");

    COMMONFACTORYDEV_DeleteObject(device);
    COMMONFACTORYGROUP_DeleteObject(group);
    EXPECT_FALSE(deskbase::IsLive(group, ObjKind::Group));
}

} // namespace

} // namespace dev_group_test
