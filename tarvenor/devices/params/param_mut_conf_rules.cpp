// The multi-device parameter configuration's decisions.
#include "tarvenor/devices/params/param_mut_conf_rules.h"

#include <algorithm>
#include <functional>

namespace param_mut {

// With outsideSet, ids already present are skipped, including repeats within ticked: {5} plus {5,
// 7} gives {5, 7}. Without it the ids are appended as they come, giving {5, 5, 7}.
void AppendDevices(std::vector<int>& set, const std::vector<int>& ticked, bool outsideSet)
{
    for (int id : ticked)
        if (!outsideSet || std::find(set.begin(), set.end(), id) == set.end())
            set.push_back(id);
}

void CParamMutConfRules::Open(const std::vector<int>& devices, bool modifiedSaved)
{
    m_set = devices;
    m_rows.clear();
    for (int id : m_set)
        m_rows.push_back(Row{id});
    // Without a saved file of modified parameters only the All mode can run, so it is chosen here.
    if (!modifiedSaved) {
        m_modifiedUnavailable = true;
        m_mode = Mode::All;
    }
}

void CParamMutConfRules::DeleteRows(std::vector<int> rows)
{
    // Going from the highest index down keeps the remaining indexes valid after each erase.
    // Repeats are dropped, since a second erase at the same index would hit the row that moved up.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            continue;
        const int device = m_rows[static_cast<size_t>(row)].deviceId;
        m_rows.erase(m_rows.begin() + row);
        const auto it = std::find(m_set.begin(), m_set.end(), device);
        if (it != m_set.end()) {
            m_set.erase(it);
            removed = true;
        }
        // Keeps m_current in step with the shifted rows. With m_current 3 and rows 1 and 3
        // deleted, it falls to 2 and then to 1, so the next step lands on what was row 4.
        if (m_current >= row)
            --m_current;
    }
    if (!removed)
        return;
    // This comparison survives only when the modified file is unavailable; otherwise both flags
    // are cleared just below.
    m_allDone = m_modifiedDone = (m_lastRunMode == m_mode);
    if (!m_modifiedUnavailable)
        m_allDone = m_modifiedDone = false;
}

void CParamMutConfRules::Clear()
{
    m_rows.clear();
    m_set.clear();
    m_current = -1;
    m_allDone = m_modifiedDone = false;
}

void CParamMutConfRules::SecondSelectionEnded(bool ok)
{
    if (ok && !m_modifiedUnavailable)
        m_allDone = m_modifiedDone = false;
}

// Rows already listed keep their state and results; only ids without a row get one, at the end.
void CParamMutConfRules::DevicesChanged()
{
    for (int id : m_set) {
        const bool listed =
            std::any_of(m_rows.begin(), m_rows.end(), [id](const Row& row) { return row.deviceId == id; });
        if (!listed)
            m_rows.push_back(Row{id});
    }
}

void CParamMutConfRules::SetStatus(int text, int percent)
{
    m_status = text;
    m_statusPercent = percent;
}

void CParamMutConfRules::Idle()
{
    m_buttonRunning = false;
    m_controlsEnabled = true;
}

void CParamMutConfRules::Busy()
{
    m_buttonRunning = true;
    m_controlsEnabled = false;
}

// Does nothing when no apply is running, so callers can use it freely before a new start or at the
// end of a run.
void CParamMutConfRules::StopApply(Actions& out)
{
    if (!m_applyRunning)
        return;
    out.push_back({Action::StopApply});
    m_applyRunning = false;
}

void CParamMutConfRules::ResetRows(bool keepApplied)
{
    for (Row& row : m_rows) {
        if (keepApplied && row.success)
            continue;
        // Rebuilding the row from its id drops its state, percentage, error and success mark
        // together.
        row = Row{row.deviceId};
    }
}

// Entry point of the configure button. A running step is stopped; a mode that is neither done nor
// the last one completed starts with all rows reset; otherwise the rows are walked again without a
// new upload. After a run in which row 0 succeeded and row 1 failed, pressing again in the same
// mode resets row 1, skips row 0 and applies only row 1.
Actions CParamMutConfRules::Configure()
{
    Actions out;
    if (m_mode == Mode::None) {
        out.push_back({Action::Message, kTextNoMode});
        return out;
    }
    if (m_rows.empty()) {
        out.push_back({Action::Message, kTextNoRows});
        return out;
    }
    // A running step is stopped first: never a second apply over a running one.
    if (m_uploadRunning || m_applyRunning)
        return RunStep();
    const bool done = Done(m_mode);
    const bool sameMode = m_lastRunMode == m_mode;
    if (!done && !sameMode) {
        ResetRows(false);
        return RunStep();
    }
    if (sameMode)
        ResetRows(true);
    m_current = -1;
    NextRow(out);
    if (m_applyRunning)
        m_buttonRunning = true; // the button stops the continued run's step
    return out;
}

// The order of the checks matters: running steps come first, then the marks left by an earlier
// stop, and only then a fresh start with save and upload.
Actions CParamMutConfRules::RunStep()
{
    Actions out;
    if (m_applyRunning) {
        StopApply(out);
        Idle();
        m_stoppedApplying = true;
        if (m_current >= 0 && m_current < static_cast<int>(m_rows.size()))
            m_rows[static_cast<size_t>(m_current)].state = Row::Stopped;
        return out;
    }
    if (m_uploadRunning) {
        out.push_back({Action::StopUpload});
        m_uploadRunning = false;
        Idle();
        SetStatus(kTextStopUpload);
        m_stoppedUploading = true;
        return out;
    }
    if (m_stoppedApplying) {
        // The file is already uploaded, so the walk restarts from the top without another upload.
        // NextRow skips rows still marked successful; if Configure has just reset them all, every
        // row is applied again.
        m_current = -1;
        m_buttonRunning = true;
        NextRow(out);
        return out;
    }
    if (m_stoppedUploading) {
        Busy();
        // Resuming a stopped upload queues no SaveFile, unlike the fresh start below.
        out.push_back({Action::StartUpload, static_cast<int>(ModeFile())});
        m_uploadRunning = true;
        return out;
    }
    // Reached with nothing running, for instance after an apply error 2 has left the button in its
    // running state; this press only returns it to idle.
    if (m_buttonRunning) {
        Idle();
        return out;
    }
    if (Done(m_mode)) {
        out.push_back({Action::Message, kTextAlreadyDone});
        return out;
    }
    out.push_back({Action::SaveFile, static_cast<int>(ModeFile())});
    out.push_back({Action::StartUpload, static_cast<int>(ModeFile())});
    m_uploadRunning = true;
    Busy();
    return out;
}

// Moves to the next row without success and starts its apply, or finishes the run when none is
// left. The index is raised first, so callers set m_current to -1 to begin at row 0.
void CParamMutConfRules::NextRow(Actions& out)
{
    for (;;) {
        ++m_current;
        if (m_current >= static_cast<int>(m_rows.size())) {
            out.push_back({Action::RestoreWindows});
            StopApply(out);
            SetStatus(kTextSent);
            Idle();
            out.push_back({Action::Message, kTextSent});
            // Reaching the end marks the mode as done even if some rows failed; Configure can then
            // retry those because the last mode matches.
            m_lastRunMode = m_mode;
            if (m_mode == Mode::Modified)
                m_modifiedDone = true;
            else
                m_allDone = true;
            m_stoppedApplying = false;
            return;
        }
        Row& row = m_rows[static_cast<size_t>(m_current)];
        if (row.success)
            continue;
        m_controlsEnabled = false;
        row.state = Row::Applying;
        // A previous session is stopped before the next one starts, so at most one apply is marked
        // as running.
        StopApply(out);
        out.push_back({Action::StartApply, m_current});
        m_applyRunning = true;
        return;
    }
}

Actions CParamMutConfRules::OnUpload(int code, int value)
{
    Actions out;
    // Messages that arrive after the upload was stopped are ignored.
    if (!m_uploadRunning)
        return out;
    switch (code) {
    case 3: SetStatus(kTextPercent, value); break;
    case 2:
        SetStatus(kTextUploadDone);
        // The server's file name is taken before StopUpload is queued, and both come ahead of the
        // first StartApply that NextRow adds.
        out.push_back({Action::TakeDestName});
        out.push_back({Action::StopUpload});
        m_uploadRunning = false;
        m_stoppedUploading = false;
        m_current = -1;
        m_uploaded = true;
        SetStatus(kTextUploaded);
        NextRow(out);
        break;
    case 1:
        // The session stays open until the configure button stops it.
        out.push_back({Action::ErrorMessage, value});
        break;
    default: break;
    }
    return out;
}

Actions CParamMutConfRules::OnApply(int code, int value)
{
    Actions out;
    // Drops late messages and keeps the row access below within bounds.
    if (!m_applyRunning || m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        return out;
    Row& row = m_rows[static_cast<size_t>(m_current)];
    switch (code) {
    case 3: row.percent = value; break;
    case 2:
        row.percent = 100;
        row.state = Row::Applied;
        // Set before NextRow, so later walks in this run skip the row.
        row.success = true;
        StopApply(out);
        NextRow(out);
        break;
    case 1:
        StopApply(out);
        if (value == 2) {
            // The run stops here; the button stays on 60012 and ends it.
            SetStatus(kTextApplyFailed);
            out.push_back({Action::ServerErrorMessage, 2});
            break;
        }
        // Any other error concerns this row alone. If row 1 of three reports error 5, it is marked
        // failed with 5 and row 2 starts.
        row.state = Row::Failed;
        row.error = value;
        NextRow(out);
        break;
    default: break;
    }
    return out;
}

} // namespace param_mut
