// The monitoring and image page's fields, validation and set list.
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

#include <cwctype>

namespace termsetup {

namespace {

// Rows stand in MonitorField order, because the code picks a row by its enumerator; a row moved
// without its enumerator would send one edit's text under another parameter's id. The two rows
// with faultId 0 are the ones kMonitorChecks leaves out, so they get the length check alone.
constexpr MonitorFieldInfo kMonitorFields[kMonFieldCount] = {
    {0x0046, 1084, 10, false, 12062, 12062, 1085}, // longest call, s
    {0x0047, 1088, 10, false, 12063, 12063, 1087}, // longest calls of a month, s
    {0x0048, 1091, 12, true, 0, 12064, 1077},      // monitor (listen-in) number
    {0x0049, 1094, 12, true, 12111, 12065, 1093},  // privileged SMS number
    {0x0071, 1097, 3, false, 12068, 12068, 1096},  // brightness 0-255
    {0x0072, 1104, 3, false, 12069, 12069, 1098},  // contrast 0-127
    {0x0073, 1102, 3, false, 12070, 12070, 1099},  // saturation 0-127
    {0x0074, 1103, 3, false, 12071, 12071, 1101},  // chroma 0-255
    {0x0040, 1259, 12, true, 12108, 12169, 1254},  // monitoring platform telephone
    {0x0043, 1095, 12, true, 0, 12172, 1100},      // monitoring platform SMS number
    {0x0041, 1257, 12, true, 12109, 12173, 1253},  // reset number
    {0x0042, 1260, 12, true, 12110, 12170, 1255},  // factory-reset number
    {0x0044, 1261, 12, true, 12112, 12171, 1256},  // SMS alarm number
};

enum class MonitorRule { kDword, kDigitsUpTo, kDigits };
struct MonitorCheck {
    MonitorField field;
    MonitorRule rule;
    // Read for kDigitsUpTo; the other two rules ignore it and carry 0.
    uint32_t maximum;
};
// The order decides which fault the user sees, since ValidateMonitor stops at the first bad field:
// with both chroma and the reset number wrong, chroma is named.
constexpr MonitorCheck kMonitorChecks[] = {
    {kMonCallLimit, MonitorRule::kDword, 0},           {kMonMonthLimit, MonitorRule::kDword, 0},
    {kMonBrightness, MonitorRule::kDigitsUpTo, 255},   {kMonContrast, MonitorRule::kDigitsUpTo, 127},
    {kMonSaturation, MonitorRule::kDigitsUpTo, 127},   {kMonChroma, MonitorRule::kDigitsUpTo, 255},
    {kMonPlatformPhone, MonitorRule::kDigits, 0},      {kMonPrivilegedSms, MonitorRule::kDigits, 0},
    {kMonFactoryResetNumber, MonitorRule::kDigits, 0}, {kMonSmsAlarmNumber, MonitorRule::kDigits, 0},
    {kMonResetNumber, MonitorRule::kDigits, 0},
};

// Items of a write after the strategy, around the quality.
constexpr MonitorField kMonitorWriteHead[] = {kMonCallLimit, kMonMonthLimit, kMonMonitorNumber, kMonPrivilegedSms};
constexpr MonitorField kMonitorWriteTail[] = {kMonBrightness,   kMonContrast,    kMonSaturation,
                                              kMonChroma,       kMonPlatformPhone, kMonResetNumber,
                                              kMonFactoryResetNumber, kMonPlatformSms, kMonSmsAlarmNumber};

// Holds the same ten ids as MonitorQueryIds but as a separate list, so a change to one does not
// reach the other.
const PageParamIdsRegistrar kMonitorPageIds(3001, "monitor",
                                            {0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x0070, 0x0071, 0x0072,
                                             0x0073, 0x0074});

// A number value as the page reads it: 1, 2 or 4 bytes big-endian, any other
// length its text read as a number.
uint32_t MonitorNumberOf(const uint8_t* value, size_t length)
{
    // The bytes 01 00 give 256, while a three-byte value such as the characters 120 goes on to the
    // text path and gives 120.
    if (length == 1 || length == 2 || length == 4)
        return ReadBigEndian(value, length);
    // Starts at 0 because the result of the parse is not looked at.
    uint32_t number = 0;
    ParseUnsigned(ValueText(value, length), number);
    return number;
}

// The system's 64-bit text reading: blanks, a sign, digits up to the first
// other character (saturating far beyond the 32-bit range).
int64_t MonitorReadSigned64(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    // Takes one sign at most; a second one ends the digit loop at once and leaves 0.
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    int64_t number = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Further digits are consumed but no longer added once the number reaches 2^40. The last
        // step taken stays near 10^13, far from int64 overflow yet above 4294967295, so a very
        // long entry still counts as out of range.
        if (number < (int64_t(1) << 40))
            number = number * 10 + (text[i] - L'0');
    }
    return negative ? -number : number;
}

} // namespace

// The index is not checked: field must lie from 0 to kMonFieldCount - 1.
const MonitorFieldInfo& MonitorFieldAt(int field)
{
    return kMonitorFields[field];
}

StrategyRadios RadiosForStrategy(uint32_t strategy)
{
    if (strategy == 0)
        return StrategyRadios::kAuto;
    if (strategy == 1)
        return StrategyRadios::kAcc;
    // Other strategies have no radio button. The value itself stays in MonitorValues::strategy and
    // is written back as it came.
    return StrategyRadios::kUnchanged;
}

const std::vector<uint32_t>& MonitorQueryIds()
{
    static const std::vector<uint32_t> ids = {0x0045, 0x0046, 0x0047, 0x0048, 0x0049,
                                              0x0070, 0x0071, 0x0072, 0x0073, 0x0074};
    return ids;
}

// Stores one answer item in values and returns true, or returns false for an id the page does not
// hold and leaves values alone. Numbers and texts alike are kept as display text in texts; the
// strategy and the quality have members of their own.
bool ApplyMonitorItem(MonitorValues& values, uint32_t id, const uint8_t* value, size_t length)
{
    if (id == kParamAnswerStrategy) {
        values.strategy = MonitorNumberOf(value, length);
        return true;
    }
    if (id == kParamImageQuality) {
        const uint32_t quality = MonitorNumberOf(value, length);
        // The terminal counts qualities from 1, the list from 0: 1 selects entry 0 and 10 selects
        // entry 9, while 0 or 11 selects none.
        values.qualityIndex = quality >= 1 && quality <= kQualityEntries ? static_cast<int>(quality) - 1 : -1;
        return true;
    }
    for (int field = 0; field < kMonFieldCount; ++field) {
        if (kMonitorFields[field].paramId == id) {
            values.texts[field] = FormatValue(length, value, length, 0, kMonitorFields[field].isText ? 1 : 0);
            return true;
        }
    }
    return false;
}

// Runs the content rules first and the length limits second, and returns the first fault found. A
// content fault names the row by faultId, a length fault by labelId.
std::optional<MonitorFault> ValidateMonitor(const MonitorValues& values)
{
    for (const MonitorCheck& check : kMonitorChecks) {
        const MonitorFieldInfo& info = kMonitorFields[check.field];
        const std::wstring& text = values.texts[check.field];
        bool good = true;
        switch (check.rule) {
        case MonitorRule::kDword: // exactly the "%u" form of a 32-bit number
            good = !IsNumberOutOfRange(text);
            break;
        case MonitorRule::kDigitsUpTo:
            good = IsDigitsAtMost(text, check.maximum);
            break;
        case MonitorRule::kDigits:
            good = IsDigits(text);
            break;
        }
        if (!good)
            return MonitorFault{info.ctrlId, info.faultId, 15000};
    }
    // The edits hold no more than this; a longer text (set by other means)
    // would not fit its parameter.
    for (const MonitorFieldInfo& info : kMonitorFields) {
        // The row's distance from the start of the table is its MonitorField, which also indexes
        // texts.
        const std::wstring& text = values.texts[&info - kMonitorFields];
        // Text values are measured in their ANSI form, where one wide character can take more than
        // one byte; number fields are measured in characters.
        if ((info.isText ? AnsiLength(text) : text.size()) > static_cast<size_t>(info.maxChars))
            return MonitorFault{info.ctrlId, info.labelId, kMonitorReasonTooLong};
    }
    return std::nullopt;
}

std::wstring MonitorFaultText(const MonitorFault& fault)
{
    CLanguage* language = CLanguage::GetInstance();
    return language->GetString(fault.labelId) + L":" + language->GetString(fault.reasonId);
}

// Appends strategy, head fields, quality and tail fields in that order. After a false return the
// writer may already hold part of the list, so it must not be sent. False with refusedCtrl still 0
// means that the writer overflowed and no single edit is to blame.
bool BuildMonitorSetList(const MonitorValues& values, TermParamWriter& writer, int& refusedCtrl)
{
    refusedCtrl = 0;
    auto add = [&](MonitorField field) {
        const MonitorFieldInfo& info = kMonitorFields[field];
        const std::wstring& text = values.texts[field];
        // An empty field is left out of the write rather than sent as empty or 0. After a refusal
        // the remaining fields are skipped, so refusedCtrl keeps naming the first one.
        if (text.empty() || refusedCtrl != 0)
            return;
        uint32_t number = 0;
        // A number field is refused when its text does not parse as well as when the append fails.
        const bool written = info.isText ? writer.AppendText(info.paramId, text, info.maxChars)
                                         : ParseUnsigned(text, number) && writer.AppendU32(info.paramId, number);
        if (!written)
            refusedCtrl = info.ctrlId;
    };
    writer.AppendU32(kParamAnswerStrategy, values.strategy);
    for (MonitorField field : kMonitorWriteHead)
        add(field);
    // With no entry selected (-1) the quality item is left out; entry 0 is written as 1, the
    // reverse of ApplyMonitorItem.
    if (values.qualityIndex >= 0 && values.qualityIndex < kQualityEntries)
        writer.AppendU32(kParamImageQuality, static_cast<uint32_t>(values.qualityIndex + 1));
    for (MonitorField field : kMonitorWriteTail)
        add(field);
    return refusedCtrl == 0 && !writer.Overflowed();
}

const wchar_t* MonitorBalloonRangeText(int ctrlId)
{
    switch (ctrlId) {
    case 1084:
    case 1088:
        return L"0~4294967295";
    case 1097:
    case 1103:
        return L"0~255";
    case 1104:
    case 1102:
        return L"0~127";
    default:
        return nullptr;
    }
}

bool MonitorBalloonNeeded(int ctrlId, const std::wstring& text)
{
    // An empty edit gets no balloon, nor does a control without a range text.
    if (text.empty() || !MonitorBalloonRangeText(ctrlId))
        return false;
    // The call limits reach 4294967295, beyond a signed 32-bit int, so they are read in 64 bits:
    // 4294967296 and -1 both raise the balloon.
    if (ctrlId == 1084 || ctrlId == 1088) {
        const int64_t number = MonitorReadSigned64(text);
        return number < 0 || number > 4294967295LL;
    }
    // The image edits read their text as a 32-bit number.
    const int maximum = ctrlId == 1104 || ctrlId == 1102 ? 127 : 255;
    const int number = WideToIntSaturated(text);
    return number < 0 || number > maximum;
}

std::wstring MonitorDigitHint()
{
    // "(%s 12 %s %s)" with the blanks of the texts' own edges left out.
    CLanguage* language = CLanguage::GetInstance();
    auto trimmed = [language](int id) {
        std::wstring text = language->GetString(id);
        // For a text of blanks alone the search gives npos, so everything is erased; the next line
        // then finds npos again, and npos + 1 wraps to 0, which is harmless on the empty text.
        text.erase(0, text.find_first_not_of(L' '));
        text.erase(text.find_last_not_of(L' ') + 1);
        return text;
    };
    std::wstring hint = L"(" + trimmed(15013) + L" 12";
    for (int id : {15012, 15014}) {
        const std::wstring part = trimmed(id);
        // Skipping an empty part avoids a doubled blank or one before the closing bracket.
        if (!part.empty())
            hint += L" " + part;
    }
    return hint + L")";
}

std::wstring MonitorQualityHint()
{
    return L"(1" + CLanguage::GetInstance()->GetString(15015) + L")";
}

} // namespace termsetup
