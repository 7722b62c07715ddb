#pragma once
// The tree levels to sort again after online changes: each level once
// however many changes hit it, drained by the pane's re-sort timer.
#include <mutex>
#include <set>

struct CTreeItemNode;
using HTREEITEM = CTreeItemNode*;

namespace devpane {

class CResortQueue {
public:
    void Push(HTREEITEM parent)
    {
        if (!parent)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        m_levels.insert(parent);
    }
    // Takes one queued level; false when none is left.
    bool TakeFirst(HTREEITEM& parent)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_levels.empty())
            return false;
        parent = *m_levels.begin();
        m_levels.erase(m_levels.begin());
        return true;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_levels.clear();
    }
    size_t Size() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_levels.size();
    }

private:
    mutable std::mutex m_lock;
    std::set<HTREEITEM> m_levels;
};

} // namespace devpane
