// The channel motion-detection window.
#include "tarvenor/devices/settings/dlg_dev_chn_motion_detect_config.h"

#include "base/command_records.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/video/motion/dectect_motion.h"
#include "tarvenor/video/snapshots/down_snapshot.h"

#include <wx/choice.h>
#include <wx/stattext.h>

namespace {

// Runs the window in steps that arrive as posted messages and one timer tick: OnInitDialog starts
// the snapshot and the parameter read, OnSnapshot and OnLayoutTimer bring in the picture,
// OnReadResult and OnWriteResult take the answers. Each of these handlers passes its news to
// m_state and then calls ShowState, which sets the controls from it. The vehicle id, the channel
// and the snapshot have to be set before OnInitDialog, which uses them. The picture and the
// strategy meet in the grid: a read sets its rows and columns, and saving, drawing and dragging
// hand it back to the strategy.
constexpr int kMotionWidth = 640;
constexpr int kMotionHeight = 530;
constexpr int kMotionMargin = 20;
// The picture's first place: the area the snapshot is fitted into.
constexpr int kMotionAreaHeight = 340;
constexpr int kMotionRowY = 420;
constexpr int kMotionStatusY = 452;

// The result code of a posted server-library answer (-1 without one).
int MotionResultOf(WPARAM wParam)
{
    // The WPARAM carries a pointer to the answer. The -1 for a missing one keeps it apart from 0,
    // the only result that OnReadResult takes as success.
    const auto* message = reinterpret_cast<const _tagMngCmdMsg*>(wParam);
    return message ? message->nResult : -1;
}

} // namespace

CDlgDevChnMotionDetectConfig::CDlgDevChnMotionDetectConfig(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kMotionWidth, kMotionHeight));
    new wxStaticText(this, IDC_LABEL_HINT, wxString(), wxPoint(kMotionMargin, kTitleHeight + 8),
                     wxSize(kMotionWidth - 2 * kMotionMargin, 20));
    m_picture = new CStPictureEx(this, IDC_PICTURE, wxPoint(kMotionMargin, motion_config::kPictureTop),
                                 wxSize(kMotionWidth - 2 * kMotionMargin, kMotionAreaHeight));
    new wxStaticText(this, IDC_LABEL_ENABLE, wxString(), wxPoint(kMotionMargin, kMotionRowY + 4), wxSize(120, 20));
    m_enable = new wxChoice(this, IDC_ENABLE, wxPoint(kMotionMargin + 124, kMotionRowY), wxSize(120, kRowHeight));
    new wxStaticText(this, IDC_LABEL_SENSITIVITY, wxString(), wxPoint(kMotionWidth / 2 + 10, kMotionRowY + 4),
                     wxSize(120, 20));
    m_sensitivity = new wxChoice(this, IDC_SENSITIVITY, wxPoint(kMotionWidth / 2 + 134, kMotionRowY),
                                 wxSize(120, kRowHeight));
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxPoint(kMotionMargin, kMotionStatusY),
                                wxSize(kMotionWidth - 2 * kMotionMargin, 20));
    // 530 - 46 = 484, which puts the buttons 32 below the top of the status line at 452, the same
    // step as from the choices at 420 to the status line.
    const int buttonY = kMotionHeight - 46;
    // OK is centred, with Clear and Cancel on either side of it and a gap of 16 between
    // neighbours.
    m_clear = AddButton(this, IDC_CLEAR, wxPoint(kMotionWidth / 2 - kButtonWidth * 3 / 2 - 16, buttonY));
    m_ok = AddButton(this, IDOK, wxPoint(kMotionWidth / 2 - kButtonWidth / 2, buttonY));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(kMotionWidth / 2 + kButtonWidth / 2 + 16, buttonY));
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearArea(); });

    OnMessage(motion_config::kSnapshot, [this](WPARAM result, LPARAM, wnd::MessagePayload&) {
        OnSnapshot(static_cast<int>(result));
        return LRESULT(0);
    });
    // The answers' messages go back to the library with their payloads.
    OnMessage(motion_config::kReadResult, [this](WPARAM message, LPARAM, wnd::MessagePayload&) {
        // The reply's block is taken here, on the thread that paints it.
        if (m_strategy)
            m_strategy->ApplyReadResult(reinterpret_cast<const _tagMngCmdMsg*>(message));
        // This has to follow ApplyReadResult, because OnReadResult copies the strategy's values
        // into the controls.
        OnReadResult(MotionResultOf(message));
        return LRESULT(0);
    });
    OnMessage(motion_config::kSetResult, [this](WPARAM message, LPARAM, wnd::MessagePayload&) {
        OnWriteResult(MotionResultOf(message));
        return LRESULT(0);
    });
}

CDlgDevChnMotionDetectConfig::~CDlgDevChnMotionDetectConfig()
{
    // No answer, tick or snapshot report reaches the window from here on.
    DetachMessages();
    // The pointer is null when SetLaunchParam was not called, so the stop is guarded; reset needs
    // no such test.
    if (m_snapshot)
        m_snapshot->Stop();
    m_snapshot.reset();
    m_strategy.reset();
}

void CDlgDevChnMotionDetectConfig::SetLaunchParam(std::unique_ptr<CDownSnapshot> snapshot)
{
    // Must happen before OnInitDialog, which starts the snapshot. A second call destroys the
    // snapshot held before it.
    m_snapshot = std::move(snapshot);
}

int CDlgDevChnMotionDetectConfig::MainDeviceId() const
{
    // An id without a vehicle gives device id 0.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_MAIN_DEV_ID) : 0;
}

bool CDlgDevChnMotionDetectConfig::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    // The id starts as -1, so an unset vehicle is not looked up. From here on 0 means no vehicle,
    // and each property read below is guarded by it.
    const long vehicle = m_vehicleId >= 0 ? COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId) : 0;
    SetTitleText(motion_config::Title(Text(67000).ToStdWstring(), vehicle != 0,
                                      vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring(),
                                      vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, m_channel)
                                              : std::wstring()));
    // The order of the texts matters: OnReadResult selects index 0 for a zero enabled value and
    // index 1 for any other.
    for (int id : {67003, 67002})
        m_enable->Append(Text(id));
    m_enable->SetSelection(0);
    // The index is the sensitivity itself, so these three entries stand for 0, 1 and 2 in the
    // strategy's terms.
    for (int id : {67005, 67006, 67007})
        m_sensitivity->Append(Text(id));
    m_sensitivity->SetSelection(0);
    FindWindow(IDC_LABEL_HINT)->SetLabel(Text(67008));
    FindWindow(IDC_LABEL_ENABLE)->SetLabel(Text(67001));
    FindWindow(IDC_LABEL_SENSITIVITY)->SetLabel(Text(67004));
    m_ok->SetButtonText(Text(60007));
    m_cancel->SetButtonText(Text(10002));
    m_clear->SetButtonText(Text(67016));

    bool started = false;
    if (m_snapshot) {
        // The target is set before the start, so that even an immediate report finds its window.
        // Only a return of 1 counts as started.
        m_snapshot->SetNotify(GetTargetId(), motion_config::kSnapshot);
        started = m_snapshot->Start() == 1;
    }
    m_state.Open(started);
    ShowState();
    // The window stays open here with m_strategy null, which is why the later methods test the
    // pointer.
    if (!started)
        return true;

    const int deviceId = MainDeviceId();
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    // The strategy depends on one value of the vehicle and one of its main device; a 0 stands in
    // for whichever is missing.
    const int kind = motion_config::StrategyKind(vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_FACTORY_2) : 0,
                                                 device ? COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_2) : 0);
    m_strategy = CDectectMotionBase::Create(kind);
    // No strategy fits this device, so the window ends with a message. The snapshot is already
    // running by now and is stopped in the destructor.
    if (!m_strategy) {
        settings_window::ShowMessage(Text(39931));
        EndDialog(IDCANCEL);
        return true;
    }
    // The target, the messages and the channel are all set before Read, whose answer comes back
    // later as kReadResult.
    m_strategy->Init(GetTargetId(), motion_config::kReadResult, motion_config::kSetResult);
    m_strategy->SetChannel(deviceId, m_channel);
    m_strategy->Read();
    return true;
}

void CDlgDevChnMotionDetectConfig::ShowState()
{
    // One flag governs the inputs, but OK has a flag and a text of its own, because a click on it
    // can also cancel a write (see OnOK).
    const bool inputs = m_state.InputsEnabled();
    m_enable->Enable(inputs);
    m_sensitivity->Enable(inputs);
    m_clear->Enable(inputs);
    m_picture->Enable(inputs);
    m_ok->Enable(m_state.OkEnabled());
    m_ok->SetButtonText(settings_window::Text(m_state.OkTextId()));
    wxString status;
    if (m_state.StatusId() != 0)
        status = settings_window::Text(m_state.StatusId());
    // Only this status carries the library's error text after it; a status id of 0 leaves the line
    // empty.
    if (m_state.StatusId() == motion_config::kTextRequestFailed)
        status += wxString(GETErrorString(m_state.ErrorCode()));
    m_status->SetLabel(status);
}

wxString CDlgDevChnMotionDetectConfig::GetStatusText() const { return m_status->GetLabel(); }

void CDlgDevChnMotionDetectConfig::OnSnapshot(int result)
{
    // The state decides what follows: true means the picture is loaded after a delay, false that
    // the failure is shown.
    const bool placeLater = m_state.OnSnapshot(result);
    ShowState();
    // The snapshot is stopped on success and on failure, but the object is kept, because
    // OnLayoutTimer still asks it for the file's path.
    if (m_snapshot)
        m_snapshot->Stop();
    if (placeLater)
        SetTimer(motion_config::kLayoutTimer, motion_config::kLayoutDelayMs, [this] { OnLayoutTimer(); });
    else
        settings_window::ShowMessage(settings_window::Text(motion_config::kTextSnapshotFailed));
}

void CDlgDevChnMotionDetectConfig::OnLayoutTimer()
{
    // Ending the timer on its first tick makes the load and the placing happen once for each
    // report.
    KillTimer(motion_config::kLayoutTimer);
    if (m_snapshot && m_picture->LoadPicture(wxString(m_snapshot->GetTarget()))) {
        // The control's present size is the area to fit into, so it is measured before SetSize
        // changes it. The window's width and the top of the OK button are handed over as further
        // measures.
        const wxSize area = m_picture->GetClientSize();
        const motion_config::PictureRect rect =
            motion_config::FitPicture(m_picture->GetPictureWidth(), m_picture->GetPictureHeight(), area.x, area.y,
                                      GetClientSize().x, m_ok->GetPosition().y);
        // A width of 0 means there is no new place, and the control stays where it is.
        if (rect.width > 0)
            m_picture->SetSize(rect.x, rect.y, rect.width, rect.height);
    }
    m_state.OnLayoutTimer();
    ShowState();
}

void CDlgDevChnMotionDetectConfig::OnReadResult(int result)
{
    m_state.OnReadResult(result);
    // After a failed read the choices and the grid keep what they had, and only the state and its
    // display change.
    if (result == 0 && m_strategy) {
        m_enable->SetSelection(m_strategy->GetEnabled() != 0 ? 1 : 0);
        // A value outside the list is ignored: with three entries 2 is selected, while 3 or -1
        // leaves the selection alone.
        const int sensitivity = m_strategy->GetSensitivity();
        if (sensitivity >= 0 && sensitivity < static_cast<int>(m_sensitivity->GetCount()))
            m_sensitivity->SetSelection(sensitivity);
        // The strategy's counts go through GridFor before they reach the picture, and both are set
        // before the grid is shown.
        const motion_config::GridCounts grid =
            motion_config::GridFor(m_strategy->GetGridRows(), m_strategy->GetGridColumns());
        m_picture->SetGridRows(grid.rows);
        m_picture->SetGridColumns(grid.columns);
        m_picture->ShowGrid();
    }
    ShowState();
}

void CDlgDevChnMotionDetectConfig::OnOK()
{
    // The state is told whether a write is still pending, and answers with one of three steps: do
    // nothing, cancel that write, or go on to a new one.
    const motion_config::State::SaveStep step = m_state.OnSave(m_strategy && m_strategy->IsSavePending());
    if (step == motion_config::State::SaveStep::Nothing || !m_strategy)
        return;
    if (step == motion_config::State::SaveStep::CancelWrite) {
        // The second click ends here: the pending request is released and no new write is started.
        m_strategy->ReleaseSetRequest();
        ShowState();
        return;
    }
    // The parameters are gathered from the controls at the moment of the click and must be in the
    // strategy before Save. Only here is the dragged selection passed along with the grid.
    m_strategy->SetParams(motion_config::EnabledOf(m_enable->GetSelection()),
                          motion_config::SensitivityOf(m_sensitivity->GetSelection()),
                          motion_config::MotionGridOf(m_picture->GetGrid(), m_picture->HasSelection(),
                                                      m_picture->m_selected));
    // A nonzero return means the write is under way; its outcome arrives later in OnWriteResult.
    m_state.OnWriteStarted(m_strategy->Save() != 0);
    ShowState();
}

void CDlgDevChnMotionDetectConfig::OnWriteResult(int result)
{
    m_state.OnWriteResult(result);
    ShowState();
}

int CDlgDevChnMotionDetectConfig::IsRectangleMode()
{
    // Rectangles are the default: 0 is returned only when a strategy exists and works with a cell
    // grid, so a missing strategy gives 1.
    return m_strategy && m_strategy->HasCellGrid() ? 0 : 1;
}

void CDlgDevChnMotionDetectConfig::DrawRegionOverlay(wxDC& dc)
{
    // The strategy object exists from OnInitDialog on, so the pointer alone is not enough and the
    // state is asked as well.
    if (!m_strategy || !m_state.HasStrategy())
        return;
    m_strategy->DrawArea(dc, motion_config::MotionGridOf(m_picture->GetGrid(), false, GridCellRange()));
}

void CDlgDevChnMotionDetectConfig::UpdateRegionFromRect(const GridCellRect& cells)
{
    // Only this kind of strategy takes single cells. The cast gives null for other kinds and also
    // for a missing strategy, so one test covers both.
    auto* cellStrategy = dynamic_cast<CDectectMotionAuds*>(m_strategy.get());
    if (!cellStrategy || !m_state.HasStrategy())
        return;
    cellStrategy->ToggleCells(motion_config::CellRectOf(cells),
                              motion_config::MotionGridOf(m_picture->GetGrid(), false, GridCellRange()));
}

void CDlgDevChnMotionDetectConfig::ClearArea()
{
    if (!m_strategy || !m_state.HasStrategy())
        return;
    m_strategy->ClearArea();
    // Set before the repaint is requested, since Refresh only queues the painting that the skip is
    // meant for.
    m_picture->SkipOverlayOnce();
    Refresh();
}
