// The edition page's rules without a display: the edition and sub-edition
// lists and masks, the selection a Versions.ini gives, what "use" and OK
// change, the server notices, the server generation and the hidden kinds.
#include "tarvenor/shell/settings/custom/dlg_custom_version_rules.h"

#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace custom_version_rules_test {
namespace {

using namespace custom_version;

// Pins the custom_version functions and CDlgCustomVersionRules by value. The selection tests
// follow one chain: Fill reads the masks of a CVersionsMgr, SelectEdition and SelectSubEdition
// move the selection by list index, Apply puts it into the manager in memory, and Save also brings
// a file into line. Tests that touch files make their own TempFolder and share nothing. The
// map-kind test works on the process-wide marker store instead, so it empties that store before
// and after use.
std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// statement reads it.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps \r\n as it is, so file contents compare byte for byte. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CustomVersionLists, EditionsSubEditionsAndMasks)
{
    std::vector<int> bits;
    for (const EditionEntry& e : Editions()) {
        bits.push_back(e.bit);
        EXPECT_NE(std::wstring(e.name), L"");
    }
    // Order counts, since SelectEdition takes a position in this list, not a bit. The leading -1
    // shifts bits 0 and 1 up by one, the gap at 2 makes index and bit agree from 3 to 7, and the
    // gap at 8 puts bit 10 at index 9 and bit 26 at index 25, the last.
    const std::vector<int> expected = {-1, 0, 1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(bits, expected);

    struct SubCase {
        int bit;
        std::vector<int> data;
    };
    // Data -1 is the entry with mask 0; bit 25 lacks it. Bit 2 is no edition at all and still has
    // to give an empty list.
    const SubCase subs[] = {{0, {-1, 0}}, {3, {-1, 0, 1}}, {10, {-1, 0, 1}}, {18, {-1, 0}}, {25, {0}},
                            {-1, {}},     {1, {}},         {2, {}},         {26, {}}};
    int subCount = 0;
    for (const SubCase& c : subs) {
        std::vector<int> data;
        for (const SubEditionEntry& s : SubEditions(c.bit))
            data.push_back(s.data);
        EXPECT_EQ(data, c.data) << "edition bit " << c.bit;
        subCount += static_cast<int>(data.size());
    }
    // 2 + 3 + 3 + 2 + 1 from the five editions that have sub-editions.
    EXPECT_EQ(subCount, 11);

    // -1 gives mask 0, other data shifts 1 left by the data modulo 32, so 32 wraps round to bit 0.
    // Data 31 sets the sign bit, which makes the mask a negative int.
    const std::pair<int, int> masks[] = {{-1, 0}, {0, 1}, {1, 2}, {3, 8}, {25, 33554432}, {26, 67108864},
                                         {32, 1}, {31, static_cast<int>(0x80000000u)}};
    for (const auto& [data, mask] : masks)
        EXPECT_EQ(MaskOf(data), mask) << "data " << data;
}

TEST(CustomVersionSelection, FillSelectsTheLastMatchingEditionAndItsDefaultSubEdition)
{
    struct Case {
        int mask;
        int index;
        std::wstring editionText;
        bool subs;
        std::wstring subText;
    };
    // Mask texts are decimal. In the fourth row 8 + 32 + 1024 matches indexes 3, 5 and 9, and 9 is
    // taken; in the last row bit 26 at index 25 beats bit 0 at index 1.
    const Case cases[] = {
        {0, 0, L"0", false, L""},                            // nothing set: the general edition
        {1 << 2, 0, L"0", false, L""},                       // bit 2 has no entry
        {1 << 3, 3, L"8", true, L"0"},                       // default sub-edition, mask 0
        {(1 << 3) | (1 << 5) | (1 << 10), 9, L"1024", true, L"0"}, // the last match wins
        {1 << 25, 24, L"33554432", true, L"1"},              // its only sub-edition is data 0
        {(1 << 26) | 1, 25, L"67108864", false, L""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // Nothing creates this file, so the mask set on the next line is the only input to Fill.
        CVersionsMgr versions(Wide(folder.File("absent.ini")));
        versions.SetVersionValue(c.mask);
        CDlgCustomVersionRules rules;
        rules.Fill(versions);
        EXPECT_EQ(rules.GetEditionIndex(), c.index) << "mask " << c.mask;
        EXPECT_EQ(rules.GetEditionMaskText(), c.editionText) << "mask " << c.mask;
        EXPECT_EQ(rules.HasSubEditions(), c.subs) << "mask " << c.mask;
        EXPECT_EQ(rules.GetSubEditionMaskText(), c.subText) << "mask " << c.mask;
    }
}

TEST(CustomVersionSelection, UseReplacesBothMasksInMemoryOnly)
{
    TempFolder folder;
    const std::string file = folder.File("Versions.ini");
    // 1064 is 8 + 32 + 1024, and sub-mask 3 is data 0 and 1 together. Fill does not take over that
    // 3: the sub-edition falls back to the default, which is why 0 is applied below.
    WriteFile(file, "[VERSIONS]\r\nClient=1064\r\n[VERSIONS_SUB]\r\nClient=3\r\n");
    CVersionsMgr running(Wide(file));
    CDlgCustomVersionRules rules;
    rules.Fill(running); // bits 3, 5 and 10: bit 10 is selected
    ASSERT_TRUE(rules.Apply(running));
    EXPECT_EQ(running.GetVersionValue(), 1 << 10) << "applying keeps only the selected bit";
    EXPECT_EQ(running.GetSubVersionValue(), 0) << "the default sub-edition has mask 0";

    rules.SelectEdition(3); // bit 3
    // The argument is an index into {-1, 0, 1}: index 2 is data 1, and its mask is 1 << 1 = 2.
    rules.SelectSubEdition(2);
    EXPECT_EQ(rules.GetSubEditionMaskText(), L"2");
    ASSERT_TRUE(rules.Apply(running));
    EXPECT_EQ(running.GetVersionValue(), 8);
    EXPECT_EQ(running.GetSubVersionValue(), 2);

    rules.SelectEdition(4); // bit 4: no sub-editions
    EXPECT_FALSE(rules.HasSubEditions());
    // With no sub-edition list even index 0 is out of range, so the selection stays at -1. The 2
    // applied before must not survive in the manager.
    rules.SelectSubEdition(0);
    EXPECT_EQ(rules.GetSubEditionIndex(), -1);
    ASSERT_TRUE(rules.Apply(running));
    EXPECT_EQ(running.GetVersionValue(), 16);
    EXPECT_EQ(running.GetSubVersionValue(), 0) << "an edition without sub-editions applies sub-edition mask 0";

    // The list ends at index 25. Apply then has to refuse and leave the earlier mask 16 alone.
    rules.SelectEdition(26); // past the list: no selection
    EXPECT_FALSE(rules.Apply(running));
    EXPECT_EQ(running.GetVersionValue(), 16);

    EXPECT_EQ(ReadFile(file), "[VERSIONS]\r\nClient=1064\r\n[VERSIONS_SUB]\r\nClient=3\r\n") << "use writes nothing";
}

TEST(CustomVersionSave, OkWritesTheTargetFileOnlyAndTheGeneralEditionDeletesIt)
{
    TempFolder program;
    TempFolder user;
    const std::string programFile = program.File("Versions.ini");
    const std::string userFile = user.File("Versions.ini");
    const std::string programText = "[VERSIONS]\r\nClient=8\r\n";
    WriteFile(programFile, programText);
    // The manager is loaded from the program folder while Save is given the user's path, so a
    // write to the wrong file would show up.
    CVersionsMgr running(Wide(programFile));

    CDlgCustomVersionRules rules;
    rules.Fill(running);
    rules.SelectSubEdition(2); // bit 3, sub-edition data 1
    ASSERT_TRUE(rules.Save(running, Wide(userFile)));
    // A second manager reads the file back, which checks what is on disk and not only what Save
    // left in memory.
    const CVersionsMgr written(Wide(userFile));
    EXPECT_EQ(written.GetVersionValue(), 8);
    EXPECT_EQ(written.GetSubVersionValue(), 2);
    EXPECT_EQ(running.GetSubVersionValue(), 2);

    rules.SelectEdition(0); // the general edition
    EXPECT_EQ(rules.GetEditionMask(), 0);
    ASSERT_TRUE(rules.Save(running, Wide(userFile)));
    EXPECT_FALSE(std::filesystem::exists(userFile)) << "mask 0 deletes the file";
    EXPECT_EQ(running.GetVersionValue(), 0);
    EXPECT_EQ(ReadFile(programFile), programText) << "the program folder's file is never written";

    // Index 1 is bit 0, mask 1. It differs from the 0 now in the manager, so the last check can
    // tell that the failed Save still applied it.
    rules.SelectEdition(1);
    // A file where the folder should be: the copy's folder cannot be made.
    WriteFile(user.File("blocker"), "");
    EXPECT_FALSE(rules.Save(running, Wide(user.File("blocker/Versions.ini"))))
        << "a file that could not be written is not reported as saved";
    EXPECT_EQ(running.GetVersionValue(), 1) << "the masks were still applied in memory";
}

TEST(CustomVersionServer, NoticesAndGenerations)
{
    struct Case {
        std::wstring text;
        int mode;
        int value;
    };
    const Case expected[] = {{L"用户已经删除", -3, 8},
                             {L"用户已过期", -3, 9},
                             {L"版本信息不匹配", -3, 6},
                             {L"您的账号已经在别的地址登录", -3, 7},
                             {L"用户权限改变", -3, 11},
                             {L"服务器配置信息发生变化", -3, 12},
                             {L"指定时间无操作，登出系统", -4, 0}};
    const auto notices = Notices();
    // Must stop the test on a mismatch, because the loop indexes expected by the size of notices.
    ASSERT_EQ(notices.size(), std::size(expected));
    for (size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i].text, expected[i].text);
        const NoticeCall call = NoticeCallFor(notices[i].code);
        EXPECT_EQ(call.mode, expected[i].mode) << "entry " << i;
        EXPECT_EQ(call.value, expected[i].value) << "entry " << i;
        EXPECT_EQ(call.argument, 13);
    }

    const auto servers = ServerGenerations();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(std::wstring(servers[static_cast<size_t>(ServerIndex(true))].name), L"ServerV7");
    EXPECT_EQ(std::wstring(servers[static_cast<size_t>(ServerIndex(false))].name), L"ServerV6");
    // Goes full circle: the flag picks an entry, the entry's data is set on a CSvrVer, and that
    // must report the same flag.
    for (const bool v7 : {true, false}) {
        CSvrVer svr;
        svr.SetSvrVer(servers[static_cast<size_t>(ServerIndex(v7))].data);
        EXPECT_EQ(svr.IsSvrVerV7(), v7);
    }
}

TEST(CustomVersionMapKinds, UncheckedBoxesHideTheirKindsAndCircleIsBit1024)
{
    struct Case {
        MapKindChecks checked;
        int mask;
    };
    // The five boxes stand for bits 2, 4, 8, 16 and 1024 in that order, and a cleared box sets its
    // bit. In the fourth row the first and third are cleared, giving 2 + 8 = 10.
    const Case cases[] = {
        {{true, true, true, true, true}, 0},
        {{false, false, false, false, false}, 2 | 4 | 8 | 16 | 1024},
        {{true, true, true, true, false}, 1024},
        {{false, true, false, true, true}, 2 | 8},
        {{true, false, true, false, true}, 4 | 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HiddenKindsMask(c.checked), c.mask);
        // CheckedKinds has to undo HiddenKindsMask exactly.
        EXPECT_EQ(CheckedKinds(c.mask), c.checked) << "mask " << c.mask;
    }
    // Bits the page does not offer leave every box checked.
    EXPECT_EQ(CheckedKinds(1 | 32 | 512), (MapKindChecks{true, true, true, true, true}));

    // The mask hides a circle in the marker list, outside the low byte.
    fleet_test::EnsureEnvironment();
    // This store is shared by the whole process, so markers left by another test would change the
    // counts below.
    auto* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    store->DeleteAllMarker();
    _tagGPSMapMarker point{};
    point.nID = 1;
    point.nType = MAP_MARKER_POINT;
    _tagGPSMapMarker circle{};
    circle.nID = 2;
    circle.nType = MAP_MARKER_CIRCLE;
    store->AddMapMarker(point);
    store->AddMapMarker(circle);
    CMapMarkerListData list;
    list.SetHiddenKinds(HiddenKindsMask({true, true, true, true, false}));
    EXPECT_EQ(list.Fill(), 1);
    EXPECT_EQ(list.GetIdAt(0), 1);
    // The new mask replaces the old one: the circle is listed again and the point, bit 2, drops
    // out.
    list.SetHiddenKinds(HiddenKindsMask({false, true, true, true, true}));
    EXPECT_EQ(list.Fill(), 1);
    EXPECT_EQ(list.GetIdAt(0), 2);
    store->DeleteAllMarker();
}

TEST(CustomVersionIndexTiming, ReportsEachStepsTicksAndCountsAcrossATickWrap)
{
    IndexTimings timings;
    // Five tick readings T1 to T5 give four step times and a total: 1012 - 1000 = 12, then 488, 1
    // and 0, and 1501 - 1000 = 501.
    timings.ticks = {1000, 1012, 1500, 1501, 1501};
    timings.fetched = 20000;
    timings.sorted = 19998;
    timings.listed = 19998;
    timings.reversed = 19998;
    EXPECT_EQ(IndexTimingText(timings),
              L"获取数据:T2-T1=12,数量=20000\r\n名称排序:T3-T2=488,数量=19998\r\n建立列表:T4-T3=1,数量=19998\r\n"
              L"倒序:T5-T4=0,数量=19998\r\n总耗时:T5-T1=501\r\n\r\n");

    timings = {};
    // The tick counter wraps between the second and third reading. Unsigned subtraction still
    // gives the true distance: 4 - 0xFFFFFFFF is 5, and the total 20 - 0xFFFFFFF0 is 36, equal to
    // 15 + 5 + 1 + 15.
    timings.ticks = {0xFFFFFFF0u, 0xFFFFFFFFu, 4, 5, 20};
    EXPECT_EQ(IndexTimingText(timings),
              L"获取数据:T2-T1=15,数量=0\r\n名称排序:T3-T2=5,数量=0\r\n建立列表:T4-T3=1,数量=0\r\n"
              L"倒序:T5-T4=15,数量=0\r\n总耗时:T5-T1=36\r\n\r\n");
}

} // namespace
} // namespace custom_version_rules_test
