// The vehicle's core: its device list and the searches over it, the main
// device and its forwards, online and state texts, the representative
// status record and pushed records, the no-disk timer, lost and disk tests,
// address and geocoding, display texts and the vehicle copy.
//
// Lock order: the device-list lock (m_lock) before the value lock
// (m_valueLock); nothing is called under the value lock. Devices are
// deleted outside the device-list lock, since a device's destructor takes
// the live registry's lock.
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include "libdeskbase/model/library_reads.h"
#include "base/tick.h"
#include "controls/base/language.h"
#include "controls/base/system_time.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/texts/status_alarm.h"
#include "libdeskbase/model/texts/status_fragments.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

DESKBASE_IMPLEMENT_RUNTIME_CLASS(CVehicleBase, nullptr)

namespace {

constexpr int kTextAlarm = 19993;
constexpr int kTextOffline = 19994;
constexpr int kTextOnline = 20012;
constexpr int kTextNoCity = 20085;

// Status word 1 bits read by the no-disk timer: disk 1 state (8-9), second
// disk (28), no disk texts (31).
constexpr uint32_t kNoDiskMask = (1u << 8) | (1u << 9) | (1u << 28) | (1u << 31);

// Capacity of a long vehicle number's own buffer, at the least.
constexpr size_t kLongIDNOCapacity = 64;

// UpdateVehiRunning bounds both sides of its number comparison with this width.
constexpr size_t kVehicleStateIDNOField = sizeof(_GPSVehicleState::szDevIDNO);

using deskbase::LangText;
using deskbase::ReadSetting;

// An empty second part keeps its brackets: the name A with an empty text gives "A()".
std::wstring Pair(const std::wstring& a, const std::wstring& b) { return a + L"(" + b + L")"; }

// "%s(%s),%s(%s)": the online word with the online numbers, then the
// offline word with the offline numbers.
std::wstring MixedText(const std::wstring& onWord, const std::wstring& onList, const std::wstring& offWord,
                       const std::wstring& offList)
{
    return Pair(onWord, onList) + L"," + Pair(offWord, offList);
}

// strnlen because a number that fills the field has no terminator; a null field reads as empty.
std::string_view Bounded(const char* field, size_t width)
{
    return field ? std::string_view(field, strnlen(field, width)) : std::string_view();
}

// Folds the ASCII letters only and without the locale, so other bytes must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are settled first, so the loop may index both views with one counter.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

using deskbase::CopyDevice;
using deskbase::DevicePtr;

// Callers take the devices out of m_devices and leave the list lock before they come here; see the
// lock order above.
void DeleteAll(const std::vector<CDevBase*>& devices)
{
    for (CDevBase* d : devices)
        delete d;
}

// Null entries are skipped before the test runs, so a test may use its argument unchecked. Callers
// that pass m_devices hold the list lock meanwhile.
template <class Test>
CDevBase* FirstWhere(const std::vector<CDevBase*>& devices, Test test)
{
    for (CDevBase* d : devices)
        if (d && test(d))
            return d;
    return nullptr;
}

// The same rules as FirstWhere, but from the back: AddDevice appends, so the device added last is
// tried first.
template <class Test>
CDevBase* LastWhere(const std::vector<CDevBase*>& devices, Test test)
{
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
        if (*it && test(*it))
            return *it;
    return nullptr;
}

// The device whose record represents the vehicle, or null for the status
// holder's record. The records are read through tear-free copies.
CDevBase* RepresentativeDevice(CVehicleBase& v)
{
    // The choice below needs two devices; with one or none the status holder's record stands for
    // the vehicle.
    if (v.GetDevCount() <= 1)
        return nullptr;
    // The pair is the first device that passes IsMoudle0 and the last device other than it. In a
    // list of three whose first passes, the middle one is not considered.
    CDevBase* p = v.FindFirstMoudle0();
    CDevBase* q = v.GetOtherInTwoDev(p);
    if (!p || !q)
        return nullptr;
    _GPSVehicleState sp{}, sq{};
    p->CopyVehiRunning(sp);
    q->CopyVehiRunning(sq);
    const bool op = p->GetOnline() != 0;
    const bool oq = q->GetOnline() != 0;
    const bool vp = IsValidGPS(sp.Gps) != 0;
    const bool vq = IsValidGPS(sq.Gps) != 0;
    // Same online state on both sides: a valid fix decides first. If the fixes are equally valid
    // or invalid, p is taken only when comparing q's time with p's answers -1; any other answer
    // takes q.
    if (op == oq) {
        if (vp == vq)
            return CompareGPSTimeEx(sq.Gps.GpsTime, sp.Gps.GpsTime) == -1 ? p : q;
        return vp ? p : q;
    }
    // From here exactly one of the two is online. It wins with a valid fix; without one, an
    // offline device that has a valid fix is preferred to it.
    if (op && vp)
        return p;
    if (oq && vq)
        return q;
    if (vp)
        return p;
    if (vq)
        return q;
    // The online states differ and neither fix is valid, so the caller falls back to the status
    // holder.
    return nullptr;
}

} // namespace

// Allocated by Geo() at the first write, so a vehicle that was never geocoded carries just a null
// pointer. Readers test m_geo and take null as empty texts.
struct CVehicleBase::GeoTexts {
    std::wstring address;
    std::wstring city;
};

struct CVehicleBase::PushedData {
    std::wstring eleDeclaration, driverName, driverID, license, orgName;
    _tagGPSVehicleStateExDataAlarm exData{};
};

// Call with m_valueLock held: the test and the allocation are not guarded here, and two writers
// could otherwise each create the texts.
CVehicleBase::GeoTexts& CVehicleBase::Geo()
{
    if (!m_geo)
        m_geo = std::make_unique<GeoTexts>();
    return *m_geo;
}

// The same rule as Geo(): the caller holds m_valueLock. Reading goes through m_pushed directly, so
// that a mere read allocates nothing.
CVehicleBase::PushedData& CVehicleBase::Pushed()
{
    if (!m_pushed)
        m_pushed = std::make_unique<PushedData>();
    return *m_pushed;
}

CVehicleBase::CVehicleBase()
{
    // The token stands for this object in ParseCurGPS, whose answer may arrive after the vehicle
    // is gone.
    m_token = deskbase::RegisterLive(this, deskbase::ObjKind::Vehicle);
}

CVehicleBase::~CVehicleBase()
{
    // Must come first: a geocoding answer being delivered finishes before this returns, and later
    // ones no longer find the vehicle. Only then may its devices and texts go.
    deskbase::UnregisterLive(this);
    ClearDevice();
}

// Online state and texts.

int CVehicleBase::IsOnline()
{
    CAutoLock lock(&m_lock);
    return FirstWhere(m_devices, [](CDevBase* d) { return d->GetOnline() != 0; }) ? 1 : 0;
}

// Sets the main device alone, while IsOnline asks all of them. After SetOnline(0) the vehicle
// still reads as online if another device is.
void CVehicleBase::SetOnline(int online)
{
    CAutoLock lock(&m_lock);
    // GetMainDevice enters m_lock a second time, as many methods here do, so the lock has to let
    // its owner in again.
    if (CDevBase* d = GetMainDevice())
        d->SetOnline(online);
}

// Sorts the device numbers into an online and an offline list. With A online and B and C offline
// the result is the online word with (A), a comma, then the offline word with (B,C). A vehicle
// without devices reads as offline, since the online count is tested first.
std::wstring CVehicleBase::GetOnlineText()
{
    CAutoLock lock(&m_lock);
    std::wstring on, off;
    int onCount = 0, offCount = 0;
    for (CDevBase* d : m_devices) {
        if (!d)
            continue;
        const bool online = d->GetOnline() != 0;
        std::wstring& list = online ? on : off;
        int& n = online ? onCount : offCount;
        // The count, not the text, decides on the comma, so a device with an empty number still
        // keeps its place in the list.
        if (n++ > 0)
            list += L",";
        list += d->GetIDNO();
    }
    // One device, or devices that agree: the one word.
    if (onCount == 0)
        return LangText(kTextOffline);
    if (offCount == 0)
        return LangText(kTextOnline);
    return MixedText(LangText(kTextOnline), on, LangText(kTextOffline), off);
}

std::wstring CVehicleBase::GetStateText()
{
    if (!IsOnline())
        return LangText(kTextOffline);
    _GPSVehicleState rec{};
    // Copied before the locks below are taken: the copy enters and leaves this vehicle's lock,
    // which must not be held when the manager's is requested.
    CopyVehiRunning(rec);
    // The alarm test takes the vehicle manager's lock: it comes before this
    // vehicle's own.
    return deskbase::SharedWithVehicleManager([&] {
        CAutoLock lock(&m_lock);
        if (!deskbase::IsAlarmStatus(rec.Gps, GetMainDevice()))
            return GetOnlineText();
        // Null entries are left out, so that a size of 2 really means two devices.
        std::vector<CDevBase*> devices;
        for (CDevBase* d : m_devices)
            if (d)
                devices.push_back(d);
        // The two-part text needs exactly two devices of which exactly one is online; != on the
        // two flags is true just then.
        if (devices.size() == 2 && (devices[0]->GetOnline() != 0) != (devices[1]->GetOnline() != 0)) {
            CDevBase* on = devices[0]->GetOnline() ? devices[0] : devices[1];
            CDevBase* off = on == devices[0] ? devices[1] : devices[0];
            return MixedText(LangText(kTextAlarm), on->GetIDNO(), LangText(kTextOffline), off->GetIDNO());
        }
        // Other cases, such as three devices or two that are both online, get the alarm word
        // without numbers.
        return LangText(kTextAlarm);
    });
}

// Main device forwards.

std::wstring CVehicleBase::GetMainIDNO()
{
    // Held from the search until the number is copied. Removing a device from the list needs the
    // same lock, so it can't be deleted in between.
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    return d ? d->GetIDNO() : std::wstring();
}

// The vehicle's own number, not the main device's; the pointer leads into the buffer that
// SetVehiIDNO manages.
const char* CVehicleBase::GetVehicleIDNOForChar() { return GetVehiIDNO(); }

std::wstring CVehicleBase::GetMainSim()
{
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    return d ? d->GetSim() : std::wstring();
}

// Each forward keeps the list lock across the search and the call. Without a device the answer is
// 0, and a bool answer becomes 0 or 1 through the cast.
#define VEHI_MAIN_FORWARD(NAME, CALL)       \
    int CVehicleBase::NAME()                \
    {                                       \
        CAutoLock lock(&m_lock);            \
        CDevBase* d = GetMainDevice();      \
        return d ? static_cast<int>(d->CALL()) : 0; \
    }
VEHI_MAIN_FORWARD(GetMainProtocol, GetProtocol)
VEHI_MAIN_FORWARD(GetMainFactoryType, GetFactoryType)
VEHI_MAIN_FORWARD(IsMainFactory1, IsFactory1)
VEHI_MAIN_FORWARD(IsMainFactory2, IsFactory2)
VEHI_MAIN_FORWARD(IsMainFactory3, IsFactory3)
VEHI_MAIN_FORWARD(IsMainFactory4, IsFactory4)
VEHI_MAIN_FORWARD(IsMainFactory5, IsFactory5)
VEHI_MAIN_FORWARD(IsMainFactory6, IsFactory6)
VEHI_MAIN_FORWARD(IsMainFactory7, IsFactory7)
VEHI_MAIN_FORWARD(IsMainFactory8, IsFactory8)
VEHI_MAIN_FORWARD(IsMainFactory9, IsFactory9)
VEHI_MAIN_FORWARD(IsMainFactory10, IsFactory10)
VEHI_MAIN_FORWARD(IsMainFactory11, IsFactory11)
VEHI_MAIN_FORWARD(IsMainFactory12, IsFactory12)
VEHI_MAIN_FORWARD(IsMainFactory13, IsFactory13)
VEHI_MAIN_FORWARD(IsMainFactory14, IsFactory14)
VEHI_MAIN_FORWARD(IsMainProtocol6Group, IsProtocol6Group)
VEHI_MAIN_FORWARD(IsMainMoudle1, IsMoudle1)
VEHI_MAIN_FORWARD(IsMainMoudle2, IsMoudle2)
VEHI_MAIN_FORWARD(IsMainMoudle7, IsMoudle7)
VEHI_MAIN_FORWARD(GetMainDevID, GetDevID)
#undef VEHI_MAIN_FORWARD

bool CVehicleBase::IsExistMoudleChn(unsigned n)
{
    // n goes to the device as given, whereas FindDevByChn adds 1 to its index before it asks the
    // same question.
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    return d && d->IsExistMoudleChn(n);
}

bool CVehicleBase::IsExistMoudleIOIn(unsigned n)
{
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    return d && d->IsExistMoudleIOIn(n);
}

bool CVehicleBase::IsExistMoudleIOOut(unsigned n)
{
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    return d && d->IsExistMoudleIOOut(n);
}

char* CVehicleBase::GetMainDevIDNO()
{
    CAutoLock lock(&m_lock);
    CDevBase* d = GetMainDevice();
    // The text stays the device's property: it must be neither freed nor written to, and it lasts
    // no longer than the device. The cast only serves the signature.
    return d ? const_cast<char*>(d->GetIDNOForChar2()) : nullptr;
}

// Status records.

int CVehicleBase::UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer)
{
    if (!rec)
        return 0;
    _GPSVehicleState copy;
    // One snapshot feeds the status holder, the number match and the device, so all three work on
    // the same record.
    std::memcpy(&copy, rec, sizeof copy);
    // Done before the device is looked up: a record whose number matches no device still reaches
    // the vehicle's own status holder, although the method then answers 0.
    m_status.UpdateVehiRunning(&copy, onlyNewer);

    const std::string_view number = Bounded(copy.szDevIDNO, kVehicleStateIDNOField);
    CAutoLock lock(&m_lock);
    // The device's number is cut to the field width too, so a longer number is compared by the
    // part the record can carry. The first match in list order gets the record.
    CDevBase* target = FirstWhere(m_devices, [&](CDevBase* d) {
        return EqualsNoCase(d->IDNOView().substr(0, kVehicleStateIDNOField), number);
    });
    if (!target)
        return 0;
    // The no-disk run moves only when the device's update answers nonzero and the device is the
    // sole one or passes IsMoudle0. Records of other devices neither extend nor end the run.
    if (target->UpdateVehiRunning(&copy, onlyNewer) && (m_devices.size() == 1 || target->IsMoudle0())) {
        // All four bits must be clear for the record to count. A status word of 0x400 extends the
        // run, as bit 10 is not in the mask, while 0x100 sets bit 8 and ends it.
        if ((copy.Gps.uiStatus1 & kNoDiskMask) == 0) {
            if (m_uiNoDiskStart == 0) {
                const uint32_t now = platform::GetTickCount();
                m_uiNoDiskStart = now ? now : 1; // 0 means no run
            }
            ++m_uiNoDiskCount;
        } else {
            // A single record with one of the bits set ends the run, and the next matching record
            // starts again from its own tick with a count of 1.
            m_uiNoDiskStart = 0;
            m_uiNoDiskCount = 0;
        }
    }
    // Tells that a device with this number exists, not that it took the record.
    return 1;
}

int CVehicleBase::IsNoDiskConfirmed()
{
    uint32_t start, count;
    {
        // Start and count are read in one lock hold so that both belong to the same run. The
        // setting is read after the lock is released.
        CAutoLock lock(&m_lock);
        start = m_uiNoDiskStart;
        count = m_uiNoDiskCount;
    }
    // Without a run there is nothing to time, so the answer is 1, as it is below when the setting
    // is 0.
    if (start == 0)
        return 1;
    const auto seconds = static_cast<uint32_t>(ReadSetting(INI_ID_DISK_ALARM_TIME));
    if (seconds == 0)
        return 1;
    // Both the number of records and the elapsed time must suffice, so neither a quick burst nor
    // two records far apart are enough on their own. The count is weighed at 60 seconds a record:
    // a setting of 60 needs 2 records (120 >= 119), one of 300 needs 6 (360 >= 359).
    return count * 60u >= seconds + 59u && IsTimeElapsed(start, seconds * 1000u) ? 1 : 0;
}

// Answers the owner's record itself, not a copy. CopyVehiRunning makes the same choice of record
// and copies it while the list lock is held.
const _GPSVehicleState* CVehicleBase::GetVehiRunning()
{
    CAutoLock lock(&m_lock);
    CDevBase* d = RepresentativeDevice(*this);
    return d ? d->GetVehiRunning() : m_status.GetVehiRunning();
}

void CVehicleBase::CopyVehiRunning(_GPSVehicleState& out)
{
    CAutoLock lock(&m_lock);
    if (CDevBase* d = RepresentativeDevice(*this))
        d->CopyVehiRunning(out);
    else
        m_status.CopyVehiRunning(out);
}

_tagGPSTime CVehicleBase::GetVehiTime()
{
    _GPSVehicleState rec{};
    CopyVehiRunning(rec);
    return rec.Gps.GpsTime;
}

int CVehicleBase::IsGpsTimeValid()
{
    const _tagGPSTime t = GetVehiTime();
    // Year and day alone decide: a time with both 0 counts as missing even if its hours or minutes
    // are set.
    return t.Year() != 0 || t.Day() != 0 ? 1 : 0;
}

std::wstring CVehicleBase::GetGpsTimeText()
{
    const _tagGPSTime t = GetVehiTime();
    // The same test as IsGpsTimeValid, so a missing time shows as an empty text instead of a
    // formatted zero date.
    return t.Year() != 0 || t.Day() != 0 ? FormatGpsTime(t) : std::wstring();
}

int CVehicleBase::SetVehicleGPS(const _tagGPSVehicleGps* gps)
{
    if (!gps)
        return 0;
    _tagGPSVehicleGps copy;
    // Copied to the stack first, so the value lock is held for one assignment only.
    std::memcpy(&copy, gps, sizeof copy);
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_gps = copy;
    return 1;
}

const _tagGPSVehicleGps* CVehicleBase::GetVehicleGPS() { return &m_gps; }

// These ask the vehicle's own status holder, not the device that CopyVehiRunning may choose.
int CVehicleBase::IsStatusUpdated() { return m_status.IsStatusUpdated(); }
void CVehicleBase::SetUpdateVehiRunning(int value) { m_status.SetUpdateVehiRunning(value); }
int CVehicleBase::HasStatus() { return m_status.HasStatus(); }
// The status holder's record in every case, even when GetVehiRunning would answer a device's.
const _GPSVehicleState* CVehicleBase::GetVehiInitialStatus() { return m_status.GetVehiRunning(); }

// Flags.

void CVehicleBase::SetAlarm(int alarm)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_nAlarm = alarm;
}

int CVehicleBase::GetAlarm()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_nAlarm;
}

void CVehicleBase::SetVehiState(int state)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_nVehiState = state;
}

int CVehicleBase::GetVehiState()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_nVehiState;
}

void CVehicleBase::SetIOStatusAlarm(int alarm)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_nIOStatusAlarm = alarm;
}

int CVehicleBase::GetIOStatusAlarm()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_nIOStatusAlarm;
}

// Address, city and geocoding.

void CVehicleBase::SetGPSAddress(const std::wstring& address)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    Geo().address = address;
}

void CVehicleBase::SetGPSCity(const std::wstring& city)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    Geo().city = city;
}

std::wstring CVehicleBase::GetPositionText()
{
    std::wstring address;
    _tagGPSVehicleGps gps;
    {
        // Address and position are taken in one lock hold, so the fallback below fits the address
        // that was found missing.
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        if (m_geo)
            address = m_geo->address;
        gps = m_gps;
    }
    // Formatted after the lock is released, as nothing may be called under the value lock.
    return address.empty() ? FormatGPSToStrEx(gps) : address;
}

std::wstring CVehicleBase::GetCityText()
{
    _GPSVehicleState rec{};
    m_status.CopyVehiRunning(rec);
    if (IsValidLastGPS(rec.Gps))
        return LangText(kTextNoCity);
    std::wstring city;
    {
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        if (m_geo)
            city = m_geo->city;
    }
    // A city never set and one set to an empty text look alike here; both give text 20085.
    return city.empty() ? LangText(kTextNoCity) : city;
}

int CVehicleBase::GetParseAddressState()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_nParseState;
}

void CVehicleBase::SetParseAddressState(int state)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_nParseState = state;
}

void CVehicleBase::SetParseAddressSuc(int ok)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    // One success wipes out the earlier failures, so the count below is of failures in a row.
    if (ok) {
        m_nParseFailCount = 0;
        return;
    }
    // Stops at the maximum: an overflow could turn the count negative, which IsParseAddressOK
    // would take for success.
    if (m_nParseFailCount < INT_MAX)
        ++m_nParseFailCount;
    // The first two failures keep the old address on show. The third (3 > 2) clears it, and
    // GetPositionText goes back to the formatted position.
    if (m_nParseFailCount > 2 && m_geo)
        m_geo->address.clear();
}

void CVehicleBase::SetParseAddressGps(int lng, int lat)
{
    // Both coordinates change in one lock hold, so IsParseAddressGpsSame can't compare against a
    // mix of two positions.
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_nParseLng = lng;
    m_nParseLat = lat;
}

bool CVehicleBase::IsParseAddressGpsSame(int lng, int lat)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_nParseLng == lng && m_nParseLat == lat;
}

bool CVehicleBase::IsParseAddressOK()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    // A single failure already answers false, although the address itself survives until the
    // third.
    return m_nParseFailCount <= 0;
}

void CVehicleBase::ParseCurGPS()
{
    _GPSVehicleState rec{};
    m_status.CopyVehiRunning(rec);
    // The token travels as pointer-sized user data and ParseAddressCB turns it back into a number,
    // so it has to fit into a pointer.
    void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(m_token));
    // When the request is not accepted, the parse state is reset here, as ParseAddressCB does it
    // for an answered one. The position comes from the status holder, not from m_gps.
    if (!CStaticObject<CGPSAddreeParseManager>::GetInstance()->AddGPSAddressParse(
            &CVehicleBase::ParseAddressCB, token, GetID(), rec.Gps.nLongitude, rec.Gps.nLatitude))
        SetParseAddressState(0);
}

void CVehicleBase::ParseAddressCB(int result, const wchar_t* address, const wchar_t*, int32_t, void* userData)
{
    const auto token = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(userData));
    // A null or empty address counts as a failure even when the result says success.
    const bool ok = result != 0 && address && address[0] != L'\0';
    // Under the live registry's lock, possibly while the vehicle's destructor
    // waits for it: qualified calls, so none reads the virtual table.
    deskbase::WithLiveToken(token, [&](void* object) {
        auto* v = static_cast<CVehicleBase*>(object);
        // A failure leaves the old address in place; SetParseAddressSuc below decides when it has
        // to go. The state returns to 0 either way.
        if (ok)
            v->CVehicleBase::SetGPSAddress(address);
        v->CVehicleBase::SetParseAddressState(0);
        v->CVehicleBase::SetParseAddressSuc(ok ? 1 : 0);
    });
}

// Disk, lost and fee.

int CVehicleBase::IsDiskAlarm(std::wstring& text)
{
    if (!IsOnline())
        return 0;
    _GPSVehicleState rec{};
    signed char diskType = 0;
    {
        CAutoLock lock(&m_lock);
        // Takes the last device that passes IsMoudle0, whereas RepresentativeDevice starts from
        // the first, so the record may differ from the one CopyVehiRunning answers.
        CDevBase* d = FindLastMoudle0();
        if (!d)
            return 0;
        // Record and disk type are read in one lock hold from the same device. DiskFragment, which
        // is handed this vehicle, runs after the lock is released.
        d->CopyVehiRunning(rec);
        diskType = d->GetDiskType();
    }
    // The disk states as the status texts show them; a state that only
    // reaches the status text (or a shielded disk alarm) is no disk alarm.
    std::wstring status;
    const int alarm = deskbase::DiskFragment(rec.Gps.uiStatus1, diskType, this, status, text);
    // DiskFragment appends to text and the test looks at the whole of it, so callers must pass
    // text in empty.
    return alarm != 0 && !text.empty() ? 1 : 0;
}

int CVehicleBase::IsLost()
{
    CAutoLock lock(&m_lock);
    // The device's own nonzero value is answered, not a plain 1; the first such device in list
    // order wins.
    for (CDevBase* d : m_devices)
        if (d)
            if (const int lost = d->IsLost())
                return lost;
    return 0;
}

int CVehicleBase::GetLostInfo(_tagGPSTime& last, int& seconds)
{
    const int hours = ReadSetting(INI_ID_DEV_LOST_TIME);
    // A setting of 0 or less switches the test off. An online vehicle, or one without a status, is
    // not reported either.
    if (hours <= 0 || !HasStatus() || IsOnline())
        return 0;
    const _tagGPSTime t = GetVehiTime();
    const SYSTEMTIME gps = Vonvert2SystemTime(t);
    const SYSTEMTIME now = platform::GetLocalTime();
    // Fix time and local time are both turned into seconds and subtracted in 64 bits. A fix time
    // in the future gives a negative difference and therefore no loss.
    const int64_t d = static_cast<int64_t>(SystemTimeToTimeT(now)) - static_cast<int64_t>(SystemTimeToTimeT(gps));
    // Strictly more than the limit: with a setting of 2 hours, 7200 seconds answers 0 and 7201
    // answers 1. The 64-bit product keeps a large setting from overflowing.
    if (d <= static_cast<int64_t>(hours) * 3600)
        return 0;
    // The outputs are written only on the way to answering 1; before that the caller's values stay
    // as they were. A gap too long for an int is capped.
    seconds = d > INT_MAX ? INT_MAX : static_cast<int>(d);
    last = t;
    return 1;
}

int CVehicleBase::GetCostState() { return m_status.GetCostState(); }
void CVehicleBase::GetConstsStatus(int& state, int& days) { m_status.GetConstsStatus(state, days); }
int CVehicleBase::IsArrears() { return m_status.IsArrears(); }

// Pushed texts and extended data.

// The pushed texts read as empty until one is set.
#define VEHI_PUSHED_TEXT(GET, SET, FIELD)                               \
    std::wstring CVehicleBase::GET()                                    \
    {                                                                   \
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);         \
        return m_pushed ? m_pushed->FIELD : std::wstring();             \
    }                                                                   \
    void CVehicleBase::SET(const std::wstring& text)                    \
    {                                                                   \
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);         \
        Pushed().FIELD = text;                                          \
    }
VEHI_PUSHED_TEXT(GetEleDeclaration, SetEleDeclaration, eleDeclaration)
VEHI_PUSHED_TEXT(GetDriverName, SetDriverNameEx, driverName)
VEHI_PUSHED_TEXT(GetDriverID, SetDriverID, driverID)
VEHI_PUSHED_TEXT(GetLicense, SetLicense, license)
VEHI_PUSHED_TEXT(GetOrgName, SetOrgName, orgName)
#undef VEHI_PUSHED_TEXT

void CVehicleBase::GetGPSVehicleStateExData(_tagGPSVehicleStateExDataAlarm* out)
{
    if (!out)
        return;
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    // Without pushed data the caller's structure is zeroed, so it doesn't keep what it held
    // before.
    if (m_pushed)
        std::memcpy(out, &m_pushed->exData, sizeof m_pushed->exData);
    else
        std::memset(out, 0, sizeof *out);
}

void CVehicleBase::SetGPSVehicleStateExData(const _tagGPSVehicleStateExDataAlarm* data)
{
    // Null data stores a zeroed structure, which is how earlier data is cleared. The copy is made
    // before the lock to keep the locked part short.
    _tagGPSVehicleStateExDataAlarm copy{};
    if (data)
        std::memcpy(&copy, data, sizeof copy);
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    Pushed().exData = copy;
}

// Display texts.

std::wstring CVehicleBase::GetTreeLabel()
{
    // Below 1 the label is the name alone; otherwise the plate colour text follows it in brackets.
    if (ReadSetting(INI_ID_IS_SHOW_PLATE) < 1)
        return GetName();
    return Pair(GetName(), GetPlateColorText());
}

std::wstring CVehicleBase::GetDevIDNOList()
{
    std::wstring list;
    {
        CAutoLock lock(&m_lock);
        for (CDevBase* d : m_devices)
            if (d)
                list += d->GetDevStr(DEV_STR_IDNO);
    }
    // With version 3 the numbers stand alone; otherwise they follow the vehicle's name in
    // brackets.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(3))
        return list;
    return Pair(GetName(), list);
}

// A device passed in must stay alive during the call; GetDevStr ensures that by holding m_lock
// around it. Null selects the main device, and with no device at all the result is empty, not the
// bare name.
std::wstring CVehicleBase::GetNameWithDevIDNO(CDevBase* dev)
{
    std::wstring number;
    {
        CAutoLock lock(&m_lock);
        if (!dev)
            dev = GetMainDevice();
        if (!dev)
            return {};
        number = dev->GetIDNO();
    }
    return Pair(GetName(), number);
}

// The device list.

// A number that fits stays in the inline buffer; a longer one gets a buffer
// of its own, which later numbers then use while they fit, so a text handed
// out stays where it is unless a longer number replaces it.
void CVehicleBase::SetVehiIDNO(const char* idno)
{
    const std::string_view text = idno ? std::string_view(idno) : std::string_view();
    // Strictly smaller, to leave a byte for the terminator. Once a long buffer exists this branch
    // is no longer taken, and short numbers go to that buffer as well.
    if (!m_longIDNO && text.size() < sizeof m_szIDNO) {
        std::memcpy(m_szIDNO, text.data(), text.size());
        m_szIDNO[text.size()] = '\0';
        return;
    }
    // Equal sizes need a new buffer too, because of the terminator. A number of 70 characters gets
    // 71 bytes, while a shorter one that still overflows the inline buffer gets at least 64.
    if (text.size() >= m_nLongIDNOSize) {
        m_nLongIDNOSize = std::max(text.size() + 1, kLongIDNOCapacity);
        m_longIDNO = std::make_unique<char[]>(m_nLongIDNOSize);
    }
    std::memcpy(m_longIDNO.get(), text.data(), text.size());
    m_longIDNO[text.size()] = '\0';
}

const char* CVehicleBase::GetVehiIDNO() const { return m_longIDNO ? m_longIDNO.get() : m_szIDNO; }

void CVehicleBase::AddDevice(CDevBase* d)
{
    if (!d)
        return;
    // The list gets a copy and the caller keeps its own device. The copy is made before the lock
    // is taken, and a failed copy leaves the list unchanged.
    DevicePtr copy = CopyDevice(d);
    if (!copy)
        return;
    CAutoLock lock(&m_lock);
    // From here the vehicle owns the copy, and DelDevice, ClearDevice or SetUpDateDeviceList
    // deletes it.
    m_devices.push_back(copy.release());
}

void CVehicleBase::DelDevice(CDevBase* d)
{
    if (!d)
        return;
    // The argument only supplies the id: the entry removed is usually another object, since
    // AddDevice stores copies. The id is read up front because the argument may also be the entry
    // itself.
    const int id = d->GetDevID();
    // Declared outside the locked block, so the device is destroyed after the list lock is
    // released.
    DevicePtr gone;
    {
        CAutoLock lock(&m_lock);
        for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
            if (*it && (*it)->GetDevID() == id) {
                gone.reset(*it);
                m_devices.erase(it);
                // Only the first entry with this id goes. The loop must end here in any case, as
                // erase has made the iterator invalid.
                break;
            }
        }
    }
}

void CVehicleBase::ClearDevice()
{
    std::vector<CDevBase*> old;
    {
        CAutoLock lock(&m_lock);
        // The swap empties the list in one step, so other threads see either the full list or none
        // of it.
        old.swap(m_devices);
    }
    DeleteAll(old);
}

// The vehicle takes the given devices as its own; those it held that are
// not among them are deleted, each once.
void CVehicleBase::SetUpDateDeviceList(const std::vector<CDevBase*>& devices)
{
    std::vector<CDevBase*> fresh;
    fresh.reserve(devices.size());
    // Nulls and repeats are left out, since a device listed twice would later be deleted twice.
    // Unlike AddDevice this makes no copies: the pointers themselves pass to the vehicle.
    for (CDevBase* d : devices)
        if (d && std::find(fresh.begin(), fresh.end(), d) == fresh.end())
            fresh.push_back(d);
    std::vector<CDevBase*> old;
    {
        CAutoLock lock(&m_lock);
        // Old and new lists change places in one lock hold, so no reader meets an empty list in
        // between.
        old.swap(m_devices);
        m_devices = fresh;
    }
    // The old list is checked for repeats as well, and devices that are also in the new list
    // survive. With old A, B, B and new A, C, only B is deleted, and once.
    std::vector<CDevBase*> dropped;
    for (CDevBase* d : old)
        if (d && std::find(fresh.begin(), fresh.end(), d) == fresh.end() &&
            std::find(dropped.begin(), dropped.end(), d) == dropped.end())
            dropped.push_back(d);
    DeleteAll(dropped);
}

std::vector<CDevBase*> CVehicleBase::GetDevList()
{
    // The vector is a copy but its devices still belong to the vehicle. A caller that uses them
    // keeps m_lock held meanwhile, as GetDevStr does.
    CAutoLock lock(&m_lock);
    return m_devices;
}

std::vector<CDevBase*> CVehicleBase::GetDevTTS()
{
    CAutoLock lock(&m_lock);
    std::vector<CDevBase*> out;
    for (CDevBase* d : m_devices)
        if (d && d->IsMoudle3())
            out.push_back(d);
    return out;
}

void CVehicleBase::GetAllDevIDNO(_tagGPSDeviceIDNO** out, int& count)
{
    CAutoLock lock(&m_lock);
    // Set before the test for a null out, so a caller can ask for the count alone.
    count = static_cast<int>(m_devices.size());
    if (!out)
        return;
    // At least one entry, so that a vehicle without devices still gets an
    // array of its own to release.
    auto* array = static_cast<_tagGPSDeviceIDNO*>(
        std::calloc(std::max<size_t>(m_devices.size(), 1), sizeof(_tagGPSDeviceIDNO)));
    // Without memory the count goes back to 0 and *out is left as it was.
    if (!array) {
        count = 0;
        return;
    }
    for (size_t i = 0; i < m_devices.size(); ++i) {
        // A null entry keeps its zeroed slot, so array positions match the list and the count.
        if (!m_devices[i])
            continue;
        // Cut one short of the field; the last byte stays 0 from calloc and ends the text.
        const std::string_view number =
            m_devices[i]->IDNOView().substr(0, sizeof(_tagGPSDeviceIDNO::szIDNO) - 1);
        std::memcpy(array[i].szIDNO, number.data(), number.size());
    }
    *out = array;
}

CDevBase* CVehicleBase::GetDevice(const char* number)
{
    if (!number)
        return nullptr;
    CAutoLock lock(&m_lock);
    const std::string_view wanted(number);
    // An exact comparison of the full number, unlike UpdateVehiRunning, which ignores case and
    // cuts to the record's field.
    return FirstWhere(m_devices, [&](CDevBase* d) { return d->IDNOView() == wanted; });
}

int CVehicleBase::GetDevCount()
{
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_devices.size());
}

CDevBase* CVehicleBase::GetMainDevice()
{
    CAutoLock lock(&m_lock);
    // The first device flagged as main wins. If none is flagged, the first non-null device takes
    // the part, so null means that there is no device.
    if (CDevBase* main = FirstWhere(m_devices, [](CDevBase* d) { return d->IsMainDevice(); }))
        return main;
    return FirstWhere(m_devices, [](CDevBase*) { return true; });
}

CDevBase* CVehicleBase::GetOtherInTwoDev(CDevBase* d)
{
    CAutoLock lock(&m_lock);
    // With two devices this is the other one. With more it is the last that is not d, and a null d
    // gives the last device.
    return LastWhere(m_devices, [d](CDevBase* x) { return x != d; });
}

CDevBase* CVehicleBase::FindDevByChn(int n)
{
    CAutoLock lock(&m_lock);
    // Added as unsigned, so that an index of -1 wraps cleanly to channel 0 and index 0 asks for
    // channel 1.
    const auto chn = static_cast<unsigned>(n) + 1u;
    return FirstWhere(m_devices, [chn](CDevBase* d) { return d->IsExistMoudleChn(chn); });
}

CDevBase* CVehicleBase::FindDevByIOOut(int n)
{
    CAutoLock lock(&m_lock);
    return FirstWhere(m_devices, [n](CDevBase* d) { return d->IsExistMoudleIOOut(static_cast<unsigned>(n)); });
}

CDevBase* CVehicleBase::FindDevByIOIn(int n)
{
    CAutoLock lock(&m_lock);
    return FirstWhere(m_devices, [n](CDevBase* d) { return d->IsExistMoudleIOIn(static_cast<unsigned>(n)); });
}

CDevBase* CVehicleBase::FindDevByID(int id)
{
    CAutoLock lock(&m_lock);
    return FirstWhere(m_devices, [id](CDevBase* d) { return d->GetDevID() == id; });
}

CDevBase* CVehicleBase::FindLastNoMoudle0OrFirst()
{
    CAutoLock lock(&m_lock);
    CDevBase* candidate = nullptr;
    for (CDevBase* d : m_devices) {
        if (!d)
            continue;
        // The first device is taken whatever it is, then each later one that fails IsMoudle0
        // replaces it. Where the tests read yes, no, yes, the second device is the result; with
        // yes, yes it is the first.
        if (!candidate || !d->IsMoudle0())
            candidate = d;
    }
    return candidate;
}

namespace {
// Null-safe: a null entry is never protocol 6.
bool IsProtocol6Entry(CDevBase* d) { return d && d->CheckProtocol6(); }
} // namespace

CDevBase* CVehicleBase::FindFirstProtocol6()
{
    CAutoLock lock(&m_lock);
    for (CDevBase* d : m_devices)
        if (IsProtocol6Entry(d))
            return d;
    return nullptr;
}

CDevBase* CVehicleBase::FindFirstNotProtocol6()
{
    CAutoLock lock(&m_lock);
    for (CDevBase* d : m_devices)
        if (!IsProtocol6Entry(d))
            return d;
    return nullptr;
}

int CVehicleBase::IsAnyProtocol6()
{
    CAutoLock lock(&m_lock);
    for (CDevBase* d : m_devices)
        if (IsProtocol6Entry(d))
            return 1;
    return 0;
}

CDevBase* CVehicleBase::FindLastMoudle0()
{
    CAutoLock lock(&m_lock);
    return LastWhere(m_devices, [](CDevBase* d) { return d->IsMoudle0(); });
}

CDevBase* CVehicleBase::FindLastNoMoudle0()
{
    CAutoLock lock(&m_lock);
    return LastWhere(m_devices, [](CDevBase* d) { return !d->IsMoudle0(); });
}

CDevBase* CVehicleBase::GetDevByOrder(int n)
{
    CAutoLock lock(&m_lock);
    if (n < 1)
        return nullptr;
    int i = 0;
    // The counter moves only for non-null entries: in the list A, null, B the number 2 gives B.
    for (CDevBase* d : m_devices)
        if (d && ++i == n)
            return d;
    return nullptr;
}

int CVehicleBase::IsAllSameMoudle0()
{
    CAutoLock lock(&m_lock);
    CDevBase* first = FirstWhere(m_devices, [](CDevBase*) { return true; });
    if (!first)
        return 1;
    const bool m0 = first->IsMoudle0();
    // Comparing with the first device is enough, as the test has just two outcomes.
    return FirstWhere(m_devices, [m0](CDevBase* d) { return d->IsMoudle0() != m0; }) ? 0 : 1;
}

// Comparing with 0 lets the same macro take tests that answer bool and tests that answer int; the
// result becomes true or 1 when one device passes.
#define VEHI_ANY_DEVICE(RET, NAME, TEST)                                        \
    RET CVehicleBase::NAME()                                                    \
    {                                                                           \
        CAutoLock lock(&m_lock);                                                \
        return static_cast<RET>(FirstWhere(m_devices, [](CDevBase* d) { return d->TEST() != 0; }) != nullptr); \
    }
VEHI_ANY_DEVICE(bool, IsAnyMoudle0, IsMoudle0)
VEHI_ANY_DEVICE(bool, IsAnyMoudle3, IsMoudle3)
VEHI_ANY_DEVICE(bool, IsAnyMoudle4, IsMoudle4)
VEHI_ANY_DEVICE(bool, IsAnyMoudle6, IsMoudle6)
VEHI_ANY_DEVICE(bool, IsAnyMoudle8, IsMoudle8)
VEHI_ANY_DEVICE(bool, IsAnyMoudle9, IsMoudle9)
VEHI_ANY_DEVICE(bool, IsAnyMoudle10, IsMoudle10)
VEHI_ANY_DEVICE(int, IsAnyTypeVORU, IsTypeVORU)
VEHI_ANY_DEVICE(int, IsAnyTypeDVS, IsTypeDVS)
VEHI_ANY_DEVICE(int, IsAnyMobileStyle, IsMobileStyle)
VEHI_ANY_DEVICE(int, IsAnyVehicleStyle, IsVehicleStyle)
VEHI_ANY_DEVICE(int, IsAnyTypeWifi, IsTypeWifi)
#undef VEHI_ANY_DEVICE

#define VEHI_FIRST_DEVICE(NAME, TEST)                                           \
    CDevBase* CVehicleBase::NAME()                                              \
    {                                                                           \
        CAutoLock lock(&m_lock);                                                \
        return FirstWhere(m_devices, [](CDevBase* d) { return d->TEST(); });   \
    }
VEHI_FIRST_DEVICE(FindFirstMoudle0, IsMoudle0)
VEHI_FIRST_DEVICE(FindFirstMoudle5, IsMoudle5)
VEHI_FIRST_DEVICE(FindFirstMoudle6, IsMoudle6)
VEHI_FIRST_DEVICE(FindFirstMoudle8, IsMoudle8)
VEHI_FIRST_DEVICE(FindFirstMoudle3, IsMoudle3)
VEHI_FIRST_DEVICE(FindFirstMoudle1, IsMoudle1)
VEHI_FIRST_DEVICE(FindFirstMoudle2, IsMoudle2)
VEHI_FIRST_DEVICE(FindFirstMoudle4, IsMoudle4)
VEHI_FIRST_DEVICE(FindFirstMoudle7, IsMoudle7)
VEHI_FIRST_DEVICE(FindFirstMoudle9, IsMoudle9)
VEHI_FIRST_DEVICE(FindFirstMoudle10, IsMoudle10)
#undef VEHI_FIRST_DEVICE

bool CVehicleBase::HasChannel() { return GetChnCount() > 0; }

int CVehicleBase::IsEnableOpenVedio(int& reason)
{
    CAutoLock lock(&m_lock);
    // When a device passes IsMoudle0, both the answer and the reason are its own; otherwise the
    // reason is 1 and the answer 0.
    if (CDevBase* d = FindFirstMoudle0())
        return d->IsEnableOpenVedio(reason);
    reason = 1;
    return 0;
}

// The vehicle copy: number, record, online state, status record, position
// record and the no-disk run; nothing else.
void CVehicleBase::CopyFrom(CVehicleBase& other)
{
    if (&other == this)
        return;
    SetVehiIDNO(other.GetVehiIDNO());
    const _tagGPSDevInfo rec = other.CopyDeviceInfo();
    SetDevInfo(&rec);
    // Devices are not copied, and SetOnline works on this vehicle's main device, so the online
    // state is lost if this vehicle has no devices yet.
    SetOnline(other.IsOnline());
    _GPSVehicleState running{};
    other.CopyVehiRunning(running);
    UpdateVehiRunning(&running, 1);
    _tagGPSVehicleGps gps;
    {
        // The other vehicle's lock is released before SetVehicleGPS takes this one's, so two
        // vehicles copying each other at once can't block one another. The no-disk values below
        // follow the same pattern.
        std::lock_guard<deskbase::TinyLock> guard(other.m_valueLock);
        gps = other.m_gps;
    }
    SetVehicleGPS(&gps);
    uint32_t start, count;
    {
        CAutoLock lock(&other.m_lock);
        start = other.m_uiNoDiskStart;
        count = other.m_uiNoDiskCount;
    }
    CAutoLock lock(&m_lock);
    // Written last, because UpdateVehiRunning above may itself have started, extended or ended
    // this vehicle's run.
    m_uiNoDiskStart = start;
    m_uiNoDiskCount = count;
}
