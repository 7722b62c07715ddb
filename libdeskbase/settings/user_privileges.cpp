// The operator's privilege set, the shield set and the bounded grant of the
// alarm-shield privilege.
#include "libdeskbase/settings/user_privileges.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"

#include <cstring>
#include <cwctype>
#include <string_view>
#include <vector>

namespace {

// Leading white space, optional sign, decimal digits up to the first other
// character; no digits gives 0. Saturates instead of overflowing.
int PrivilegeIdValue(std::wstring_view piece)
{
    size_t i = 0;
    while (i < piece.size() && std::iswspace(piece[i]))
        ++i;
    bool negative = false;
    // At most one sign is consumed. In "+-5" the minus is then no digit, so the result is 0.
    if (i < piece.size() && (piece[i] == L'+' || piece[i] == L'-'))
        negative = piece[i++] == L'-';
    long long value = 0;
    for (; i < piece.size() && piece[i] >= L'0' && piece[i] <= L'9'; ++i) {
        value = value * 10 + (piece[i] - L'0');
        // Capping after each digit keeps the next multiplication far from overflow, however long
        // the number is. The cap is 2147483648, one above the largest int, so that the smallest
        // int can still be reached with a minus sign; the positive case is cut to 2147483647
        // below.
        if (value > 0x80000000LL)
            value = 0x80000000LL;
    }
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFFLL)
        value = 0x7FFFFFFFLL;
    return static_cast<int>(value);
}

// The privilege text of a record: up to its terminator, never past the field.
std::string_view PrivilegeText(const _tagUserPrivilege& record)
{
    // A field filled to its last byte has no terminator, and the bound then gives 1024 characters.
    const size_t length = strnlen(record.szPrivilege, sizeof record.szPrivilege);
    return std::string_view(record.szPrivilege, length);
}

// Whether the comma-separated text lists the id exactly as written.
bool ListsPrivilegeId(std::string_view text, std::string_view id)
{
    size_t start = 0;
    // The comparison includes the end, so the empty piece after a trailing comma is visited once
    // and the loop then stops. Pieces are compared as text: "0662" does not count as "662".
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == id)
            return true;
        start = end + 1;
    }
    return false;
}

// The edition bits' fixed shield lists.
constexpr int kShieldEdition0[] = {652, 613, 631, 656, 625, 657, 662, 500, 503, 505, 507};
constexpr int kShieldEdition0Full[] = {651, 654, 655, 653, 623, 624}; // unless sub-edition bit 0
constexpr int kShieldEdition17[] = {626, 623, 624, 661, 662, 653, 656, 500, 502, 505, 506};
constexpr int kShieldEdition11[] = {664, 641, 505};
constexpr int kShieldEdition3[] = {654, 657, 641};

} // namespace

int AppendPrivilegeId(_tagUserPrivilege& record, int id)
{
    if (record.nUserType == 0)
        return 1;
    const std::string_view text = PrivilegeText(record);
    const std::string idText = std::to_string(id);
    if (ListsPrivilegeId(text, idText))
        return 1;
    std::string tail;
    // "613" gets ",662," and "613," gets "662,", so both end up as "613,662,".
    if (!text.empty() && text.back() != ',')
        tail = ",";
    // With 1019 characters ending in a comma, "662," and the terminator fill the 1024 bytes
    // exactly; with 1020 nothing is written and the result is 0.
    tail += idText + ",";
    // The text, the tail and the terminator must all fit in the field.
    if (text.size() + tail.size() + 1 > sizeof record.szPrivilege)
        return 0;
    // Writing starts on the old terminator, so the new text joins the old without a gap.
    char* at = record.szPrivilege + text.size();
    std::memcpy(at, tail.data(), tail.size());
    at[tail.size()] = '\0';
    return 1;
}

int GrantEditionPrivileges(_tagUserPrivilege& record, const CVersionsMgr* versions)
{
    if (!versions)
        versions = CStaticObject<CVersionsMgr>::GetInstance();
    // Under bit 0 the same id is in kShieldEdition0 and is switched off by InitLocalShield, so
    // there is nothing to grant.
    if (versions->IsVersions(0))
        return 1;
    return AppendPrivilegeId(record, kPrivilegeAlarmShield);
}

CUserPrivilegeManger::CUserPrivilegeManger(const CVersionsMgr* versions, CConfigPelquinINI* store)
    : m_pVersions(versions), m_pStore(store)
{
}

CUserPrivilegeManger::~CUserPrivilegeManger() = default;

const CVersionsMgr* CUserPrivilegeManger::Versions() const
{
    return m_pVersions ? m_pVersions : CStaticObject<CVersionsMgr>::GetInstance();
}

CConfigPelquinINI* CUserPrivilegeManger::Settings() const
{
    return m_pStore ? m_pStore : CStaticObject<CConfigPelquinINI>::GetInstance();
}

void CUserPrivilegeManger::ParseStringToList(const std::wstring& text, wchar_t separator, IdSet& into)
{
    // In "613,,abc,621" the two middle pieces read as 0 and are dropped. The last piece escapes
    // that test: "613,abc" adds the id 0, while "613," adds nothing because no text follows the
    // comma. Repeated ids merge in the map. No lock is taken here, so the caller must own or guard
    // the set.
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, start)) {
        const int id = PrivilegeIdValue(std::wstring_view(text).substr(start, at - start));
        if (id > 0)
            into.emplace(id, 0);
        start = at + 1;
    }
    // The piece after the last separator is taken whatever its value.
    if (start < text.size())
        into.emplace(PrivilegeIdValue(std::wstring_view(text).substr(start)), 0);
}

void CUserPrivilegeManger::CopyOut(const IdSet& ids, int** out, int& count)
{
    std::vector<int> values;
    values.reserve(ids.size());
    // The map is walked in key order, which makes the array ascending. Callers hold the lock while
    // their set is read.
    for (const auto& entry : ids)
        values.push_back(entry.first);
    deskbase::CopyOutArray(values, out, count);
}

void CUserPrivilegeManger::SetUserPrivilege(const _tagUserPrivilege& privilege)
{
    const int32_t type = privilege.nUserType;
    std::wstring text;
    // An administrator's text is neither converted nor parsed. For other users the conversion is
    // done before the lock is taken, which keeps the locked part short.
    if (type != 0)
        text = platform::AnsiToWide(PrivilegeText(privilege));
    CAutoLock lock(&m_lock);
    // The old ids, the user type and the new ids change under one lock, so IsPrivilege cannot
    // combine a new type with the previous operator's ids.
    m_mapPrivilege.clear();
    m_nUserType = type;
    if (type != 0)
        ParseStringToList(text, L',', m_mapPrivilege);
}

int CUserPrivilegeManger::IsPrivilege(int id)
{
    // The shield is asked first so that it overrides everything below, the administrator included.
    if (IsPrivilegeShield(id))
        return 0;
    const bool mapAlways = id == 613 && Versions()->IsVersions(13);
    CAutoLock lock(&m_lock);
    if (m_nUserType == 0 || mapAlways)
        return 1;
    return m_mapPrivilege.count(id) ? 1 : 0;
}

int CUserPrivilegeManger::IsAdmin()
{
    CAutoLock lock(&m_lock);
    // The type starts as -1, so nobody counts as administrator until SetUserPrivilege has stored a
    // 0.
    return m_nUserType == 0 ? 1 : 0;
}

int CUserPrivilegeManger::GetUserType()
{
    CAutoLock lock(&m_lock);
    return m_nUserType;
}

int CUserPrivilegeManger::IsPrivilegeShield(int id)
{
    CAutoLock lock(&m_lock);
    return m_mapShield.count(id) ? 1 : 0;
}

void CUserPrivilegeManger::InitLocalShield()
{
    const std::wstring local = Settings()->ReadIniStr(INI_ID_SHIELD_LOCAL_PRIVILEGE);
    const CVersionsMgr* versions = Versions();
    // The new set is built in a local map and swapped in under the lock at the end, so readers
    // find either the whole old set or the whole new one.
    IdSet shield;
    ParseStringToList(local, L',', shield);
    const auto add = [&shield](const auto& ids) {
        for (const int id : ids)
            shield.emplace(id, 0);
    };
    // The edition bits are tested independently and their lists add up. Ids in several lists, such
    // as 662 for bits 0 and 17, are stored once.
    if (versions->IsVersions(0)) {
        add(kShieldEdition0);
        if (!versions->IsSubVersions(0))
            add(kShieldEdition0Full);
    }
    if (versions->IsVersions(17))
        add(kShieldEdition17);
    if (versions->IsVersions(11))
        add(kShieldEdition11);
    if (versions->IsVersions(3))
        add(kShieldEdition3);
    CAutoLock lock(&m_lock);
    m_mapShield.swap(shield);
}

void CUserPrivilegeManger::SetPrivilege(const int* ids, int count)
{
    CAutoLock lock(&m_lock);
    // The old set is emptied even when ids is null or count is 0. The ids are stored as given,
    // without the test for positive values that the text parser applies.
    m_mapPrivilege.clear();
    for (int i = 0; ids && i < count; ++i)
        m_mapPrivilege.emplace(ids[i], 0);
}

void CUserPrivilegeManger::GetPrivilege(int** out, int& count)
{
    CAutoLock lock(&m_lock);
    CopyOut(m_mapPrivilege, out, count);
}

void CUserPrivilegeManger::SetShieldPrivilege(const int* ids, int count)
{
    // The rebuild has to come first because it replaces the whole set and would discard ids added
    // before it. For the same reason, ids from an earlier call do not survive this one.
    InitLocalShield();
    CAutoLock lock(&m_lock);
    for (int i = 0; ids && i < count; ++i)
        m_mapShield.emplace(ids[i], 0);
}

void CUserPrivilegeManger::GetShieldPrivilege(int** out, int& count)
{
    CAutoLock lock(&m_lock);
    CopyOut(m_mapShield, out, count);
}
