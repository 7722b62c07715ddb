// Rules of the registration and link page.
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"

#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

namespace termsetup {

namespace {

// Moves the registration and link values between three forms: items of a terminal answer, text
// fields, and a parameter write list. ApplyDevSetupItem fills the fields from one answer item,
// ValidateDevSetup names the first field that cannot be sent, and BuildDevSetupList turns the
// fields into write items. Validation has to come before building, because building converts the
// text to numbers without checking it again.
const PageParamIdsRegistrar kDevSetupParamIds(3000, "registration", {0x0081, 0x0082, 0x0083, 0x0084});

constexpr int kPlateColourCodes[] = {1, 2, 3, 4, 9};

// The link parameters: id, field, written as DWORD.
struct DevSetupLinkField {
    uint32_t id;
    std::wstring DevSetupFields::*field;
};
// ApplyDevSetupItem and BuildDevSetupList both walk this table, so a new row is read and written
// at once; ValidateDevSetup tests its fields by name and needs a check of its own.
const DevSetupLinkField kDevSetupLinkFields[] = {
    {0x0001, &DevSetupFields::heartbeat},  {0x0002, &DevSetupFields::tcpTimeout},
    {0x0003, &DevSetupFields::tcpRetry},   {0x0004, &DevSetupFields::udpTimeout},
    {0x0005, &DevSetupFields::udpRetry},   {0x0006, &DevSetupFields::smsTimeout},
    {0x0007, &DevSetupFields::smsRetry},
};

bool DigitsAndAtMostChars(const std::wstring& text, size_t chars)
{
    return IsDigits(text) && text.size() <= chars;
}

uint32_t FieldNumber(const std::wstring& text)
{
    // The result of ParseUnsigned is ignored: value starts at 0, so text that leaves it unset is
    // sent as 0.
    uint32_t value = 0;
    ParseUnsigned(text, value);
    return value;
}

} // namespace

const std::vector<uint32_t>& DevSetupReadIds()
{
    static const std::vector<uint32_t> ids = {0x0081, 0x0082, 0x0083, 0x0084};
    return ids;
}

int PlateColourCode(int index)
{
    // An entry outside 0 to 4 falls back to code 1, so there is a code to write for whatever index
    // comes in; entry 4 gives 9.
    if (index < 0 || index >= static_cast<int>(std::size(kPlateColourCodes)))
        return kPlateColourCodes[0];
    return kPlateColourCodes[index];
}

int PlateColourIndex(uint32_t code)
{
    for (size_t i = 0; i < std::size(kPlateColourCodes); ++i) {
        if (static_cast<uint32_t>(kPlateColourCodes[i]) == code)
            return static_cast<int>(i);
    }
    return -1;
}

void ApplyDevSetupItem(DevSetupFields& fields, const TermParamItem& item)
{
    if (item.length == 0)
        return;
    for (const DevSetupLinkField& link : kDevSetupLinkFields) {
        if (link.id == item.id) {
            fields.*link.field = FormatValue(item.length, item.value, item.length, 0, 0);
            return;
        }
    }
    switch (item.id) {
    case 0x0081:
        fields.province = FormatValue(item.length, item.value, item.length, 0, 0);
        break;
    case 0x0082:
        fields.city = FormatValue(item.length, item.value, item.length, 0, 0);
        break;
    case 0x0083:
        fields.plate = ValueText(item.value, item.length);
        break;
    case 0x0084: {
        // Code 9 selects entry 4; code 5 is not in the list, gives -1 and leaves the earlier
        // colour in place.
        const int index = PlateColourIndex(ReadBigEndian(item.value, item.length));
        if (index >= 0)
            fields.colourIndex = index;
        break;
    }
    default:
        break;
    }
}

std::optional<FieldRefusal> ValidateDevSetup(const DevSetupFields& f)
{
    // 65535 is the most a 16-bit item can carry: "70000" is refused here with control 1031 and
    // label 12044.
    if (!IsDigitsAtMost(f.province, 65535))
        return FieldRefusal{1031, 12044};
    if (!IsDigitsAtMost(f.city, 65535))
        return FieldRefusal{1033, 12045};
    // Six digits at most means 0 to 999999, which fits the DWORD the value is written as.
    if (!DigitsAndAtMostChars(f.heartbeat, 6))
        return FieldRefusal{1211, 13000};
    if (!IsDigits(f.smsRetry))
        return FieldRefusal{1210, 12166};
    if (!IsDigits(f.tcpRetry))
        return FieldRefusal{1199, 12162};
    if (!IsDigits(f.udpRetry))
        return FieldRefusal{1209, 12164};
    if (!DigitsAndAtMostChars(f.smsTimeout, 6))
        return FieldRefusal{1206, 12165};
    if (!DigitsAndAtMostChars(f.tcpTimeout, 6))
        return FieldRefusal{1195, 12161};
    if (!DigitsAndAtMostChars(f.udpTimeout, 6))
        return FieldRefusal{1016, 12163};
    return std::nullopt;
}

void BuildDevSetupList(const DevSetupFields& f, TermParamWriter& writer)
{
    if (!f.province.empty())
        writer.AppendU16(0x0081, FieldNumber(f.province));
    if (!f.city.empty())
        writer.AppendU16(0x0082, FieldNumber(f.city));
    if (!f.plate.empty())
        writer.AppendText(0x0083, f.plate);
    writer.AppendU8(0x0084, static_cast<uint32_t>(PlateColourCode(f.colourIndex)));
    for (const DevSetupLinkField& link : kDevSetupLinkFields) {
        const std::wstring& text = f.*link.field;
        if (!text.empty())
            writer.AppendU32(link.id, FieldNumber(text));
    }
}

} // namespace termsetup
