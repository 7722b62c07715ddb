// The vehicle task list window.
#include "tarvenor/devices/tasks/dlg_vehicle_task.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/devices/tasks/vehicle_task_rules.h"

#include <cstring>

namespace {

// The button row and the table share these sizes. The table starts 2 below the title and ends at
// 380 - 44 + 2 = 338; the buttons start at 380 - 36 = 344, which leaves a gap of 6. OK sits at x
// 620 and Cancel at 706, each 80 wide.
constexpr int kVtWidth = 800;
constexpr int kVtHeight = 380;
constexpr int kVtMargin = 8;

wxString VtText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

struct VtColumn {
    int textId;   // 0: the literal "Pad"
    int width;
};
// In the cell order of vehicle_task::RowCells, so both must change together. The widths add up to
// 785 of the window's 800. An entry left out would compile and become a "Pad" column of width 0.
constexpr VtColumn kVtColumns[vehicle_task::kColumnCount] = {{39649, 50}, {31098, 200}, {84000, 140}, {84001, 140},
                                                             {39784, 80}, {61004, 80},  {0, 95}};

} // namespace

CDlgVehicleTask::CDlgVehicleTask(wxWindow* parent)
{
    Create(parent, wxSize(kVtWidth, kVtHeight), kTemplateId);
    m_table = new CXListCtrl(this, IDC_TABLE, wxPoint(0, kTitleHeight + 2),
                             wxSize(kVtWidth, kVtHeight - kTitleHeight - 44), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    m_okButton = new CCxButton(this, IDOK, L"OK", wxPoint(kVtWidth - 2 * 86 - kVtMargin, kVtHeight - 36),
                               wxSize(80, 26));
    m_cancelButton = new CCxButton(this, IDCANCEL, L"Cancel", wxPoint(kVtWidth - 86 - kVtMargin, kVtHeight - 36),
                                   wxSize(80, 26));
    // Only the list-ready kind triggers a reload; other values of wParam under this message number
    // are ignored.
    OnMessage(vehicle_task::UM_TASK_LIST_READY, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        if (w == vehicle_task::kTaskListReadyKind)
            ReloadTasks();
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || hdr->idFrom != IDC_TABLE)
            return LRESULT(0);
        // A double click is queued with CallAfter so that OnOK, and the callback it runs, start
        // only after the table's notification has returned.
        if (hdr->code == NM_CLICK)
            UpdateOk();
        else if (hdr->code == NM_DBLCLK)
            CallAfter([this] { OnOK(); });
        return LRESULT(0);
    });
}

CDlgVehicleTask::~CDlgVehicleTask()
{
    // Runs in the destructor body, while the members used by the handlers that captured this still
    // exist.
    DetachMessages();
}

bool CDlgVehicleTask::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_okButton->SetImages();
    m_cancelButton->SetImages();
    m_okButton->SetButtonText(VtText(10001));
    m_cancelButton->SetButtonText(VtText(10003));
    // No row can be selected yet, so OK starts disabled; UpdateOk takes over from here.
    m_okButton->Enable(false);
    m_table->SetExtendedStyle(m_table->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int c = 0; c < vehicle_task::kColumnCount; ++c)
        m_table->InsertColumnEx(c, kVtColumns[c].textId != 0 ? VtText(kVtColumns[c].textId) : wxString("Pad"),
                                LVCFMT_LEFT, kVtColumns[c].width);
    ApplyCtrlBackground();
    return true;
}

void CDlgVehicleTask::SetVehicle(const VehicleTaskRequest& request)
{
    SetTitleText(wxString::Format("%s - %s", VtText(1000), wxString::FromUTF8(request.vehicleName)));
    // The old vehicle's rows go at once; the new ones appear when the list-ready message leads to
    // ReloadTasks.
    m_table->DeleteAllItems();
    UpdateOk();
}

void CDlgVehicleTask::UpdateOk()
{
    m_okButton->Enable(m_table->GetNextItem(-1, LVNI_SELECTED) >= 0);
}

void CDlgVehicleTask::GetSelectedTask(VehicleTaskRecord& out) const
{
    out = vehicle_task::SelectedTask(m_tasks, m_selectedTaskId);
}

void CDlgVehicleTask::ReloadTasks()
{
    // Without a source the list simply becomes empty.
    m_tasks = m_source ? m_source() : std::vector<VehicleTaskRecord>();
    m_table->DeleteAllItems();
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const auto cells = vehicle_task::RowCells(m_tasks[i]);
        const int item = m_table->InsertItem(static_cast<int>(i), cells[0]);
        for (int c = 1; c < vehicle_task::kColumnCount; ++c)
            m_table->SetItemText(item, c, cells[static_cast<size_t>(c)]);
        // The row carries its task id, so OnOK can read the choice from the table without relying
        // on the row's position in m_tasks.
        m_table->SetItemData(item, static_cast<LPARAM>(m_tasks[i].nTaskId));
    }
    // Refilling the table drops the selection, so OK has to be re-evaluated.
    UpdateOk();
}

void CDlgVehicleTask::OnOK()
{
    const int item = m_table->GetNextItem(-1, LVNI_SELECTED);
    // A double click on empty table space also ends up here, with no row selected.
    if (item < 0)
        return;
    // Must be set before GetSelectedTask, which looks the record up by this id.
    m_selectedTaskId = static_cast<int32_t>(m_table->GetItemData(item));
    if (m_chosen) {
        VehicleTaskRecord task;
        GetSelectedTask(task);
        m_chosen(task);
    }
}
