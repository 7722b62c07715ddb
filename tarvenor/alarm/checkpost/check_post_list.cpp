// The check-post list's records.
#include "tarvenor/alarm/checkpost/check_post_list.h"

#include "controls/window/messaging.h"
#include "platform/local_clock.h"

namespace {

// Keeps the records in arrival order in a vector, where a row is simply a position. The methods
// that change records do so under the lock, let it go and then call Changed, which posts the row,
// or -1, to the view target. The view's cell requests come back through GetCellText, which takes
// the lock again. A double click passes through OpenMessage to the opener, and the answer returns
// through SetAnswer.
bool CheckPostRowInRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

uint32_t CheckPostPackedNow()
{
    // Local time in the packed form that CellText later unpacks through _tagGPSTime; a nonzero
    // value is also what marks a record as answered.
    const SYSTEMTIME now = platform::GetLocalTime();
    return GpsTimePack(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

} // namespace

void CCheckPostList::Add(std::unique_ptr<_tagCheckPostRecord> record)
{
    if (!record)
        return;
    {
        CAutoLock lock(&m_lock);
        m_records.push_back(std::move(record));
    }
    Changed(-1);
}

int CCheckPostList::GetCount()
{
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_records.size());
}

const _tagCheckPostRecord* CCheckPostList::GetAt(int index)
{
    CAutoLock lock(&m_lock);
    // The vector holds owning pointers, so a record keeps its address when later additions make
    // the vector grow.
    return CheckPostRowInRange(index, m_records.size()) ? m_records[static_cast<size_t>(index)].get() : nullptr;
}

bool CCheckPostList::CopyAt(int index, _tagCheckPostRecord& out)
{
    CAutoLock lock(&m_lock);
    if (!CheckPostRowInRange(index, m_records.size()))
        return false;
    out = *m_records[static_cast<size_t>(index)];
    return true;
}

void CCheckPostList::RemoveAt(int index)
{
    {
        CAutoLock lock(&m_lock);
        if (!CheckPostRowInRange(index, m_records.size()))
            return;
        // Later rows move up by one: after row 1 is removed, the former row 2 answers to index 1.
        m_records.erase(m_records.begin() + index);
    }
    Changed(-1);
}

void CCheckPostList::RemoveAll()
{
    {
        CAutoLock lock(&m_lock);
        // An already empty list posts no message.
        if (m_records.empty())
            return;
        m_records.clear();
    }
    Changed(-1);
}

bool CCheckPostList::HasUnanswered()
{
    CAutoLock lock(&m_lock);
    for (const auto& record : m_records)
        if (!check_post::IsAnswered(*record))
            return true;
    return false;
}

bool CCheckPostList::SetAnswer(int index, const std::string& answer)
{
    {
        CAutoLock lock(&m_lock);
        if (!CheckPostRowInRange(index, m_records.size()))
            return false;
        check_post::WriteAnswer(m_records[static_cast<size_t>(index)].get(), answer, CheckPostPackedNow());
    }
    Changed(index);
    return true;
}

void CCheckPostList::Changed(int row)
{
    // Read once, so the test and the post use the same target even if the view is released in
    // between.
    const wnd::TargetId view = m_view.load();
    if (view != wnd::kNoTarget)
        wnd::Post(view, kMsgChanged, static_cast<WPARAM>(row), 0);
}

std::wstring CCheckPostList::GetCellText(int row, int column)
{
    CAutoLock lock(&m_lock);
    if (!CheckPostRowInRange(row, m_records.size()))
        return {};
    return check_post::CellText(*m_records[static_cast<size_t>(row)], row, column);
}

void CCheckPostList::OpenMessage(int row)
{
    {
        CAutoLock lock(&m_lock);
        if (!CheckPostRowInRange(row, m_records.size()) || check_post::IsAnswered(*m_records[static_cast<size_t>(row)]))
            return;
    }
    // Called with the lock released, because the answer window it leads to writes back through
    // SetAnswer, which takes the lock itself.
    if (m_opener)
        m_opener(row);
}
