// The edition hooks of editions 15 and 16.
#include "tarvenor/shell/services/edition_hooks.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/window/message_window.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace {

// Adds the behaviour that exists only in certain editions: a picture frame above the video area, a
// picture download queue, and some cell and alarm actions. The calls that act check the edition
// first and otherwise answer 0, null or the unchanged area, so callers need no check of their own.
// PlayRecord creates the queue and ties it to one frame; AddRecord and the queue questions then
// work only for that frame. StopQueue frees the queue for another frame, while DeleteFrameAndQueue
// removes it.
bool HookEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

constexpr int kCellsPerPage = 4;
constexpr int kMarkColumn = 4;
constexpr int kMarkText = 19981;

} // namespace

namespace edition_rules {

std::vector<int> OtherCellsOnPage(int firstCell, const std::vector<int>& cellChannels, int channel)
{
    std::vector<int> cells;
    if (firstCell < 0)
        return cells;
    // Whole-number division finds the page: cell 6 gives 6 / 4 * 4 = 4, so cells 4 to 7 are looked
    // at. With only 6 entries in the list, the loop ends after cell 5.
    const int pageStart = firstCell / kCellsPerPage * kCellsPerPage;
    for (int cell = pageStart; cell < pageStart + kCellsPerPage && cell < static_cast<int>(cellChannels.size()); ++cell) {
        // A negative channel marks a cell to pass over, as does the channel that is to keep
        // playing.
        if (cellChannels[cell] >= 0 && cellChannels[cell] != channel)
            cells.push_back(cell);
    }
    return cells;
}

} // namespace edition_rules

CVersionForQorb* CVersionForQorb::GetInstance()
{
    static CVersionForQorb hooks;
    return &hooks;
}

int CVersionForQorb::IsQorbEdition() const { return HookEdition(15) ? 1 : 0; }

CVersionForUndefine* CVersionForUndefine::GetInstance()
{
    static CVersionForUndefine hooks;
    return &hooks;
}

CVersionForUndefine::CVersionForUndefine() = default;
CVersionForUndefine::~CVersionForUndefine() = default;

int CVersionForUndefine::IsUndefineEdition() const { return HookEdition(kEditionBit) ? 1 : 0; }

wxWindow* CVersionForUndefine::CreatePictureFrame(wxWindow* parent)
{
    if (!IsUndefineEdition() || !parent)
        return nullptr;
    // The maker must be installed before this call; without one the frame is not created and the
    // caller gets null.
    if (!m_frameMaker) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CVersionForUndefine: no maker of the picture frame");
        return nullptr;
    }
    wxWindow* frame =
        m_frameMaker(parent, kPictureFrameId, CLanguage::GetInstance()->GetString(kPictureFrameTitle));
    if (!frame)
        return nullptr;
    // Stays hidden until ShowPictureFrame or PlacePictureFrame has checked the layout.
    frame->Hide();
    // Window and message target are recorded together, and DeleteFrameAndQueue clears them
    // together, so that GetPictureFrame and IsPictureFrame agree.
    m_pictureFrameWindow = frame;
    m_pictureFrame = wnd::TargetOf(frame);
    return frame;
}

wxWindow* CVersionForUndefine::GetPictureFrame() const { return m_pictureFrameWindow.get(); }

int CVersionForUndefine::IsPictureFrame(wnd::TargetId frame) const
{
    // Without the kNoTarget test, an empty target would match while no frame is recorded.
    return IsUndefineEdition() && frame != wnd::kNoTarget && frame == m_pictureFrame ? 1 : 0;
}

int CVersionForUndefine::ShowPictureFrame(wxWindow* frame, bool show)
{
    if (!IsUndefineEdition() || !frame)
        return 0;
    const int layout = CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType();
    // The wish to show is granted only in the frame's own layout; in another layout the frame is
    // hidden and the answer is still 1.
    frame->Show(show && layout == kPictureFrameLayout);
    return 1;
}

int CVersionForUndefine::MovePictureFrame(wxWindow* frame, const wxRect& rect)
{
    if (!IsUndefineEdition() || !frame)
        return 0;
    frame->SetSize(rect);
    return 1;
}

wxRect CVersionForUndefine::PlacePictureFrame(wxWindow* frame, const wxRect& area)
{
    if (!IsUndefineEdition() || !frame)
        return area;
    const bool shown = CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType() == kPictureFrameLayout;
    wxRect rest = area;
    if (shown) {
        // The frame takes the top fifth and the rest goes back to the caller: a height of 503
        // gives 100 to the frame and 403 to the rest, so the rounding remainder is not lost.
        const int height = area.height / 5;
        MovePictureFrame(frame, wxRect(area.x, area.y, area.width, height));
        rest.y += height;
        rest.height -= height;
    }
    // Runs in both cases, so a change to another layout hides the frame while the caller gets the
    // whole area back.
    ShowPictureFrame(frame, shown);
    return rest;
}

int CVersionForUndefine::PlayRecord(wnd::TargetId frame)
{
    if (!IsUndefineEdition() || frame == wnd::kNoTarget)
        return 0;
    // The queue is made on the first play and reused later, so the download folder is read from
    // the settings only at that moment. Without a factory the queue gets a null downloader.
    if (!m_queue) {
        const std::wstring folder = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DOWNPATH);
        m_queue = std::make_unique<CPictureDownQueue>(
            frame, folder, m_downloaderFactory ? m_downloaderFactory() : nullptr, m_names);
    }
    // After StopQueue the queue belongs to nobody, and the next frame to play takes it over.
    if (m_queue->Frame() == wnd::kNoTarget)
        m_queue->SetFrame(frame);
    if (m_queue->Frame() != frame) {
        // Another frame holds the queue (text 21000): nothing is shown.
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CVersionForUndefine::PlayRecord another frame holds the queue");
        return 0;
    }
    return m_queue->Start() ? 1 : 0;
}

int CVersionForUndefine::AddRecord(wnd::TargetId frame, const _tagGPSFile& record)
{
    // Records are accepted only from the frame that holds the queue, so PlayRecord has to come
    // before this.
    if (!IsUndefineEdition() || !m_queue || frame == wnd::kNoTarget || m_queue->Frame() != frame)
        return 0;
    m_queue->AddRecord(record);
    return 1;
}

int CVersionForUndefine::IsQueueWindow(wnd::TargetId frame) const
{
    // A stopped queue has kNoTarget as its frame, so an empty target is ruled out before
    // comparing.
    return IsUndefineEdition() && m_queue && frame != wnd::kNoTarget && m_queue->Frame() == frame ? 1 : 0;
}

int CVersionForUndefine::IsQueueRunning(wnd::TargetId frame) const
{
    return IsQueueWindow(frame) && m_queue->IsRunning() ? 1 : 0;
}

int CVersionForUndefine::DrawPicture(wxDC& dc, const wxRect& rect)
{
    if (!IsUndefineEdition() || !m_queue)
        return 0;
    return m_queue->DrawPicture(dc, rect) ? 1 : 0;
}

int CVersionForUndefine::StopQueue()
{
    if (!IsUndefineEdition() || !m_queue)
        return 0;
    // Asked before Stop, because the answer tells whether this call interrupted a running queue.
    const bool ran = m_queue->IsRunning();
    m_queue->Stop();
    // The queue object is kept and only its frame is given up, which lets a different frame pass
    // the check in PlayRecord.
    m_queue->SetFrame(wnd::kNoTarget);
    return ran ? 1 : 0;
}

int CVersionForUndefine::DeleteFrameAndQueue(wxWindow* frame)
{
    if (!IsUndefineEdition())
        return 0;
    // The queue goes before the window it was tied to, and it goes even when frame is null.
    m_queue.reset();
    // The recorded frame is forgotten only if it is the one being destroyed; another window passed
    // in leaves the record intact.
    if (frame && frame == m_pictureFrameWindow.get()) {
        m_pictureFrameWindow = nullptr;
        m_pictureFrame = wnd::kNoTarget;
    }
    if (frame)
        frame->Destroy();
    return 1;
}

int CVersionForUndefine::GetTrackStep(int speed, int& step) const
{
    if (!IsUndefineEdition() || speed <= 0)
        return 0;
    // A higher speed gives a smaller step: speed 4 gives 500. When the answer is 0, step keeps the
    // caller's value.
    step = 2000 / speed;
    return 1;
}

int CVersionForUndefine::StopOtherCells(int firstCell, const std::vector<int>& cellChannels, int channel,
                                        const std::function<void(int cell)>& closeCell)
{
    if (!IsUndefineEdition() || !closeCell)
        return 0;
    // The list of cells is complete before the first callback, so closeCell may change the channel
    // list without disturbing this loop.
    for (int cell : edition_rules::OtherCellsOnPage(firstCell, cellChannels, channel))
        closeCell(cell);
    return 1;
}

int CVersionForUndefine::ApplyAlarmShield(const std::function<void()>& applyShield)
{
    if (!IsUndefineEdition() || !applyShield)
        return 0;
    applyShield();
    return 1;
}

int CVersionForUndefine::RemoveSelectedAlarm(IEditionAlarmRows& rows)
{
    if (!IsUndefineEdition())
        return 0;
    const int row = rows.SelectedRow();
    if (row < 0)
        return 0;
    // The marker goes first, while the index still names the selected row; after DeleteRow it
    // could name a different one.
    rows.RemoveRowMarker(row);
    rows.DeleteRow(row);
    return 1;
}

int CVersionForUndefine::MarkSelectedAlarm(IEditionAlarmRows& rows)
{
    if (!IsUndefineEdition())
        return 0;
    const int row = rows.SelectedRow();
    // A negative row means that nothing is selected, and no text is written.
    if (row < 0)
        return 0;
    rows.SetRowText(row, kMarkColumn, CLanguage::GetInstance()->GetString(kMarkText));
    return 1;
}
