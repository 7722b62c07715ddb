// The edition page's lists, masks and what its buttons hand on.
#include "tarvenor/shell/settings/custom/dlg_custom_version_rules.h"

#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <system_error>

namespace custom_version {
namespace {

// Bits 2 and 8 have no entry.
constexpr EditionEntry kEditions[] = {
    {L"General edition", -1}, {L"Aldmere", 0},     {L"Brisvale", 1},   {L"Corthane", 3},   {L"Dunmarrow", 4},
    {L"Elsquith", 5},         {L"Farrowind", 6},   {L"Glenquist", 7},  {L"Harrowmoor", 9}, {L"Iskelde", 10},
    {L"Jorvane", 11},         {L"Kestrabel", 12},  {L"Lunmarch", 13},  {L"Morvessa", 14},  {L"Norquill", 15},
    {L"Ostravine", 16},       {L"Pellmoor", 17},   {L"Quennick", 18},  {L"Rostvale", 19},  {L"Sarnholt", 20},
    {L"Tindrel", 21},         {L"Ulverrow", 22},   {L"Vantmoor", 23},  {L"Wendquist", 24}, {L"Yarrowdel", 25},
    {L"Zennart", 26},
};

// In these lists data -1 gives mask 0 and any other value a bit counted within its own edition, so
// data 0 means something different in each list.
constexpr SubEditionEntry kSubEditions0[] = {{L"Aldmere standard", -1}, {L"Aldmere light", 0}};
constexpr SubEditionEntry kSubEditions3[] = {
    {L"Corthane standard", -1}, {L"Corthane city", 0}, {L"Corthane regional", 1}};
constexpr SubEditionEntry kSubEditions10[] = {
    {L"Jorvane standard", -1}, {L"Jorvane school buses", 0}, {L"Jorvane freight", 1}};
constexpr SubEditionEntry kSubEditions18[] = {{L"Quennick standard", -1}, {L"Quennick kiosk", 0}};
// This list has no -1 entry, so picking the edition selects data 0 at once and gives sub-edition
// mask 1 instead of 0.
constexpr SubEditionEntry kSubEditions25[] = {{L"Yarrowdel harbour", 0}};

// ServerIndex returns positions in this table, 0 or 1, not the data values 0 and 2, so the order
// of the entries must stay.
constexpr ServerEntry kServers[] = {{L"ServerV6", 0}, {L"ServerV7", 2}};

constexpr NoticeEntry kNotices[] = {
    {L"用户已经删除", -196600},
    {L"用户已过期", -196599},
    {L"版本信息不匹配", -196602},
    {L"您的账号已经在别的地址登录", -196601},
    {L"用户权限改变", -196597},
    {L"服务器配置信息发生变化", -196596},
    {L"指定时间无操作，登出系统", -262144},
};

constexpr MapKindEntry kMapKinds[] = {
    {L"点", 2}, {L"矩形", 4}, {L"多边形", 8}, {L"线", 16}, {L"圆", 1024},
};
// The mask functions below loop to kMapKindCount over this table and use the same index for the
// check boxes, so both sizes must agree.
static_assert(std::size(kMapKinds) == kMapKindCount);

// The notice popup's argument for a server notice.
constexpr int kNoticeArgument = 13;

} // namespace

std::span<const EditionEntry> Editions() { return kEditions; }

std::span<const SubEditionEntry> SubEditions(int editionBit)
{
    // The cases are edition bits, not list positions: bit 18 stands at position 17, because two
    // bits are left out and the general edition comes first. Its bit -1 ends in default, and
    // HasSubEditions tests for the empty span returned there.
    switch (editionBit) {
    case 0: return kSubEditions0;
    case 3: return kSubEditions3;
    case 10: return kSubEditions10;
    case 18: return kSubEditions18;
    case 25: return kSubEditions25;
    default: return {};
    }
}

std::span<const ServerEntry> ServerGenerations() { return kServers; }
std::span<const NoticeEntry> Notices() { return kNotices; }
std::span<const MapKindEntry> MapKinds() { return kMapKinds; }

int MaskOf(int data)
{
    // -1 needs a case of its own: -1 & 31 is 31, which would set the top bit instead of none.
    if (data == -1)
        return 0;
    // Keeping the count within 0 to 31 keeps the shift defined. Data 3 gives 8, data 26 gives
    // 67108864.
    return static_cast<int>(1u << (static_cast<uint32_t>(data) & 31u));
}

// Splits a code into two 16-bit halves: -196600 is -3 * 65536 + 8, so mode -3 and value 8; -262144
// is -4 * 65536, so mode -4 and value 0.
NoticeCall NoticeCallFor(int code)
{
    // The high half is the mode (arithmetic shift), the low half a signed value.
    return {code >> 16, static_cast<int16_t>(static_cast<uint32_t>(code) & 0xFFFFu), kNoticeArgument};
}

int ServerIndex(bool serverV7) { return serverV7 ? 1 : 0; }

// Five unchecked boxes give 2 + 4 + 8 + 16 + 1024 = 1054, five checked ones give 0.
int HiddenKindsMask(const MapKindChecks& checked)
{
    int mask = 0;
    for (int i = 0; i < kMapKindCount; ++i)
        if (!checked[static_cast<size_t>(i)])
            mask |= kMapKinds[i].hiddenBit;
    return mask;
}

// Looks at the five table bits only, so another bit in hiddenKinds is dropped when the result goes
// back through HiddenKindsMask. A value of 20 (4 + 16) clears the second and fourth boxes.
MapKindChecks CheckedKinds(int hiddenKinds)
{
    MapKindChecks checked{};
    for (int i = 0; i < kMapKindCount; ++i)
        checked[static_cast<size_t>(i)] = (hiddenKinds & kMapKinds[i].hiddenBit) == 0;
    return checked;
}

std::wstring IndexTimingText(const IndexTimings& timings)
{
    // Tick differences are taken modulo 2^32, so a counter wrap between two
    // steps still gives the elapsed milliseconds.
    const auto since = [&](size_t later, size_t earlier) {
        // From 0xFFFFFFF0 to 0x00000010 this gives 32.
        return static_cast<int>(timings.ticks[later] - timings.ticks[earlier]);
    };
    wchar_t text[512];
    std::swprintf(text, std::size(text),
                  L"获取数据:T2-T1=%d,数量=%d\r\n名称排序:T3-T2=%d,数量=%d\r\n建立列表:T4-T3=%d,数量=%d\r\n"
                  L"倒序:T5-T4=%d,数量=%d\r\n总耗时:T5-T1=%d\r\n",
                  since(1, 0), timings.fetched, since(2, 1), timings.sorted, since(3, 2), timings.listed, since(4, 3),
                  timings.reversed, since(4, 0));
    // The format already ends in CR LF; the second one leaves an empty line after each report.
    return std::wstring(text) + L"\r\n";
}

} // namespace custom_version

std::span<const custom_version::SubEditionEntry> CDlgCustomVersionRules::SelectedSubEditions() const
{
    if (m_edition < 0)
        return {};
    // The selection is a list position and has to be turned into the edition's bit first: position
    // 8 is bit 9.
    return custom_version::SubEditions(custom_version::Editions()[static_cast<size_t>(m_edition)].bit);
}

void CDlgCustomVersionRules::Fill(const CVersionsMgr& versions)
{
    const auto editions = custom_version::Editions();
    int selected = -1;
    // With bits 0 and 3 reported set, entries 1 and 3 match and 3 stays selected; a following
    // Apply then sets mask 8 alone.
    for (size_t i = 0; i < editions.size(); ++i)
        if (versions.IsVersions(editions[i].bit))
            selected = static_cast<int>(i); // the last matching entry wins
    SelectEdition(selected < 0 ? 0 : selected);
}

void CDlgCustomVersionRules::SelectEdition(int index)
{
    // m_edition must be set before the next line, since HasSubEditions looks up the list through
    // it. The sub-edition restarts at entry 0 on each call, even when the same edition is chosen
    // again.
    m_edition = index >= 0 && index < static_cast<int>(custom_version::Editions().size()) ? index : -1;
    m_subEdition = HasSubEditions() ? 0 : -1;
}

void CDlgCustomVersionRules::SelectSubEdition(int index)
{
    // Without a list m_subEdition stays at the -1 that SelectEdition gave it.
    if (!HasSubEditions())
        return;
    m_subEdition = index >= 0 && index < static_cast<int>(SelectedSubEditions().size()) ? index : -1;
}

bool CDlgCustomVersionRules::HasSubEditions() const { return !SelectedSubEditions().empty(); }

int CDlgCustomVersionRules::GetEditionMask() const
{
    return m_edition < 0 ? 0 : custom_version::MaskOf(custom_version::Editions()[static_cast<size_t>(m_edition)].bit);
}

int CDlgCustomVersionRules::GetSubEditionMask() const
{
    const auto subs = SelectedSubEditions();
    // With nothing selected the mask is 0, the same as for an entry with data -1.
    if (m_subEdition < 0 || m_subEdition >= static_cast<int>(subs.size()))
        return 0;
    return custom_version::MaskOf(subs[static_cast<size_t>(m_subEdition)].data);
}

std::wstring CDlgCustomVersionRules::GetEditionMaskText() const { return std::to_wstring(GetEditionMask()); }

std::wstring CDlgCustomVersionRules::GetSubEditionMaskText() const
{
    // A cleared selection in an existing list still shows "0"; the text is empty only when the
    // edition has no list.
    return HasSubEditions() ? std::to_wstring(GetSubEditionMask()) : std::wstring();
}

bool CDlgCustomVersionRules::Apply(CVersionsMgr& running) const
{
    if (m_edition < 0)
        return false;
    running.SetVersionValue(GetEditionMask());
    running.SetSubVersionValue(GetSubEditionMask());
    return true;
}

bool CDlgCustomVersionRules::Save(CVersionsMgr& running, const std::wstring& targetFile) const
{
    if (!Apply(running))
        return false;
    // A second manager bound to targetFile does the writing, so saving is not called on the
    // running one. The running masks have already changed by now and stay changed if the write
    // fails.
    CVersionsMgr target(targetFile);
    target.SetVersionValue(running.GetVersionValue());
    target.SetSubVersionValue(running.GetSubVersionValue());
    target.SaveVersionToFile();

    // The ini layer does not report a failed write: read the file back.
    if (running.GetVersionValue() == 0 && running.GetSubVersionValue() == 0) {
        std::error_code ec;
        // With both masks 0 success means that the file is gone. An error while looking it up
        // counts as failure, because absence is then not proven.
        return !std::filesystem::exists(std::filesystem::path(platform::WideToUtf8(targetFile)), ec) && !ec;
    }
    // A fresh manager takes its values from targetFile; comparing target would only compare the
    // values just set in it.
    const CVersionsMgr written(targetFile);
    return written.GetVersionValue() == running.GetVersionValue() &&
           written.GetSubVersionValue() == running.GetSubVersionValue();
}
