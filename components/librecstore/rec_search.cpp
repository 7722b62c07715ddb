// The search of the recordings the library wrote, and its RECSTORE_ entries.
#include "components/librecstore/rec_search.h"

#include "base/file_name_part.h"
#include "base/rec_file_name.h"
#include "components/libplaycore/playcore.h"
#include "components/librecstore/rec_folder.h"
#include "components/librecstore/rec_library.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace recstore {

namespace {

// Seconds since midnight, the unit of the search range: 01:02:03 gives 3723.
int RecSearchSecondOf(const SYSTEMTIME& time) { return time.wHour * 3600 + time.wMinute * 60 + time.wSecond; }

// The head says the file is a recording the player can read.
bool RecSearchHeadReadable(const std::string& path)
{
    PLAYCORE_HANDLE reader = nullptr;
    if (PLAYCORE_OpenReader(&reader, path.c_str()) != 0 || !reader)
        return false;
    PLAYCORE_FILE_INFO info{};
    const bool ok = PLAYCORE_ReadFileInfo(reader, &info) == 0;
    PLAYCORE_CloseReader(reader);
    return ok;
}

// size counts UTF-16 units and must be at least 1, as one is kept for the terminator: with 8 units
// a longer text is cut to 7.
void RecSearchCopyUtf16(const std::string& utf8, char16_t* out, size_t size)
{
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    const size_t count = std::min(text.size(), size - 1);
    std::copy_n(text.data(), count, out);
    out[count] = u'\0';
}

} // namespace

// Narrows by folder and file name first and opens a file only when those fit. Files that cannot be
// read are passed over without an error. The result is empty for an empty root, and also when stop
// is seen during the listing, even if files were already found.
std::vector<_tagRecSearchFile> FindRecordings(const std::string& root, const SearchConditions& conditions,
                                              const std::atomic<bool>* stop)
{
    std::vector<_tagRecSearchFile> found;
    if (root.empty())
        return found;
    char date[32];
    // Must match the date level DayFolder writes: 5 March 2024 is "2024-03-05".
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", conditions.year, conditions.month, conditions.day);
    std::vector<std::string> devices;
    if (conditions.device.empty())
        devices = FolderEntries(root, true);
    else
        devices.push_back(FileNamePart(conditions.device.c_str()));

    for (const std::string& device : devices) {
        const std::string folder = root + device + "/" + date + "/";
        for (const std::string& name : FolderEntries(folder, false)) {
            if (stop && stop->load())
                return {};
            const std::string path = folder + name;
            RecNameInfo info;
            // The name must carry the asked day too, since the comparisons below use seconds of
            // one day only.
            if (!ParseRecName(path.c_str(), info) || info.start.wYear != conditions.year ||
                info.start.wMonth != conditions.month || info.start.wDay != conditions.day)
                continue;
            const int begin = RecSearchSecondOf(info.start);
            int end = RecSearchSecondOf(info.end);
            // 23:59:50 to 00:00:10 gives begin 86390 and end 10, so the end is taken as the day's
            // last second. This serves the comparison only; the record keeps the end from the
            // name.
            if (end < begin)
                end = 86399; // ran past midnight
            // Both ends are included: for 3600 to 7200 a file ending at 3600 is listed, one
            // starting at 7201 is not.
            if (begin > conditions.endSecond || end < conditions.beginSecond)
                continue;
            const int fileClass = info.alarm ? 1 : 0;
            // A negative channel or class in the conditions matches all files.
            if ((conditions.channel >= 0 && info.channel != conditions.channel) ||
                (conditions.fileClass >= 0 && fileClass != conditions.fileClass))
                continue;
            if (!RecSearchHeadReadable(path))
                continue;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0)
                continue;
            _tagRecSearchFile record{};
            RecSearchCopyUtf16(device, record.szDevIDNO, std::size(record.szDevIDNO));
            RecSearchCopyUtf16(path, record.szPath, std::size(record.szPath));
            record.tmBegin = info.start;
            record.tmEnd = info.end;
            record.iChannel = info.channel;
            record.iFileClass = fileClass;
            // iFileLen has 32 bits; a larger file reports 2147483647 instead of wrapping.
            record.iFileLen = static_cast<int32_t>(
                std::min<long long>(st.st_size, std::numeric_limits<int32_t>::max()));
            found.push_back(record);
        }
    }
    // The files were gathered device by device; this merges them by start time, and the stable
    // sort keeps device and name order for equal seconds.
    std::stable_sort(found.begin(), found.end(), [](const _tagRecSearchFile& a, const _tagRecSearchFile& b) {
        return RecSearchSecondOf(a.tmBegin) < RecSearchSecondOf(b.tmBegin);
    });
    return found;
}

SearchHandle::~SearchHandle() { Stop(); }

void SearchHandle::SetMessageCallback(void* user, RECSTORE_SearchMsgCB callback)
{
    std::lock_guard lock(m_lock);
    m_msgUser = user;
    m_msg = callback;
}

void SearchHandle::SetDataCallback(void* user, RECSTORE_SearchDataCB callback)
{
    std::lock_guard lock(m_lock);
    m_dataUser = user;
    m_data = callback;
}

// One run at a time: false while m_thread is joinable, which a finished run still is until Stop
// has joined it.
bool SearchHandle::Start(const std::string& root, const SearchConditions& conditions)
{
    if (m_thread.joinable())
        return false;
    m_stop = false;
    // The thread holds its own reference, so the handle outlives the run even when its table entry
    // is gone.
    m_thread = std::thread([self = shared_from_this(), root, conditions] { self->Run(root, conditions); });
    return true;
}

void SearchHandle::Stop()
{
    m_stop = true;
    if (!m_thread.joinable())
        return;
    // Called from a callback, Stop runs on the search thread, which cannot join itself; it is
    // detached instead and its reference keeps the handle alive.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

// Callbacks run under m_lock, so a setter on another thread waits for a running callback, and the
// replaced one is not called afterwards. delivered counts records even with no data callback set.
// A run that finds m_stop set ends without the final message.
void SearchHandle::Run(std::string root, SearchConditions conditions)
{
    const std::vector<_tagRecSearchFile> found = FindRecordings(root, conditions, &m_stop);
    int delivered = 0;
    for (const _tagRecSearchFile& record : found) {
        if (m_stop)
            return;
        std::lock_guard lock(m_lock);
        if (m_data)
            m_data(&record, static_cast<int>(sizeof record), m_dataUser);
        ++delivered;
    }
    if (m_stop)
        return;
    std::lock_guard lock(m_lock);
    if (m_msg)
        m_msg(RECSTORE_SEARCH_DONE, delivered, m_msgUser);
}

} // namespace recstore

namespace {

struct SearchTable {
    std::mutex mutex;
    std::map<void*, std::shared_ptr<recstore::SearchHandle>> handles;
};

SearchTable& Searches()
{
    static SearchTable table;
    return table;
}

// Copies the shared reference under the table lock, so a close on another thread cannot destroy
// the handle while an entry uses it. The value is only looked up, not dereferenced, so an unknown
// handle gives null.
std::shared_ptr<recstore::SearchHandle> FindSearch(RECSTORE_HANDLE handle)
{
    SearchTable& table = Searches();
    std::lock_guard lock(table.mutex);
    const auto found = table.handles.find(handle);
    return found == table.handles.end() ? nullptr : found->second;
}

} // namespace

RECSTORE_API int RECSTORE_OpenSearchHandle(RECSTORE_HANDLE* handle)
{
    if (!handle)
        return 1;
    auto instance = std::make_shared<recstore::SearchHandle>();
    // Taken before the move below empties instance.
    void* key = instance.get();
    SearchTable& table = Searches();
    std::lock_guard lock(table.mutex);
    table.handles.emplace(key, std::move(instance));
    *handle = key;
    return 0;
}

RECSTORE_API int RECSTORE_SetSearchMsgCB(RECSTORE_HANDLE handle, void* user, RECSTORE_SearchMsgCB callback)
{
    const auto instance = FindSearch(handle);
    if (!instance)
        return 1;
    instance->SetMessageCallback(user, callback);
    return 0;
}

RECSTORE_API int RECSTORE_SetSearchDataCB(RECSTORE_HANDLE handle, void* user, RECSTORE_SearchDataCB callback)
{
    const auto instance = FindSearch(handle);
    if (!instance)
        return 1;
    instance->SetDataCallback(user, callback);
    return 0;
}

RECSTORE_API int RECSTORE_StartSearch(RECSTORE_HANDLE handle, const wchar_t* deviceIdno, int channel,
                                      int fileClass, int year, int month, int day, int beginSecond,
                                      int endSecond)
{
    const auto instance = FindSearch(handle);
    const std::string root = recstore::InitialisedRoot();
    if (!instance || root.empty())
        return 1;
    recstore::SearchConditions conditions;
    // A null id becomes an empty string, for which FindRecordings goes through every device
    // folder.
    conditions.device = platform::WideToUtf8(deviceIdno ? deviceIdno : L"");
    conditions.channel = channel;
    conditions.fileClass = fileClass;
    conditions.year = year;
    conditions.month = month;
    conditions.day = day;
    conditions.beginSecond = beginSecond;
    conditions.endSecond = endSecond;
    return instance->Start(root, conditions) ? 0 : 1;
}

RECSTORE_API int RECSTORE_StopSearch(RECSTORE_HANDLE handle)
{
    const auto instance = FindSearch(handle);
    if (!instance)
        return 1;
    instance->Stop();
    return 0;
}

RECSTORE_API int RECSTORE_CloseSearchHandle(RECSTORE_HANDLE handle)
{
    std::shared_ptr<recstore::SearchHandle> instance;
    {
        SearchTable& table = Searches();
        std::lock_guard lock(table.mutex);
        const auto found = table.handles.find(handle);
        if (found == table.handles.end())
            return 1;
        instance = std::move(found->second);
        table.handles.erase(found);
    }
    // Outside the table lock, because Stop may wait for the search thread, and a callback there
    // that calls a search entry needs that lock to finish.
    instance->Stop();
    return 0;
}
