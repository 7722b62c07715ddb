/*
 * Runs a dialog around one loaded picture and the rectangle it is drawn in. ShowPicture replaces
 * the image; it and SetViewMode both go through RecomputeDrawRect, whose result DrawExtra paints
 * with and PrintPage hands on for placing the printed picture. Stepping is left to the capture
 * record list, which also supplies the title and notes. The two check boxes are stored in the
 * settings when clicked and read back in OnInitDialog. Print has to collect the note lines before
 * the print window runs, because PrintPage reads them from a member.
 */
#include "tarvenor/video/snapshots/dlg_snapshot.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/img_base.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/snapshots/picture_grid_rules.h"
#include "tarvenor/video/snapshots/shell_open.h"

#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr int kSnapshotWidth = 490;
constexpr int kSnapshotHeight = 520;
constexpr int32_t kSnapshotTextBrowse = 39010;
constexpr int32_t kSnapshotTextPrint = 65004;
constexpr int32_t kSnapshotTextPrintNotes = 84604;
constexpr int32_t kSnapshotTextStepButtons = 69602;
constexpr int32_t kSnapshotTextStretch = 39503;
constexpr int32_t kSnapshotTextProportion = 39527;
constexpr int32_t kSnapshotTextPrintTitle = 84600;
constexpr int kSnapshotNoteLineLimit = 259;

CConfigPelquinINI& SnapshotSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }
wxString SnapshotText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace

CDlgSnapshot::CDlgSnapshot(wxWindow* parent)
{
    Create(parent, wxSize(kSnapshotWidth, kSnapshotHeight), kTemplateId);
    // The controls take this window as their parent, so it has to exist first.
    CreateControls();
}

CDlgSnapshot::~CDlgSnapshot()
{
    // The print window is a member but has this dialog as its parent, so it is taken down here
    // while both objects are still whole.
    m_print.DestroyWindow();
    DetachMessages();
}

void CDlgSnapshot::CreateControls()
{
    const wxRect area = PictureArea();
    // The area is 300 high from y 30, so GetBottom is 329 and the row starts at 337. The notes
    // then start at 367 and are 520 - 337 - 40 = 143 high, which leaves 10 pixels below them.
    const int row = area.GetBottom() + 8;
    m_printNotesCheck = new wxCheckBox(this, IDC_PRINT_NOTES, SnapshotText(kSnapshotTextPrintNotes), wxPoint(10, row));
    m_stepCheck = new wxCheckBox(this, IDC_STEP_BUTTONS, SnapshotText(kSnapshotTextStepButtons), wxPoint(150, row));
    const wxSize buttonSize(84, 24);
    auto* browse =
        new CCxButton(this, IDC_BROWSE, SnapshotText(kSnapshotTextBrowse), wxPoint(300, row - 2), buttonSize);
    auto* print = new CCxButton(this, IDC_PRINT, SnapshotText(kSnapshotTextPrint), wxPoint(396, row - 2), buttonSize);
    browse->SetButtonText(SnapshotText(kSnapshotTextBrowse));
    print->SetButtonText(SnapshotText(kSnapshotTextPrint));
    // Kept from the resource; they have no action.
    auto* save = new CCxButton(this, IDC_SAVE, wxString(), wxPoint(0, 0), wxSize(1, 1));
    save->Hide();
    m_notes = new wxTextCtrl(this, IDC_NOTES, wxString(), wxPoint(10, row + 30),
                             wxSize(area.width, kSnapshotHeight - row - 40), wxTE_MULTILINE | wxTE_RICH2);
    // The step buttons sit over the picture's sides.
    m_previous = new CCxButton(this, IDC_PREVIOUS, "<", wxPoint(area.x + 4, area.y + area.height / 2 - 20),
                               wxSize(28, 40));
    // GetRight is 479, so this button covers x 447 to 474 and stays inside the picture area, level
    // with its twin.
    m_next = new CCxButton(this, IDC_NEXT, ">", wxPoint(area.GetRight() - 32, area.y + area.height / 2 - 20),
                           wxSize(28, 40));
    m_previous->SetButtonText(L"<");
    m_next->SetButtonText(L">");
    m_print.Create(this);
    m_print.SetOwner(this);

    // The step handlers change nothing in this dialog themselves; they ask the list to move.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CCaptureRecordList::GetInstance()->ShowPreviousPicture(); },
         IDC_PREVIOUS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CCaptureRecordList* list = CCaptureRecordList::GetInstance();
        list->ShowPicture(list->GetNextPictureIndex(list->GetCurrentPicture()));
    }, IDC_NEXT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IDC_BROWSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Print(); }, IDC_PRINT);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        const bool show = m_stepCheck->GetValue();
        ShowStepButtons(show);
        SnapshotSettings().WriteIniInt(INI_ID_SNAPSHOT_CTRL_BTN, show ? 1 : 0);
    }, IDC_STEP_BUTTONS);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        SnapshotSettings().WriteIniInt(INI_ID_PRINT_NOTES, m_printNotesCheck->GetValue() ? 1 : 0);
    }, IDC_PRINT_NOTES);
    Bind(wxEVT_RIGHT_DOWN, &CDlgSnapshot::OnRightDown, this);
}

bool CDlgSnapshot::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    const bool steps = SnapshotSettings().ReadIniInt(INI_ID_SNAPSHOT_CTRL_BTN) != 0;
    m_stepCheck->SetValue(steps);
    // Setting a wxCheckBox from code sends no event, so the click handler does not run and the
    // buttons must be switched here.
    ShowStepButtons(steps);
    m_printNotesCheck->SetValue(SnapshotSettings().ReadIniInt(INI_ID_PRINT_NOTES) != 0);
    ApplyCtrlBackground();
    return true;
}

void CDlgSnapshot::ShowStepButtons(bool show)
{
    m_previous->Show(show);
    m_next->Show(show);
}

// The image object is null before the first ShowPicture and stays in place after a failed load, so
// both tests are needed.
bool CDlgSnapshot::HasPicture() const { return m_picture && m_picture->IsLoaded(); }

void CDlgSnapshot::ShowPicture(const std::wstring& path)
{
    m_path = path;
    m_picture = CreateImage(1);
    // The result of the load is not looked at here. HasPicture asks the image itself, so a failed
    // load gives an empty picture size and nothing is drawn.
    m_picture->LoadFromFile(wxString(path));
    RecomputeDrawRect();
    CCaptureRecordList* list = CCaptureRecordList::GetInstance();
    // Title and notes are requested without the path, so the list must already stand at this
    // picture. Text typed into the notes for the last one is replaced.
    SetTitleText(list->GetPictureTitle());
    m_notes->SetValue(list->GetPictureInfoText());
    Refresh();
}

void CDlgSnapshot::SetViewMode(int mode)
{
    // Unlike the check boxes, the mode is not written to the settings.
    m_viewMode = mode;
    RecomputeDrawRect();
}

void CDlgSnapshot::RecomputeDrawRect()
{
    // A zero size means not measured yet. The first measured size is kept from then on, so a later
    // change of the window size does not alter the reference.
    if (m_clientReference == wxSize())
        m_clientReference = GetClientSize();
    const wxSize picture = HasPicture() ? wxSize(m_picture->GetWidth(), m_picture->GetHeight()) : wxSize();
    m_drawRect = picture_grid_rules::SnapshotRect(m_viewMode, picture, PictureArea(), m_clientReference);
    const wxRect area = PictureArea();
    // Only the picture area is invalidated; the controls below it need no repaint for a new mode.
    Refresh(true, &area);
}

void CDlgSnapshot::DrawExtra(wxDC& dc)
{
    if (HasPicture())
        m_picture->DrawToRect(dc, m_drawRect);
    // The buttons lie over the picture just drawn, so they are repainted after it. A paint may
    // come before CreateControls has made them, hence the null test; both are shown and hidden
    // together, so testing one is enough.
    if (m_previous && m_previous->IsShown()) {
        m_previous->Refresh();
        m_next->Refresh();
    }
}

void CDlgSnapshot::OnRightDown(wxMouseEvent& event)
{
    // A click outside the picture is passed on for default handling.
    if (!PictureArea().Contains(event.GetPosition())) {
        event.Skip();
        return;
    }
    CMenuManager menu;
    menu.CreatePopup();
    int cursor = 0;
    menu.InsertAt(cursor, PopupMenuItem(kCmdViewStretch, SnapshotText(kSnapshotTextStretch).ToStdWstring(),
                                        m_viewMode == picture_grid_rules::kViewStretch, kSnapshotTextStretch));
    menu.InsertAt(cursor, PopupMenuItem(kCmdViewProportion, SnapshotText(kSnapshotTextProportion).ToStdWstring(),
                                        m_viewMode == picture_grid_rules::kViewProportion, kSnapshotTextProportion));
    const int command = menu.TrackAtCursor(this);
    // Any other result leaves the view mode as it is.
    if (command == kCmdViewStretch)
        SetViewMode(picture_grid_rules::kViewStretch);
    else if (command == kCmdViewProportion)
        SetViewMode(picture_grid_rules::kViewProportion);
}

void CDlgSnapshot::Browse()
{
    // The capture folder is also the fallback when the picture's own folder could not be opened.
    if (HasPicture() && snapshot_shell::OpenContainingFolder(m_path))
        return;
    snapshot_shell::OpenFolder(SnapshotSettings().ReadIniStr(INI_ID_IMGPATH));
}

std::vector<std::wstring> CDlgSnapshot::CollectNoteLines() const
{
    std::vector<std::wstring> lines;
    // Empty lines are kept, so they still take up a step on the printed page. Longer lines are cut
    // to 259 characters, not wrapped.
    for (int i = 0; i < m_notes->GetNumberOfLines(); ++i)
        lines.push_back(m_notes->GetLineText(i).ToStdWstring().substr(0, kSnapshotNoteLineLimit));
    return lines;
}

void CDlgSnapshot::Print()
{
    // Taken before printing starts, since PrintPage draws from this copy and not from the text
    // control.
    m_printLines = CollectNoteLines();
    wxBusyCursor wait;
    m_print.PrintPages();
}

int CDlgSnapshot::PrintPage(int, wxDC& dc, const wxRect& rect, double xFactor, double yFactor)
{
    wxFont font(wxFontInfo(wxSize(0, 100)).FaceName("Tahoma"));
    // The font must be set before the title is measured, because its height decides where the rest
    // goes and its width centres it: on a rectangle 2000 wide, a title of 400 starts 800 from the
    // left edge.
    dc.SetFont(font);
    const wxString title = SnapshotText(kSnapshotTextPrintTitle);
    const wxSize titleSize = dc.GetTextExtent(title);
    const picture_grid_rules::PrintPlacement placed =
        picture_grid_rules::PlacePrint(rect, xFactor, yFactor, titleSize.y, m_drawRect);
    dc.DrawText(title, rect.x + (rect.width - titleSize.x) / 2, placed.titleTop);
    if (HasPicture())
        m_picture->DrawToRect(dc, placed.picture);
    if (m_printNotesCheck->GetValue()) {
        int y = placed.firstNoteTop;
        for (const std::wstring& line : m_printLines) {
            dc.DrawText(line, placed.notesLeft, y);
            y += placed.noteStep;
        }
    }
    return 1;
}
