// The plug-in's life cycle, the action exchange and the handling decision as
// C entry points (results: 0 success, 1 failure).
#include "plugin/alarm/libpluginalarm_standard/action_exchange.h"
#include "plugin/alarm/libpluginalarm_standard/alarm_handle.h"
#include "plugin/alarm/libpluginalarm_standard/arm_action.h"
#include "plugin/alarm/libpluginalarm_standard/language_file.h"
#include "plugin/alarm/libpluginalarm_standard/pa_export.h"
#include "plugin/alarm/libpluginalarm_standard/plugin_state.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include "controls/base/language.h"
#include "platform/code_page.h"

#include <cstdint>
#include <string>

using namespace pluginalarm;

namespace {

// Messages 0 to 6 are the ones the plug-in accepts (and ignores).
constexpr uint32_t kLastKnownMessage = 6;

// The entry points that need action data get the registry, and through it the action store, from
// here, so they all work on the same held records.
CArmTypeRegistry& EntryRegistry() { return CArmTypeRegistry::GetInstance(); }

} // namespace

PA_EXPORT int32_t PA_SetModule(void* module)
{
    SetModuleHandle(module);
    return 0;
}

PA_EXPORT int32_t PA_SetLangPath(const wchar_t* languageName)
{
    // PA_SetModule must have been called with a non-null handle first. The handle only serves as
    // this check; the path comes from OwnModuleFile.
    if (!ModuleHandle())
        return 1;
    const std::string moduleFile = OwnModuleFile();
    if (moduleFile.empty())
        return 1;
    const std::string path = ChooseLanguageFile(moduleFile, languageName ? languageName : L"");
    CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(path));
    return 0;
}

PA_EXPORT int32_t PA_SetAlarmActionFilePath(const wchar_t* folder)
{
    // Only the folder is noted here. A store without a folder of its own builds its file paths
    // during Load, so until the next load it goes on saving to the earlier paths.
    SetActionFileFolder(folder ? folder : L"");
    return 0;
}

PA_EXPORT int32_t PA_Initialize()
{
    // The result of filling the registry is handed to the host unchanged.
    return EntryRegistry().Fill();
}

PA_EXPORT int32_t PA_UnInitialize()
{
    return 0;
}

PA_EXPORT int32_t PA_SendMsg(uint32_t message, int32_t, int32_t)
{
    return message <= kLastKnownMessage ? 0 : 1;
}

PA_EXPORT int32_t PA_ReloadAlarmAction()
{
    // The store can be null, in which case there is nothing to reload and the host gets 1.
    CArmAction* store = EntryRegistry().Store();
    if (!store)
        return 1;
    // Load adds vehicles not yet held but does not replace held records with those in action_ex,
    // whereas a readable default_ex does replace the held default. It reports no result, so 0 is
    // returned even when no file could be read.
    store->Load();
    return 0;
}

PA_EXPORT int32_t PA_GetDevAction(_tagArmActionLink* link)
{
    // The store pointer goes on as it is, null included, and the exchange function's result is the
    // host's result.
    return GetDevAction(EntryRegistry(), EntryRegistry().Store(), link);
}

PA_EXPORT int32_t PA_SetDevAction(int32_t count, const _tagArmActionLink* links)
{
    return SetDevAction(EntryRegistry(), EntryRegistry().Store(), count, links);
}

PA_EXPORT int32_t PA_GetDefultAction(_tagArmActionLink* link)
{
    return GetDefaultAction(EntryRegistry(), EntryRegistry().Store(), link);
}

PA_EXPORT int32_t PA_SetDefultAction(const _tagArmActionLink* link)
{
    return SetDefaultAction(EntryRegistry(), EntryRegistry().Store(), link);
}

PA_EXPORT int32_t PA_UpdateAction(const _tagArmActionLink* link)
{
    return UpdateAction(EntryRegistry(), EntryRegistry().Store(), link);
}

PA_EXPORT int32_t PA_GetAlarmHandle(const void* alarmRecord)
{
    return AlarmHandleForRecord(alarmRecord);
}
