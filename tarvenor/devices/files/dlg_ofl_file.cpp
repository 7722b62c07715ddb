// The offline-file list.
#include "tarvenor/devices/files/dlg_ofl_file.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libsvrlink/svrlink_download.h"
#include "tarvenor/devices/files/dlg_ofl_file_add.h"
#include "tarvenor/devices/files/ofl_file_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>

namespace ofl_file_window {

// Runs a server query for the files that match a date range and a label, and lists what comes
// back. RefreshList drops the old rows and handle, reads the inputs, starts the query and disables
// the inputs. The library answers through FileQueryCallback, which only posts to the window;
// OnQueryMessage then adds a row for a record, or enables the inputs again on an end code. A row
// owns a heap copy of its record through its item data, so rows must be removed through ClearRows.
// Picking a row copies its record to m_selected and ends the dialog with IDOK.
constexpr int kFileWidth = 640;
constexpr int kFileHeight = 420;
constexpr int kFileMargin = 12;
constexpr int kFileRowHeight = 26;
constexpr uint32_t kFileListStyles = 0x63; // grid lines, full-row select, and the rest of the template's bits
const wxSize kFileButtonSize(80, 26);

wxString FileText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Packs the window's id, not its address, into the user pointer, so the library holds no pointer
// to the dialog object.
void* FileUser(wnd::TargetId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// Kind 1 brings one record, copied here because the message is handled after this call has
// returned. A null record is dropped. Any other kind is passed on without a payload as an end
// code, which OnQueryMessage reads as done for 3 and failed otherwise.
void FileQueryCallback(int kind, const void* record, void* user)
{
    const auto target = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    if (kind == 1) {
        if (record == nullptr)
            return;
        OflFileEntry copy;
        std::memcpy(&copy, record, sizeof(copy)); // the library hands whole 256-byte records
        wnd::Post(target, CDlgOflFile::WM_FILE_QUERY, 1, 0, wnd::MessagePayload::Copy(copy));
        return;
    }
    wnd::Post(target, CDlgOflFile::WM_FILE_QUERY, static_cast<WPARAM>(kind), 0);
}

// Joins the picker's day with a given time of day. wxDateTime counts months from 0 and SYSTEMTIME
// from 1, so a March date gives month 2 there and wMonth 3 here. Weekday and milliseconds stay
// zero.
SYSTEMTIME FileDate(const wxDatePickerCtrl* picker, int hour, int minute, int second)
{
    const wxDateTime date = picker->GetValue();
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(date.GetYear());
    t.wMonth = static_cast<uint16_t>(date.GetMonth() + 1);
    t.wDay = static_cast<uint16_t>(date.GetDay());
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// Reverses the month shift of FileDate and drops the time of day. The month must be 1 to 12: a
// zeroed SYSTEMTIME would ask for month -1.
wxDateTime FileDateValue(const SYSTEMTIME& t)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.wDay), static_cast<wxDateTime::Month>(t.wMonth - 1),
                      static_cast<int>(t.wYear));
}

} // namespace ofl_file_window

CDlgOflFile::CDlgOflFile(wxWindow* parent)
{
    using namespace ofl_file_window;
    Create(parent, wxSize(kFileWidth, kFileHeight), kTemplateId);
    // The range also goes into the pickers, because every refresh, the first included, reads the
    // dates back from them.
    const auto [begin, end] = ofl_file::DefaultRange(std::time(nullptr));
    m_timeBegin = begin;
    m_timeEnd = end;
    int x = kFileMargin;
    const int top = kTitleHeight + kFileMargin;
    new wxStaticText(this, IDC_LABEL_TEXT_1, wxString(), wxPoint(x, top + 4), wxSize(60, 20));
    x += 64;
    m_begin = new wxDatePickerCtrl(this, IDC_BEGIN, FileDateValue(begin), wxPoint(x, top), wxSize(120, 24));
    x += 124;
    m_end = new wxDatePickerCtrl(this, IDC_END, FileDateValue(end), wxPoint(x, top), wxSize(120, 24));
    x += 130;
    new wxStaticText(this, IDC_LABEL_TEXT_2, wxString(), wxPoint(x, top + 4), wxSize(50, 20));
    x += 54;
    m_label = new wxTextCtrl(this, IDC_LABEL, wxString(), wxPoint(x, top), wxSize(100, 24));
    m_label->SetMaxLength(ofl_file::kLabelMaxChars + 1); // one over, so the check below can refuse it
    const auto button = [this](int id, int left) {
        return new CCxButton(this, id, wxString(), wxPoint(left, kTitleHeight + kFileMargin), kFileButtonSize);
    };
    // Placed from the right edge: refresh starts at 640 - 12 - 160 - 6 = 462 and upload at 640 -
    // 12 - 80 = 548, which leaves 6 pixels between them.
    m_refresh = button(IDC_REFRESH, kFileWidth - kFileMargin - 2 * kFileButtonSize.x - 6);
    m_upload = button(IDC_UPLOAD, kFileWidth - kFileMargin - kFileButtonSize.x);
    m_delete = button(IDC_DELETE, 0);
    m_delete->Hide();
    m_delete->Disable();
    m_refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshList(); });
    m_upload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpload(); });
    const int listTop = top + kFileRowHeight + kFileMargin;
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kFileMargin, listTop),
                            wxSize(kFileWidth - 2 * kFileMargin, kFileHeight - listTop - kFileMargin));
    m_list->SetExtendedStyle(kFileListStyles);

    // The payload is passed by reference so that OnQueryMessage can take the record out of it.
    OnMessage(WM_FILE_QUERY, [this](WPARAM kind, LPARAM, wnd::MessagePayload& payload) {
        OnQueryMessage(static_cast<int>(kind), payload);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || hdr->idFrom != IDC_LIST)
            return LRESULT(0);
        // The header is the start of the larger list record, so iItem is read only once the sender
        // is known to be the list.
        const int row = reinterpret_cast<const NMListView*>(lParam)->iItem;
        // A click beside the rows has a negative row and is ignored here; for a double-click
        // PickRow makes that check itself.
        if (hdr->code == NM_CLICK && row >= 0)
            m_delete->Enable();
        else if (hdr->code == NM_DBLCLK)
            PickRow(row);
        return LRESULT(0);
    });
}

// The query is ended before the rows are freed. The child controls still exist in this body, so
// ClearRows can read the list.
CDlgOflFile::~CDlgOflFile()
{
    CloseQuery();
    ClearRows();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Keeps at most 63 characters. Call it before the window opens, because OnInitDialog already
// starts a query with this id.
void CDlgOflFile::SetDeviceIdno(const std::string& idno)
{
    m_szDeviceIdno = idno.substr(0, 63);
}

bool CDlgOflFile::OnInitDialog()
{
    using namespace ofl_file_window;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(FileText(ofl_file::kTextRefresh));
    const std::pair<CCxButton*, int> buttons[] = {
        {m_delete, ofl_file::kTextDelete}, {m_upload, ofl_file::kTextUpload}, {m_refresh, ofl_file::kTextRefresh}};
    for (const auto& [b, text] : buttons) {
        // The rectangle is saved before SetImages and set again after it, so the button keeps the
        // place given in the constructor.
        const wxRect place = b->GetRect();
        b->SetImages();
        b->SetSize(place);
        b->SetButtonText(FileText(text));
    }
    FindWindow(IDC_LABEL_TEXT_1)->SetLabel(FileText(ofl_file::kTextVersionNumber));
    FindWindow(IDC_LABEL_TEXT_2)->SetLabel(FileText(ofl_file::kTextLabel));
    m_list->InsertColumnEx(0, FileText(ofl_file::kTextNumberColumn), LVCFMT_LEFT, 50);
    m_list->InsertColumnEx(1, FileText(ofl_file::kTextNameColumn), LVCFMT_LEFT, 150);
    m_list->InsertColumnEx(2, FileText(ofl_file::kTextVersionName), LVCFMT_LEFT, 130);
    m_list->InsertColumnEx(3, FileText(ofl_file::kTextVersionNumber), LVCFMT_LEFT, 130);
    m_list->InsertColumnEx(4, FileText(ofl_file::kTextStoredColumn), LVCFMT_LEFT, 130);
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, true);
    // Runs last, when the columns that take the rows exist.
    RefreshList();
    return true;
}

// The records must be deleted before DeleteAllItems, which drops the only pointers to them.
void CDlgOflFile::ClearRows()
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        delete reinterpret_cast<OflFileEntry*>(m_list->GetItemData(i));
    m_list->DeleteAllItems();
}

// Does nothing without a handle, so callers need no check. The query is stopped before it is
// closed, and the null handle keeps a second call from closing it again.
void CDlgOflFile::CloseQuery()
{
    if (m_hQuery == nullptr)
        return;
    SVRLINK_OFLStopGetFileInfo(m_hQuery);
    SVRLINK_OFLCloseGetFileInfo(m_hQuery);
    m_hQuery = nullptr;
}

// Checks the label before it stores anything, so a refused label leaves the earlier label and
// dates unchanged. The first day counts from 00:00:00; the last day gets the closing time of the
// file rules.
bool CDlgOflFile::TakeControls()
{
    using namespace ofl_file_window;
    const std::wstring label = m_label->GetValue().ToStdWstring();
    if (!ofl_file::LabelValid(label))
        return false;
    m_strLabel = label;
    m_timeBegin = FileDate(m_begin, 0, 0, 0);
    m_timeEnd = FileDate(m_end, ofl_file::kRangeEndHour, ofl_file::kRangeEndMinute, ofl_file::kRangeEndSecond);
    return true;
}

// The list is included, so no double-click can pick a row while records are still being added.
void CDlgOflFile::EnableInputs(bool enabled)
{
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_label, m_begin, m_end, m_refresh, m_upload, m_list})
        w->Enable(enabled);
}

// An id of 0 or an empty text leaves the bare list title, without the dash.
void CDlgOflFile::ShowTitleSuffix(int32_t textId)
{
    std::wstring title = CLanguage::GetInstance()->GetString(ofl_file::kTextListTitle);
    const std::wstring suffix = textId != 0 ? CLanguage::GetInstance()->GetString(textId) : std::wstring();
    if (!suffix.empty())
        title += L" - " + suffix;
    SetTitleText(wxString(title));
    Refresh();
}

// Rows and query go before any check, so a refused label, a bad range or an unknown device leaves
// an empty list and no running query.
void CDlgOflFile::RefreshList()
{
    using namespace ofl_file_window;
    ClearRows();
    CloseQuery();
    if (!TakeControls())
        return;
    if (!ofl_file::RangeValid(m_timeBegin, m_timeEnd)) {
        ShowMsgTipById(ofl_file::kTextBadRange, L"", kMsgTipNotice);
        return;
    }
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_szDeviceIdno.c_str());
    if (device == 0)
        return;
    SVRLINK_OFLOpenGetFileInfo(&m_hQuery);
    ShowTitleSuffix(ofl_file::kTextQuerying);
    // The kind of device is given by values 9, 10, 3 and 4, the same four in the same order that
    // AddDeviceKind puts into an upload's record.
    SVRLINK_OFLSetGetFileInfo(m_hQuery, ofl_file_kind::kOffline, COMMONDEV_GetDevInt(device, 9),
                              COMMONDEV_GetDevInt(device, 10), COMMONDEV_GetDevInt(device, 3),
                              COMMONDEV_GetDevInt(device, 4));
    std::string label = wxString(m_strLabel).ToStdString(wxConvUTF8);
    // This limit counts UTF-8 bytes, while TakeControls checks the wide text; a character outside
    // ASCII takes two to four bytes.
    if (label.size() > 259)
        label.resize(259);
    SVRLINK_OFLSetQueryInfo(m_hQuery, label.c_str(), &m_timeBegin, &m_timeEnd);
    // Set before the start, so that the first record already finds its callback.
    SVRLINK_OFLSetGetFileInfoCB(m_hQuery, FileUser(GetTargetId()), &FileQueryCallback);
    SVRLINK_OFLStartGetOflFileInfo(m_hQuery);
    EnableInputs(false);
}

void CDlgOflFile::OnQueryMessage(int kind, wnd::MessagePayload& payload)
{
    if (kind == 1) {
        std::unique_ptr<OflFileEntry> entry = payload.Take<OflFileEntry>();
        if (!entry)
            return;
        const int row = m_list->GetItemCount();
        const ofl_file::RowTexts texts = ofl_file::RowFor(*entry, row);
        // Until the release below, the unique_ptr owns the record, so a failed insert frees it on
        // return.
        const int item = m_list->InsertItem(row, wxString(texts.number));
        if (item < 0)
            return;
        m_list->SetItemText(item, 1, wxString(texts.fileName));
        m_list->SetItemText(item, 2, wxString(texts.versionName));
        m_list->SetItemText(item, 3, wxString(texts.versionNumber));
        m_list->SetItemText(item, 4, wxString(texts.stored));
        // From here the row owns the record and ClearRows deletes it.
        m_list->SetItemData(item, reinterpret_cast<LPARAM>(entry.release()));
        return;
    }
    ShowTitleSuffix(kind == 3 ? ofl_file::kTextQueryDone : ofl_file::kTextQueryFailed);
    EnableInputs(true);
}

// Ignores rows outside the list, such as -1 from a double-click on the empty area.
void CDlgOflFile::PickRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // Copied by value, because the destructor deletes the rows' records while the caller reads
    // Selected after the dialog has ended.
    if (const auto* entry = reinterpret_cast<const OflFileEntry*>(m_list->GetItemData(row)))
        m_selected = *entry;
    EndDialog(IDOK);
}

void CDlgOflFile::OnUpload()
{
    CDlgOflFileAdd add(this);
    add.SetDevice(m_szDeviceIdno);
    // The add window ends with IDOK when the server reports the file as uploaded, so the new query
    // can find it.
    if (RunModal(add) == IDOK)
        RefreshList();
}
