// The RECSTORE_ entries: the library's folder and its table of handles.
#include "components/librecstore/recstore.h"

#include "components/librecstore/rec_folder.h"
#include "components/librecstore/rec_handle.h"
#include "components/librecstore/rec_library.h"
#include "components/librecstore/rec_search.h"
#include "platform/code_page.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using recstore::RecHandle;

// Keeps the process-wide state behind the C entries: one root folder and a table that maps each
// opaque handle value to a shared RecHandle. Opening adds an entry under the object's own address;
// the per-handle entries look the value up, take a shared reference and work on the recording
// without the table lock. Closing and uninitialising first move the reference out of the table and
// close the recording after the lock is released. Initialisation has to come before opening,
// because without a root no handle is given out.
struct Library {
    std::mutex mutex;
    bool initialised = false;
    std::string root;
    std::wstring languageFile;
    void* decoder = nullptr;
    std::map<void*, std::shared_ptr<RecHandle>> handles;
};

Library& Lib()
{
    // Built on the first call, and the language makes that construction thread-safe, so no entry
    // depends on the order of static initialisation.
    static Library library;
    return library;
}

// The handle behind a value, kept alive for the call even if another thread
// closes it meanwhile.
std::shared_ptr<RecHandle> Find(RECSTORE_HANDLE handle)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    const auto found = lib.handles.find(handle);
    // A value that is not in the table, null included, gives null without being dereferenced.
    return found == lib.handles.end() ? nullptr : found->second;
}

// A null text becomes an empty string, so a caller may leave out the plate or the alarm.
std::string AnsiText(const char* text) { return text ? platform::AnsiToUtf8(text) : std::string(); }

} // namespace

RECSTORE_API int RECSTORE_Initialize(void* decoder, const wchar_t* folder, int, int, int)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.decoder = decoder;
    lib.root = recstore::RecordRoot(folder ? folder : L"");
    lib.initialised = true;
    // The library counts as initialised even with an empty root, which is why
    // RECSTORE_OpenRecHandle checks both.
    return lib.root.empty() ? 1 : 0;
}

RECSTORE_API int RECSTORE_SetLanguage(const wchar_t* languageFile)
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.languageFile = languageFile ? languageFile : L"";
    return 0;
}

RECSTORE_API int RECSTORE_UnInitialize()
{
    Library& lib = Lib();
    std::vector<std::shared_ptr<RecHandle>> open;
    {
        std::lock_guard lock(lib.mutex);
        for (auto& [key, handle] : lib.handles)
            open.push_back(std::move(handle));
        // The moves above leave null pointers in the table, so it is cleared within the same
        // locked block, before Find could return one.
        lib.handles.clear();
        lib.initialised = false;
        lib.root.clear();
        lib.decoder = nullptr;
    }
    for (const auto& handle : open)
        handle->Close(); // outside the table lock: callbacks run here
    return 0;
}

RECSTORE_API int RECSTORE_OpenRecHandle(const wchar_t* deviceIdno, int /*deviceId*/, int channel, int alarmType,
                                        RECSTORE_HANDLE* handle)
{
    if (!handle)
        return 1;
    *handle = nullptr;
    if (channel < 0)
        return 1;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    if (!lib.initialised || lib.root.empty())
        return 1;
    auto instance = std::make_shared<RecHandle>(lib.root, deviceIdno ? deviceIdno : L"", channel, alarmType);
    // The address is read before the move below empties instance. It is unique for as long as the
    // entry exists.
    void* key = instance.get();
    lib.handles.emplace(key, std::move(instance));
    *handle = key;
    return 0;
}

RECSTORE_API int RECSTORE_SetPlateAndAlarm(RECSTORE_HANDLE handle, const char* plate, const char* alarm)
{
    const auto instance = Find(handle);
    if (!instance)
        return 1;
    instance->SetTexts(AnsiText(plate), AnsiText(alarm));
    return 0;
}

RECSTORE_API int RECSTORE_SetRecMsgCB(RECSTORE_HANDLE handle, void* user, RECSTORE_RecMsgCB callback)
{
    const auto instance = Find(handle);
    if (!instance)
        return 1;
    instance->SetMessageCallback(user, callback);
    return 0;
}

RECSTORE_API int RECSTORE_SetRecInfoCB(RECSTORE_HANDLE handle, void* user, RECSTORE_RecInfoCB callback)
{
    const auto instance = Find(handle);
    if (!instance)
        return 1;
    instance->SetInfoCallback(user, callback);
    return 0;
}

RECSTORE_API int RECSTORE_InputRecData(RECSTORE_HANDLE handle, const void* data, int length, uint32_t frameType,
                                       uint32_t time1, uint32_t time2)
{
    const auto instance = Find(handle);
    // Find has released the table lock by now, so a slow write on one stream does not hold up the
    // other handles.
    return instance ? instance->Input(data, length, frameType, time1, time2) : 1;
}

RECSTORE_API int RECSTORE_GetFileName(RECSTORE_HANDLE handle, wchar_t* name)
{
    if (!name)
        return 1;
    // Cleared before the lookup, so the caller has a valid empty string on each failure below.
    name[0] = L'\0';
    const auto instance = Find(handle);
    if (!instance)
        return 1;
    const std::wstring path = instance->FileName();
    // The terminator needs a place too: a path of 259 characters fits the 260 of
    // RECSTORE_NAME_SIZE, and one of 260 is refused rather than cut short.
    if (path.size() >= static_cast<size_t>(RECSTORE_NAME_SIZE))
        return 1;
    std::wmemcpy(name, path.c_str(), path.size() + 1);
    return 0;
}

RECSTORE_API int RECSTORE_CloseRecHandle(RECSTORE_HANDLE handle)
{
    std::shared_ptr<RecHandle> instance;
    {
        Library& lib = Lib();
        std::lock_guard lock(lib.mutex);
        const auto found = lib.handles.find(handle);
        if (found == lib.handles.end())
            return 1;
        // Taking the entry out under the lock decides between two closing threads: one gets the
        // recording, the other finds nothing and answers 1.
        instance = std::move(found->second);
        lib.handles.erase(found);
    }
    // Waits for a frame being written on another thread; no callback of the
    // handle runs after this returns.
    instance->Close();
    return 0;
}

std::string recstore::InitialisedRoot()
{
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.initialised ? lib.root : std::string();
}

std::set<std::string> recstore::WritingPaths()
{
    std::vector<std::shared_ptr<RecHandle>> open;
    {
        Library& lib = Lib();
        std::lock_guard lock(lib.mutex);
        for (const auto& [key, handle] : lib.handles)
            open.push_back(handle);
    }
    // Outside the table lock: a handle's own lock may be held by a frame being written.
    std::set<std::string> paths;
    // Handles without an open file give an empty name and add nothing. The set is a snapshot,
    // since a recording may start or end right after its name was read.
    for (const auto& handle : open)
        if (std::wstring name = handle->FileName(); !name.empty())
            paths.insert(platform::WideToUtf8(name));
    return paths;
}
