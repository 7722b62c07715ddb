// The keeper of the expiring-document lists and its worker.
#include "tarvenor/alarm/expiry/chuan_tip_mgr.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include <mutex>

namespace chuan_tip_mgr {

// Runs the reminder queries of several document lists on one worker thread and hands their rows to
// the window. StartWork starts the thread, whose Run loop repeats RunPass until a stop is
// requested; a pass polls or starts queries and posts a list's key once new data is merged. The
// window then reads and sorts rows through calls that look the list up by key. Lists have to be in
// place before StartWork, because RunPass walks the map without a lock.
std::mutex g_instanceLock;
std::unique_ptr<CChuanTipMgr> g_instance;

} // namespace chuan_tip_mgr

CChuanTipMgr::CChuanTipMgr() = default;

// Stopping here, before the members are destroyed, keeps the worker from walking lists that are
// being freed.
CChuanTipMgr::~CChuanTipMgr() { StopWork(); }

CChuanTipMgr* CChuanTipMgr::GetInstance()
{
    std::lock_guard<std::mutex> lock(chuan_tip_mgr::g_instanceLock);
    if (!chuan_tip_mgr::g_instance)
        chuan_tip_mgr::g_instance = std::make_unique<CChuanTipMgr>();
    return chuan_tip_mgr::g_instance.get();
}

void CChuanTipMgr::DeleteInstance()
{
    // Declared outside the inner block so that the instance is destroyed after the lock is
    // released: its destructor waits for the worker, and GetInstance callers are not held up
    // meanwhile.
    std::unique_ptr<CChuanTipMgr> gone;
    {
        std::lock_guard<std::mutex> lock(chuan_tip_mgr::g_instanceLock);
        gone = std::move(chuan_tip_mgr::g_instance);
    }
}

void CChuanTipMgr::CreateLists()
{
    // Even a single list set earlier through SetList suppresses the four defaults.
    if (!m_lists.empty())
        return;
    m_lists[1] = std::make_unique<CChuanTipInsurance>();
    m_lists[2] = std::make_unique<CChuanTipTransportation>();
    m_lists[3] = std::make_unique<CChuanTipLicense>();
    m_lists[4] = std::make_unique<CChuanTipDriver>();
}

void CChuanTipMgr::SetList(int32_t key, std::unique_ptr<CChuanTipDataObjBase> list)
{
    m_lists[key] = std::move(list);
}

CChuanTipDataObjBase* CChuanTipMgr::GetList(int32_t key) const
{
    const auto found = m_lists.find(key);
    return found == m_lists.end() ? nullptr : found->second.get();
}

void CChuanTipMgr::StartWork()
{
    if (!IsThreadRunning())
        StartThread();
}

void CChuanTipMgr::StopWork()
{
    if (IsThreadRunning())
        StopThread(-1);
    // Queries are closed after the thread has ended, so the worker cannot be polling a list at
    // that moment.
    for (auto& [key, list] : m_lists)
        list->StopQuery();
}

bool CChuanTipMgr::RunPass(bool pause)
{
    for (auto& [key, list] : m_lists) {
        switch (chuan_tip_rules::StepOf(list->IsRunning(), platform::GetTickCount(), list->GetLastEndTick())) {
        case chuan_tip_rules::PassStep::kPoll:
            if (list->Poll()) {
                if (IsStopRequested())
                    return false;
                // Read once, so that the test and the post use the same id even if the window
                // clears it in between.
                const wnd::TargetId target = m_readyTarget.load();
                if (target != wnd::kNoTarget)
                    wnd::Post(target, UM_CHUAN_TIP_READY, static_cast<WPARAM>(key), 0);
            }
            break;
        case chuan_tip_rules::PassStep::kStart:
            list->StartQuery();
            break;
        case chuan_tip_rules::PassStep::kWait:
            break;
        }
        if (pause && WaitStop(10))
            return false;
    }
    return true;
}

uint32_t CChuanTipMgr::Run()
{
    // The waits double as stop checks. With four lists a full pass pauses 40 ms in all, and the
    // next one follows about 1050 ms later.
    while (!WaitStop(50)) {
        if (!RunPass(true))
            break;
        if (WaitStop(1000))
            break;
    }
    return 0;
}

void CChuanTipMgr::SetupColumns(CXListCtrl* list, int32_t key)
{
    if (CChuanTipDataObjBase* object = GetList(key))
        object->SetupColumns(list);
}

std::wstring CChuanTipMgr::GetCellText(int32_t key, int row, int column, bool sortKey) const
{
    const CChuanTipDataObjBase* object = GetList(key);
    return object ? object->GetCellText(row, column, sortKey) : std::wstring();
}

int CChuanTipMgr::GetCount(int32_t key) const
{
    const CChuanTipDataObjBase* object = GetList(key);
    return object ? object->GetCount() : 0;
}

void CChuanTipMgr::Sort(int32_t key, int column, bool ascending)
{
    if (CChuanTipDataObjBase* object = GetList(key))
        object->Sort(column, ascending);
}
