// Rules of the alarm parameter page.
#include "plugin/config/libconfig_termsetup/pages/alarm_setup_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

#include <cwchar>

namespace termsetup {

namespace {

// Carries the alarm parameters between answer items, field texts and the write list, without a
// window. ApplyAlarmSetupItem fills the field an item belongs to, ValidateAlarmSetup refuses bad
// texts and BuildAlarmSetupList packs the filled ones. Validation has to come before building,
// because the builder does not look at whether a text parsed. One table of switch fields serves
// both directions, so reading and writing agree on which id goes with which field.
const PageParamIdsRegistrar kAlarmSetupParamIds(3004, "alarm",
                                                {0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0031, 0x005D, 0x005E});

struct AlarmSwitchField {
    uint32_t id;
    std::wstring AlarmSetupFields::*field;
};
const AlarmSwitchField kAlarmSwitchFields[] = {
    {0x0050, &AlarmSetupFields::mask},       {0x0051, &AlarmSetupFields::smsSwitch},
    {0x0052, &AlarmSetupFields::photoSwitch}, {0x0053, &AlarmSetupFields::photoStore},
    {0x0054, &AlarmSetupFields::keyFlags},
};

uint32_t AlarmFieldNumber(const std::wstring& text)
{
    uint32_t value = 0;
    ParseUnsigned(text, value);
    return value;
}

} // namespace

const std::vector<uint32_t>& AlarmSetupReadIds()
{
    // The same ids as in the registration above; a change to one list has to be made in the other.
    static const std::vector<uint32_t> ids = {0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0031, 0x005D, 0x005E};
    return ids;
}

void ApplyAlarmSetupItem(AlarmSetupFields& fields, const TermParamItem& item)
{
    for (const AlarmSwitchField& entry : kAlarmSwitchFields) {
        if (entry.id == item.id) {
            fields.*entry.field = FormatValue(item.length, item.value, item.length, 0, 0);
            return;
        }
    }
    switch (item.id) {
    case 0x0031:
        fields.fenceRadius = FormatValue(item.length, item.value, item.length, 0, 0);
        break;
    case 0x005E:
        fields.rolloverAngle = FormatValue(item.length, item.value, item.length, 0, 0);
        break;
    case 0x005D: {
        // Two numbers share this value: 0x0A14 gives time 20 (0x14) and acceleration 10 (0x0A). A
        // length other than 1, 2 or 4 reads as 0 and shows "0" in both.
        const uint32_t value = ReadBigEndian(item.value, item.length);
        fields.collisionTime = std::to_wstring(value & 0xFF);
        fields.collisionAccel = std::to_wstring((value >> 8) & 0xFF);
        break;
    }
    default:
        break;
    }
}

std::optional<FieldRefusal> ValidateAlarmSetup(const AlarmSetupFields& f)
{
    // The first failing check returns, so the order decides which field is reported when several
    // are wrong.
    if (!IsDigits(f.mask))
        return FieldRefusal{1200, 12003};
    if (!IsDigits(f.photoSwitch))
        return FieldRefusal{1206, 12005};
    if (!IsDigitsAtMost(f.fenceRadius, 65535))
        return FieldRefusal{1215, 16603};
    if (!IsDigits(f.keyFlags))
        return FieldRefusal{1207, 12007};
    if (!IsDigits(f.photoStore))
        return FieldRefusal{1208, 12006};
    if (!IsDigits(f.smsSwitch))
        return FieldRefusal{1202, 12004};
    return std::nullopt;
}

void BuildAlarmSetupList(const AlarmSetupFields& f, TermParamWriter& writer)
{
    for (const AlarmSwitchField& entry : kAlarmSwitchFields) {
        const std::wstring& text = f.*entry.field;
        // An empty field sends no item, rather than a 0.
        if (!text.empty())
            writer.AppendU32(entry.id, AlarmFieldNumber(text));
    }
    // AppendU16 keeps the low 16 bits, so 65536 would go out as 0; the 65535 limit in
    // ValidateAlarmSetup prevents that.
    if (!f.fenceRadius.empty())
        writer.AppendU16(0x0031, AlarmFieldNumber(f.fenceRadius));
}

bool FenceRadiusOutOfRange(const std::wstring& text)
{
    if (text.empty())
        return false;
    // The number as the edit reads it: leading digits, at most one sign.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    // A number too long for wcstoll comes back as its largest or smallest value, so it still
    // counts as out of range. Text without leading digits reads as 0 and does not.
    return value < 0 || value > 65535;
}

} // namespace termsetup
