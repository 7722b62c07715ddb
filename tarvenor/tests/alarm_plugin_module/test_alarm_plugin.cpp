// A small alarm plug-in for the host's tests, built in several variants (one
// module each, by compile definition):
//   TEST_PLUGIN_FULL        every entry point; TEST_PLUGIN_TAG names it in its
//                           texts, TEST_PLUGIN_CODE is its handling code
//   TEST_PLUGIN_ONLY_INIT   PA_Initialize alone
//   TEST_PLUGIN_NO_INIT     everything but PA_Initialize
//   TEST_PLUGIN_ACCEPT_ONLY PA_Initialize and PA_IsShowAlarm
// Each call is appended as one line "<module file> <call>" to the file named by
// the environment variable TEST_ALARM_PLUGIN_LOG (when set), so a test sees
// the calls of modules that are unloaded by then.
#include "base/alarm_plugin_records.h"

#include "tarvenor/tests/test_plugin_call_log.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// extern "C" keeps the function names unmangled, so the host can look them up as plain text, and
// the visibility attribute exports them even if the build hides symbols by default.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The host tests compare whole call lists, so which entry points log is part of what they expect.
// PA_IsShowAlarm, PA_FormatAlarmString, PA_GetDevAction, PA_GetAlarmShield, PA_FindAlarmShield and
// PA_SendMsg stay silent; a Log added there would break those lists.
void Log(const std::string& call) { test_plugin_log::Append("TEST_ALARM_PLUGIN_LOG", call); }
using test_plugin_log::OwnFileName;
using test_plugin_log::OwnPath;

// A null text gives an empty string, and a character outside ASCII becomes '?', so the log line
// stays plain. The attribute is there because not all variants use the helper.
[[maybe_unused]] std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

// Cuts the text to capacity - 1 characters and always writes the closing zero, so capacity must be
// at least 1. With 260, at most 259 characters are kept.
[[maybe_unused]] void PutName(char16_t* field, size_t capacity, const std::string& text)
{
    size_t i = 0;
    for (; i + 1 < capacity && i < text.size(); ++i)
        field[i] = static_cast<char16_t>(text[i]);
    field[i] = 0;
}

// The body comes as an untyped pointer, so the bytes are copied out instead of read through a cast
// that might be misaligned. There is no null check; callers test the pointer first.
[[maybe_unused]] int16_t BodyType(const void* body)
{
    int16_t type = 0;
    std::memcpy(&type, static_cast<const char*>(body) + kAlarmBodyTypeOffset, sizeof(type));
    return type;
}

// Reads the type from a whole alarm record, at another offset than in the bare body BodyType works
// on. The two must not be swapped: the accepting and formatting calls get a body, the handling and
// upload calls a record.
[[maybe_unused]] int16_t RecordType(const void* record)
{
    int16_t type = 0;
    std::memcpy(&type, static_cast<const char*>(record) + 144, sizeof(type));
    return type;
}

#if defined(TEST_PLUGIN_FULL)
// The names this plug-in reports (start type, end type, name); an empty name
// is reported too, and the host ignores it.
struct TestName {
    int32_t start;
    // -1 stands for a name without an end type.
    int32_t end;
    const char* name;
};
#if defined(TEST_PLUGIN_BETA)
// Shares the pair 11 and 61 with the other table, so the host has to choose between two plug-ins,
// while 400 belongs to this one alone.
constexpr TestName kNames[] = {{400, -1, "Beta four hundred"}, {11, 61, "Beta overspeed"}};
#else
// Order matters, since FindName takes the first hit: 61 is found as the end of "Overspeed" and not
// as the later record of its own. The custom entry is the number 327793, with 5 in the upper half
// and 113 in the lower. The entry with start type 500 has no name and FindName skips it.
constexpr TestName kNames[] = {
    {11, 61, "Overspeed"}, {21, -1, "Input three"}, {43, -1, "Input B"}, {300, 301, "Fatigue"},
    {5 * 65536 + 113, -1, "Custom five"}, {38, -1, "Picture"}, {35, -1, "Area"}, {130, -1, "Picture file"},
    {500, -1, ""}, {61, -1, "Second record of 61"},
};
#endif

// Matches a type as start or as end, so 11 and 61 give the same entry. The result points into the
// module's own table and is valid only while the module is loaded.
const TestName* FindName(int type)
{
    for (const TestName& name : kNames) {
        if (name.name[0] && (name.start == type || name.end == type))
            return &name;
    }
    return nullptr;
}

// Kept apart from the name table on purpose of the lookup: 2 is accepted without having a name, 43
// has a name but is not accepted, and 113 is accepted as a bare type although its name is stored
// under 327793.
bool Accepts(int type)
{
#if defined(TEST_PLUGIN_BETA)
    return type == 11 || type == 61 || type == 400;
#else
    return type == 11 || type == 61 || type == 21 || type == 38 || type == 35 || type == 113 || type == 130 ||
           type == 300 || type == 301 || type == 2;
#endif
}
#endif

} // namespace

#if !defined(TEST_PLUGIN_NO_INIT)
// The host refuses a module without this function; the NO_INIT variant leaves it out to show that.
TEST_EXPORT int32_t PA_Initialize()
{
    Log("Initialize");
    return 0;
}
#endif

#if defined(TEST_PLUGIN_ACCEPT_ONLY)
// A null body is declined before its type is read.
TEST_EXPORT int32_t PA_IsShowAlarm(const void* body)
{
    return body && BodyType(body) == 11 ? 1 : 0;
}
#endif

#if defined(TEST_PLUGIN_FULL) || defined(TEST_PLUGIN_NO_INIT)
TEST_EXPORT int32_t PA_SetModule(void* module)
{
    // The handle the host gives must be this module's own.
    void* own = dlopen(OwnPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing and returns the handle of the module already in the process, which
    // is what the host's handle is compared with. A null from the host counts as "other".
    Log(std::string("SetModule ") + (module && module == own ? "own" : "other"));
    // The successful dlopen above took one more reference. Without giving it back, the module
    // would stay mapped after the host closes it, and the tests that look for unmapped modules
    // would fail.
    if (own)
        dlclose(own);
    return 0;
}

TEST_EXPORT int32_t PA_UnInitialize()
{
    Log("UnInitialize");
    return 0;
}

TEST_EXPORT int32_t PA_SetLangPath(const wchar_t* language)
{
    Log("SetLangPath " + Narrow(language));
    return 0;
}

TEST_EXPORT int32_t PA_SetAlarmActionFilePath(const wchar_t* folder)
{
    Log("SetAlarmActionFilePath " + Narrow(folder));
    return 0;
}

TEST_EXPORT int32_t PA_SendMsg(uint32_t, int32_t, int32_t) { return 0; }
#endif

#if defined(TEST_PLUGIN_FULL)
// The type is read only after the null test; the answer decides whether the host turns to this
// plug-in for the alarm.
TEST_EXPORT int32_t PA_IsShowAlarm(const void* body)
{
    return body && Accepts(BodyType(body)) ? 1 : 0;
}

// The name "<tag>:<type>" with the end flag of the type, and the description
// "<tag> param <first parameter>".
TEST_EXPORT int32_t PA_FormatAlarmString(const void* body, int32_t deviceId, void* name, char16_t* text2,
                                         int32_t maxChars)
{
    // 1 reports failure and leaves both outputs as they were.
    if (!body || !name)
        return 1;
    const int type = BodyType(body);
    int32_t param = 0;
    std::memcpy(&param, static_cast<const char*>(body) + 148 - 32, sizeof(param));
    // The record is built in a zeroed local and copied over as a whole, so nothing of the caller's
    // old name remains behind the new text.
    _tagAlarmNameText out{};
    PutName(out.szName, 260, std::string(TEST_PLUGIN_TAG) + ":" + std::to_string(type));
    const TestName* known = FindName(type);
    // The flag is 1 only when the type is the end of its pair. Type 61 finds the entry 11 to 61
    // and gets 1, type 11 finds the same entry and gets 0, and an accepted type without a name
    // also gets 0.
    out.nEndFlag = known && known->end == type ? 1 : 0;
    std::memcpy(name, &out, sizeof(out));
    // The description is optional. The size test also keeps PutName's need for at least one
    // character of room, and stops a negative size from turning into a huge size_t.
    if (text2 && maxChars > 0) {
        // The text ends with the device number too: with tag "alpha", parameter 3 and device 5 it
        // reads "alpha param 3 device 5".
        const std::string text = std::string(TEST_PLUGIN_TAG) + " param " + std::to_string(param) + " device " +
                                 std::to_string(deviceId);
        PutName(text2, static_cast<size_t>(maxChars), text);
    }
    return 0;
}

// Reports exactly one record, so a test can count the plug-ins that were asked. The record lives
// on the stack, and the callback must copy what it wants to keep.
TEST_EXPORT int32_t PA_GetAlarmLinkInfo(int32_t deviceId, void* user, AlarmLinkInfoCallback callback)
{
    Log("GetAlarmLinkInfo " + std::to_string(deviceId));
    _tagAlarmLinkInfo info{};
    PutName(info.szText, 260, TEST_PLUGIN_TAG);
    info.nAlarmType = 11;
    if (callback)
        callback(user, &info);
    return 0;
}

TEST_EXPORT int32_t PA_GetDevAction(_tagArmActionLink* link)
{
    // An unknown type fails without touching the link, so nReserve keeps the caller's value.
    if (!link || !FindName(link->nAlarmType))
        return 1;
    // The plug-in's code serves as a signature by which the test sees who filled the link.
    link->item.nReserve = TEST_PLUGIN_CODE;
    return 0;
}

TEST_EXPORT int32_t PA_SetDevAction(int32_t count, const _tagArmActionLink*)
{
    Log("SetDevAction " + std::to_string(count));
    return 0;
}

TEST_EXPORT int32_t PA_GetDefultAction(_tagArmActionLink* link)
{
    Log("GetDefultAction");
    return link ? 0 : 1;
}

TEST_EXPORT int32_t PA_SetDefultAction(const _tagArmActionLink*)
{
    Log("SetDefultAction");
    return 0;
}

TEST_EXPORT int32_t PA_UpdateAction(const _tagArmActionLink*)
{
    Log("UpdateAction");
    return 0;
}

TEST_EXPORT int32_t PA_ReloadAlarmAction()
{
    Log("ReloadAlarmAction");
    return 0;
}

// Reports the whole table in its order, including the entry without a name. A fresh zeroed record
// is used for each, valid only during the callback.
TEST_EXPORT int32_t PA_GetAlarmShield(void* user, AlarmTypeNameCallback callback)
{
    for (const TestName& name : kNames) {
        _tagAlarmTypeName record{};
        record.nStartType = name.start;
        record.nEndType = name.end;
        PutName(record.szName, 260, name.name);
        if (callback)
            callback(user, &record);
    }
    return 0;
}

// Answers the same code for whatever type it is given; choosing the right plug-in is left to the
// host. A null record is logged as -1.
TEST_EXPORT int32_t PA_GetAlarmHandle(const void* record)
{
    Log("GetAlarmHandle " + std::to_string(record ? RecordType(record) : -1));
    return TEST_PLUGIN_CODE;
}

TEST_EXPORT int32_t PA_AlarmProcess(int32_t code, const void* record)
{
    Log("AlarmProcess " + std::to_string(code) + " " + std::to_string(record ? RecordType(record) : -1));
    // Built from the module's own code and not from the one passed in, so the answer shows which
    // plug-in ran.
    return 100 + TEST_PLUGIN_CODE;
}

TEST_EXPORT int32_t PA_AlarmPicUpload(const void* record)
{
    Log("AlarmPicUpload " + std::to_string(record ? RecordType(record) : -1));
    return 0;
}

// Returns 1 for a known type and 0 otherwise. The record is written only on a hit and only if the
// caller gave one; asking for 61 fills in start 11 and end 61.
TEST_EXPORT int32_t PA_FindAlarmShield(int32_t type, _tagAlarmTypeName* out)
{
    const TestName* name = FindName(type);
    if (!name)
        return 0;
    if (out) {
        *out = _tagAlarmTypeName{};
        out->nStartType = name->start;
        out->nEndType = name->end;
        PutName(out->szName, 260, name->name);
    }
    return 1;
}
#endif
