/*
 * Keeps the talkback requests in a map that owns one entry per device, while two pointer lists,
 * pending and timed out, give the row order. InsertRequest adds or renews an entry,
 * ExecRequestTimeOut moves overdue ones across, and CellText turns a row into text for
 * Getdispinfo. An entry in the map stands in exactly one of the two lists, so it has one row.
 * Entries of devices that went are set aside in m_retired, because a caller may still hold their
 * pointer.
 */
#include "libdeskbase/model/talkback/request_talkback_mgr.h"

#include "base/tick.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <cwchar>

namespace {

// Language text with one "%1" for the seconds left.
constexpr int kTalkSecondsLeftText = 39653;
const wchar_t* const kTalkTimedOutText = L"超时未处理";
// Status column: the list colours a row by it.
const wchar_t* const kTalkStatusTimedOut = L"Offline";
const wchar_t* const kTalkStatusPending = L"Warning";

// The values are the list's column numbers (iSubItem), so a new order here changes what each
// column shows.
enum TalkColumn { kTalkColRow, kTalkColDevice, kTalkColCount, kTalkColTime, kTalkColLeft, kTalkColEmpty, kTalkColStatus };

// Setting 158: seconds before an unanswered request times out; 0 never.
int ReadTalkTimeOutSeconds() { return deskbase::ReadSetting(INI_ID_DEV_REQUEST_TIPTIME); }

// Takes out the pointer only; the entry itself lives on in the map.
void EraseTalkEntry(std::vector<CRequestInfo*>& list, CRequestInfo* entry)
{
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

std::wstring TalkLocalTime(int64_t t)
{
    const time_t value = static_cast<time_t>(t);
    tm local{};
    if (!localtime_r(&value, &local))
        return {};
    wchar_t text[64];
    if (std::wcsftime(text, sizeof text / sizeof text[0], L"%Y-%m-%d %H:%M:%S", &local) == 0)
        return {};
    return text;
}

} // namespace

CRequestTalkbackMgr::CRequestTalkbackMgr() = default;

CRequestTalkbackMgr::~CRequestTalkbackMgr() = default;

// Only a device of the device list may ask: a late request of a device an
// update removed is dropped. The check and the entry are made under the
// device manager's lock, so an update runs either before the check (the
// request is refused) or after the entry is made (and its drop takes it).
void CRequestTalkbackMgr::InsertRequest(int devId)
{
    deskbase::WithDeviceManagerShared([&] {
        if (deskbase::DeviceManager().FindDvsDeviceByID(devId))
            InsertRequestOfListedDevice(devId);
    });
}

// Only a timed-out entry changes lists; one still pending keeps its row and just gains a time.
void CRequestTalkbackMgr::InsertRequestOfListedDevice(int devId)
{
    CAutoLock lock(&m_lock);
    auto it = m_mapRequest.find(devId);
    if (it == m_mapRequest.end()) {
        // The constructor is private and open to this class as a friend, which std::make_unique is
        // not, hence the plain new.
        std::unique_ptr<CRequestInfo> entry(new CRequestInfo(devId));
        entry->AddRequestTime();
        m_arrPending.insert(m_arrPending.begin(), entry.get());
        m_mapRequest.emplace(devId, std::move(entry));
    } else {
        CRequestInfo* entry = it->second.get();
        entry->AddRequestTime();
        if (entry->IsTimeOut()) {
            entry->SetTimeOut(false);
            {
                CAutoLock lockTimeOut(&m_lockTimeOut);
                EraseTalkEntry(m_arrTimeOut, entry);
            }
            m_arrPending.insert(m_arrPending.begin(), entry);
        }
    }
    m_nWavPlayCount = 0;
}

CRequestInfo* CRequestTalkbackMgr::FindRequestFromDevID(int devId)
{
    CAutoLock lock(&m_lock);
    const auto it = m_mapRequest.find(devId);
    return it == m_mapRequest.end() ? nullptr : it->second.get();
}

CRequestInfo* CRequestTalkbackMgr::FindRequestFromIndex(int row)
{
    if (row < 0)
        return nullptr;
    CAutoLock lock(&m_lock);
    CAutoLock lockTimeOut(&m_lockTimeOut);
    const size_t index = static_cast<size_t>(row);
    if (index < m_arrPending.size())
        return m_arrPending[index];
    // With 3 pending and 2 timed-out entries, row 3 is m_arrTimeOut[0] and row 5 gives null. The
    // subtraction cannot wrap, because smaller rows have returned already.
    if (index - m_arrPending.size() < m_arrTimeOut.size())
        return m_arrTimeOut[index - m_arrPending.size()];
    return nullptr;
}

// Gives the entry up instead of deleting it: the caller decides whether it dies at once
// (DeleteRequest) or is kept aside (DropRequestsOfRemovedDevices).
std::unique_ptr<CRequestInfo> CRequestTalkbackMgr::Detach(CRequestInfo* entry)
{
    EraseTalkEntry(m_arrPending, entry);
    EraseTalkEntry(m_arrTimeOut, entry);
    const auto it = m_mapRequest.find(entry->GetDevID());
    if (it == m_mapRequest.end() || it->second.get() != entry)
        return nullptr;
    std::unique_ptr<CRequestInfo> owned = std::move(it->second);
    m_mapRequest.erase(it);
    return owned;
}

void CRequestTalkbackMgr::DeleteRequest(int row)
{
    CAutoLock lock(&m_lock);
    CAutoLock lockTimeOut(&m_lockTimeOut);
    FreeRetired();
    // The lookup takes both locks again on the same thread, so CMutexLock has to allow that.
    // Holding them from before the lookup keeps the row from shifting until the entry is out.
    if (CRequestInfo* entry = FindRequestFromIndex(row))
        Detach(entry); // deleted here
}

void CRequestTalkbackMgr::ExecRequestTimeOut(int budgetMs)
{
    const int limit = ReadTalkTimeOutSeconds();
    if (limit <= 0)
        return; // nothing ever times out
    const uint32_t start = platform::GetTickCount();
    // A negative budget becomes 0, as the cast alone would make it a huge unsigned number.
    const uint32_t budget = budgetMs > 0 ? static_cast<uint32_t>(budgetMs) : 0;
    CAutoLock lock(&m_lock);
    const int64_t now = static_cast<int64_t>(platform::NowTimeT());
    for (size_t i = 0; i < m_arrPending.size();) {
        // Entries left when the budget runs out wait for the next call, which starts at the front
        // again.
        if (IsTimeElapsed(start, budget))
            break;
        CRequestInfo* entry = m_arrPending[i];
        const int64_t age = now - entry->GetLastRequestTime();
        // With a limit of 60 an age of 59 stays and 60 moves. The walk goes on past a young entry,
        // since renewed pending entries keep their place and the list is not sorted by last
        // request.
        if (age < limit) { // a request from the future stays too
            ++i;
            continue;
        }
        // The next entry slides into slot i, so i stays. The queue's lock hides the moment when
        // the entry is in neither list.
        m_arrPending.erase(m_arrPending.begin() + static_cast<std::ptrdiff_t>(i));
        entry->SetTimeOut(true);
        CAutoLock lockTimeOut(&m_lockTimeOut);
        m_arrTimeOut.insert(m_arrTimeOut.begin(), entry);
    }
}

void CRequestTalkbackMgr::Clear()
{
    CAutoLock lock(&m_lock);
    CAutoLock lockTimeOut(&m_lockTimeOut);
    // The map deletes the entries, so the two lists that point at them are emptied first.
    m_arrPending.clear();
    m_arrTimeOut.clear();
    m_mapRequest.clear();
    m_retired.clear();
}

int CRequestTalkbackMgr::GetRequestCount()
{
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_arrPending.size());
}

int CRequestTalkbackMgr::GetTimeOutCount()
{
    CAutoLock lockTimeOut(&m_lockTimeOut);
    return static_cast<int>(m_arrTimeOut.size());
}

int CRequestTalkbackMgr::GetAllCount()
{
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_mapRequest.size());
}

void CRequestTalkbackMgr::DropRequestsOfRemovedDevices()
{
    std::vector<int> ids;
    {
        CAutoLock lock(&m_lock);
        for (const auto& [id, entry] : m_mapRequest)
            ids.push_back(id);
    }
    // Asked without the queue's locks, so the two never wait on each other.
    std::vector<int> gone;
    for (int id : ids)
        if (!deskbase::DeviceManager().FindDvsDeviceByID(id))
            gone.push_back(id);
    if (gone.empty())
        return;
    CAutoLock lock(&m_lock);
    CAutoLock lockTimeOut(&m_lockTimeOut);
    for (int id : gone) {
        // The locks were free during the device check, so the entry may have been deleted since.
        const auto it = m_mapRequest.find(id);
        if (it == m_mapRequest.end())
            continue;
        if (std::unique_ptr<CRequestInfo> entry = Detach(it->second.get()))
            m_retired.push_back(std::move(entry));
    }
}

void CRequestTalkbackMgr::FreeRetired() { m_retired.clear(); }

// Uses the entry after the locks are let go, so call it on the thread that runs DeleteRequest and
// Clear, which end the pointer.
std::wstring CRequestTalkbackMgr::CellText(int row, int column)
{
    CRequestInfo* entry = FindRequestFromIndex(row);
    if (!entry)
        return {};
    const bool timedOut = entry->IsTimeOut() != 0;
    switch (column) {
    case kTalkColRow: return std::to_wstring(row + 1);
    case kTalkColDevice: {
        std::wstring name;
        bool found = false;
        // Under the device manager's lock: an update cannot delete the device meanwhile.
        deskbase::WithDeviceManagerShared([&] {
            if (const long dev = COMMONMGRDEV_FindDvsDeviceByID(entry->GetDevID())) {
                found = true;
                name = COMMONDEV_GetDevStr(dev, DEV_STR_IDNO);
            }
        });
        return found ? name : L"DevID:" + std::to_wstring(entry->GetDevID());
    }
    case kTalkColCount: return std::to_wstring(entry->GetRequestCount());
    case kTalkColTime: return TalkLocalTime(entry->GetLastRequestTime());
    case kTalkColLeft: {
        if (timedOut)
            return kTalkTimedOutText;
        // Without a time-out there are no seconds left to show; a request the
        // next time-out walk has not moved yet shows 0, not a negative count.
        const int limit = ReadTalkTimeOutSeconds();
        if (limit <= 0)
            return {};
        const int64_t now = static_cast<int64_t>(platform::NowTimeT());
        const int64_t left = limit - (now - entry->GetLastRequestTime());
        // With a limit of 60, a request 45 seconds old shows 15; the upper bound keeps a request
        // far in the future within int.
        const int shown = static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
        return COMMON_AfxFormatStringInt(deskbase::LangText(kTalkSecondsLeftText).c_str(), shown);
    }
    case kTalkColStatus: return timedOut ? kTalkStatusTimedOut : kTalkStatusPending;
    case kTalkColEmpty:
    default: return {};
    }
}

void CRequestTalkbackMgr::Getdispinfo(LVITEMW& item)
{
    if (!(item.mask & kListItemWantsText))
        return;
    // A row that is gone leaves the buffer as it was, while an empty cell of a present row is
    // written as an empty text.
    if (!FindRequestFromIndex(item.iItem))
        return;
    CopyListItemText(item, CellText(item.iItem, item.iSubItem).c_str());
}

namespace deskbase {

// Call it after the device list has changed, since the drop asks which devices are still there.
void TalkbackDeviceListChanged() { CStaticObject<CRequestTalkbackMgr>::GetInstance()->DropRequestsOfRemovedDevices(); }

} // namespace deskbase
