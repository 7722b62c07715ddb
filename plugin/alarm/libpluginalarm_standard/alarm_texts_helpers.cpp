// Building blocks of the alarm texts.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_helpers.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/config_ini.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <iterator>
#include <vector>

namespace alarm_texts {

namespace {

// Builds the pieces of text that alarm names and descriptions are put together from. Wording comes
// from the language table through Text, numbers and labels are joined by Format, and places,
// markers and channel names are looked up in the map store and the device model. Speeds come in as
// km/h and are divided into the unit chosen by setting 31. A failed lookup or unknown unit gives
// an empty or substitute text instead of an error.
constexpr int kSpeedUnitSetting = 31;
constexpr double kKmPerMile = 1.6093;
constexpr double kKmPerNauticalMile = 1.852;

int SpeedUnit()
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(kSpeedUnitSetting);
}

} // namespace

std::wstring Text(int id)
{
    return CLanguage::GetInstance()->GetString(id);
}

std::wstring StartEndWord(bool end)
{
    return Text(end ? 31020 : 31019);
}

std::wstring Format(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // The argument list is started anew for each attempt, since vswprintf uses it up.
        va_list args;
        va_start(args, format);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        // vswprintf reports no length when the text does not fit.
        if (buffer.size() >= (1u << 20))
            return std::wstring();
        // Grows from 256 to 1024 and so on up to 1048576 characters; a result that still does not
        // fit there comes back empty. A conversion error is also reported as a negative number, so
        // it takes the same path and ends empty too.
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring FormatDuration(int seconds)
{
    // Both limits are exclusive: 3725 gives " 1: 2: 5", 3600 still gives "60: 0" and 60 gives
    // "60". Negative values pass both tests and are printed as plain seconds.
    if (seconds > 3600)
        return Format(L"%2d:%2d:%2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    if (seconds > 60)
        return Format(L"%2d:%2d", seconds / 60, seconds % 60);
    if (seconds != 0)
        return Format(L"%2d", seconds);
    return std::wstring();
}

std::wstring FormatChannelList(int deviceId, int32_t mask)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
    if (!device)
        return std::wstring();
    std::wstring list;
    const int count = COMMONDEV_GetDevInt(device, 2);
    for (int i = 0; i < count; ++i) {
        // The remainder keeps the shift below 32, so channels 32 apart share a bit: mask 5 picks
        // channels 0 and 2, and on a device with more than 32 channels also 32 and 34. The
        // unsigned cast lets bit 31 be tested like the others.
        if (!(static_cast<uint32_t>(mask) & (1u << (i % 32))))
            continue;
        if (!list.empty())
            list += L",";
        list += COMMONDEV_GetDevStr(device, 3, i);
    }
    return list;
}

std::wstring FormatAreaWord(int type)
{
    // Both ranges map onto the same eight texts: types 27 and 77 use 31027, types 34 and 84 use
    // 31034. Only the start or end word tells them apart.
    if (type >= 27 && type <= 34)
        return Text(31027 + (type - 27)) + StartEndWord(false);
    if (type >= 77 && type <= 84)
        return Text(31027 + (type - 77)) + StartEndWord(true);
    return std::wstring();
}

std::wstring FormatPlace(const AlarmTextFields& alarm, std::optional<int> kindId)
{
    CVMgrMyMapInfomation* maps = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    _tagGPSMapMarkerEx* marker = nullptr;
    // Parameter C is tried as a marker first, then as a region, so a marker wins when both have
    // the id. The kindId text is used only for a marker; a region or an unknown id gets a fixed
    // kind text.
    if (maps->FindMapMarkerEx(alarm.c, &marker) && marker) {
        const int labelId = marker->marker.nType == 4 ? 84153 : 84152;
        const std::wstring kind = kindId ? Text(*kindId) : maps->GetMarkerType(marker->marker);
        // The strings behind the c_str() pointers are temporaries that live until the whole call
        // ends, so they must stay inside this expression.
        return Format(L"%ls(%ls),%ls(%ls)", Text(labelId).c_str(), maps->GetMarkerName(marker->marker).c_str(),
                      Text(84120).c_str(), kind.c_str());
    }
    _tagAdministrativeRegions region{};
    if (maps->FindAdministiveRegion(alarm.c, region)) {
        // The name may fill its array without a zero, so the search is bounded by the array's end.
        const char16_t* end = std::find(std::begin(region.szName), std::end(region.szName), u'\0');
        const std::wstring name = platform::Utf16ToWide(std::u16string_view(region.szName, end - region.szName));
        return Format(L"%ls(%ls),%ls(%ls)", Text(84152).c_str(), name.c_str(), Text(84120).c_str(),
                      Text(84155).c_str());
    }
    return Format(L"%ls(%d),%ls(%ls)", Text(84121).c_str(), alarm.c, Text(84120).c_str(), Text(84123).c_str());
}

std::wstring FormatSpeed(double kmh, int textId)
{
    // For 100 km/h the three units print 100.0 km/h, 62.1 mp/h and 54.0 kn.
    switch (SpeedUnit()) {
    case 0: return Format(L"%ls:%0.1f km/h", Text(textId).c_str(), kmh);
    case 1: return Format(L"%ls:%0.1f mp/h", Text(textId).c_str(), kmh / kKmPerMile);
    case 2: return Format(L"%ls:%0.1f kn", Text(textId).c_str(), kmh / kKmPerNauticalMile);
    default: return std::wstring();
    }
}

std::wstring FormatAreaSpeed(const AlarmTextFields& alarm)
{
    const wchar_t* format = nullptr;
    double divisor = 1.0;
    // The three formats must take the same arguments in the same order, as one call below serves
    // them all.
    switch (SpeedUnit()) {
    case 0: format = L"%ls%ls %ls:%0.2f km/h, %ls:%0.2f km/h, %ls:%0.2f km/h"; break;
    case 1:
        format = L"%ls%ls %ls:%0.2f mp/h, %ls:%0.2f mp/h, %ls:%0.2f mp/h";
        divisor = kKmPerMile;
        break;
    case 2:
        format = L"%ls%ls %ls:%0.2f kn, %ls:%0.2f kn, %ls:%0.2f kn";
        divisor = kKmPerNauticalMile;
        break;
    default: return std::wstring();
    }
    const std::wstring marker = CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetMarkerName(alarm.b);
    // The limits in C and D are tenths of km/h like the speed word: a C of 805 prints as 80.50
    // km/h or 50.02 mp/h.
    return Format(format, Text(31052).c_str(), marker.c_str(), Text(31110).c_str(),
                  alarm.SpeedKmhExact() / divisor, Text(31111).c_str(), alarm.c / 10.0 / divisor,
                  Text(31112).c_str(), alarm.d / 10.0 / divisor);
}

} // namespace alarm_texts
