// The resource search window.
#include "tarvenor/fleet/res_search/dlg_res_search.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <algorithm>
#include <tuple>

#include <wx/dcbuffer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Pixel layout of the fields above the lists.
constexpr int kResMargin = 10;
constexpr int kResRowTop = 12;
constexpr int kResRowStep = 32;
constexpr int kResLabelWidth = 120;
constexpr int kResEditWidth = 130;
constexpr int kResUnitWidth = 40;
constexpr int kResEditHeight = 24;
constexpr int kResButtonWidth = 150;
constexpr int kResButtonHeight = 28;
constexpr int kResTabWidth = 90;
constexpr int kResTabHeight = 26;
constexpr int kResDefaultWidth = 460;
constexpr int kResDefaultHeight = 520;

// Text ids.
constexpr int kResTextLongitude = 69403;
constexpr int kResTextLatitude = 69404;
constexpr int kResTextRadius = 69503;
constexpr int kResTextMetres = 69510;
constexpr int kResTextVehicleCount = 69504;
constexpr int kResTextUnit = 69509;
constexpr int kResTextStockTotal = 69505;
constexpr int kResTextSms = 69506;
constexpr int kResTextDispatch = 69507;
constexpr int kResTextSearch = 69508;
constexpr int kResTextVehicles = 69511;
constexpr int kResTextMarkers = 69512;
constexpr int kResTextName = 69101;
constexpr int kResTextPlace = 69502;

// Labels 1386 to 1393.
constexpr int kResLabelLongitude = 1386;
constexpr int kResLabelRadius = 1387;
constexpr int kResLabelStockUnit = 1388;
constexpr int kResLabelLatitude = 1389;
constexpr int kResLabelVehicleCount = 1390;
constexpr int kResLabelStockTotal = 1391;
constexpr int kResLabelMetres = 1392;
constexpr int kResLabelVehicleUnit = 1393;

wxString ResText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

// ---------------------------------------------------------------- the list

int CResSearchList::AddRow(const wxString& first, bool checked)
{
    // The tick is inserted at the index the list reports, which keeps m_checks parallel to the
    // rows. When the insertion fails, no tick is stored and the negative index goes back to the
    // caller.
    const int item = InsertItem(GetItemCount(), first);
    if (item >= 0)
        m_checks.insert(m_checks.begin() + item, checked);
    return item;
}

void CResSearchList::RemoveAllRows()
{
    DeleteAllItems();
    m_checks.clear();
}

// An index outside the rows reads as unticked, so callers may pass a failed hit test or a stale
// index.
bool CResSearchList::IsRowChecked(int item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_checks.size() && m_checks[static_cast<size_t>(item)];
}

void CResSearchList::SetRowChecked(int item, bool checked)
{
    if (item < 0 || static_cast<size_t>(item) >= m_checks.size())
        return;
    m_checks[static_cast<size_t>(item)] = checked;
    // The tick is kept outside the list control, so the row has to be redrawn for the change to
    // show.
    RedrawItems(item, item);
}

// Answers from m_checks, not from the value stored with SetItemData: the item data holds a vehicle
// or marker id, which SendSms reads back.
int CResSearchList::GetItemDataV(int item) { return IsRowChecked(item) ? 1 : 0; }

void CResSearchList::OnLeftButtonDown(wxMouseEvent& event)
{
    // The base class handles the click first, so its own processing also happens in lists whose
    // ticks do not follow clicks.
    CXListCtrl::OnLeftButtonDown(event);
    if (!m_clickToggles)
        return;
    LVHitTestInfo hit{};
    hit.pt = event.GetPosition();
    const int item = SubItemHitTest(hit);
    // Only the first column toggles. A click on another column or below the last row leaves the
    // ticks as they are.
    if (item >= 0 && hit.subItem == 0)
        SetRowChecked(item, !IsRowChecked(item));
}

// ---------------------------------------------------------------- the window

CDlgResSearch::CDlgResSearch(wxWindow* parent, Sources sources)
    : CMessageWindowT(parent, wxID_ANY, wxDefaultPosition, wxSize(kResDefaultWidth, kResDefaultHeight),
                      wxBORDER_NONE | wxTAB_TRAVERSAL),
      m_sources(std::move(sources))
{
    // wxAutoBufferedPaintDC in OnPaintEvent requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The order matters: InitLists, ShowList and LayoutLists all use the controls made here. The
    // size handler is bound after them because LayoutLists uses both lists and both tab buttons
    // without checking for null.
    BuildControls();
    InitLists();
    ShowList(kVehicleList);
    LayoutLists();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutLists();
    });
    Bind(wxEVT_PAINT, &CDlgResSearch::OnPaintEvent, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); }, IDC_SEARCH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendDispatchCommand(); }, IDC_SEND_CMD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendSms(); }, IDC_SEND_SMS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowList(kVehicleList); }, IDC_VEHICLE_TAB);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowList(kMarkerList); }, IDC_MARKER_TAB);
}

// Undoes the registration made in InitLists. The lists are child windows that wx destroys in the
// base class destructor, so both pointers are still valid here.
CDlgResSearch::~CDlgResSearch()
{
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_vehicleList);
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_markerList);
}

void CDlgResSearch::BuildControls()
{
    struct Field {
        int labelId, textId, editId, unitLabelId, unitTextId;
        const wchar_t* initial;
        wxTextCtrl** edit;
        bool enabled;
    };
    // Each entry gives the address of the member that receives its edit control. A unit label id
    // of 0 means the field has no unit. Only the radius can be typed in; the centre comes from
    // SetCenter, and the two totals from FillLists.
    const Field fields[] = {
        {kResLabelLongitude, kResTextLongitude, IDC_LONGITUDE, 0, 0, L"0", &m_longitudeEdit, false},
        {kResLabelLatitude, kResTextLatitude, IDC_LATITUDE, 0, 0, L"0", &m_latitudeEdit, false},
        {kResLabelRadius, kResTextRadius, IDC_RADIUS, kResLabelMetres, kResTextMetres, L"1000", &m_radius, true},
        {kResLabelVehicleCount, kResTextVehicleCount, IDC_VEHICLE_COUNT, kResLabelVehicleUnit, kResTextUnit, L"0",
         &m_vehicleCount, false},
        {kResLabelStockTotal, kResTextStockTotal, IDC_STOCK_TOTAL, kResLabelStockUnit, kResTextUnit, L"0",
         &m_stockTotal, false},
    };
    int y = kResRowTop;
    for (const Field& f : fields) {
        new wxStaticText(this, f.labelId, ResText(f.textId), wxPoint(kResMargin, y + 4), wxSize(kResLabelWidth, -1));
        *f.edit = new wxTextCtrl(this, f.editId, f.initial, wxPoint(kResMargin + kResLabelWidth, y),
                                 wxSize(kResEditWidth, kResEditHeight));
        (*f.edit)->Enable(f.enabled);
        if (f.unitLabelId != 0)
            new wxStaticText(this, f.unitLabelId, ResText(f.unitTextId),
                             wxPoint(kResMargin + kResLabelWidth + kResEditWidth + 6, y + 4),
                             wxSize(kResUnitWidth, -1));
        // The five fields start at 12, 44, 76, 108 and 140, so y ends at 172 and the buttons below
        // stand at 176.
        y += kResRowStep;
    }
    const auto makeButton = [this](int id, const wxString& text, const wxPoint& at, const wxSize& size) {
        auto* button = new CCxTextButton(this, id, text, at, size);
        button->SetImages();
        button->SetSize(wxRect(at, size));
        button->SetButtonText(text);
        return button;
    };
    const int buttonsY = y + 4;
    // The three visible buttons share one row: search covers x 10 to 120, dispatch 130 to 310 and
    // SMS 320 to 430, which fits the default width of 460.
    m_search = makeButton(IDC_SEARCH, ResText(kResTextSearch), wxPoint(kResMargin, buttonsY),
                          wxSize(kResButtonWidth - 40, kResButtonHeight));
    m_sendCmd = makeButton(IDC_SEND_CMD, ResText(kResTextDispatch),
                           wxPoint(kResMargin + kResButtonWidth - 30, buttonsY),
                           wxSize(kResButtonWidth + 30, kResButtonHeight));
    m_sendSms = makeButton(IDC_SEND_SMS, ResText(kResTextSms),
                           wxPoint(kResMargin + 2 * kResButtonWidth + 10, buttonsY),
                           wxSize(kResButtonWidth - 40, kResButtonHeight));
    // Lies at the same place as the search button, so it has to stay hidden for that button to be
    // seen and clicked.
    m_alarmPicture = makeButton(IDC_ALARM_PICTURE, L">>", wxPoint(kResMargin, buttonsY), wxSize(30, kResButtonHeight));
    m_alarmPicture->Hide();
    // The tab buttons are made without a position because LayoutLists places them on every size
    // change. Each tuple carries the address of the member to fill.
    for (auto [id, text, tab] : {std::tuple{IDC_VEHICLE_TAB, kResTextVehicles, &m_vehicleTab},
                                 std::tuple{IDC_MARKER_TAB, kResTextMarkers, &m_markerTab}}) {
        auto* button = new CCxTextButton(this, id, ResText(text), wxDefaultPosition, wxSize(kResTabWidth, kResTabHeight));
        button->SetImages(SkinImagePath("uinbut_terminal_monitor_normal.jpg"),
                          SkinImagePath("uinbut_terminal_monitor_over.jpg"));
        button->SetSize(wxSize(kResTabWidth, kResTabHeight));
        button->SetButtonText(ResText(text));
        *tab = button;
    }
    m_vehicleList = new CResSearchList(this, IDC_VEHICLE_LIST, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    m_markerList = new CResSearchList(this, IDC_MARKER_LIST, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    // Set for the vehicle list only, whose ticks choose the SMS recipients; SendSms does not read
    // the marker list's ticks.
    m_vehicleList->SetClickTogglesCheck(true);
}

void CDlgResSearch::InitLists()
{
    const uint32_t style = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES;
    // The new styles are added to those the list already has, not put in their place.
    m_vehicleList->SetExtendedStyle(m_vehicleList->GetExtendedStyle() | style);
    m_vehicleList->InsertColumnEx(0, ResText(kResTextName), LVCFMT_LEFT, 100);
    m_vehicleList->InsertColumnEx(1, ResText(kResTextPlace), LVCFMT_LEFT, 100);
    m_vehicleList->InsertColumnEx(2, ResText(kResTextLongitude), LVCFMT_LEFT, 90);
    m_vehicleList->InsertColumnEx(3, ResText(kResTextLatitude), LVCFMT_LEFT, 90);
    // The id and status columns have width 0, so the user does not see them; their indexes are
    // handed to SetIdStatusColumns. FillLists leaves their texts empty and keeps the id as item
    // data. The marker list does the same with columns 5 and 6.
    m_vehicleList->InsertColumnEx(4, L"id", LVCFMT_LEFT, 0);
    m_vehicleList->InsertColumnEx(5, L"status", LVCFMT_LEFT, 0);
    m_vehicleList->SetIdStatusColumns(4, 5);

    m_markerList->SetExtendedStyle(m_markerList->GetExtendedStyle() | style);
    m_markerList->InsertColumnEx(0, ResText(kResTextName), LVCFMT_LEFT, 100);
    m_markerList->InsertColumnEx(1, ResText(kResTextStockTotal), LVCFMT_LEFT, 90);
    m_markerList->InsertColumnEx(2, ResText(kResTextPlace), LVCFMT_LEFT, 100);
    m_markerList->InsertColumnEx(3, ResText(kResTextLongitude), LVCFMT_LEFT, 90);
    m_markerList->InsertColumnEx(4, ResText(kResTextLatitude), LVCFMT_LEFT, 90);
    m_markerList->InsertColumnEx(5, L"id", LVCFMT_LEFT, 0);
    m_markerList->InsertColumnEx(6, L"status", LVCFMT_LEFT, 0);
    m_markerList->SetIdStatusColumns(5, 6);
    // The context gets plain pointers, so each list registered here must be unregistered in the
    // destructor.
    CAppUiContext::GetInstance()->RegisterListCtrl(m_vehicleList);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_markerList);
}

void CDlgResSearch::LayoutLists()
{
    const wxSize client = GetClientSize();
    const ressearch::ListsLayout layout =
        ressearch::LayoutLists(client.x, client.y, kResTabWidth, kResTabHeight);
    const auto place = [](wxWindow* window, const ressearch::Box& box) {
        window->SetSize(box.x, box.y, box.width, box.height);
    };
    // Both lists get the same box, as ShowList keeps only one of them visible. The hidden one is
    // sized too and is in place when its tab is chosen.
    place(m_vehicleList, layout.lists);
    place(m_markerList, layout.lists);
    place(m_vehicleTab, layout.vehicleButton);
    place(m_markerTab, layout.markerButton);
    // The background is drawn for the whole client area, so a new size needs a full repaint.
    Refresh();
}

void CDlgResSearch::ShowList(int which)
{
    // Any value other than kMarkerList selects the vehicle list, so exactly one list is shown and
    // exactly one tab is selected.
    m_shownList = which == kMarkerList ? kMarkerList : kVehicleList;
    m_vehicleList->Show(m_shownList == kVehicleList);
    m_markerList->Show(m_shownList == kMarkerList);
    m_vehicleTab->SetSelected(m_shownList == kVehicleList ? 1 : 0);
    m_markerTab->SetSelected(m_shownList == kMarkerList ? 1 : 0);
}

void CDlgResSearch::SetCenter(const std::wstring& longitude, const std::wstring& latitude)
{
    m_longitude = longitude;
    m_latitude = latitude;
    // ChangeValue sets the text without sending a text event, unlike SetValue. The strings are
    // also kept in members because SendDispatchCommand takes the centre from there.
    m_longitudeEdit->ChangeValue(longitude);
    m_latitudeEdit->ChangeValue(latitude);
}

std::wstring CDlgResSearch::GetFieldText(int id) const
{
    // FindWindow gives null for an unknown id, and the cast gives null for a control that is not a
    // text field; both cases return an empty string.
    const auto* edit = dynamic_cast<const wxTextCtrl*>(FindWindow(id));
    return edit ? edit->GetValue().ToStdWstring() : std::wstring();
}

void CDlgResSearch::EnableActions(bool enable)
{
    // The element type is spelled out because the members point to different classes and no common
    // type could be deduced. The centre and total fields are not listed, so a finished search does
    // not make them editable.
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_radius, m_sendCmd, m_sendSms, m_search})
        window->Enable(enable);
}

void CDlgResSearch::Search()
{
    EnableActions(false);
    // The centre is read back from the fields, so the search and a later dispatch use exactly the
    // texts on display.
    m_longitude = m_longitudeEdit->GetValue().ToStdWstring();
    m_latitude = m_latitudeEdit->GetValue().ToStdWstring();
    const std::wstring radius = m_radius->GetValue().ToStdWstring();
    // Both lists are emptied before the sources are asked. RemoveAllRows also drops the ticks, so
    // none carries over to a row of the new result.
    m_vehicleList->RemoveAllRows();
    m_markerList->RemoveAllRows();
    // A source that was not set counts as one with no candidates, so the search still runs and the
    // totals are rewritten.
    const std::vector<ressearch::VehicleCandidate> vehicles =
        m_sources.vehicles ? m_sources.vehicles() : std::vector<ressearch::VehicleCandidate>();
    const std::vector<ressearch::MarkerCandidate> markers =
        m_sources.markers ? m_sources.markers() : std::vector<ressearch::MarkerCandidate>();
    // The result is kept in a member because SendDispatchCommand later takes its vehicles from it,
    // not from the list rows.
    m_result = ressearch::SearchAround(ressearch::NumberOfText(m_longitude), ressearch::NumberOfText(m_latitude),
                                       ressearch::NumberOfText(radius), vehicles, markers);
    FillLists();
    EnableActions(true);
}

void CDlgResSearch::FillLists()
{
    // Freeze holds back repainting until Thaw, so a long result does not redraw the list for each
    // row; the two calls must stay paired.
    m_vehicleList->Freeze();
    for (const ressearch::VehicleRow& row : m_result.vehicles) {
        // Vehicles start ticked, so SendSms reaches every vehicle found unless the user unticks
        // some. Markers start unticked.
        const int item = m_vehicleList->AddRow(row.name, true);
        m_vehicleList->SetItemText(item, 2, ressearch::FormatDegrees(row.longitude));
        m_vehicleList->SetItemText(item, 3, ressearch::FormatDegrees(row.latitude));
        // SendSms passes this value on as the vehicle id, so a row without it would send a wrong
        // recipient.
        m_vehicleList->SetItemData(item, row.vehicleId);
    }
    m_vehicleList->Thaw();
    m_markerList->Freeze();
    for (const ressearch::MarkerRow& row : m_result.markers) {
        const int item = m_markerList->AddRow(row.name, false);
        m_markerList->SetItemText(item, 1, ressearch::FormatCount(row.stock));
        m_markerList->SetItemText(item, 3, ressearch::FormatDegrees(row.longitude));
        m_markerList->SetItemText(item, 4, ressearch::FormatDegrees(row.latitude));
        m_markerList->SetItemData(item, row.markerId);
    }
    m_markerList->Thaw();
    // The totals come from the result, not from the rows, so ticking or unticking does not change
    // them.
    m_vehicleCount->ChangeValue(ressearch::FormatCount(static_cast<int>(m_result.vehicles.size())));
    m_stockTotal->ChangeValue(ressearch::FormatCount(m_result.stockTotal));
}

void CDlgResSearch::SendDispatchCommand()
{
    mapcontainer::ISendCmdWindow* window = m_sources.sendCmdWindow ? m_sources.sendCmdWindow() : nullptr;
    // A command window that is already open is left alone, so its position and device list are not
    // replaced while the user works with it.
    if (window == nullptr || window->IsVisible())
        return;
    const mapcontainer::TargetPosition centre = ressearch::DispatchPosition(m_longitude, m_latitude);
    window->SetTargetPosition(centre.longitude, centre.latitude);
    // The targets are all vehicles of the last search; the ticks in the list play no part here,
    // unlike in SendSms. Position and devices are set before the window is shown.
    window->FillDeviceList(ressearch::DispatchTargets(m_result.vehicles));
    window->CentreAndShow();
}

void CDlgResSearch::SendSms()
{
    // The sink is fetched at each click, so one installed after this window was built is used too.
    // An empty one ends the call before any row is read.
    const ResSearchSmsSink sink = m_sources.smsWindow ? m_sources.smsWindow() : ResSearchSmsSink();
    if (!sink)
        return;
    // The sink is called once per ticked row, in display order. With rows 0 and 2 of three ticked,
    // it gets two calls.
    for (int item = 0; item < m_vehicleList->GetItemCount(); ++item)
        if (m_vehicleList->IsRowChecked(item))
            sink(static_cast<int>(m_vehicleList->GetItemData(item)));
}

void CDlgResSearch::OnPaintEvent(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    // The buffer is cleared to the background colour first, so areas that DrawDlgResSearch leaves
    // untouched hold no old pixels.
    dc.Clear();
    CStaticObject<CUIManager>::GetInstance()->DrawDlgResSearch(dc, wxRect(GetClientSize()));
}

// ---------------------------------------------------------------- the container's handle

ResSearchSmsSink& ressearch::ProgramSmsWindow()
{
    // Created at the first call and returned by reference, so assigning to the result installs the
    // sink for the whole program. Until then it is empty and SendSms does nothing.
    static ResSearchSmsSink sink;
    return sink;
}

namespace {

// Adapts the window to the interface the map container uses. It supplies the command and SMS
// windows through lambdas that look them up at each use, and turns Escape into hiding plus a
// message to the container.
class CResSearchHandle : public mapcontainer::IResSearch {
public:
    explicit CResSearchHandle(wxWindow* parent)
    {
        CDlgResSearch::Sources sources;
        sources.sendCmdWindow = [] {
            const auto& services = mapcontainer::DefaultMapContainerServices();
            return services.sendCmdWindow ? services.sendCmdWindow() : nullptr;
        };
        sources.smsWindow = [] { return ressearch::ProgramSmsWindow(); };
        m_window = new CDlgResSearch(parent, std::move(sources));
        // The char hook event travels up from the focused control, so Escape also works while a
        // field or list has the focus. Other keys must be skipped or the controls would not
        // receive them.
        m_window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_ESCAPE) {
                event.Skip();
                return;
            }
            // The window is only hidden, so its fields, lists and last result are still there when
            // it is shown again.
            m_window->Hide();
            // Posted, not sent, so the container handles the closing after this key event has
            // returned.
            if (wxWindow* container = m_window->GetParent())
                wnd::Post(wnd::TargetOf(container), mapcontainer::UM_RES_SEARCH_CLOSED, 0, 0);
        });
    }

    wxWindow* Window() override { return m_window; }
    void SetCenter(const std::wstring& longitude, const std::wstring& latitude) override
    {
        m_window->SetCenter(longitude, latitude);
    }
    void Search() override
    {
        // Searches before showing, so the window appears with its lists already filled.
        m_window->Search();
        // Over the left of the container, the full height.
        if (wxWindow* container = m_window->GetParent()) {
            const wxSize area = container->GetClientSize();
            // The width is capped by the container: an area 300 wide gives 300, one 1200 wide
            // gives 460. The size change runs LayoutLists through the size handler.
            m_window->SetSize(0, 0, std::min(kResDefaultWidth, area.x), area.y);
        }
        m_window->Show();
        m_window->Raise();
    }

private:
    CDlgResSearch* m_window = nullptr; // a child window: wx deletes it
};

} // namespace

// The caller owns the handle only. Destroying the handle does not destroy the window, which
// belongs to parent.
std::unique_ptr<mapcontainer::IResSearch> CreateResSearch(wxWindow* parent)
{
    return std::make_unique<CResSearchHandle>(parent);
}
