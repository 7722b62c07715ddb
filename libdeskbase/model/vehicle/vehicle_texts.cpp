// The vehicle's record: copies in and out, the device-information merge, the
// record getters and setters, and the texts built from record fields (names
// of the vehicle, its channels, inputs and temperature sensors, free texts,
// plate colour and generation-7 state).
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include "libdeskbase/model/library_reads.h"
#include "controls/base/language.h"
#include "libdeskbase/model/vehicle/record_text.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// Texts of the language table.
constexpr int kTextChannel = 10004;
constexpr int kTextTemperature = 39600;
constexpr int kTextPlateColor0 = 10089; // 10089..10093: plate colours 0 to 4
constexpr int kTextV7State0 = 20039;
constexpr int kTextV7State1 = 20040;
constexpr int kTextV7State2 = 10082;
constexpr int kTextV7State3 = 10096;
constexpr int kTextV7StateOther = 33114;

// Widths of the vehicle record's text fields.
constexpr size_t kNameField = 16;    // channel, input, sensor names and free texts
constexpr size_t kNameCount = 12;    // channel and input names
constexpr size_t kTempCount = 4;     // temperature sensor names
constexpr size_t kHeadUtf8 = 31;     // bytes of the head used before the extension
constexpr size_t kNameExWidth = sizeof(_tagGPSDevInfo::szNameEx);
constexpr size_t kTextEHead = 15;    // bytes of text E used before its continuation
constexpr size_t kTextEExWidth = sizeof(_tagGPSDevNameBlock::szTextEEx);

// Where a device-information change of type 3 puts its names in the vehicle
// record: a names block shifted 4 bytes towards the record's start.
constexpr size_t kDvsChnNames = 232;
constexpr size_t kDvsIONamesLow = 488;
constexpr size_t kDvsIONamesHigh = 616;
constexpr size_t kDvsTempNames = 680;
static_assert(kDvsChnNames + kNameCount * kNameField <= offsetof(_tagGPSDevInfo, Names) +
                                                           offsetof(_tagGPSDevNameBlock, szIONameHigh));
static_assert(kDvsTempNames + kTempCount * kNameField <= sizeof(_tagGPSDevInfo));

bool IsV6() { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6(); }
bool IsUtf8() { return CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8 != 0; }
using deskbase::LangText;

const char* At(const _tagGPSDevInfo& rec, size_t offset) { return reinterpret_cast<const char*>(&rec) + offset; }
char* At(_tagGPSDevInfo& rec, size_t offset) { return reinterpret_cast<char*>(&rec) + offset; }

// A buffer converted from UTF-8 up to its first NUL.
std::wstring Utf8UpToNul(const char* buffer, size_t size)
{
    return platform::Utf8ToWide(deskbase::BoundedField(buffer, size));
}

// Copies a text into a fixed-width field up to its terminator or the
// field's width, whichever comes first, and zeroes the rest of the field.
// `available` is how many source bytes lie inside the source record.
void CopyText(char* out, size_t width, const char* src, size_t available)
{
    const size_t n = deskbase::BoundedField(src, std::min(width, available)).size();
    std::memcpy(out, src, n);
    std::memset(out + n, 0, width - n);
}

template <size_t N, size_t M>
void CopyText(char (&out)[N], const char (&src)[M])
{
    CopyText(out, N, src, M);
}

// Copies `count` 16-byte names to raw offset `offset` of the record.
void CopyNames(_tagGPSDevInfo& rec, size_t offset, const char (*names)[kNameField], size_t count)
{
    for (size_t n = 0; n < count; ++n)
        CopyText(At(rec, offset + n * kNameField), kNameField, names[n], kNameField);
}

} // namespace

std::wstring CVehicleBase::FieldText(const char* field, size_t width)
{
    return deskbase::RecordFieldText(field, width);
}

// The record.

_tagGPSDevInfo* CVehicleBase::GetDeviceInfo() { return &m_info; }

_tagGPSDevInfo CVehicleBase::CopyDeviceInfo()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info;
}

void CVehicleBase::SetDevInfo(const _tagGPSDevInfo* rec)
{
    if (!rec)
        return;
    _tagGPSDevInfo copy;
    std::memcpy(&copy, rec, sizeof(copy));
    {
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        m_info = copy;
    }
    m_status.UpdateCostState(&copy);
}

void CVehicleBase::UpdateDevInfo(const _tagGPSDEVDevInfo* rec)
{
    if (!rec)
        return;
    const _tagGPSDEVDevInfo& c = *rec;
    const char* raw = reinterpret_cast<const char*>(rec);
    CAutoLock lock(&m_lock);
    _tagGPSDevInfo info;
    {
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        info = m_info;
        _tagGPSDevNameBlock& names = info.Names;
        const int32_t type = c.nDevType;

        // Every type.
        CopyText(info.szName, c.szName);
        // The extension and the continuation of text E overlap the change
        // record's last fields; only their bytes inside the record are read.
        CopyText(info.szNameEx, sizeof(info.szNameEx), raw + kDevInfoNameExOffset, kDevInfoNameExSize);
        info.ucChnCount = c.ucChnCount;
        info.nDevType = type;
        CopyText(info.szSIM, c.szSIM);

        if (type == kGpsDevTypeVoru) {
            names.ucIOCount = c.ucIOCount;
            names.ucTempCount = c.ucTempCount;
            for (size_t n = 0; n < kNameCount; ++n)
                CopyText(names.szChnName[n], c.szChnName[n]);
            for (size_t n = 0; n < 4; ++n)
                CopyText(names.szIONameHigh[n], c.szIONameHigh[n]);
            for (size_t n = 0; n < 8; ++n)
                CopyText(names.szIONameLow[n], c.szIONameLow[n]);
            for (size_t n = 0; n < kTempCount; ++n)
                CopyText(names.szTempName[n], c.szTempName[n]);
            CopyText(names.szTextA, c.szTextA);
            CopyText(names.szTextB, c.szTextB);
            CopyText(names.szTextC, c.szTextC);
            CopyText(names.szTextD, c.szTextD);
            CopyText(names.szTextE, c.szTextE);
            CopyText(names.szTextF, c.szTextF);
            CopyText(names.szTextG, c.szTextG);
            CopyText(names.szTextEEx, sizeof(names.szTextEEx), raw + kDevInfoTextEExOffset, kDevInfoTextEExSize);
        } else if (type == kGpsDevTypeDvs) {
            CopyNames(info, kDvsChnNames, c.szChnName, kNameCount);
            CopyNames(info, kDvsIONamesLow, c.szIONameLow, 8);
            CopyNames(info, kDvsIONamesHigh, c.szIONameHigh, 4);
            CopyNames(info, kDvsTempNames, c.szTempName, kTempCount);
            CopyText(names.szTextF, c.szTextF);
            CopyText(names.szTextG, c.szTextG);
        }

        // Every type, after the names.
        info.nGroup = c.nGroup;
        info.nOnline = c.nOnline;
        info.uiCapability = c.uiCapability;
        info.ucIconType = c.ucIconType;
        info.cFeeSwitch = c.cFeeSwitch;
        info.cFeeReserved = c.cFeeReserved;
        info.cFeeMonths = c.cFeeMonths;
        info.cFeeDays = c.cFeeDays;
        info.uiFeeStart = c.uiFeeStart;
        m_info = info;
    }
    m_status.UpdateCostState(&info);
}

int CVehicleBase::GetID()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.nID;
}

int CVehicleBase::GetChnCount()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.ucChnCount;
}

int CVehicleBase::GetDevType()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.nDevType;
}

int CVehicleBase::GetDevTypeEx()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.nDevSubType;
}

int CVehicleBase::GetIconType()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.ucIconType;
}

int CVehicleBase::GetGroup()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.nGroup;
}

void CVehicleBase::SetGroup(int group)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_info.nGroup = group;
}

int CVehicleBase::GetIOCount()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.Names.ucIOCount;
}

void CVehicleBase::SetProtocol(char protocol)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_info.cProtocol = static_cast<int8_t>(protocol);
}

void CVehicleBase::SetVehiFixGPS(int byte1, int byte2, int value1, int value2)
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    m_info.cFixGps1 = static_cast<int8_t>(byte1);
    m_info.cFixGps2 = static_cast<int8_t>(byte2);
    m_info.nFixGpsValue1 = value1;
    m_info.nFixGpsValue2 = value2;
}

int CVehicleBase::GetV7State()
{
    std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
    return m_info.cV7State;
}

// Names.

std::wstring CVehicleBase::GetName()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    const char* head = ServerIsV7() ? rec.szIDNO : rec.szName;
    if (IsUtf8()) {
        // A long name arrives split: 31 bytes in the head, the rest in the
        // extension.
        char buffer[kHeadUtf8 + kNameExWidth + 1] = {};
        std::memcpy(buffer, head, kHeadUtf8);
        if (rec.szNameEx[0] != '\0')
            std::memcpy(buffer + kHeadUtf8, rec.szNameEx, kNameExWidth);
        return Utf8UpToNul(buffer, sizeof(buffer));
    }
    const std::string_view headText = deskbase::BoundedField(head, sizeof(rec.szName));
    const std::string_view extText = deskbase::BoundedField(rec.szNameEx, kNameExWidth);
    return platform::AnsiToWide(extText.size() > headText.size() ? extText : headText);
}

// Without the UTF-8 flag the extension is read from the ANSI code page.
std::wstring CVehicleBase::GetNameEx()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.szNameEx, kNameExWidth);
}

// The names copy their 16-byte field only, not the whole record.
std::wstring CVehicleBase::GetChnName(unsigned index)
{
    // The field where a type-3 change put the name is taken too, and chosen
    // after the lock (the text rule asks other objects).
    char field[kNameField];
    char dvsField[kNameField];
    bool dvs = false;
    const bool hasField = ReadInfo([&](const _tagGPSDevInfo& rec) {
        if (index >= rec.ucChnCount || index >= kNameCount)
            return false;
        dvs = rec.nDevType == kGpsDevTypeDvs;
        std::memcpy(field, rec.Names.szChnName[index], kNameField);
        std::memcpy(dvsField, At(rec, kDvsChnNames + index * kNameField), kNameField);
        return true;
    });
    std::wstring name;
    if (hasField)
        name = FieldText(dvs && IsUtf8() && IsV6() ? dvsField : field, kNameField);
    if (name.empty())
        name = LangText(kTextChannel) + std::to_wstring(static_cast<int>(index + 1));
    return name;
}

std::wstring CVehicleBase::GetIOName(unsigned index)
{
    char field[kNameField];
    const bool hasField = index < kNameCount && ReadInfo([&](const _tagGPSDevInfo& rec) {
        std::memcpy(field, index < 8 ? rec.Names.szIONameLow[index] : rec.Names.szIONameHigh[index - 8], kNameField);
        return true;
    });
    std::wstring name;
    if (hasField)
        name = FieldText(field, kNameField);
    if (name.empty())
        name = L"IO_ " + std::to_wstring(static_cast<int>(index + 1));
    return name;
}

std::wstring CVehicleBase::GetExtraName(unsigned index)
{
    // With UTF-8 texts the sensor count bounds the names; without, it does not.
    const bool utf8 = index < kTempCount && IsUtf8();
    char field[kNameField];
    const bool hasField = index < kTempCount && ReadInfo([&](const _tagGPSDevInfo& rec) {
        if (utf8 && index >= rec.Names.ucTempCount)
            return false;
        std::memcpy(field, rec.Names.szTempName[index], kNameField);
        return true;
    });
    std::wstring name;
    if (hasField)
        name = FieldText(field, kNameField);
    if (name.empty())
        name = LangText(kTextTemperature) + std::to_wstring(static_cast<int>(index + 1));
    return name;
}

int CVehicleBase::GetTempNameCount()
{
    return ReadInfo([](const _tagGPSDevInfo& rec) { return static_cast<int>(rec.Names.ucTempCount); });
}

// Free texts.

std::wstring CVehicleBase::GetTextA()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextA, kNameField);
}

std::wstring CVehicleBase::GetTextB()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextB, kNameField);
}

std::wstring CVehicleBase::GetTextC()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextC, kNameField);
}

std::wstring CVehicleBase::GetTextD()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextD, kNameField);
}

std::wstring CVehicleBase::GetTextE()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    if (!IsUtf8())
        return FieldText(rec.Names.szTextE, kNameField);
    // A type-3 merge on a generation-6 server left other names here.
    if (IsV6() && rec.nDevType == kGpsDevTypeDvs)
        return {};
    char buffer[kTextEHead + kTextEExWidth + 1] = {};
    std::memcpy(buffer, rec.Names.szTextE, kTextEHead);
    if (rec.Names.szTextEEx[0] != '\0')
        std::memcpy(buffer + kTextEHead, rec.Names.szTextEEx, kTextEExWidth);
    return Utf8UpToNul(buffer, sizeof(buffer));
}

std::wstring CVehicleBase::GetTextF()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextF, kNameField);
}

std::wstring CVehicleBase::GetTextG()
{
    const _tagGPSDevInfo rec = CopyDeviceInfo();
    return FieldText(rec.Names.szTextG, kNameField);
}

// Plate colour and generation-7 state.

std::wstring CVehicleBase::GetPlateColorText()
{
    int color;
    {
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        color = m_info.Names.ucPlateColor;
    }
    return LangText(color <= 4 ? kTextPlateColor0 + color : kTextPlateColor0);
}

std::wstring CVehicleBase::GetV7StateText()
{
    if (!ServerIsV7())
        return {};
    const int state = GetV7State();
    switch (state) {
    case 0: return LangText(kTextV7State0);
    case 1: return LangText(kTextV7State1);
    case 2: return LangText(kTextV7State2);
    case 3: return LangText(kTextV7State3);
    default: return LangText(kTextV7StateOther) + L":" + std::to_wstring(state);
    }
}
