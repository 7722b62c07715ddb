/*
 * Answers questions about one device from two stores: the relation record, which also yields the
 * channel and input sets, and the status holder. A new record must come in through
 * SetDevRelationInfo or ShareRelationOf, since both end in RecordTaken, which rebuilds what is
 * derived from it. Names of the vehicle, its channels and its inputs are looked up through the
 * vehicle link. An address request starts in ParseCurGPS and its answer returns through
 * ParseAddressCB, which finds the device by its live token and stores the result under m_textLock.
 */
#include "libdeskbase/model/device/dev_base.h"

#include "libdeskbase/model/library_reads.h"
#include "controls/base/language.h"
#include "controls/base/system_time.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/device/dev_vehicle_link.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/vehicle/record_text.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>

DESKBASE_IMPLEMENT_RUNTIME_CLASS(CDevBase, nullptr)

namespace {


// Reads a number the way atoi does: leading blanks, a sign, digits; 0 when
// there are none. Values beyond int are clamped.
int ParseAtoi(std::string_view s)
{
    size_t i = 0;
    // The range from tab to carriage return covers the remaining blanks that atoi skips.
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN after the sign
        // is applied. Capping inside the loop also keeps a long run of digits from overflowing the
        // long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only a positive value can still be too large here: "3000000000" was capped to 2147483648 and
    // becomes 2147483647.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// Every piece of the comma list, empty ones included, as a number.
void BuildSet(deskbase::NumberSet& set, const char* field, size_t width)
{
    set.Clear();
    const std::string_view text = deskbase::BoundedField(field, width);
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // The pieces of "1,,3" are read as 1, 0 and 3. A trailing comma adds a last 0, and an
        // empty list still runs the loop once and inserts 0.
        const int n = ParseAtoi(text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                   : comma - start));
        set.Insert(n);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
}

template <size_t N>
void TerminatedCopy(char (&out)[N], const char* field, size_t width)
{
    static_assert(N > 0);
    // At most N - 1 characters are taken, which leaves room for the terminator even when the field
    // is filled to its last byte.
    const std::string_view text = deskbase::BoundedField(field, std::min(width, N - 1));
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
}

// The search stops at the field's width, so a full field is not read on into its neighbour.
bool HasTerminator(const char* field, size_t width) { return std::memchr(field, 0, width) != nullptr; }

// The field itself when it carries its terminator, else the copy (empty
// when there is none: a terminator removed by a write through the record).
const char* FieldOrCopy(const char* field, size_t width, const char* copy)
{
    if (HasTerminator(field, width))
        return field;
    return copy ? copy : "";
}


using deskbase::LangText;
using deskbase::ReadSetting;


bool OneOf(int v, std::initializer_list<int> set)
{
    for (int x : set)
        if (v == x)
            return true;
    return false;
}

} // namespace

struct CDevBase::GeoTexts {
    std::wstring address;
    std::wstring city;
};

// Terminated copies of the number fields, handed out when a field is filled
// to its full width (it then has no terminator of its own).
struct CDevBase::TerminatedNumbers {
    // One byte more than the field, so that a full-width number fits together with its terminator.
    char devIDNO[sizeof(_tagGPSVehiDevRelation::szDevIDNO) + 1] = {};
    char sim[sizeof(_tagGPSVehiDevRelation::szSIM) + 1] = {};
    char vehiIDNO[sizeof(_tagGPSVehiDevRelation::szVehiIDNO) + 1] = {};
};

// The token is taken once and kept for the object's life; geocoding requests carry it instead of
// the object's address.
CDevBase::CDevBase() { m_token = deskbase::RegisterLive(this, deskbase::ObjKind::Device); }

// Unregistering in the destructor's body comes before the members are destroyed, so an answer
// being applied under the registry's lock still finds m_geo and m_textLock intact.
CDevBase::~CDevBase() { deskbase::UnregisterLive(this); }

std::wstring CDevBase::FieldText(const char* field, size_t width) const
{
    return deskbase::RecordFieldText(field, width);
}

std::string CDevBase::VehicleKey() const
{
    // A V7 server keys vehicles by vehicle number, other servers by device number. Lookups through
    // the vehicle link must use this key and not pick a field themselves.
    if (ServerIsV7())
        return std::string(deskbase::BoundedField(Rel().szVehiIDNO, sizeof(Rel().szVehiIDNO)));
    return std::string(deskbase::BoundedField(Rel().szDevIDNO, sizeof(Rel().szDevIDNO)));
}

// Relation record and sets.

void CDevBase::SetDevRelationInfo(const _tagGPSVehiDevRelation* rec)
{
    // A null record leaves the previous record and its sets in force.
    if (!rec)
        return;
    m_relation.Assign(*rec);
    RecordTaken();
}

void CDevBase::ShareRelationOf(CDevBase& src)
{
    // The sets and number copies belong to each device and are not part of the shared block, so
    // they have to be built here as well.
    m_relation.ShareFrom(src.m_relation);
    RecordTaken();
}

// Nothing is rebuilt, because the block taken over equals the old one and the sets still match it.
bool CDevBase::ShareRelationIfSame(CDevBase& other) { return m_relation.ShareIfSame(other.m_relation); }

// The sets and number copies follow the record just taken.
void CDevBase::RecordTaken()
{
    BuildSet(m_chn, Rel().szChnList, sizeof(Rel().szChnList));
    BuildSet(m_ioIn, Rel().szIOInList, sizeof(Rel().szIOInList));
    BuildSet(m_ioOut, Rel().szIOOutList, sizeof(Rel().szIOOutList));
    // Copies are needed only for full-width numbers; once made they stay,
    // so a pointer handed out before keeps pointing at live memory.
    if (!m_numbers && (!HasTerminator(Rel().szDevIDNO, sizeof(Rel().szDevIDNO)) ||
                       !HasTerminator(Rel().szSIM, sizeof(Rel().szSIM)) ||
                       !HasTerminator(Rel().szVehiIDNO, sizeof(Rel().szVehiIDNO))))
        m_numbers = std::make_unique<TerminatedNumbers>();
    // Tested apart from the creation above: copies made for an earlier record must be refilled
    // even when the new numbers all have terminators.
    if (m_numbers) {
        TerminatedCopy(m_numbers->devIDNO, Rel().szDevIDNO, sizeof(Rel().szDevIDNO));
        TerminatedCopy(m_numbers->sim, Rel().szSIM, sizeof(Rel().szSIM));
        TerminatedCopy(m_numbers->vehiIDNO, Rel().szVehiIDNO, sizeof(Rel().szVehiIDNO));
    }
}

_tagGPSVehiDevRelation* CDevBase::GetDevRelationInfo() { return &m_relation.Own(); }
void CDevBase::CopyRelation(_tagGPSVehiDevRelation& out) const { m_relation.CopyTo(out); }
void CDevBase::SetDevVehicleHandle(long vehicle) { m_lVehicle = vehicle; }
void CDevBase::UpdateDevInfo(const _tagGPSDEVDevInfo*) {}

// The counts and membership tests read the sets, not the record's list text. A list changed
// through the pointer from GetDevRelationInfo has no effect here until a record is taken again.
int CDevBase::GetChnCount() { return m_chn.Count(); }
int CDevBase::GetIOInCount() { return m_ioIn.Count(); }
int CDevBase::GetIOCount() { return GetIOInCount(); }
bool CDevBase::IsExistMoudleChn(unsigned n) { return m_chn.Contains(static_cast<int>(n)); }
bool CDevBase::IsExistMoudleIOIn(unsigned n) { return m_ioIn.Contains(static_cast<int>(n)); }
bool CDevBase::IsExistMoudleIOOut(unsigned n) { return m_ioOut.Contains(static_cast<int>(n)); }
// Gives the channel back unchanged when the device has it and -1 otherwise; no renumbering takes
// place.
int CDevBase::GetRealChn(int chn) { return m_chn.Contains(chn) ? chn : -1; }

// Identity and texts.

std::wstring CDevBase::GetIDNO()
{
    return platform::AnsiToWide(deskbase::BoundedField(Rel().szDevIDNO, sizeof(Rel().szDevIDNO)));
}
// The addresses handed out point into this copy's own record, which stays.
const char* CDevBase::GetIDNOForChar()
{
    const _tagGPSVehiDevRelation& rec = m_relation.Own();
    return FieldOrCopy(rec.szDevIDNO, sizeof(rec.szDevIDNO), m_numbers ? m_numbers->devIDNO : nullptr);
}
const char* CDevBase::GetIDNOForChar2() { return GetIDNOForChar(); }
const char* CDevBase::GetSimForChar()
{
    const _tagGPSVehiDevRelation& rec = m_relation.Own();
    return FieldOrCopy(rec.szSIM, sizeof(rec.szSIM), m_numbers ? m_numbers->sim : nullptr);
}
const char* CDevBase::GetVehicleForChar()
{
    const _tagGPSVehiDevRelation& rec = m_relation.Own();
    return FieldOrCopy(rec.szVehiIDNO, sizeof(rec.szVehiIDNO), m_numbers ? m_numbers->vehiIDNO : nullptr);
}
std::string_view CDevBase::IDNOView() const { return deskbase::BoundedField(Rel().szDevIDNO, sizeof(Rel().szDevIDNO)); }
int CDevBase::GetDevID() { return Rel().nDevID; }
std::wstring CDevBase::GetSim() { return FieldText(Rel().szSIM, sizeof(Rel().szSIM)); }
int CDevBase::GetDevType() { return Rel().nDevType; }
int CDevBase::GetDevTypeEx() { return Rel().nDevSubType; }
std::wstring CDevBase::GetRecText() { return FieldText(Rel().szRecText, sizeof(Rel().szRecText)); }

// The base class has no texts of this kind to offer; derived classes override these getters with
// what their record tail holds.
std::wstring CDevBase::GetIOName(int) { return {}; }
std::wstring CDevBase::GetExtraName(int) { return {}; }
std::wstring CDevBase::GetTextA() { return {}; }
std::wstring CDevBase::GetTextB() { return {}; }
std::wstring CDevBase::GetTextC() { return {}; }
std::wstring CDevBase::GetTextD() { return {}; }
std::wstring CDevBase::GetTextE() { return {}; }
std::wstring CDevBase::GetTextF() { return {}; }
std::wstring CDevBase::GetTextG() { return {}; }

// Names through the owning vehicle, found by number.

std::wstring CDevBase::GetVehicleName()
{
    std::wstring name;
    IDevVehicleLink* link = deskbase::GetDevVehicleLink();
    // A missing link and an unknown vehicle look the same to the caller: both give an empty name.
    if (!link || !link->GetVehicleName(VehicleKey().c_str(), name))
        return {};
    return name;
}

// A channel or input name of the owning vehicle. The vehicle numbers its
// channels and inputs main device first, so another device's index is
// shifted by the main device's count.
std::wstring CDevBase::NameThroughVehicle(int index, bool channel)
{
    IDevVehicleLink* link = deskbase::GetDevVehicleLink();
    if (!link)
        return {};
    const std::string key = VehicleKey();
    if (!Rel().ucMainDev) {
        int chn = 0, io = 0;
        // With a main device of 4 channels and 2 inputs, index 1 of a second device becomes
        // channel 5 or input 3. When the counts cannot be had, the index is used unshifted.
        if (link->GetMainDeviceCounts(key.c_str(), chn, io))
            index += channel ? chn : io;
    }
    std::wstring name;
    const bool found = channel ? link->GetChnName(key.c_str(), index, name) : link->GetIOInName(key.c_str(), index, name);
    // The name is passed on only when the lookup succeeded, whatever a failed one may have left in
    // it.
    return found ? name : std::wstring();
}

std::wstring CDevBase::GetChnName(int index) { return NameThroughVehicle(index, true); }

std::wstring CDevBase::GetIOInNameEx(int index) { return NameThroughVehicle(index, false); }

// Status.

int CDevBase::UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer)
{
    return m_status.UpdateVehiRunning(rec, onlyNewer);
}
const _GPSVehicleState* CDevBase::GetVehiRunning() { return m_status.GetVehiRunning(); }
const _GPSVehicleState* CDevBase::GetVehiInitialStatus() { return m_status.GetVehiRunning(); }
int CDevBase::IsStatusUpdated() { return m_status.IsStatusUpdated(); }
void CDevBase::SetUpdateVehiRunning(int value) { m_status.SetUpdateVehiRunning(value); }
int CDevBase::HasStatus() { return m_status.HasStatus(); }
void CDevBase::CopyVehiRunning(_GPSVehicleState& out) const { m_status.CopyVehiRunning(out); }

void CDevBase::SetVehiFixGPS(int byte1, int byte2, int value1, int value2)
{
    // Only the low byte of the first two arguments is kept, and it is taken as signed: 200 is
    // stored as -56.
    m_relation.SetFixGps(static_cast<int8_t>(byte1 & 0xFF), static_cast<int8_t>(byte2 & 0xFF), value1, value2);
}

int CDevBase::GetOnline() { return m_relation.Online(); }
void CDevBase::SetOnline(int online) { m_relation.SetOnline(online); }
int CDevBase::IsDiskAlarm(std::wstring&) { return 0; }

// Lost devices: seconds from the last GPS time to the local clock now.

namespace {
int64_t SecondsSince(const _tagGPSTime& time)
{
    SYSTEMTIME gps = Vonvert2SystemTime(time);
    SYSTEMTIME now = platform::GetLocalTime();
    // Negative when the GPS time lies ahead of the local clock, which the callers' comparisons
    // then treat as not lost for a positive limit.
    return static_cast<int64_t>(SystemTimeToTimeT(now)) - static_cast<int64_t>(SystemTimeToTimeT(gps));
}

// Holds a 64-bit value at the int limits, where a plain cast would wrap and could turn a long time
// into a negative one.
int ClampInt(int64_t v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)); }
} // namespace

int CDevBase::IsLost()
{
    const int hours = ReadSetting(INI_ID_DEV_LOST_TIME);
    // A limit of 0 or less switches the check off, and a device that is online or has no status is
    // not counted as lost.
    if (!HasStatus() || GetOnline() || hours <= 0)
        return 0;
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    // The limit itself does not count yet: with 2 hours, 7200 seconds give 0 and 7201 give 1. The
    // product is 64-bit because int would overflow from 596524 hours on.
    return SecondsSince(st.Gps.GpsTime) > static_cast<int64_t>(hours) * 3600 ? 1 : 0;
}

int CDevBase::GetLostInfo(_tagGPSTime& time, int& seconds)
{
    // The setting is in hours while GetLostInfoEx takes minutes as int, so the product is formed
    // in 64 bits and clamped before it is passed on.
    const int64_t minutes = static_cast<int64_t>(ReadSetting(INI_ID_DEV_LOST_TIME)) * 60;
    return GetLostInfoEx(time, seconds, ClampInt(minutes));
}

int CDevBase::GetLostInfoEx(_tagGPSTime& time, int& seconds, int minutes)
{
    // On this return time and seconds are left untouched, so the caller must not read them as
    // results without having set them first.
    if (!HasStatus() || GetOnline())
        return 0;
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    const int64_t elapsed = SecondsSince(st.Gps.GpsTime);
    // Both outputs are filled before the limit is tested, so they hold the last GPS time and its
    // age even when the result is 0.
    time = st.Gps.GpsTime;
    seconds = ClampInt(elapsed);
    // Minutes of 0 mean no limit: the outputs are filled but the device is not reported lost. The
    // unclamped elapsed time is compared.
    return minutes != 0 && elapsed > static_cast<int64_t>(minutes) * 60 ? 1 : 0;
}

// Fee state, alarm.

int CDevBase::GetCostState() { return m_status.GetCostState(); }
void CDevBase::GetConstsStatus(int& state, int& days) { m_status.GetConstsStatus(state, days); }
int CDevBase::IsArrears() { return m_status.IsArrears(); }
void CDevBase::SetAlarm(int alarm) { m_nAlarm = alarm; }
int CDevBase::GetAlarm() { return m_nAlarm; }

// Protocol and maker.

signed char CDevBase::GetProtocol() { return m_relation.Protocol(); }
int CDevBase::IsProtocol1() { return GetProtocol() == 1; }
int CDevBase::IsProtocol6() { return GetProtocol() == 6; }
// Reads the record directly, so an override of GetProtocol does not affect this answer as it does
// IsProtocol6.
int CDevBase::CheckProtocol6() { return m_relation.Protocol() == 6; }
void CDevBase::SetProtocol(int protocol) { m_relation.SetProtocol(static_cast<int8_t>(protocol)); }
signed char CDevBase::GetFactoryType() { return m_relation.FactoryType(); }
void CDevBase::SetFactoryType(char type) { m_relation.SetFactoryType(static_cast<int8_t>(type)); }

// A factory number has this meaning only under protocol 1. Type 6 under protocol 6 makes
// IsFactory6 return 0, while IsProtocol6Group returns 1. A new number needs a line here and a
// declaration in the class.
#define DEV_FACTORY_TEST(N) \
    int CDevBase::IsFactory##N() { return IsProtocol1() && GetFactoryType() == N; }
DEV_FACTORY_TEST(1)
DEV_FACTORY_TEST(2)
DEV_FACTORY_TEST(3)
DEV_FACTORY_TEST(4)
DEV_FACTORY_TEST(5)
DEV_FACTORY_TEST(6)
DEV_FACTORY_TEST(7)
DEV_FACTORY_TEST(8)
DEV_FACTORY_TEST(9)
DEV_FACTORY_TEST(10)
DEV_FACTORY_TEST(11)
DEV_FACTORY_TEST(12)
DEV_FACTORY_TEST(13)
DEV_FACTORY_TEST(14)
DEV_FACTORY_TEST(16)
DEV_FACTORY_TEST(17)
DEV_FACTORY_TEST(18)
DEV_FACTORY_TEST(20)
DEV_FACTORY_TEST(21)
DEV_FACTORY_TEST(22)
DEV_FACTORY_TEST(24)
#undef DEV_FACTORY_TEST

int CDevBase::IsProtocol6Group() { return IsProtocol6() && OneOf(GetFactoryType(), {6, 21, 23, 26, 27}); }

int CDevBase::IsEnableUpgrade()
{
    if (IsProtocol1())
        return 1;
    // Protocol 6 needs the capability and a listed type as well. The list differs from that of
    // IsProtocol6Group: 20 and 24 appear only here, 27 only there.
    return IsProtocol6() && IsMoudle0() && OneOf(GetFactoryType(), {6, 20, 21, 23, 24, 26}) ? 1 : 0;
}

// Disk, attribute, network and flow.

void CDevBase::SetIPPort(int ip, int port)
{
    // Network byte order: the first octet is the lowest byte.
    m_uiIP = static_cast<uint32_t>(ip);
    // A flag of its own keeps an address of 0 that was set apart from one that was never set.
    m_bHasIP = true;
    m_nPort = port;
}

std::wstring CDevBase::GetIP() const
{
    if (!m_bHasIP)
        return {};
    // Unsigned, so that shifting an address with its top bit set brings in no sign bits. For
    // 0x04030201 the parts come out in the order 1, 2, 3, 4.
    const uint32_t u = m_uiIP;
    return std::to_wstring(u & 0xFF) + L"." + std::to_wstring((u >> 8) & 0xFF) + L"." +
           std::to_wstring((u >> 16) & 0xFF) + L"." + std::to_wstring((u >> 24) & 0xFF);
}
int CDevBase::GetPort() const { return m_nPort; }
void CDevBase::SetDiskType(char type) { m_relation.SetDiskType(static_cast<int8_t>(type)); }
signed char CDevBase::GetDiskType() const { return m_relation.DiskType(); }
signed char CDevBase::GetAttr258() const { return Rel().cAttribute; }
void CDevBase::SetFlowStatus(int status) { m_nFlowStatus = status; }

// PTZ switches.

void CDevBase::SetPTZStatus(int command, int bit)
{
    // The remainder keeps the shift within 0 to 31, as a shift by 32 or more is undefined. Bit 33
    // acts as bit 1, and bit -1 as bit 31.
    const uint32_t mask = 1u << (static_cast<unsigned>(bit) % 32u);
    switch (command) {
    // Even commands switch a bit on and odd ones switch it off, 14 and 15 in the first word, 16
    // and 17 in the second. Command 14 with bit 3 sets the value 8 and command 15 with bit 3
    // clears it again.
    case 14: m_uiPTZ[0] |= mask; break;
    case 15: m_uiPTZ[0] &= ~mask; break;
    case 16: m_uiPTZ[1] |= mask; break;
    case 17: m_uiPTZ[1] &= ~mask; break;
    default: break;
    }
}

int CDevBase::GetPTZStatus(int set, int bit) const
{
    // The set is an array index, so anything but 0 and 1 is answered with 0 before the array is
    // touched.
    if (set != 0 && set != 1)
        return 0;
    return (m_uiPTZ[set] >> (static_cast<unsigned>(bit) % 32u)) & 1u;
}

// Address texts and reverse geocoding.

void CDevBase::SetGPSAddress(const std::wstring& address)
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    // Either setter may come first, so both create the texts on demand, under the lock that
    // readers take before testing m_geo.
    if (!m_geo)
        m_geo = std::make_unique<GeoTexts>();
    m_geo->address = address;
}

void CDevBase::SetGPSCity(const std::wstring& city)
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    if (!m_geo)
        m_geo = std::make_unique<GeoTexts>();
    m_geo->city = city;
}

std::wstring CDevBase::AddressText() const
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    // Returns a copy made while the lock is held; a reference could be changed or cleared by the
    // next answer while the caller reads it.
    return m_geo ? m_geo->address : std::wstring();
}

std::wstring CDevBase::GetPositionText()
{
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    if (IsValidLastGPS(st.Gps))
        return LangText(20085);
    const std::wstring address = AddressText();
    // Without an address the coordinates are shown. This also happens again after repeated
    // failures, once SetParseAddressSuc has cleared the address.
    if (address.empty())
        return FormatGPSToStr(st.Gps);
    return address;
}

std::wstring CDevBase::GetCityText()
{
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    if (IsValidLastGPS(st.Gps))
        return LangText(20085);
    std::wstring city;
    {
        // The inner block ends the lock right after the copy, so the language lookup below runs
        // without it.
        std::lock_guard<deskbase::TinyLock> lock(m_textLock);
        if (m_geo)
            city = m_geo->city;
    }
    return city.empty() ? LangText(20085) : city;
}

int CDevBase::GetParseAddressState()
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    return m_nParseState;
}

void CDevBase::SetParseAddressState(int state)
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    m_nParseState = state;
}

void CDevBase::SetParseAddressSuc(int ok)
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    if (ok) {
        m_nParseFailCount = 0;
        return;
    }
    // The count goes up even when there are no texts. The first and second failure in a row keep
    // the old address and the third clears it; a success in between starts the count afresh. The
    // city is not cleared.
    if (++m_nParseFailCount > 2 && m_geo)
        m_geo->address.clear();
}

bool CDevBase::IsParseAddressOK() const
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    // Stricter than the clearing of the address: a single failure already gives false although the
    // old address is still shown.
    return m_nParseFailCount < 1;
}

void CDevBase::SetParseAddressGps(int lng, int lat)
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    // Both coordinates are stored under one lock, so IsParseAddressGpsSame cannot compare against
    // half of a new pair.
    m_nParseLng = lng;
    m_nParseLat = lat;
}

bool CDevBase::IsParseAddressGpsSame(int lng, int lat) const
{
    std::lock_guard<deskbase::TinyLock> lock(m_textLock);
    // Before the first SetParseAddressGps the stored pair is 0, 0, so that position counts as the
    // same.
    return m_nParseLng == lng && m_nParseLat == lat;
}

void CDevBase::ParseCurGPS()
{
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(m_token));
    // The state is put back to 0 here when the request is not accepted; for an accepted one
    // ApplyParseAnswer does it when the answer arrives.
    if (!CStaticObject<CGPSAddreeParseManager>::GetInstance()->AddGPSAddressParse(
            &CDevBase::ParseAddressCB, token, GetDevID(), st.Gps.nLongitude, st.Gps.nLatitude))
        SetParseAddressState(0);
}

// Runs under the live registry's lock, possibly while the device's own
// destructor waits for that lock: the calls are qualified so that none reads
// the virtual table, which the destructors are changing.
void CDevBase::ApplyParseAnswer(int result, const wchar_t* address)
{
    // A result reported as good but with a null or empty text counts as a failure, so it cannot
    // overwrite an address already held.
    const bool ok = result != 0 && address && address[0] != L'\0';
    if (ok)
        CDevBase::SetGPSAddress(address);
    // Each of these setters takes m_textLock itself, so the lock must not be held around them. The
    // address is stored before the state returns to 0, so a reader that sees the request finished
    // finds the new text.
    CDevBase::SetParseAddressState(0);
    CDevBase::SetParseAddressSuc(ok ? 1 : 0);
}

void CDevBase::ParseAddressCB(int result, const wchar_t* address, const wchar_t*, int32_t, void* userData)
{
    const auto token = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(userData));
    deskbase::WithLiveToken(token, [&](void* object) {
        // The object is the pointer registered by the constructor, a CDevBase, and has to be cast
        // back to that same type. The city given with the answer is not used.
        static_cast<CDevBase*>(object)->ApplyParseAnswer(result, address);
    });
}

// Capabilities.

namespace {
// The bit must lie in 0 to 31. The word 0x21 has bits 0 and 5 set, so bit 5 gives true and bit 1
// gives false.
bool CapBit(uint32_t word, int bit) { return (word >> bit) & 1u; }
} // namespace

bool CDevBase::IsMainDevice() { return Rel().ucMainDev != 0; }
// Capabilities 0, 5, 6 and 8 are read from the record only with a V7 server; with any other they
// count as present.
bool CDevBase::IsMoudle0() { return ServerIsV7() ? CapBit(Rel().uiCapability, 0) : true; }
bool CDevBase::IsMoudle5() { return ServerIsV7() ? CapBit(Rel().uiCapability, 5) : true; }
bool CDevBase::IsMoudle6() { return ServerIsV7() ? CapBit(Rel().uiCapability, 6) : true; }
bool CDevBase::IsMoudle8() { return ServerIsV7() ? CapBit(Rel().uiCapability, 8) : true; }
// From here to IsMoudle4 the bit decides with every server, so a cleared bit means absent even
// without V7.
bool CDevBase::IsMoudle3() { return CapBit(Rel().uiCapability, 3); }
bool CDevBase::IsMoudle1() { return CapBit(Rel().uiCapability, 1); }
bool CDevBase::IsMoudle2() { return CapBit(Rel().uiCapability, 2); }
bool CDevBase::IsMoudle4() { return CapBit(Rel().uiCapability, 4); }
// The bit's place depends on the server: a word of 0x01 gives true without V7, while V7 needs
// 0x80.
bool CDevBase::IsMoudle7() { return CapBit(Rel().uiCapability, ServerIsV7() ? 7 : 0); }
bool CDevBase::IsMoudle9() { return CapBit(Rel().uiCapability, 9); }
bool CDevBase::IsMoudle10() { return CapBit(Rel().uiCapability, 10); }

// Type and style.

int CDevBase::IsTypeVORU() { return GetDevType() == DEV_TYPE_VORU; }
int CDevBase::IsTypeDVS() { return GetDevType() == DEV_TYPE_DVS; }
int CDevBase::IsTypeWifi() { return GetDevType() == DEV_TYPE_WIFI; }

int CDevBase::IsMobileStyle()
{
    // Version 11 overrides type and protocol: every device is then mobile style, and
    // IsVehicleStyle answers 0 to match.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(11))
        return 1;
    return GetDevType() == DEV_TYPE_MOBILE && GetProtocol() == 2 ? 1 : 0;
}

int CDevBase::IsVehicleStyle()
{
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(11))
        return 0;
    // Type DEV_TYPE_MOBILE is split by protocol: 2 makes it mobile style, any other vehicle style.
    // DEV_TYPE_VORU is vehicle style under each protocol, and the DVS and WIFI types are neither.
    if (GetDevType() == DEV_TYPE_MOBILE && GetProtocol() != 2)
        return 1;
    return GetDevType() == DEV_TYPE_VORU ? 1 : 0;
}

// Video and network.

int CDevBase::IsNet3G()
{
    _GPSVehicleState st{};
    CopyVehiRunning(st);
    // Either of bits 9 and 11, together 0xA00, is enough.
    return (st.Gps.uiStatus2 & ((1u << 9) | (1u << 11))) ? 1 : 0;
}

int CDevBase::IsEnableOpenVedio(int& reason)
{
    // The capability is tested first, so reason 1 wins when both obstacles apply.
    if (!IsMoudle0()) {
        reason = 1;
        return 0;
    }
    // The network matters only while the setting is not 0; when it is 0 the status record is not
    // even copied.
    if (ReadSetting(INI_ID_3G_NETWORK_JUDGE) != 0 && IsNet3G()) {
        reason = 2;
        return 0;
    }
    // The reason is not written on success, so it means something only together with a result of
    // 0.
    return 1;
}

// Property view of the mobile-style tail.

std::wstring CDevBase::GetPropertyStateAText()
{
    // A state other than 1 and 2 gives an empty text.
    switch (Rel().Tail.Props.ucStateA) {
    case 1: return LangText(20062);
    case 2: return LangText(20063);
    default: return {};
    }
}

std::wstring CDevBase::GetPropertyText1()
{
    // The width goes along with the field because the text may fill it completely and then has no
    // terminator.
    return FieldText(Rel().Tail.Props.szPropText1, sizeof(Rel().Tail.Props.szPropText1));
}
std::wstring CDevBase::GetPropertyText2()
{
    return FieldText(Rel().Tail.Props.szPropText2, sizeof(Rel().Tail.Props.szPropText2));
}
std::wstring CDevBase::GetPropertyText3()
{
    return FieldText(Rel().Tail.Props.szPropText3, sizeof(Rel().Tail.Props.szPropText3));
}

std::wstring CDevBase::GetPropertyStateBText()
{
    // The text numbers run opposite to those of state A: here state 1 takes the higher one, 20061,
    // and state 2 takes 20060.
    switch (Rel().Tail.Props.ucStateB) {
    case 1: return LangText(20061);
    case 2: return LangText(20060);
    default: return {};
    }
}

std::wstring CDevBase::GetPropertyEmptyText() { return {}; }
