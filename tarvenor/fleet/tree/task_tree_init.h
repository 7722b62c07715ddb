#pragma once
// The device tree loader: builds a device pane's tree, or brings it up to
// date with the model's change list, without holding up the main thread.
//
// Its worker thread reads the model and makes plain data: the items of the
// whole tree (tree_load_plan.h) in portions as they are made, or the change
// records with the state they need (tree_change_plan.h). A timer on the main
// thread puts that data into the tree within a time budget per tick, so the
// window keeps painting and answering; when the tree is gone, what is left
// is dropped. At the end of a full build the real-time list's ticks, the
// check states and the custom lists follow (tree_links.h, tree_item_index.h).
//
// A refresh is a full build unless the tree has items and the model reports
// changes. The task stays busy from Start until its data is in the tree (or
// dropped). A stop request ends the current refresh early and every later
// refresh of the same task at once: the owner makes a new task for a new
// load. The task's done and failed flags are never set; owners ask IsBusy
// and delete a task only when it is not busy.
#include "base/thread_base.h"
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/fleet/tree/tree_change_plan.h"
#include "tarvenor/fleet/tree/tree_load_plan.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/weakref.h>

namespace devtree {
class CTreeLoadApplier;
class CTreeChangeApplier;
} // namespace devtree

class CTaskTreeInit : public CTaskBase {
public:
    // Main-thread time per timer tick, and the tick period.
    static constexpr uint32_t kApplyBudgetMs = 20;
    static constexpr uint32_t kApplyPeriodMs = 5;
    // The worker sleeps half the time that passed whenever this much passed.
    static constexpr uint32_t kPauseEveryMs = 50;

    CTaskTreeInit();
    ~CTaskTreeInit() override; // asks the worker to stop and waits for it
    CTaskTreeInit(const CTaskTreeInit&) = delete;
    CTaskTreeInit& operator=(const CTaskTreeInit&) = delete;

    // Before the first start. The root text defaults to language text 11003.
    void SetTree(CTreeCtrl* tree);
    void SetRootText(const std::wstring& text) { m_rootText = text; }

    // Main thread. Stop, then a refresh on the worker; nothing while busy.
    void Start() override;
    // When not busy and a worker thread exists: waits for it.
    void Stop() override;
    // Any thread. Sets the stop request while busy; an idle task is unchanged.
    void RequestStop();
    bool IsBusy() const { return m_busy.load() != 0; }

    // Puts what is ready into the tree as a timer tick does (main thread).
    void ApplyPending();
    void SetApplyBudget(uint32_t budgetMs, uint32_t periodMs);

    // Figures of the last refresh.
    struct Figures {
        bool incremental = false;
        size_t items = 0;          // items made by a full build
        size_t changes = 0;        // change records of an incremental refresh
        size_t ticks = 0;          // timer ticks that applied something
        double longestTickMs = 0;  // the longest of them
        double applyMs = 0;        // main-thread time of all of them
        double workerMs = 0;       // the worker's refresh, pauses included
        size_t peakQueuedItems = 0; // items made and not yet in the tree, at most
    };
    Figures GetFigures() const;

private:
    class ApplyTimer;
    static uint32_t ThreadProc(void* self);
    uint32_t Refresh();
    void Pause(uint32_t& mark);
    void OnTick();
    bool ApplyLoad(CTreeCtrl* tree, const std::function<bool()>& overBudget);
    bool ApplyChanges(CTreeCtrl* tree, const std::function<bool()>& overBudget);
    void FinishLoad(CTreeCtrl* tree);
    void EndRefresh();

    CThreadBase m_thread;
    CTreeCtrl* m_tree = nullptr;
    std::wstring m_rootText;
    // Shared between the worker and the main thread.
    std::atomic<int32_t> m_busy{0};
    std::atomic<int32_t> m_stop{0};

    // Handed over by the worker, under m_lock.
    mutable std::mutex m_lock;
    std::deque<std::vector<devtree::TreeLoadItem>> m_portions;
    size_t m_queuedItems = 0;
    std::unique_ptr<devtree::TreeChangeSet> m_changes;
    bool m_workerDone = false;
    Figures m_figures;

    // Main thread.
    bool m_treeHadItems = false; // read at Start, used by the worker
    wxWeakRef<CTreeCtrl> m_treeRef;
    std::unique_ptr<ApplyTimer> m_timer;
    std::unique_ptr<devtree::CTreeLoadApplier> m_loadApplier;
    std::vector<devtree::TreeLoadItem> m_current;
    size_t m_next = 0;
    std::unique_ptr<devtree::CTreeChangeApplier> m_changeApplier;
    size_t m_changeNext = 0;
    uint32_t m_budgetMs = kApplyBudgetMs;
    uint32_t m_periodMs = kApplyPeriodMs;
};
