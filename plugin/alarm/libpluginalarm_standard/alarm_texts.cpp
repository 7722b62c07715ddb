// The alarm formatters: one family of texts per kind of alarm.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts.h"

#include "base/alarm_plugin_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"
#include "plugin/alarm/libpluginalarm_standard/alarm_texts_helpers.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace alarm_texts {
namespace {

// Family of a start type in the full formatter.
enum class Family {
    Plain, Speeding, Level, Motion, Channels, Fuel9, Storage10, Door12, Fatigue14, Acc, Emergency17, Io,
    AreaMarker, AreaSpeed, FuelChange, Kind49, Record109, Record130, Bsm110, Driver116, Fuel153, Disk157,
    Shake161, Disk162, Temperature168, Place200, Place211, Place213, Speed220, PlaceSpeed, Place302, Place308,
    Road311
};

// Expects the start type, not the raw one: FullText maps the raw type through StartTypeOf first.
// An end type such as 61 passed directly would fall through to Plain.
Family FamilyOf(int start)
{
    switch (start) {
    case 11: case 178: case 180: return Family::Speeding;
    case 2: return Family::Level;
    case 3: return Family::Motion;
    case 4: case 5: case 15: return Family::Channels;
    case 9: return Family::Fuel9;
    case 10: return Family::Storage10;
    case 12: return Family::Door12;
    case 14: return Family::Fatigue14;
    case 16: return Family::Acc;
    case 17: return Family::Emergency17;
    case 27: case 28: case 33: case 34: return Family::AreaMarker;
    case 29: case 30: case 31: case 32: return Family::AreaSpeed;
    case 46: case 47: return Family::FuelChange;
    case 49: return Family::Kind49;
    case 109: return Family::Record109;
    case 130: return Family::Record130;
    case 110: return Family::Bsm110;
    case 116: return Family::Driver116;
    case 153: return Family::Fuel153;
    case 157: return Family::Disk157;
    case 161: return Family::Shake161;
    case 162: return Family::Disk162;
    case 168: return Family::Temperature168;
    case 200: return Family::Place200;
    case 211: case 212: return Family::Place211;
    case 213: return Family::Place213;
    case 220: return Family::Speed220;
    case 221: case 300: case 301: case 309: case 310: return Family::PlaceSpeed;
    case 302: case 303: return Family::Place302;
    case 308: return Family::Place308;
    case 311: return Family::Road311;
    default: break;
    }
    // The two runs of IO input types, the same ones BuildAlarmLinkList assigns to inputs 0 to 7
    // and 8 to 11.
    if ((start >= 19 && start <= 26) || (start >= 41 && start <= 44))
        return Family::Io;
    return Family::Plain;
}

// Marks the description as written even when the text is empty. WriteAlarmText copies an empty
// text that was written, but leaves the host's buffer alone when nothing was written, so the two
// cases differ for the host.
void SetAlarmDescription(AlarmText& out, std::wstring text)
{
    out.descriptionWritten = true;
    out.description = std::move(text);
}

// Replaces the name and the end flag together. A caller that wants to keep the flag from the
// registry passes out.endFlag back in.
void SetAlarmName(AlarmText& out, std::wstring name, int endFlag)
{
    out.nameWritten = true;
    out.name = std::move(name);
    out.endFlag = endFlag;
}

// The storage state part of 10, 157 and 162: by the unsigned value.
std::wstring StorageState(uint32_t state)
{
    switch (state) {
    case 0: case 1: return Format(L"%ls(%ls)", Text(31146).c_str(), Text(63033).c_str());
    case 2: return Format(L"%ls(%ls)", Text(31146).c_str(), Text(63028).c_str());
    case 3: return Format(L"%ls(%ls)", Text(31146).c_str(), Text(63034).c_str());
    // Values above 3 have no text. A negative field cast to unsigned becomes a large number and
    // lands here too, for example -1 as 4294967295. The callers must cope with the empty result.
    default: return std::wstring();
    }
}

// Bits 0 to 2 are axes, written together and followed by one shared text; bits 3 to 12 have a text
// each. For 0x000B (bits 0, 1 and 3) this gives "XY", a space and text 84157, then text 84158 is
// added with a comma as separator. Bits 13 to 15 are ignored, so a value with only those set gives
// an empty text.
std::wstring MotionFlags(uint16_t flags)
{
    if (flags == 0)
        return std::wstring();
    std::wstring text;
    static const wchar_t* const kAxes[] = {L"X", L"Y", L"Z"};
    for (int bit = 0; bit < 3; ++bit)
        if (flags & (1u << bit))
            text += kAxes[bit];
    if (flags & 0x7u)
        text += L" " + Text(84157);
    static const int kBitTexts[] = {84158, 84159, 84162, 84163, 84164, 84165, 84166, 84167, 84168, 84169};
    // Bit 3 is the first entry of kBitTexts, hence the offset; the ten entries cover exactly bits
    // 3 to 12.
    for (int bit = 3; bit <= 12; ++bit)
        if (flags & (1u << bit))
            COMMON_AddStringStatus(text, Text(kBitTexts[bit - 3]), L",");
    return text;
}

// Joins four "label:value" pairs with commas: record type, size, channel and the narrow text,
// which is converted from ANSI. Types 109 and 130 share it but fill it from different alarm
// fields.
std::wstring RecordText(int kind, unsigned size, const std::wstring& channel, const std::string& narrow)
{
    return Format(L"%ls:%ls,%ls:%ls,%ls:%ls,%ls:%ls", Text(27064).c_str(), GetRecTypeStr(kind).c_str(),
                  Text(27022).c_str(), GetFileSize(size).c_str(), Text(10004).c_str(), channel.c_str(),
                  Text(39772).c_str(), platform::AnsiToWide(narrow).c_str());
}

// The driver card fields "name;organisation;id;licence": the vehicle in the
// model takes them, the text lists them as name, id, licence, organisation.
std::wstring DriverFields(const AlarmTextFields& alarm, long device)
{
    const int deviceId = COMMONDEV_GetDevInt(device, 1);
    // Without a device no vehicle is looked up. The text is still built then, and only the updates
    // of the model are skipped.
    const long vehicle = device ? COMMONMGRVEHI_FindVechicleFromDevID(deviceId) : 0;
    std::wstring rest = platform::AnsiToWide(alarm.text1);
    // The enum follows the order of the fields in the incoming text, not the order shown. The ids
    // array is indexed by it, so both must be reordered together.
    enum { kName, kOrganisation, kId, kLicence };
    const int ids[] = {84209, 84212, 84210, 84211};
    std::wstring labels[4];
    for (int i = 0; i < 4; ++i) {
        std::wstring label = Text(ids[i]);
        // Cuts one field per pass. For "A;B;C;D" the first three passes take A, B and C up to
        // their semicolons, and the last finds no semicolon and takes the remainder D. That is why
        // the licence is stored in the branch without a separator.
        const size_t p = rest.find(L';');
        if (p != std::wstring::npos) {
            const std::wstring field = rest.substr(0, p);
            if (vehicle) {
                if (i == kName)
                    COMMONVEHICLE_SetDriverNameEx(vehicle, field);
                else if (i == kOrganisation)
                    COMMONVEHICLE_SetOrgName(vehicle, field);
                else if (i == kId)
                    COMMONVEHICLE_SetDriverID(vehicle, field);
            }
            labels[i] = label + L"(" + field + L")";
            rest = rest.substr(p + 1);
        } else {
            if (vehicle && i == kLicence)
                COMMONVEHICLE_SetLicense(vehicle, rest);
            labels[i] = label + L"(" + rest + L")";
        }
    }
    return labels[kName] + L";" + labels[kId] + L";" + labels[kLicence] + L";" + labels[kOrganisation];
}

// The tens digit picks the label and the units digit is the number after it: 3 gives text 63117
// with "3", 12 gives text 63118 with "2", and 25 is printed as "25" without a label.
std::wstring TemperaturePosition(int32_t position)
{
    if (position / 10 == 0)
        return Format(L"%ls%d", Text(63117).c_str(), position % 10);
    if (position / 10 == 1)
        return Format(L"%ls%d", Text(63118).c_str(), position % 10);
    return Format(L"%d", position);
}

} // namespace

// Starts with the name and end flag from the registry, then lets the family of the start type
// overwrite the name, the description or both. What a family doesn't touch stays: the registry's
// name, and a description that counts as not written. The fields a to f have no fixed meaning;
// each family reads them in its own way, so a field's use in one case says nothing about another.
AlarmText FullText(const AlarmTextFields& alarm, long vehicle, long device)
{
    const CArmTypeRegistry& registry = CArmTypeRegistry::GetInstance();
    const int raw = alarm.type;
    AlarmText out;
    // Zeroed so that the conversion below finds a terminator even if the registry writes nothing.
    char16_t registered[260] = {};
    const int registeredFlag = registry.MakeTypeName(raw, registered);
    SetAlarmName(out, platform::Utf16ToWide(registered), registeredFlag);

    const int start = registry.StartTypeOf(raw);
    // A raw type that differs from its start type is an end alarm. This picks the start or end
    // word and the flag used by the families below.
    const bool end = raw != start;
    const std::wstring word = StartEndWord(end);
    const int endFlag = end ? 1 : 0;

    switch (FamilyOf(start)) {
    case Family::Plain: break;
    case Family::Speeding: {
        // The speed in b is in hundredths: 6550 is passed on as 65.5.
        std::wstring description = FormatSpeed(alarm.b / 100.0, 31110);
        // Type 61 still writes its description, but as an empty text, which replaces what the
        // host's buffer held.
        if (raw == 61)
            description.clear();
        SetAlarmDescription(out, description);
        // Only 11 and 61 get a name by kind; the others in this family keep the registry's. The
        // field a indexes kKinds, so a = 2 gives text 31053, and a value outside 0 to 3 gives an
        // empty name instead of reading past the table.
        if (raw == 11 || raw == 61) {
            static const int kKinds[] = {31067, 31026, 31053, 31054};
            const bool known = alarm.a >= 0 && alarm.a <= 3;
            SetAlarmName(out, known ? Format(L"%ls %ls", Text(kKinds[alarm.a]).c_str(), word.c_str()) : std::wstring(),
                    raw == 61 ? 1 : 0);
        }
        break;
    }
    case Family::Level: {
        std::wstring level;
        // The level is shown for the start alarm only, and only for levels 1 and 5, the two that
        // BuildAlarmLinkList lists. Any other case leaves the name without a level.
        if (raw == 2 && (alarm.b == 1 || alarm.b == 5))
            level = Format(L"%d%ls", alarm.b, Text(64008).c_str());
        SetAlarmName(out, Format(L"%ls%ls %ls", Text(31004).c_str(), level.c_str(), word.c_str()), endFlag);
        break;
    }
    case Family::Motion: {
        const std::wstring flags = MotionFlags(static_cast<uint16_t>(alarm.a));
        // With a at zero the description stays unwritten. A non-zero value without a known bit
        // writes an empty one.
        if (alarm.a != 0)
            SetAlarmDescription(out, flags);
        break;
    }
    case Family::Channels:
        SetAlarmDescription(out, FormatChannelList(COMMONDEV_GetDevInt(device, 1), alarm.a));
        break;
    case Family::Fuel9:
        // Only type 9 gets a description; any other raw type of this family is named with the end
        // word and its description is written empty. For type 9 the value c is in hundredths (2550
        // prints as 25.50), a is the index of the vehicle string, and b chooses between texts
        // 63114 and 63113.
        SetAlarmName(out, Format(L"%ls %ls", Text(31011).c_str(), raw != 9 ? StartEndWord(true).c_str() : L""),
                raw != 9 ? 1 : 0);
        if (raw == 9) {
            SetAlarmDescription(out, Format(L"%ls:%0.2f %ls,%ls:%ls,%ls:%ls", Text(63110).c_str(), alarm.c / 100.0,
                                       Text(69202).c_str(), Text(63111).c_str(),
                                       COMMONVEHICLE_GetDevStr(vehicle, 7, alarm.a).c_str(), Text(63112).c_str(),
                                       Text(alarm.b == 1 ? 63114 : 63113).c_str()));
        } else {
            SetAlarmDescription(out, std::wstring());
        }
        break;
    case Family::Storage10:
        // The cast to 16 bits drops the sign extension before StorageState compares; -1 becomes
        // 65535, which has no text, so the description is written empty.
        SetAlarmDescription(out, StorageState(static_cast<uint16_t>(alarm.a)));
        break;
    case Family::Door12:
        SetAlarmDescription(out, Format(L"%ls, %ls: %d", Text(alarm.a != 0 ? 31115 : 31114).c_str(),
                                   Text(31116).c_str(), alarm.b));
        break;
    case Family::Fatigue14: {
        // The duration comes from c, with a as the fallback when c is zero. The second part
        // appears only for a non-zero b.
        const std::wstring first =
            Format(L"%ls(%ls)", Text(63005).c_str(), FormatDuration(alarm.c != 0 ? alarm.c : alarm.a).c_str());
        const std::wstring second =
            alarm.b != 0 ? Format(L"%ls(%ls)", Text(63006).c_str(), FormatDuration(alarm.b).c_str())
                         : std::wstring();
        SetAlarmDescription(out, Format(L"%ls %ls", first.c_str(), second.c_str()));
        break;
    }
    case Family::Acc:
        // Each raw type has its own name and flag here; another type mapped to this family would
        // keep the registry's name.
        if (raw == 16)
            SetAlarmName(out, Text(31021), 0);
        else if (raw == 66)
            SetAlarmName(out, Text(31022), 1);
        break;
    case Family::Emergency17:
        SetAlarmName(out, Text(31016), 0);
        break;
    case Family::Io: {
        // Reverses the numbering of BuildAlarmLinkList: type 22 is input 3, type 43 is input 10.
        const int index = start <= 26 ? start - 19 : start - 33;
        const std::wstring io = COMMONVEHICLE_GetDevStr(vehicle, 6, index);
        // Set apart from the name, because an input without a name keeps the registry's name but
        // still needs the flag of this alarm.
        out.endFlag = endFlag;
        if (!io.empty())
            SetAlarmName(out, Format(L"%ls %ls", io.c_str(), word.c_str()), endFlag);
        break;
    }
    case Family::AreaMarker: {
        // The end flag is 1 for start and end types alike, since FormatAreaWord builds the name
        // from the raw type. AreaSpeed below passes 0 instead.
        SetAlarmName(out, FormatAreaWord(raw), 1);
        const std::wstring marker = CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetMarkerName(alarm.b);
        // The label 31052 is added only when the map store has a name for marker b, so a missing
        // marker leaves no bare label.
        SetAlarmDescription(out, marker.empty() ? std::wstring() : Text(31052) + marker);
        break;
    }
    case Family::AreaSpeed:
        SetAlarmName(out, FormatAreaWord(raw), 0);
        SetAlarmDescription(out, FormatAreaSpeed(alarm));
        break;
    case Family::FuelChange: {
        SetAlarmName(out, Text(start == 46 ? 30046 : 30047), endFlag);
        // Both amounts are handed over as unsigned, so a negative field turns into a large number.
        // The amount in b comes first under label 31070, then a under the label that fits type 46
        // or 47.
        unsigned fuelB = static_cast<unsigned>(alarm.b);
        unsigned fuelA = static_cast<unsigned>(static_cast<int32_t>(alarm.a));
        SetAlarmDescription(out, Format(L"%ls:%ls, %ls:%ls", Text(31070).c_str(), FormatYouliang2String(fuelB).c_str(),
                                   Text(start == 46 ? 31068 : 31069).c_str(), FormatYouliang2String(fuelA).c_str()));
        break;
    }
    case Family::Kind49:
        // Four consecutive texts: a = 3 gives 31073 + 3 - 1 = 31075. Outside 1 to 4 the
        // description is written empty.
        SetAlarmDescription(out, alarm.a >= 1 && alarm.a <= 4 ? Text(31073 + alarm.a - 1) : std::wstring());
        break;
    case Family::Record109:
        // The name follows a, with 35212 for anything but 1 and 2. Passing out.endFlag keeps the
        // registry's flag, as the families below also do where they change only the name.
        SetAlarmName(out, Text(alarm.a == 2 ? 31125 : alarm.a == 1 ? 31126 : 35212), out.endFlag);
        SetAlarmDescription(out, RecordText(alarm.c, static_cast<unsigned>(alarm.b), COMMONDEV_GetDevStr(device, 3, alarm.e),
                                       alarm.text1));
        break;
    case Family::Record130:
        // The same layout as type 109 but from other fields: f picks the name, d is the record
        // type, c the size, b the channel, and the narrow text is text2. Copying the argument list
        // from one case to the other would mix them up.
        SetAlarmName(out, Text(alarm.f == 2 ? 31121 : alarm.f == 1 ? 31040 : 35212), out.endFlag);
        SetAlarmDescription(out, RecordText(alarm.d, static_cast<unsigned>(alarm.c), COMMONDEV_GetDevStr(device, 3, alarm.b),
                                       alarm.text2));
        break;
    case Family::Bsm110: {
        static const int kBsmNames[] = {31085, 31086, 31096, 31097, 31099, 31100};
        if (alarm.b < 1 || alarm.b > 6) {
            // An unknown kind leaves the host's buffers as they were.
            out = AlarmText{};
            break;
        }
        // The range test above keeps b - 1 inside the six entries; b = 3 gives text 31096.
        SetAlarmName(out, Text(kBsmNames[alarm.b - 1]), out.endFlag);
        SetAlarmDescription(out, Format(L"%ls(%ls), %ls(%ls), BSM(%d), \t\t\t\t\t  %ls, %ls(%ls), %ls(%d)",
                                   Text(31079).c_str(), platform::AnsiToWide(alarm.text2).c_str(),
                                   Text(31098).c_str(), platform::AnsiToWide(alarm.text1).c_str(), alarm.c,
                                   GetRunDir(alarm.d).c_str(), Text(31081).c_str(), GetAutoStation(alarm.e).c_str(),
                                   Text(31082).c_str(), alarm.a));
        break;
    }
    case Family::Driver116:
        SetAlarmName(out, Text(84208), out.endFlag);
        // This call does more than format: DriverFields also stores the fields in the vehicle of
        // the model, so formatting a type 116 alarm changes state.
        SetAlarmDescription(out, DriverFields(alarm, device));
        break;
    case Family::Fuel153:
        SetAlarmName(out, Format(L"%ls %ls", Text(30049).c_str(), raw == 154 ? StartEndWord(true).c_str() : L""),
                raw == 154 ? 1 : 0);
        // A zero b writes an empty description for both types. Type 154 shows b alone, while 153
        // adds c.
        if (raw == 153 && alarm.b != 0)
            SetAlarmDescription(out, Format(L"%ls(%d%ls),%ls(%d)", Text(31113).c_str(), alarm.b, Text(64008).c_str(),
                                       Text(30050).c_str(), alarm.c));
        else if (raw == 154 && alarm.b != 0)
            SetAlarmDescription(out, Format(L"%ls(%d%ls)", Text(31113).c_str(), alarm.b, Text(64008).c_str()));
        else
            SetAlarmDescription(out, std::wstring());
        break;
    case Family::Disk157: {
        std::wstring state = StorageState(static_cast<uint32_t>(alarm.b));
        // The comma belongs to the state, so an unknown state leaves no separator behind. The disk
        // number in a counts from zero and is shown from one: a = 0, b = 2, c = 40 gives "<63028>
        // 1 , <31146>(<63028>) <31147>(40 <63036>)".
        if (!state.empty())
            state = L", " + state;
        SetAlarmDescription(out, Format(L"%ls %ls %ls", Format(L"%ls %d", Text(63028).c_str(), alarm.a + 1).c_str(),
                                   state.c_str(),
                                   Format(L"%ls(%d %ls)", Text(31147).c_str(), alarm.c, Text(63036).c_str()).c_str()));
        break;
    }
    case Family::Shake161:
        SetAlarmName(out, Text(31156), 0);
        // Six consecutive texts, from 63100 for a = 1 to 63105 for a = 6; other values write an
        // empty description.
        SetAlarmDescription(out, alarm.a >= 1 && alarm.a <= 6 ? Text(63100 + alarm.a - 1) : std::wstring());
        break;
    case Family::Disk162:
        // Unlike type 157, the parts are joined by fixed commas, so a state without a text leaves
        // its place empty.
        SetAlarmDescription(out, Format(L"%ls,%ls,%ls,%ls", Format(L"%ls%d", Text(63028).c_str(), alarm.a + 1).c_str(),
                                   StorageState(static_cast<uint32_t>(alarm.b)).c_str(),
                                   Format(L"%ls(%dMB)", Text(39799).c_str(), alarm.c).c_str(),
                                   Format(L"%ls(%dMB)", Text(39800).c_str(), alarm.d).c_str()));
        break;
    case Family::Temperature168:
        // The fields b, c and d are in tenths: 365 prints as 36.5. The position in e is a
        // two-digit code that TemperaturePosition splits.
        SetAlarmDescription(out, Format(L"%ls(%.1f %ls),%ls(%.1f P),%ls(%.1f V),%ls(%ls)", Text(63110).c_str(),
                                   alarm.b / 10.0, Text(69202).c_str(), Text(63115).c_str(), alarm.c / 10.0,
                                   Text(63116).c_str(), alarm.d / 10.0, Text(63111).c_str(),
                                   TemperaturePosition(alarm.e).c_str()));
        break;
    case Family::Place200:
        SetAlarmDescription(out, FormatPlace(alarm, std::nullopt));
        break;
    case Family::Place211: {
        SetAlarmName(out, Format(L"%ls %ls", Text(start == 211 ? 84111 : 84112).c_str(), word.c_str()), endFlag);
        std::wstring description = FormatPlace(alarm, std::nullopt);
        // Only 0 and 1 of d have a text. Other values leave the place alone as the description,
        // whereas type 302 below writes an empty description for them.
        if (alarm.d == 0 || alarm.d == 1)
            description += Format(L",%ls(%ls)", Text(84130).c_str(), Text(alarm.d == 0 ? 84131 : 84132).c_str());
        SetAlarmDescription(out, description);
        break;
    }
    case Family::Place213: {
        // The label depends on d, not on the raw type. With d other than 0 or 1 the name is just a
        // space and the start or end word.
        const std::wstring label = alarm.d == 0 ? Text(84113) : alarm.d == 1 ? Text(84133) : std::wstring();
        SetAlarmName(out, label + L" " + word, endFlag);
        SetAlarmDescription(out, Format(L"%ls(%d),%ls(%d)%ls", Text(84122).c_str(), alarm.b, Text(20001).c_str(),
                                   alarm.c, Text(64008).c_str()));
        break;
    }
    case Family::Speed220:
        // Here b is printed unscaled in km/h, not in hundredths as for the Speeding family.
        SetAlarmDescription(out, Format(L"%ls(%dkm/h), %ls(%dkm/h)", Text(32101).c_str(), alarm.b, Text(32100).c_str(),
                                   alarm.SpeedKmh()));
        break;
    case Family::PlaceSpeed:
        // The labels are those of type 220, but the first speed is taken from d instead of b.
        SetAlarmDescription(out, Format(L"%ls, %ls(%dkm/h), %ls(%dkm/h)", FormatPlace(alarm, std::nullopt).c_str(),
                                   Text(32101).c_str(), alarm.d, Text(32100).c_str(), alarm.SpeedKmh()));
        break;
    case Family::Place302:
        if (alarm.d == 0 || alarm.d == 1)
            SetAlarmDescription(out, Format(L"%ls, %ls(%ls)", FormatPlace(alarm, std::nullopt).c_str(),
                                       Text(84130).c_str(), Text(alarm.d == 0 ? 84131 : 84132).c_str()));
        else
            SetAlarmDescription(out, std::wstring());
        break;
    case Family::Place308:
        // As with 302, a d other than 0 or 1 discards the place as well. The extra text id 84156
        // is passed to FormatPlace for this family only.
        if (alarm.d == 0 || alarm.d == 1)
            SetAlarmDescription(out, Format(L"%ls, %ls", FormatPlace(alarm, 84156).c_str(),
                                       Text(alarm.d == 0 ? 84139 : 84140).c_str()));
        else
            SetAlarmDescription(out, std::wstring());
        break;
    case Family::Road311: {
        // The road grade picks a text by B; a B beyond the id range names none.
        const int64_t gradeId = int64_t{32103} + alarm.b;
        // The sum is made in 64 bits because b may be anything: b = 2 gives text 32105, while b =
        // 2147483647 would overflow an int and gives an empty grade instead.
        const std::wstring grade = gradeId <= INT32_MAX ? Text(static_cast<int>(gradeId)) : std::wstring();
        const std::wstring road = Format(L"%ls(%ls)", Text(32102).c_str(), grade.c_str());
        SetAlarmDescription(out, Format(L"%ls, %ls(%dkm/h), %ls(%dkm/h)", road.c_str(), Text(32101).c_str(), alarm.d,
                                   Text(32100).c_str(), alarm.SpeedKmh()));
        break;
    }
    }
    return out;
}

// Uses only the alarm's own fields and the text tables, no registry, vehicle or device, so it also
// works when the device can't be found. A name is written on every path, a description only for
// the area speed types.
AlarmText ShortText(const AlarmTextFields& alarm)
{
    AlarmText out;
    const int raw = alarm.type;
    // Raw types are matched without mapping to a start type, so 67 needs its own entry beside 17.
    static const std::pair<int, int> kNamed[] = {{17, 31016}, {67, 31017}, {35, 31037},  {36, 31038},  {37, 31039},
                                                 {38, 31040}, {121, 31123}, {122, 31124}, {123, 31122}};
    for (const auto& [type, id] : kNamed) {
        if (type == raw) {
            SetAlarmName(out, Text(id), 0);
            return out;
        }
    }
    switch (raw) {
    // Both the 27 to 34 and the 77 to 84 numbers must be listed, again because the raw type is
    // tested. A number left out would get the generic name below.
    case 27: case 28: case 33: case 34: case 77: case 78: case 83: case 84:
        SetAlarmName(out, FormatAreaWord(raw), 1);
        return out;
    case 29: case 30: case 31: case 32: case 79: case 80: case 81: case 82:
        SetAlarmName(out, FormatAreaWord(raw), 1);
        SetAlarmDescription(out, FormatAreaSpeed(alarm));
        return out;
    default:
        // The fallback shows the number itself, so type 500 reads "<31001>(500)" with flag 1.
        SetAlarmName(out, Format(L"%ls(%d)", Text(31001).c_str(), raw), 1);
        return out;
    }
}

} // namespace alarm_texts

AlarmText FormatAlarmFull(const AlarmTextFields& alarm, long vehicle, long device)
{
    return alarm_texts::FullText(alarm, vehicle, device);
}

AlarmText FormatAlarmShort(const AlarmTextFields& alarm)
{
    return alarm_texts::ShortText(alarm);
}

// Chooses the formatter. The full one runs only when the device id leads to a vehicle, the vehicle
// to a device, and that device's integer 50 is zero; every other case gets the short text.
AlarmText FormatAlarmForDevice(const AlarmTextFields& alarm, int32_t deviceId)
{
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    if (vehicle) {
        const long device = COMMONVEHICLE_GetDevInfo(vehicle, 1);
        if (device && COMMONDEV_GetDevInt(device, 50) == 0)
            return FormatAlarmFull(alarm, vehicle, device);
    }
    return FormatAlarmShort(alarm);
}

void WriteAlarmText(const AlarmText& text, void* nameBuffer, char16_t* description, int32_t maxChars)
{
    // The name and the end flag travel in one record, so both are written or neither is.
    if (text.nameWritten && nameBuffer) {
        // The host's buffer is a _tagAlarmNameText; it may be unaligned.
        _tagAlarmNameText name{};
        CopyToField(name.szName, std::size(name.szName), platform::WideToUtf16(text.name));
        name.nEndFlag = text.endFlag;
        std::memcpy(nameBuffer, &name, sizeof(name));
    }
    // maxChars must be tested before the cast, since a negative count would become a huge size_t.
    if (text.descriptionWritten && description && maxChars > 0)
        CopyToField(description, static_cast<size_t>(maxChars), platform::WideToUtf16(text.description));
}
