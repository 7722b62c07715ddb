#pragma once
// The process-wide keeper of the four lists of expiring documents (keys 1
// insurance, 2 transport permit, 3 licence, 4 drivers) and the worker that
// runs their reminder queries: a query per kind at most every 30 seconds
// after the last one ended; each finished query is merged and the window
// is told by posting UM_CHUAN_TIP_READY (wParam the key) to its target id.
// The lists outlive the window; the worker runs while the window exists.
#include "base/thread_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/alarm/expiry/chuan_tip_data_obj.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CXListCtrl;

class CChuanTipMgr : public CThreadBase {
public:
    // The window's message: a list has new data (wParam the key).
    static constexpr uint32_t UM_CHUAN_TIP_READY = 0x1400;

    CChuanTipMgr();
    ~CChuanTipMgr() override;

    static CChuanTipMgr* GetInstance();
    // Stops the worker and drops the lists (program end, tests).
    static void DeleteInstance();

    // When there are none yet, the four lists under keys 1 to 4.
    void CreateLists();
    // Adds (or replaces) the list of a key; tests use lists of their own.
    void SetList(int32_t key, std::unique_ptr<CChuanTipDataObjBase> list);
    CChuanTipDataObjBase* GetList(int32_t key) const;

    // Starts the worker unless it runs / stops it, waiting for it; running
    // queries are closed then, and their lists wait for their next query.
    void StartWork();
    void StopWork();
    bool IsWorking() const { return IsThreadRunning(); }

    // Where UM_CHUAN_TIP_READY goes (kNoTarget: nowhere).
    void SetReadyTarget(wnd::TargetId target) { m_readyTarget.store(target); }

    // One pass of the worker over the lists in key order: a running query
    // is polled (its list merged and the window told when it ended), an idle
    // list whose last query ended 30 s ago or more starts the next. With
    // pause, waits 10 ms after each list (false: the worker is stopping).
    bool RunPass(bool pause = false);

    // Forwarded to the list of the key (nothing for an unknown key).
    void SetupColumns(CXListCtrl* list, int32_t key);
    std::wstring GetCellText(int32_t key, int row, int column, bool sortKey) const;
    int GetCount(int32_t key) const;
    void Sort(int32_t key, int column, bool ascending);

protected:
    uint32_t Run() override;

private:
    std::map<int32_t, std::unique_ptr<CChuanTipDataObjBase>> m_lists;
    std::atomic<wnd::TargetId> m_readyTarget{wnd::kNoTarget};
};
