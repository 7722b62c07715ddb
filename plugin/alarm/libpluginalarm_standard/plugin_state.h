#pragma once
// The plug-in's process-wide settings made by the host before PA_Initialize:
// the module handle and the alarm-action folder.
#include <string>

namespace pluginalarm {

// The handle the host passed to PA_SetModule (a dlopen handle), null until then.
void* ModuleHandle();
void SetModuleHandle(void* handle);

// The alarm-action folder, used as a plain prefix of the file names (the
// host passes it with its trailing separator).
const std::wstring& ActionFileFolder();
void SetActionFileFolder(const std::wstring& folder);

} // namespace pluginalarm
