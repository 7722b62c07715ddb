// The vehicle and reporting page's fields, validation and set list.
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

namespace termsetup {

namespace {

constexpr VehicleFieldInfo kVehicleFields[kVehFieldCount] = {
    {0x0057, 1138, 9, 12017}, // continuous driving time, s
    {0x0058, 1141, 9, 12018}, // driving time of the day, s
    {0x0059, 1140, 9, 12019}, // minimum rest time, s
    {0x005A, 1142, 9, 12020}, // maximum parking time, s
    {0x0027, 1151, 9, 12022}, // interval while sleeping, s
    {0x002E, 1167, 9, 12029}, // distance while sleeping, m
    {0x0029, 1157, 9, 12024}, // default interval, s
    {0x002C, 1166, 9, 12026}, // default distance, m
    {0x0028, 1154, 9, 12023}, // interval in an emergency, s
    {0x002F, 1169, 9, 12030}, // distance in an emergency, m
    {0x002D, 1168, 9, 12027}, // distance with no driver logged in, m
    {0x0030, 1175, 3, 12031}, // turn-point angle, degrees
    {0x0055, 1181, 3, 16500}, // maximum speed, km/h
    {0x0080, 1182, 9, 16502}, // odometer, 1/10 km
    {0x0056, 1183, 9, 16501}, // overspeed duration, s
    {0x0022, 1161, 9, 16503}, // interval with no driver logged in, s
    {0x005B, 1186, 5, 16200}, // overspeed warning difference, 1/10 km/h (WORD)
    {0x005C, 1189, 5, 16201}, // fatigue warning difference, s (WORD)
};

// Fields in the order of the write's items, around the two radio groups.
constexpr VehicleField kVehicleWriteHead[] = {kVehMaximumSpeed,     kVehOverspeedDuration, kVehOdometer,
                                              kVehContinuousDriving, kVehDayDriving,        kVehMinimumRest,
                                              kVehMaximumParking};
constexpr VehicleField kVehicleWriteTail[] = {kVehIntervalSleeping, kVehIntervalEmergency, kVehIntervalDefault,
                                              kVehIntervalNoDriver, kVehDistanceDefault,   kVehDistanceNoDriver,
                                              kVehDistanceSleeping, kVehDistanceEmergency, kVehTurnAngle};

struct VehicleCheck {
    VehicleField field;
    int64_t maximum; // -1: digits only
    bool greaterThanZeroHint;
};
constexpr VehicleCheck kVehicleChecks[] = {
    {kVehMaximumSpeed, 300, false},       {kVehTurnAngle, 179, false},
    {kVehContinuousDriving, -1, false},   {kVehDistanceDefault, -1, true},
    {kVehIntervalDefault, -1, true},      {kVehDayDriving, -1, false},
    {kVehIntervalNoDriver, -1, true},     {kVehMaximumParking, -1, false},
    {kVehMinimumRest, -1, false},         {kVehDistanceNoDriver, -1, true},
    {kVehOdometer, -1, false},            {kVehOverspeedDuration, -1, false},
    {kVehDistanceSleeping, -1, true},     {kVehIntervalSleeping, -1, true},
    {kVehDistanceEmergency, -1, true},    {kVehIntervalEmergency, -1, true},
};

constexpr int kVehicleReasonInvalid = 15000;

const PageParamIdsRegistrar kVehiclePageIds(3002, "vehicle",
                                            {0x0055, 0x0056, 0x0080, 0x0057, 0x0058, 0x0059, 0x005A, 0x0027,
                                             0x0028, 0x0029, 0x0022, 0x005B, 0x005C, 0x002C, 0x002D, 0x002E,
                                             0x002F, 0x0030});

} // namespace

const VehicleFieldInfo& VehicleFieldAt(int field)
{
    return kVehicleFields[field];
}

const std::vector<uint32_t>& VehicleQueryIds()
{
    static const std::vector<uint32_t> ids = {0x0055, 0x0056, 0x0080, 0x0057, 0x0058, 0x0059,
                                              0x005A, 0x0027, 0x0028, 0x0029, 0x0022, 0x005B,
                                              0x005C, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030};
    return ids;
}

bool ApplyVehicleItem(VehicleValues& values, uint32_t id, const uint8_t* value, size_t length)
{
    if (id == kParamReportStrategy || id == kParamReportScheme) {
        const int count = id == kParamReportStrategy ? kReportStrategyCount : kReportSchemeCount;
        // The value read as a number; an index outside the group selects no
        // button, as the radios show it.
        const int number = WideToIntSaturated(FormatValue(length, value, length, 0, 0));
        const int index = number >= 0 && number < count ? number : -1;
        (id == kParamReportStrategy ? values.strategy : values.scheme) = index;
        return true;
    }
    for (int field = 0; field < kVehFieldCount; ++field) {
        if (kVehicleFields[field].paramId == id) {
            values.texts[field] = FormatValue(length, value, length, 0, 0);
            return true;
        }
    }
    return false;
}

std::optional<VehicleFault> ValidateVehicle(const VehicleValues& values)
{
    for (const VehicleCheck& check : kVehicleChecks) {
        const VehicleFieldInfo& info = kVehicleFields[check.field];
        const std::wstring& text = values.texts[check.field];
        // A text longer than its edit takes would not fit the value either.
        bool good = IsDigits(text) && text.size() <= static_cast<size_t>(info.maxChars);
        if (good && check.maximum >= 0)
            good = IsDigitsAtMost(text, static_cast<uint32_t>(check.maximum));
        if (!good)
            return VehicleFault{info.ctrlId, info.labelId, check.greaterThanZeroHint};
    }
    return std::nullopt;
}

bool BuildVehicleSetList(const VehicleValues& values, TermParamWriter& writer)
{
    bool written = true;
    auto addText = [&](VehicleField field) {
        const std::wstring& text = values.texts[field];
        uint32_t number = 0;
        if (!text.empty())
            written = written && ParseUnsigned(text, number) && writer.AppendU32(kVehicleFields[field].paramId, number);
    };
    for (VehicleField field : kVehicleWriteHead)
        addText(field);
    if (values.strategy >= 0 && values.strategy < kReportStrategyCount)
        written = written && writer.AppendU32(kParamReportStrategy, static_cast<uint32_t>(values.strategy));
    if (values.scheme >= 0 && values.scheme < kReportSchemeCount)
        written = written && writer.AppendU32(kParamReportScheme, static_cast<uint32_t>(values.scheme));
    for (VehicleField field : kVehicleWriteTail)
        addText(field);
    return written;
}

std::wstring VehicleFaultText(const VehicleFault& fault)
{
    CLanguage* language = CLanguage::GetInstance();
    std::wstring text = language->GetString(fault.labelId) + L":" + language->GetString(kVehicleReasonInvalid);
    if (fault.greaterThanZeroHint)
        text += L"(>0)";
    return text;
}

std::optional<VehicleBalloonRange> VehicleBalloonFor(int ctrlId)
{
    switch (ctrlId) {
    case 1181:
        return VehicleBalloonRange{300, L"0~300"};
    case 1186:
    case 1189:
        return VehicleBalloonRange{65535, L"0~65535"};
    case 1175:
        return VehicleBalloonRange{179, L"0~179"};
    default:
        return std::nullopt;
    }
}

bool VehicleBalloonNeeded(int ctrlId, const std::wstring& text)
{
    const auto range = VehicleBalloonFor(ctrlId);
    if (!range || text.empty())
        return false;
    // Read as the system reads a 32-bit number.
    const int64_t number = WideToIntSaturated(text);
    return number < 0 || number > range->maximum;
}

} // namespace termsetup
