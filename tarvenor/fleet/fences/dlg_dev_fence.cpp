// The device fence list window.
#include "tarvenor/fleet/fences/dlg_dev_fence.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "tarvenor/fleet/fences/dlg_dev_fence_info.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>

namespace {

// Shows device fences in a list and runs refresh, add, edit and delete on them. Work reported by
// the library comes back as posted window messages, so records and controls are changed in message
// handlers and not in the library callbacks. Reload empties the list and starts a download; its
// end message passes through OnDownloadEnd, which takes the records and has FillList build the
// rows. Each row carries the index of its record in m_records, and edit and delete find their
// fence through it. A delete holds one library handle, released when its result arrives or the
// window goes.
constexpr int kFenceWidth = 1140;
constexpr int kFenceHeight = 460;
constexpr int kFenceMargin = 10;
constexpr int kFenceLineHeight = 22;
const wxSize kFenceButtonSize(100, 28);

wxString FenceText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

// The download callback captures the target id by value and not the window pointer, so a call from
// another thread touches no window state. It only posts a message; the number travels in WPARAM
// and lets OnDownloadEnd tell a current download from a replaced one.
CDlgDevFence::CDlgDevFence(wxWindow* parent)
    : m_download([target = GetTargetId()](uint32_t message, uint32_t number) {
          wnd::Post(target, message, number, 0);
      })
{
    Create(parent, wxSize(kFenceWidth, kFenceHeight), kTemplateId);
    m_titleLine = new wxStaticText(this, IDC_TITLE_LINE, wxString(), wxPoint(kFenceMargin, kTitleHeight + 8),
                                   wxSize(400, kFenceLineHeight));
    m_reload = new CCxTextButton(this, IDC_RELOAD, "Refresh");
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kFenceMargin, kTitleHeight + 40), wxSize(400, 300),
                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxPoint(kFenceMargin, kFenceHeight - 30),
                                wxSize(400, kFenceLineHeight));
    m_reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(kCmdReload); });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || hdr->idFrom != IDC_LIST)
            return LRESULT(0);
        // A double click below the last row arrives with iItem -1 and is ignored, while a right
        // click there still opens the menu with its refresh and add entries. CallAfter lets this
        // notification return first, because the editor and the menu run their own loops and must
        // not do so inside the list's handler.
        if (hdr->code == NM_DBLCLK && reinterpret_cast<const NMListView*>(lParam)->iItem >= 0)
            CallAfter([this] { RunCommand(kCmdEdit); });
        else if (hdr->code == NM_RCLICK)
            CallAfter([this] { ShowMenu(); });
        return LRESULT(0);
    });
    OnMessage(dev_fence_rules::UM_FENCE_DOWN_FAILED, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnDownloadEnd(dev_fence_rules::UM_FENCE_DOWN_FAILED, static_cast<uint32_t>(w));
        return LRESULT(0);
    });
    OnMessage(dev_fence_rules::UM_FENCE_DOWN_DONE, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnDownloadEnd(dev_fence_rules::UM_FENCE_DOWN_DONE, static_cast<uint32_t>(w));
        return LRESULT(0);
    });
    OnMessage(dev_fence_rules::UM_FENCE_REQUEST_RESULT, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnRequestResult(static_cast<int>(w));
        return LRESULT(0);
    });
    PlaceControls(GetClientSize().x, GetClientSize().y);
}

CDlgDevFence::~CDlgDevFence()
{
    // Messages are detached first so that no result reaches a half-destroyed window. The list is
    // unregistered while m_list still points to a live control, since the child windows go later,
    // in the base destructor.
    DetachMessages();
    m_download.Stop();
    ReleaseDelete();
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

bool CDlgDevFence::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(FenceText(70217));
    m_titleLine->SetLabel(FenceText(70217));
    m_reload->SetImages();
    // A button still narrower than 4 pixels after SetImages gets the fixed 100 by 28 size, and
    // PlaceControls then aligns it by its real width.
    if (m_reload->GetSize().x < 4)
        m_reload->SetSize(kFenceButtonSize);
    m_reload->SetButtonText(FenceText(39818));
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < dev_fence_rules::kColumnCount; ++column)
        m_list->InsertColumnEx(column, dev_fence_rules::ColumnHeading(column), LVCFMT_LEFT,
                               dev_fence_rules::ColumnLook(column).width);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    // Laid out again because the constructor's call came before the columns existed and had to
    // skip the width of the time column.
    PlaceControls(GetClientSize().x, GetClientSize().y);
    ApplyCtrlBackground();
    Reload();
    return true;
}

void CDlgDevFence::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls(cx, cy);
}

void CDlgDevFence::PlaceControls(int cx, int cy)
{
    // The control pointers stay null until the constructor creates them, so a size event before
    // that, or an empty client area, is ignored.
    if (m_list == nullptr || m_status == nullptr || m_reload == nullptr || cx <= 0 || cy <= 0)
        return;
    const int listTop = kTitleHeight + 44;
    // The 40 pixels kept below the list hold the status line, which lands at cy - 30 unless the
    // minimum list height of 60 applies.
    const int listHeight = std::max(60, cy - listTop - 40);
    const int listWidth = std::max(100, cx - 2 * kFenceMargin);
    m_reload->Move(cx - kFenceMargin - m_reload->GetSize().x, kTitleHeight + 8);
    m_list->SetSize(kFenceMargin, listTop, listWidth, listHeight);
    m_status->SetSize(kFenceMargin, listTop + listHeight + 10, listWidth, kFenceLineHeight);
    // The time column takes what the other columns leave.
    if (m_list->GetColumnCount() == dev_fence_rules::kColumnCount) {
        int others = 0;
        for (int column = 0; column < dev_fence_rules::kColumnCount; ++column) {
            if (column != dev_fence_rules::kTimeColumn)
                others += m_list->GetColumnWidth(column);
        }
        // With a client width of 1140 the list is 1120 wide; if the other columns take 900, the
        // time column gets 1120 - 900 - 4 = 216, but never less than its own default width.
        m_list->SetColumnWidth(
            dev_fence_rules::kTimeColumn,
            std::max(dev_fence_rules::ColumnLook(dev_fence_rules::kTimeColumn).width, listWidth - others - 4));
    }
}

wxString CDlgDevFence::GetStatusText() const
{
    return m_status->GetLabel();
}

void CDlgDevFence::SetStatus(int textId)
{
    m_status->SetLabel(FenceText(textId));
}

void CDlgDevFence::RunCommand(int command)
{
    switch (command) {
    case kCmdReload: Reload(); break;
    case kCmdAdd: AddFence(); break;
    case kCmdEdit: EditFence(); break;
    case kCmdDelete: DeleteFence(); break;
    default: break;
    }
}

void CDlgDevFence::Reload()
{
    // The running download is stopped and closed before its records go.
    m_download.Stop();
    m_list->DeleteAllItems();
    m_records.clear();
    SetStatus(dev_fence_rules::kTextLoading);
    // False means the download did not start, so no end message can be relied on to replace the
    // loading text.
    if (!m_download.Reload())
        SetStatus(dev_fence_rules::kTextDownFailed);
}

void CDlgDevFence::OnDownloadEnd(uint32_t message, uint32_t number)
{
    // The end of a download that a reload replaced says nothing about the list.
    if (!m_download.IsCurrent(number))
        return;
    // After a failure the list stays empty, because Reload has already cleared the rows and
    // records.
    if (message == dev_fence_rules::UM_FENCE_DOWN_FAILED) {
        SetStatus(dev_fence_rules::kTextDownFailed);
        return;
    }
    m_download.TakeRecords(number, m_records);
    SetStatus(dev_fence_rules::kTextDownDone);
    FillList();
}

void CDlgDevFence::FillList()
{
    m_list->DeleteAllItems();
    const std::vector<dev_fence_rules::FenceRow> rows =
        dev_fence_rules::BuildRows(m_records, *dev_fence_rules::ModelFenceReads());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int item = m_list->InsertItem(static_cast<int>(i), rows[i].cells[0]);
        // Starts at column 1 since InsertItem has already set the text of column 0.
        for (size_t column = 1; column < rows[i].cells.size(); ++column)
            m_list->SetItemText(item, static_cast<int>(column), rows[i].cells[column]);
        // Rows are linked to records by this index and not by their position, so BuildRows is free
        // to order or skip records.
        m_list->SetItemData(item, static_cast<LPARAM>(rows[i].record));
    }
    m_list->Refresh(false);
}

int CDlgDevFence::SelectedRecord() const
{
    const int item = m_list->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return -1;
    const auto record = static_cast<size_t>(m_list->GetItemData(item));
    // The range check covers an index that no longer fits m_records; callers get -1 for that as
    // well as for no selection.
    return record < m_records.size() ? static_cast<int>(record) : -1;
}

void CDlgDevFence::ShowMenu()
{
    CMenuManager menu;
    menu.CreatePopup();
    menu.AddItem(kCmdReload, FenceText(39818).ToStdWstring());
    menu.AddItem(kCmdAdd, FenceText(10034).ToStdWstring());
    if (m_list->GetNextItem(-1, LVNI_SELECTED) >= 0) {
        menu.AddItem(kCmdEdit, FenceText(10035).ToStdWstring());
        menu.AddItem(kCmdDelete, FenceText(10036).ToStdWstring());
    }
    // A zero result means nothing was chosen.
    if (const int chosen = menu.TrackAtCursor(this))
        RunCommand(chosen);
}

void CDlgDevFence::AddFence()
{
    if (m_editor != nullptr)
        return;
    _tagGPSDevFence empty;
    // A record without a device id makes the editor treat the fence as new and ask for vehicles.
    std::memset(&empty, 0, sizeof empty);
    CDlgDevFenceInfo editor(this);
    editor.SetRecord(empty);
    m_editor = &editor;
    const ModalResult result = RunModal(editor);
    // The editor lives on this stack frame, so the pointer is cleared before it can dangle. While
    // set, it also blocks a second editor.
    m_editor = nullptr;
    if (result == IDOK)
        Reload();
}

void CDlgDevFence::EditFence()
{
    const int record = SelectedRecord();
    if (record < 0 || m_editor != nullptr)
        return;
    CDlgDevFenceInfo editor(this);
    // The editor works on its own copy, so a cancelled edit leaves m_records as it was.
    editor.SetRecord(m_records[static_cast<size_t>(record)]);
    m_editor = &editor;
    const ModalResult result = RunModal(editor);
    m_editor = nullptr;
    // The modal loop keeps handling messages, and a reload or download end may have changed
    // m_records meanwhile, so the index is checked again.
    if (result != IDOK || static_cast<size_t>(record) >= m_records.size())
        return;
    m_records[static_cast<size_t>(record)] = editor.GetRecord();
    m_list->DeleteAllItems();
    // Refills the list through the normal end-of-download path, with the current number so that
    // OnDownloadEnd does not drop it as outdated.
    wnd::Post(GetTargetId(), dev_fence_rules::UM_FENCE_DOWN_DONE, m_download.Current(), 0);
}

void CDlgDevFence::DeleteFence()
{
    const int record = SelectedRecord();
    if (record < 0 || m_deleteHandle != nullptr)
        return;
    // Blocks list input while the delete runs; both the failure path below and OnRequestResult
    // must enable it again.
    m_list->Enable(false);
    // The platform names a fence by its leading id (u32 n, n ids on the wire).
    const uint32_t id = DevFenceId(m_records[static_cast<size_t>(record)]);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_MCDelDevFence(&id, 1, reinterpret_cast<void*>(static_cast<intptr_t>(GetTargetId())),
                              &CDlgDevFence::OnDeleteCallback, &handle) != 0 ||
        handle == nullptr) {
        m_list->Enable(true);
        ShowMsgTipById(dev_fence_rules::kTextRequestFailed, std::wstring(), kMsgTipNotice);
        return;
    }
    // The callback only posts its result, so OnRequestResult runs after this assignment and finds
    // the handle set.
    m_deleteHandle = handle;
}

void CDlgDevFence::OnDeleteCallback(int kind, const void*, void* user)
{
    // Kinds 2 and 3 end the request, 3 being success; other kinds are ignored. The user pointer is
    // the target id packed into a pointer, never an object to dereference.
    if (kind != 2 && kind != 3)
        return;
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user)), dev_fence_rules::UM_FENCE_REQUEST_RESULT,
              static_cast<WPARAM>(kind), 0);
}

void CDlgDevFence::OnRequestResult(int kind)
{
    // Without a handle no delete is pending, so a late or repeated result is dropped.
    if (m_deleteHandle == nullptr)
        return;
    ReleaseDelete();
    m_list->Enable(true);
    if (kind == 3) {
        ShowMsgTipById(dev_fence_rules::kTextRequestDone, std::wstring(), kMsgTipNotice);
        // The list is downloaded anew instead of removing the one row locally.
        Reload();
    } else {
        ShowMsgTipById(dev_fence_rules::kTextRequestFailed, std::wstring(), kMsgTipNotice);
    }
}

// Clearing the handle makes a second call harmless, so the result handler and the destructor can
// both call it.
void CDlgDevFence::ReleaseDelete()
{
    if (m_deleteHandle != nullptr) {
        SVRLINK_CMDReleaseHandle(m_deleteHandle);
        m_deleteHandle = nullptr;
    }
}
