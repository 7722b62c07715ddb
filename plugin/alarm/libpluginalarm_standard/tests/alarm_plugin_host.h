/*
 * Gives tests a typed view of the plug-in module: it opens the shared library, looks up C entry
 * points by name and keeps them as function pointers that tests call directly. Load has to succeed
 * first, because it fills the pointers; Prepare then calls through four of them to bring the
 * module into its working state. After that a test can use the remaining pointers for actions,
 * messages and alarm lookups. The library object is kept in the same struct as the pointers taken
 * from it.
 */
#pragma once
// The test host: loads the plug-in module as the program does (by its path
// in the program folder, or a copy of it elsewhere) and binds its entry points.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"
#include "plugin/alarm/libpluginalarm_standard/registry_records.h"

#include "platform/dyn_lib.h"

#include <cstdint>
#include <string>

struct AlarmPluginHost {
    using SetModuleFn = int32_t (*)(void*);
    using SetTextFn = int32_t (*)(const wchar_t*);
    using NoArgFn = int32_t (*)();
    using SendMsgFn = int32_t (*)(uint32_t, int32_t, int32_t);
    using LinkFn = int32_t (*)(_tagArmActionLink*);
    using ConstLinkFn = int32_t (*)(const _tagArmActionLink*);
    using SetDevActionFn = int32_t (*)(int32_t, const _tagArmActionLink*);
    using AlarmHandleFn = int32_t (*)(const void*);
    using FindShieldFn = int32_t (*)(int32_t, _tagAlarmTypeName*);

    // The module as the program finds it in its program folder.
    static std::string ProgramFolderModule() { return PLUGINALARM_MODULE_PATH; }

    // Returns false when the library does not open or an entry point is missing. In the second
    // case the pointers that were found stay set, so the result has to be checked before any of
    // them is called.
    bool Load(const std::string& path)
    {
        if (!library.Open(path))
            return false;
        // The lookup goes by name alone and cannot check a signature, so each alias above must
        // match the entry point's real parameters and result.
        SetModule = library.Function<SetModuleFn>("PA_SetModule");
        SetLangPath = library.Function<SetTextFn>("PA_SetLangPath");
        SetAlarmActionFilePath = library.Function<SetTextFn>("PA_SetAlarmActionFilePath");
        Initialize = library.Function<NoArgFn>("PA_Initialize");
        UnInitialize = library.Function<NoArgFn>("PA_UnInitialize");
        SendMsg = library.Function<SendMsgFn>("PA_SendMsg");
        ReloadAlarmAction = library.Function<NoArgFn>("PA_ReloadAlarmAction");
        GetDevAction = library.Function<LinkFn>("PA_GetDevAction");
        SetDevAction = library.Function<SetDevActionFn>("PA_SetDevAction");
        GetDefultAction = library.Function<LinkFn>("PA_GetDefultAction");
        SetDefultAction = library.Function<ConstLinkFn>("PA_SetDefultAction");
        UpdateAction = library.Function<ConstLinkFn>("PA_UpdateAction");
        GetAlarmHandle = library.Function<AlarmHandleFn>("PA_GetAlarmHandle");
        FindAlarmShield = library.Function<FindShieldFn>("PA_FindAlarmShield");
        return SetModule && SetLangPath && SetAlarmActionFilePath && Initialize && UnInitialize && SendMsg &&
               ReloadAlarmAction && GetDevAction && SetDevAction && GetDefultAction && SetDefultAction &&
               UpdateAction && GetAlarmHandle && FindAlarmShield;
    }

    // The program's preparation, in its order. folder ends with '/'.
    bool Prepare(const std::wstring& language, const std::wstring& folder)
    {
        // The && chain stops at the first nonzero result, so Initialize runs only once the module
        // handle, language and action folder have been accepted.
        return SetModule(&library) == 0 && SetLangPath(language.c_str()) == 0 &&
               SetAlarmActionFilePath(folder.c_str()) == 0 && Initialize() == 0;
    }

    platform::DynLib library;
    SetModuleFn SetModule = nullptr;
    SetTextFn SetLangPath = nullptr;
    SetTextFn SetAlarmActionFilePath = nullptr;
    NoArgFn Initialize = nullptr;
    NoArgFn UnInitialize = nullptr;
    SendMsgFn SendMsg = nullptr;
    NoArgFn ReloadAlarmAction = nullptr;
    LinkFn GetDevAction = nullptr;
    SetDevActionFn SetDevAction = nullptr;
    LinkFn GetDefultAction = nullptr;
    ConstLinkFn SetDefultAction = nullptr;
    ConstLinkFn UpdateAction = nullptr;
    AlarmHandleFn GetAlarmHandle = nullptr;
    FindShieldFn FindAlarmShield = nullptr;
};
