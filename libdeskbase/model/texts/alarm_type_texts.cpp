// Names of the server's alarm types, file and recording types, warnings and
// error codes.
#include "libdeskbase/model/texts/alarm_type_texts.h"

#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/texts/status_parts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <algorithm>
#include <iterator>

namespace alarm_type_detail {

using deskbase::LangText;

constexpr int kAtTextNormal = 27001;
constexpr int kAtTextAlarm = 27002;
constexpr int kAtTextInputAlarm = 19993;
constexpr int kAtTextUnknownWarning = 84263;
constexpr int kAtTextErrorHead = 10525;
constexpr int kAtTextUnknownError = 10534;

// Pairs a server code with a language text id. AtLookup scans the pairs in turn, so the tables
// need no order, but a code entered twice would use its first pair.
struct AtCodeText {
    int code;
    int text;
};

// Alarm types with a text of their own (the input types are composed).
constexpr AtCodeText kAtAlarmTexts[] = {
    {0, 27002},    {2, 31004},    {3, 31005},    {4, 31006},    {6, 31008},    {9, 31011},    {10, 31012},
    {11, 31013},   {14, 31023},   {15, 31024},   {18, 31025},   {46, 31068},   {47, 31069},   {49, 31072},
    {151, 30048},  {153, 30049},  {155, 31142},  {157, 31143},  {159, 31144},  {162, 31157},  {164, 30999},
    {166, 31159},  {216, 30051},  {217, 84117},  {218, 84118},  {219, 84119},  {308, 31164},  {309, 31162},
    {310, 31163},  {311, 31165},
};

// Codes may share a text: 103, 107 and 108 all give 40009.
constexpr AtCodeText kAtErrorTexts[] = {
    {1, 10526},   {2, 10527},   {3, 10528},   {4, 10529},   {5, 10531},   {6, 10534},   {7, 10530},
    {21, 10542},  {22, 10545},  {23, 10544},  {24, 10554},  {25, 10555},  {26, 10556},  {28, 39925},
    {29, 40002},  {30, 40003},  {31, 40004},  {32, 40005},  {33, 40006},  {34, 40007},  {35, 39926},
    {36, 39927},  {37, 39928},  {38, 39929},  {39, 39930},  {40, 10573},  {41, 10572},  {61, 10561},
    {62, 10562},  {63, 10563},  {64, 10564},  {81, 10541},  {82, 10114},  {101, 50007}, {102, 40008},
    {103, 40009}, {104, 40010}, {105, 40013}, {106, 10536}, {107, 40009}, {108, 40009}, {109, 10537},
    {110, 31061},
};

int AtLookup(const AtCodeText* first, const AtCodeText* last, int code, int fallback)
{
    const AtCodeText* it = std::find_if(first, last, [code](const AtCodeText& e) { return e.code == code; });
    return it != last ? it->text : fallback;
}

std::wstring AtInputAlarm(int input) { return L"IO_" + std::to_wstring(input) + L" " + LangText(kAtTextInputAlarm); }

// Flag names of an alarm recording, in the order they are listed; 0 marks
// the fixed texts below.
struct AtFlagName {
    // Bit position in the alarm flags, not a mask.
    int bit;
    int text;
    // When set, it is used as it stands and the text id is ignored.
    const wchar_t* fixed;
};

// Bits 9 to 16 are absent because GetFileTypeEx takes their names from the vehicle and adds them
// after these.
constexpr AtFlagName kAtFileFlags[] = {
    {0, 31004, nullptr}, {1, 31013, nullptr}, {2, 31026, nullptr}, {3, 31005, nullptr},
    {4, 31011, nullptr}, {5, 31024, nullptr}, {6, 31142, nullptr}, {7, 84119, nullptr},
    {8, 31072, nullptr}, {17, 0, L"急加速告警"}, {18, 0, L"急减速告警"}, {19, 0, L"倒车告警"},
    {20, 0, L"超速告警"},
};

} // namespace alarm_type_detail

// Ranges of types become text ids by offset, and the remaining types are looked up in
// kAtAlarmTexts. No table code lies within a range, so the order of the tests does not matter; an
// unknown type gives the general alarm text.
std::wstring GetAlarmType(int type)
{
    using namespace alarm_type_detail;
    // Types 19 to 26 are inputs 1 to 8, and 41 to 44 go on with 9 to 12: type 41 reads IO_9.
    if (type >= 19 && type <= 26)
        return AtInputAlarm(type - 18);
    if (type >= 41 && type <= 44)
        return AtInputAlarm(type - 32);
    // Type 27 gives text 31027, type 34 text 31034.
    if (type >= 27 && type <= 34)
        return LangText(31000 + type);
    if (type == 48)
        return LangText(31004) + L"(5)" + LangText(64008);
    // Type 215 gives text 84115; 216 to 219 come from the table.
    if (type >= 200 && type <= 215)
        return LangText(84100 + type - 200);
    if (type >= 300 && type <= 307)
        return LangText(31148 + type - 300);
    return LangText(AtLookup(std::begin(kAtAlarmTexts), std::end(kAtAlarmTexts), type, kAtTextAlarm));
}

std::wstring GetFileType(int kind)
{
    using namespace alarm_type_detail;
    if (kind == 0)
        return LangText(kAtTextNormal);
    if (kind == 1)
        return LangText(kAtTextAlarm);
    return std::wstring();
}

std::wstring GetRecTypeStr(int kind)
{
    using namespace alarm_type_detail;
    // Unlike GetFileType, an unknown kind is named too: it counts as normal.
    return LangText(kind == 1 ? kAtTextAlarm : kAtTextNormal);
}

std::wstring GetFileTypeEx(long vehicle, int fileKind, int alarm, int mode)
{
    using namespace alarm_type_detail;
    if (fileKind == 0)
        return LangText(kAtTextNormal);
    if (fileKind != 1)
        return std::wstring();
    std::wstring text;
    if (mode == 1) {
        const uint32_t flags = static_cast<uint32_t>(alarm);
        // Flags 0x20001 have bits 0 and 17 set, so they add text 31004 and then the first fixed
        // text.
        for (const AtFlagName& f : kAtFileFlags)
            if ((flags >> f.bit) & 1u)
                deskbase::AddStringStatus(text, f.fixed ? std::wstring(f.fixed) : LangText(f.text), L"; ");
        // Without a live vehicle the input bits are left out.
        if (CVehicleBase* v = deskbase::LiveVehicle(vehicle))
            for (int bit = 9; bit <= 16; ++bit)
                if ((flags >> bit) & 1u)
                    deskbase::AddStringStatus(text, v->GetDevStr(VEHI_STR_IO_NAME, bit - 9), L"; ");
    } else {
        text = GetAlarmType(alarm);
    }
    // Reached with no flag set, with only unlisted bits, or with input bits and no vehicle; an
    // alarm file still gets a name.
    if (text.empty())
        text = LangText(kAtTextAlarm);
    return text;
}

std::wstring GetWarnType(int n)
{
    using namespace alarm_type_detail;
    if (n == 1)
        return LangText(31013);
    // 2 gives 33245 and 13 gives 33256; 1 shares text 31013 with alarm type 11.
    if (n >= 2 && n <= 13)
        return LangText(33243 + n);
    return LangText(kAtTextUnknownWarning);
}

std::wstring GetWarnSrc(int n)
{
    using namespace alarm_type_detail;
    if (n >= 1 && n <= 3)
        return LangText(33241 + n);
    return LangText(kAtTextUnknownWarning);
}

std::wstring GetWarnClass(int n)
{
    using namespace alarm_type_detail;
    if (n == 0)
        return LangText(33257);
    if (n == 1)
        return LangText(33258);
    // An unknown class gets no text, where GetWarnType and GetWarnSrc fall back to the
    // unknown-warning text.
    return std::wstring();
}

std::wstring GETErrorString(int code)
{
    using namespace alarm_type_detail;
    // Code 0 has no pair, so it gives the unknown-error text like any other unlisted code.
    return LangText(AtLookup(std::begin(kAtErrorTexts), std::end(kAtErrorTexts), code, kAtTextUnknownError));
}

std::wstring IDIRErrorString(int code)
{
    using namespace alarm_type_detail;
    // The texts are joined with nothing between them, so a separator has to be part of the head
    // text.
    return LangText(kAtTextErrorHead) + GETErrorString(code);
}
