/*
 * Keeps offline files and one task per device in memory, and answers the requests that list, read
 * and change them. An upload request enters through ScriptFor, which records the file under a new
 * id; tasks point to files by that id, and TaskReply joins the two again. One mutex guards the
 * files, the tasks and both id counters: the request methods take it, while FileById and PutTask
 * expect their caller to hold it. InstallOfflineDownloads ties the request methods to download
 * commands, and AddDemoOfflineFiles fills a store through AddFile and SetTask, as requests do.
 */
#include "tools/platform-sim/offline_store.h"

#include "base/download_records.h"
#include "base/transfer_records.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/upload_peer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <tuple>

namespace sim {

namespace {

constexpr size_t kOfflineIdBytes = 32;

std::string OfflineIdText(const char* field, size_t width)
{
    return OfflineFieldText(field, width);
}

// Tuples compare from the first element on, so year to second in this order gives the order in
// time. Fractions of a second are not compared.
auto TimeKey(const SYSTEMTIME& t)
{
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// Gives local time. The C library counts years from 1900 and months from 0, hence the additions:
// 124 and 0 become 2024 and 1. Fields not set here stay zero.
SYSTEMTIME OfflineNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    t.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    t.wDay = static_cast<uint16_t>(local.tm_mday);
    t.wHour = static_cast<uint16_t>(local.tm_hour);
    t.wMinute = static_cast<uint16_t>(local.tm_min);
    t.wSecond = static_cast<uint16_t>(local.tm_sec);
    return t;
}

// The ids after a header: count 32-byte ids; false when fewer arrived.
bool OfflineIds(const std::vector<uint8_t>& request, size_t offset, uint32_t count, std::vector<std::string>& ids)
{
    // Dividing the bytes left avoids the overflow that count * 32 could have, and the min keeps
    // the subtraction from wrapping. With 100 bytes behind the header three ids fit, so a count of
    // 4 is refused before any id is added.
    if (count > (request.size() - std::min(offset, request.size())) / kOfflineIdBytes)
        return false;
    // Blank ids are kept in the list; the callers that write tasks skip them.
    for (uint32_t i = 0; i < count; ++i)
        ids.push_back(OfflineIdText(reinterpret_cast<const char*>(request.data() + offset + i * kOfflineIdBytes),
                                    kOfflineIdBytes));
    return true;
}

} // namespace

// The path depends on the MD5 text alone, so entries with the same MD5 share one stored name
// whatever their file names are.
std::string OfflineStore::StoredName(const OflFileInfo& info)
{
    return "offline/" + OfflineFieldText(info.szMd5, sizeof(info.szMd5));
}

std::optional<DataScript> OfflineStore::ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload)
{
    if (type != kNetTypeData || command != kDataCmdSendConnect || payload.size() < sizeof(_tagUploadMd5ExParams))
        return std::nullopt;
    _tagUploadMd5ExParams params;
    std::memcpy(&params, payload.data(), sizeof(params));
    // Other kinds of upload are left to whoever asked, and nothing is recorded for them.
    if (params.uiKind != kUploadKindMd5Ex)
        return std::nullopt;
    OflFileEntry entry{};
    std::memcpy(&entry.info, params.ucInfo, sizeof(entry.info));
    entry.stStored = OfflineNow();
    // The entry has to be added before the script is built, because the script carries its id.
    // Sending the same request twice gives two entries with different ids.
    const int32_t id = AddFile(entry);
    return UploadScript(0, StoredName(entry.info), static_cast<uint32_t>(id));
}

// Any id already in the entry is overwritten. Entries are appended, so Files and the list replies
// give them in the order they were added.
int32_t OfflineStore::AddFile(OflFileEntry entry)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    entry.nFileId = m_nextFileId++;
    m_files.push_back(entry);
    return entry.nFileId;
}

std::vector<OflFileEntry> OfflineStore::Files() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_files;
}

std::optional<OflTaskInfo> OfflineStore::TaskOf(const std::string& idno) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_tasks.find(idno);
    if (found == m_tasks.end())
        return std::nullopt;
    return found->second;
}

// Takes no lock: callers hold m_mutex already, and locking the same std::mutex again would
// deadlock. The result is a copy, so it stays usable when m_files grows.
std::optional<OflFileEntry> OfflineStore::FileById(int32_t id) const
{
    for (const OflFileEntry& file : m_files)
        if (file.nFileId == id)
            return file;
    return std::nullopt;
}

// Call with m_mutex held. A device that already has a task keeps its task id when the task is
// replaced; only a new device uses up an id.
void OfflineStore::PutTask(const std::string& idno, OflTaskInfo task)
{
    auto found = m_tasks.find(idno);
    task.nTaskId = found != m_tasks.end() ? found->second.nTaskId : m_nextTaskId++;
    // The field is cleared first because a copied task still carries the id of its source device.
    // Copying at most one byte less than the field leaves a closing zero, while the map key keeps
    // the full text.
    std::memset(task.szDevIdno, 0, sizeof(task.szDevIdno));
    std::memcpy(task.szDevIdno, idno.data(), std::min(idno.size(), sizeof(task.szDevIdno) - 1));
    m_tasks[idno] = task;
}

std::vector<uint8_t> OfflineStore::FileListReply(const std::vector<uint8_t>& request) const
{
    _tagDownCountHead head{};
    // Room for the count is reserved in front and filled in after the loop. A request that is too
    // short gets these zeros back, which read as an empty list.
    std::vector<uint8_t> reply(sizeof(head), 0);
    if (request.size() < sizeof(_tagDownOflFileInfoReq))
        return reply;
    _tagDownOflFileInfoReq query;
    std::memcpy(&query, request.data(), sizeof(query));
    const std::string label = OfflineFieldText(query.szText, sizeof(query.szText));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const OflFileEntry& file : m_files) {
        const OflFileInfo& info = file.info;
        // These three values must match exactly, so a zero in the request matches only files that
        // have zero there.
        if (info.nFileKind != query.nValue[0] || info.ucProtocol != query.nValue[1] ||
            info.ucFactoryType != query.nValue[2])
            continue;
        // Here zero in the request means "any".
        if ((query.nValue[3] != 0 && info.ucDevType != query.nValue[3]) ||
            (query.nValue[4] != 0 && info.ucDevTypeEx != query.nValue[4]))
            continue;
        // A year of 0 leaves that end of the period open. Both ends are inclusive: a file stored
        // at 10:00:00 passes a begin or an end of 10:00:00.
        if (query.stBegin.wYear != 0 && TimeKey(file.stStored) < TimeKey(query.stBegin))
            continue;
        if (query.stEnd.wYear != 0 && TimeKey(query.stEnd) < TimeKey(file.stStored))
            continue;
        // The text may be part of the file name or of the description, and upper and lower case
        // differ. An empty text lets each file through.
        if (!label.empty() &&
            OfflineFieldText(info.szFileName, sizeof(info.szFileName)).find(label) == std::string::npos &&
            OfflineFieldText(info.szDescription, sizeof(info.szDescription)).find(label) == std::string::npos)
            continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&file);
        reply.insert(reply.end(), bytes, bytes + sizeof(file));
        ++head.uiCount;
    }
    // The data pointer is taken only now, since the inserts above may have moved the buffer.
    std::memcpy(reply.data(), &head, sizeof(head));
    return reply;
}

// An empty reply stands both for a request that is too short and for a device without a task.
std::vector<uint8_t> OfflineStore::TaskReply(const std::vector<uint8_t>& request) const
{
    if (request.size() < sizeof(_tagDownOflTaskReq))
        return {};
    _tagDownOflTaskReq query;
    std::memcpy(&query, request.data(), sizeof(query));
    const std::string idno = OfflineIdText(query.szText, sizeof(query.szText));
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_tasks.find(idno);
    if (found == m_tasks.end())
        return {};
    OflTaskRecord record{};
    record.task = found->second;
    // If no file has the task's id, the file part of the record stays zero and the task is sent
    // all the same.
    if (auto file = FileById(record.task.nFileId))
        record.file = *file;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof(record));
}

bool OfflineStore::SetTask(const std::vector<uint8_t>& request)
{
    auto task = DecodeOfflineRecord<OflTaskInfo>(request.data(), request.size());
    if (!task)
        return false;
    const std::string idno = OfflineIdText(task->szDevIdno, sizeof(task->szDevIdno));
    // The lock covers the file check and the write together, so both see the same state. The task
    // id in the request has no effect, as PutTask sets its own.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (idno.empty() || !FileById(task->nFileId))
        return false;
    PutTask(idno, *task);
    return true;
}

bool OfflineStore::CopyTask(const std::vector<uint8_t>& request)
{
    if (request.size() < sizeof(_tagDownCopyOflTaskReq))
        return false;
    _tagDownCopyOflTaskReq head;
    std::memcpy(&head, request.data(), sizeof(head));
    std::vector<std::string> ids;
    // The id list is read in full before anything changes, so a request that is cut short copies
    // no task at all.
    if (!OfflineIds(request, sizeof(head), head.uiCount, ids))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    auto source = m_tasks.find(OfflineIdText(head.szText, sizeof(head.szText)));
    if (source == m_tasks.end())
        return false;
    // A copy is taken because the source device may itself be in the list, and PutTask would then
    // write to the entry being read. The targets share file, kind and time but each has its own
    // task id.
    const OflTaskInfo task = source->second;
    for (const std::string& id : ids)
        if (!id.empty())
            PutTask(id, task);
    return true;
}

bool OfflineStore::DeleteTasks(const std::vector<uint8_t>& request)
{
    _tagDownCountHead head{};
    if (request.size() < sizeof(head))
        return false;
    std::memcpy(&head, request.data(), sizeof(head));
    std::vector<std::string> ids;
    if (!OfflineIds(request, sizeof(head), head.uiCount, ids))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Erasing an id without a task does nothing, so deleting the same devices twice succeeds both
    // times.
    for (const std::string& id : ids)
        m_tasks.erase(id);
    return true;
}

bool OfflineStore::SetTaskForMany(const std::vector<uint8_t>& request)
{
    if (request.size() < sizeof(_tagDownMulOflTaskReq))
        return false;
    _tagDownMulOflTaskReq head;
    std::memcpy(&head, request.data(), sizeof(head));
    std::vector<std::string> ids;
    if (!OfflineIds(request, sizeof(head), head.uiCount, ids))
        return false;
    std::lock_guard<std::mutex> guard(m_mutex);
    // An unknown file id refuses the whole request before any device gets a task.
    if (!FileById(head.nValueA))
        return false;
    OflTaskInfo task{};
    task.nFileId = head.nValueA;
    task.nFileKind = head.nValueB;
    // Taken once before the loop, so all devices of one request carry the same time.
    task.stTime = OfflineNow();
    for (const std::string& id : ids)
        if (!id.empty())
            PutTask(id, task);
    return true;
}

// The providers keep a plain pointer to the store, so the store must live for as long as the
// server may call them.
void InstallOfflineDownloads(DownloadServer& downloads, OfflineStore& store)
{
    OfflineStore* s = &store;
    downloads.SetProvider(kDownTypeConfig, kDownCmdOflFileInfo,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.payload = s->FileListReply(request);
                              return reply;
                          });
    downloads.SetProvider(kDownTypeConfig, kDownCmdOflTask,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.payload = s->TaskReply(request);
                              return reply;
                          });
    // The changing commands differ only in the method they call, so that method is passed in; its
    // true becomes result 0 and its false result 1. The reference to downloads is used only during
    // this function, while the stored inner function holds just the target and the method.
    const auto change = [&downloads](uint16_t command, bool (OfflineStore::*apply)(const std::vector<uint8_t>&),
                                     OfflineStore* target) {
        downloads.SetProvider(kDownTypeConfig, command,
                              [target, apply](const _tagNetHead&, const std::vector<uint8_t>& request) {
                                  DownloadReply reply;
                                  reply.result = (target->*apply)(request) ? 0 : 1;
                                  return reply;
                              });
    };
    change(kDownCmdSetOflTask, &OfflineStore::SetTask, s);
    change(kDownCmdCopyOflTask, &OfflineStore::CopyTask, s);
    change(kDownCmdDelOflTask, &OfflineStore::DeleteTasks, s);
    change(kDownCmdSetMulOflTask, &OfflineStore::SetTaskForMany, s);
}

void AddDemoOfflineFiles(OfflineStore& store, const Fleet& fleet)
{
    struct DemoFile {
        const char* name;
        const char* description;
        uint8_t protocol;
    };
    const DemoFile files[] = {
        {"voice_prompts.bin", "1.0.3,Voice prompts", 0},
        {"route_table.dat", "2.1.0,Route table", 0},
        {"mobile_prompts.bin", "1.2.0,Mobile prompts", static_cast<uint8_t>(kFleetMobileProtocol)},
    };
    int32_t firstId = 0;
    for (const DemoFile& file : files) {
        OflFileEntry entry{};
        // The entry starts out zeroed and each copy stops one byte before the end of its field, so
        // a long text is cut but still ends in a zero.
        std::strncpy(entry.info.szFileName, file.name, sizeof(entry.info.szFileName) - 1);
        std::strncpy(entry.info.szDescription, file.description, sizeof(entry.info.szDescription) - 1);
        std::strncpy(entry.info.szMd5, "0123456789abcdef0123456789abcdef", sizeof(entry.info.szMd5) - 1);
        entry.info.nFileSize = 4096;
        entry.info.nFileKind = 2;
        entry.info.ucProtocol = file.protocol;
        entry.stStored = OfflineNow();
        const int32_t id = store.AddFile(entry);
        // Remembers the id of the first file only, as 0 stands for "none yet"; the demo task below
        // points to it.
        if (firstId == 0)
            firstId = id;
    }
    const auto& devices = fleet.AllDevices();
    // Without devices the files stay in the store and no task is made.
    if (devices.empty())
        return;
    OflTaskInfo task{};
    std::strncpy(task.szDevIdno, devices.front().deviceId.c_str(), sizeof(task.szDevIdno) - 1);
    task.nFileId = firstId;
    task.nFileKind = 2;
    task.stTime = OfflineNow();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&task);
    // Goes through the same decoding and checks as a request from outside. The files must be added
    // before this call, because SetTask refuses a file id it does not find.
    store.SetTask(std::vector<uint8_t>(bytes, bytes + sizeof(task)));
}

} // namespace sim
