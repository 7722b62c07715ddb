// The device tree loader: the worker's refresh and the main thread's portions.
#include "tarvenor/fleet/tree/task_tree_init.h"

#include "base/tick.h"
#include "controls/base/language.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/tree_change_apply.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/fleet/tree/tree_load_apply.h"

#include <chrono>
#include <thread>

#include <wx/timer.h>

namespace task_tree_init_detail {

constexpr int kRootText = 11003;

using Clock = std::chrono::steady_clock;

// Elapsed time as fractional milliseconds, so that ticks shorter than 1 ms still add up in the
// figures.
double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace task_tree_init_detail

// wxTimer calls Notify from the event loop of the thread that started it, here the main thread, so
// OnTick may touch the tree. The owner pointer stays valid because the task owns the timer.
class CTaskTreeInit::ApplyTimer : public wxTimer {
public:
    explicit ApplyTimer(CTaskTreeInit* owner) : m_owner(owner) {}
    void Notify() override { m_owner->OnTick(); }

private:
    CTaskTreeInit* m_owner;
};

CTaskTreeInit::CTaskTreeInit()
    : m_rootText(CLanguage::GetInstance()->GetString(task_tree_init_detail::kRootText)), m_timer(std::make_unique<ApplyTimer>(this))
{
}

CTaskTreeInit::~CTaskTreeInit()
{
    // The flag goes first so that the worker ends early. The wait comes last, while the members
    // the worker uses still exist.
    m_stop.store(1);
    m_timer->Stop();
    m_thread.StopThread(-1);
}

void CTaskTreeInit::SetTree(CTreeCtrl* tree)
{
    m_tree = tree;
}

void CTaskTreeInit::SetApplyBudget(uint32_t budgetMs, uint32_t periodMs)
{
    // Zero is raised to 1. A new budget counts from the next tick, a new period from the next
    // Start, which is where the timer reads it.
    m_budgetMs = budgetMs ? budgetMs : 1;
    m_periodMs = periodMs ? periodMs : 1;
}

CTaskTreeInit::Figures CTaskTreeInit::GetFigures() const
{
    std::lock_guard guard(m_lock);
    return m_figures;
}

void CTaskTreeInit::Start()
{
    if (IsBusy())
        return;
    // Busy can end while the old worker is still returning. Waiting for it here keeps its last
    // write, m_workerDone = true, from landing after the reset below.
    Stop();
    {
        std::lock_guard guard(m_lock);
        m_portions.clear();
        m_queuedItems = 0;
        m_changes.reset();
        m_workerDone = false;
        m_figures = Figures();
    }
    m_loadApplier.reset();
    m_changeApplier.reset();
    m_current.clear();
    m_next = 0;
    m_changeNext = 0;
    m_treeRef = m_tree;
    // Read here because the worker must not ask the control itself.
    m_treeHadItems = m_tree && m_tree->GetCount() > 0;
    // Set before the timer and the thread start, since OnTick returns at once while the task is
    // not busy.
    m_busy.store(1);
    m_timer->Start(static_cast<int>(m_periodMs));
    // Without a worker m_workerDone would never be set and the task would stay busy for good, so
    // the start is undone.
    if (!m_thread.StartThread(&CTaskTreeInit::ThreadProc, this)) {
        m_timer->Stop();
        m_busy.store(0);
    }
}

void CTaskTreeInit::Stop()
{
    if (!IsBusy() && m_thread.IsThreadRunning())
        m_thread.StopThread(-1);
}

void CTaskTreeInit::RequestStop()
{
    // Nothing clears m_stop, so a request recorded on an idle task would empty its later
    // refreshes.
    if (IsBusy())
        m_stop.store(1);
}

uint32_t CTaskTreeInit::ThreadProc(void* self)
{
    return static_cast<CTaskTreeInit*>(self)->Refresh();
}

void CTaskTreeInit::Pause(uint32_t& mark)
{
    if (!IsTimeElapsed(mark, kPauseEveryMs))
        return;
    // With 60 ms passed the worker sleeps 30 ms. The mark is taken again after the sleep, so the
    // pause does not count towards the next one.
    const uint32_t passed = platform::GetTickCount() - mark;
    std::this_thread::sleep_for(std::chrono::milliseconds(passed / 2));
    mark = platform::GetTickCount();
}

uint32_t CTaskTreeInit::Refresh()
{
    const task_tree_init_detail::Clock::time_point start = task_tree_init_detail::Clock::now();
    if (m_tree && m_stop.load() == 0) {
        devtree::ModelArray<_tagChangeInfo_S> records;
        const int reported = COMMONMGRVEHI_GetChangeInfo(&records.data, records.count);
        if (m_treeHadItems && reported && records.count > 0) {
            auto changes = std::make_unique<devtree::TreeChangeSet>();
            // On false nothing is handed over, and the tick that sees the worker done ends the
            // refresh with the tree unchanged.
            if (devtree::PrepareTreeChanges(records.data, records.count, m_rootText, *changes, &m_stop)) {
                std::lock_guard guard(m_lock);
                m_figures.incremental = true;
                m_figures.changes = changes->changes.size();
                m_changes = std::move(changes);
            }
        } else {
            devtree::TreeLoadOptions options = devtree::TreeLoadOptions::ForSession(m_rootText);
            options.topKey = 0;
            options.countLabels = true;
            uint32_t mark = platform::GetTickCount();
            devtree::CTreeLoadBuilder builder(
                options,
                [this](std::vector<devtree::TreeLoadItem>&& portion) {
                    std::lock_guard guard(m_lock);
                    m_queuedItems += portion.size();
                    m_figures.items += portion.size();
                    // The peak covers queued portions only. With two portions of 200 it is 400; if
                    // one is taken and 100 more come, 300 are queued and the peak stays 400.
                    m_figures.peakQueuedItems = std::max(m_figures.peakQueuedItems, m_queuedItems);
                    m_portions.push_back(std::move(portion));
                },
                &m_stop, [this, &mark] { Pause(mark); });
            builder.Build();
        }
    }
    std::lock_guard guard(m_lock);
    m_figures.workerMs = task_tree_init_detail::MsSince(start);
    // Set after the last hand-over, so done with an empty queue means that nothing more will come.
    // It is also set when there was no tree or a stop, because the ticks need it to end the
    // refresh.
    m_workerDone = true;
    return 0;
}

void CTaskTreeInit::ApplyPending()
{
    OnTick();
}

void CTaskTreeInit::OnTick()
{
    if (!IsBusy())
        return;
    bool workerDone = false;
    {
        std::lock_guard guard(m_lock);
        // Read before any work: if it was true and this tick then finds nothing to apply, nothing
        // can have been missed.
        workerDone = m_workerDone;
    }
    CTreeCtrl* tree = m_treeRef.get();
    if (!tree || m_stop.load() != 0) {
        // The tree is gone or the load was called off: what is left is dropped.
        {
            std::lock_guard guard(m_lock);
            m_portions.clear();
            m_queuedItems = 0;
            m_changes.reset();
        }
        m_current.clear();
        // A worker still running may queue another portion, so the task stays busy and later ticks
        // drop that too.
        if (workerDone)
            EndRefresh();
        return;
    }
    const task_tree_init_detail::Clock::time_point started = task_tree_init_detail::Clock::now();
    const uint32_t startTick = platform::GetTickCount();
    const uint32_t budget = m_budgetMs;
    const auto overBudget = [startTick, budget] { return IsTimeElapsed(startTick, budget); };
    bool finished = false;
    bool worked = false;
    tree->SetRedraw(false);
    {
        bool incremental = false;
        {
            std::lock_guard guard(m_lock);
            incremental = m_changes != nullptr;
        }
        if (incremental) {
            worked = true;
            finished = ApplyChanges(tree, overBudget);
        } else {
            worked = !m_current.empty();
            {
                std::lock_guard guard(m_lock);
                worked = worked || !m_portions.empty();
            }
            // Called before the lock is taken, because ApplyLoad locks the same non-recursive
            // mutex.
            const bool applied = ApplyLoad(tree, overBudget);
            std::lock_guard guard(m_lock);
            finished = applied && m_workerDone && m_portions.empty();
        }
    }
    tree->SetRedraw(true);
    if (finished && m_loadApplier)
        FinishLoad(tree);
    if (worked) {
        const double ms = task_tree_init_detail::MsSince(started);
        std::lock_guard guard(m_lock);
        ++m_figures.ticks;
        m_figures.applyMs += ms;
        m_figures.longestTickMs = std::max(m_figures.longestTickMs, ms);
    }
    if (finished || (workerDone && !worked))
        EndRefresh();
}

// Returns true when both the current portion and the queue are used up. If the budget ends at item
// 120 of 200, m_next keeps 120 and the next tick goes on from there.
bool CTaskTreeInit::ApplyLoad(CTreeCtrl* tree, const std::function<bool()>& overBudget)
{
    while (!overBudget()) {
        if (m_next >= m_current.size()) {
            std::lock_guard guard(m_lock);
            if (m_portions.empty())
                return true;
            m_current = std::move(m_portions.front());
            m_portions.pop_front();
            // Must follow the move, as the size is read from the portion's new place.
            m_queuedItems -= m_current.size();
            m_next = 0;
        }
        if (!m_loadApplier) {
            // The first items: the old tree goes only now that the new one comes.
            m_loadApplier = std::make_unique<devtree::CTreeLoadApplier>(tree);
            m_loadApplier->Begin();
            CStaticObject<CTreeItemIndex>::GetInstance()->ClearItems(0);
        }
        m_loadApplier->Apply(m_current, m_next, overBudget);
    }
    if (m_next < m_current.size())
        return false;
    std::lock_guard guard(m_lock);
    return m_portions.empty();
}

bool CTaskTreeInit::ApplyChanges(CTreeCtrl* tree, const std::function<bool()>& overBudget)
{
    devtree::TreeChangeSet* changes = nullptr;
    {
        std::lock_guard guard(m_lock);
        // The pointer is used without the lock: the worker sets m_changes once per refresh, and
        // after that only the main thread resets it.
        changes = m_changes.get();
    }
    if (!m_changeApplier)
        m_changeApplier = std::make_unique<devtree::CTreeChangeApplier>(tree, *changes);
    if (!m_changeApplier->Apply(m_changeNext, overBudget))
        return false;
    m_changeApplier->Finish();
    return true;
}

// Runs once, after the last portion. The stop flag is read again before each step, so a request
// made meanwhile skips the remaining ones. The list's ticks are synced before the check states are
// recalculated.
void CTaskTreeInit::FinishLoad(CTreeCtrl* tree)
{
    HTREEITEM root = m_loadApplier->GetRootItem();
    if (root && tree->GetSelectedItem() == root) {
        // Selected again, so that the owner hears of the root.
        tree->SelectItem(nullptr);
        tree->SelectItem(root);
    }
    if (m_stop.load() == 0)
        if (devtree::IRealListLink* list = devtree::GetRealListLink())
            list->SyncTreeChecks();
    if (m_stop.load() == 0)
        if (auto* checks = dynamic_cast<CDGTreeCtrl*>(tree))
            checks->RecalcCheckState(CDevCtrlMgr::GetLastRootItem(tree), false);
    if (m_stop.load() == 0)
        CStaticObject<CTreeItemIndex>::GetInstance()->BuildList(tree, 0);
    tree->Refresh(false);
}

void CTaskTreeInit::EndRefresh()
{
    m_timer->Stop();
    m_loadApplier.reset();
    // The applier was made from the change set, so it goes before the set does.
    m_changeApplier.reset();
    {
        std::lock_guard guard(m_lock);
        m_changes.reset();
        m_portions.clear();
        m_queuedItems = 0;
    }
    m_current.clear();
    m_current.shrink_to_fit();
    m_next = 0;
    m_changeNext = 0;
    // Cleared last: once IsBusy is false, an owner may start or delete the task.
    m_busy.store(0);
}
