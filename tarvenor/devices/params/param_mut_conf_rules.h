#pragma once
// The multi-device parameter configuration's decisions, apart from its
// windows: the device set (device ids throughout), the rows, the two modes
// and their done flags, and the step machine that uploads one file and has
// the server apply it to one row's device after the other. Each operation
// returns what the window has to do, in order.
#include <cstdint>
#include <string>
#include <vector>

namespace param_mut {

// Language ids of the texts the rules choose.
enum Text : int {
    kTextConfigure = 60007,
    kTextUploadDone = 60005,
    kTextSent = 60008,
    kTextUploaded = 60009,
    kTextStopUpload = 60011,
    kTextStopped = 60012,
    kTextNoRows = 60015,
    kTextWaiting = 60016,
    kTextApplied = 60019,
    kTextApplying = 60023,
    kTextPercent = 60026,
    kTextNoMode = 60028,
    kTextAlreadyDone = 60031,
    kTextApplyFailed = 60006,
};

enum class Mode : int { None = -1, Modified = 0, All = 1 };
// The uploaded file: the parameter window's saved file (modified
// parameters) or this window's working file (all parameters).
enum class File : int { Saved = 0, Working = 1 };

struct Action {
    enum Kind {
        SaveFile,          // VORU_SaveLocalCfgFile(file, 1)
        StartUpload,       // file
        StopUpload,        // stop and close the upload session
        TakeDestName,      // SVRLINK_ULGetDestFileName of the finished upload
        StartApply,        // value: row
        StopApply,         // stop and close the apply session
        Message,           // value: language id
        ErrorMessage,      // value: error code (library text of the code)
        ServerErrorMessage,// value: error code (the server's text alone)
        RestoreWindows,    // the run reached the end of the list
    };
    Kind kind;
    int value = 0;
    bool operator==(const Action& other) const { return kind == other.kind && value == other.value; }
};
using Actions = std::vector<Action>;

struct Row {
    enum State { Waiting, Applying, Applied, Stopped, Failed };
    int deviceId = 0;
    int percent = -1;  // -1: no progress shown
    State state = Waiting;
    int error = 0;     // of Failed
    bool success = false; // the result column's "SUCCESS"
};

// The selection windows' OK: the first selection appends every ticked
// device, a second one (into another window's set) only those not held.
void AppendDevices(std::vector<int>& set, const std::vector<int>& ticked, bool outsideSet);

class CParamMutConfRules {
public:
    // The device set the window lists, in set order; modifiedSaved: whether
    // the plug-in could save the modified parameters at opening.
    void Open(const std::vector<int>& devices, bool modifiedSaved);

    void SetMode(Mode mode) { m_mode = mode; }
    // Deletes the rows (indices in any order), each with the first set entry of its device.
    void DeleteRows(std::vector<int> rows);
    void Clear();
    // A second selection window ended; ok when it ended with OK.
    void SecondSelectionEnded(bool ok);
    // The set changed (a second selection): rows for entries without one.
    void DevicesChanged();
    std::vector<int>& DeviceSet() { return m_set; }

    // Button 1199.
    Actions Configure();
    // The upload and apply sessions' messages (1 failed, 2 finished, 3 progress).
    Actions OnUpload(int code, int value);
    Actions OnApply(int code, int value);
    // A session could not be opened or started: handled as its failure.
    Actions ApplyNotStarted(int error) { return OnApply(1, error); }

    const std::vector<Row>& Rows() const { return m_rows; }
    Mode GetMode() const { return m_mode; }
    Mode LastRunMode() const { return m_lastRunMode; }
    bool ModifiedUnavailable() const { return m_modifiedUnavailable; }
    bool Done(Mode mode) const { return mode == Mode::Modified ? m_modifiedDone : mode == Mode::All && m_allDone; }
    bool UploadRunning() const { return m_uploadRunning; }
    bool ApplyRunning() const { return m_applyRunning; }
    bool Uploaded() const { return m_uploaded; }
    int CurrentRow() const { return m_current; }
    // Button 1199 reads 60012 (a press stops or ends the run) or 60007.
    bool ButtonRunning() const { return m_buttonRunning; }
    bool ControlsEnabled() const { return m_controlsEnabled; }
    // The status line: a language id, and the percent after text 60026 (-1 none).
    int StatusText() const { return m_status; }
    int StatusPercent() const { return m_statusPercent; }
    bool StoppedUploading() const { return m_stoppedUploading; }
    bool StoppedApplying() const { return m_stoppedApplying; }

private:
    Actions RunStep();
    void NextRow(Actions& out);
    void ResetRows(bool keepApplied);
    void SetStatus(int text, int percent = -1);
    File ModeFile() const { return m_mode == Mode::Modified ? File::Saved : File::Working; }
    void Idle();
    void Busy();
    void StopApply(Actions& out);

    std::vector<int> m_set;
    std::vector<Row> m_rows;
    Mode m_mode = Mode::None;
    Mode m_lastRunMode = Mode::None;
    bool m_modifiedUnavailable = false;
    bool m_allDone = false;
    bool m_modifiedDone = false;
    bool m_stoppedUploading = false;
    bool m_stoppedApplying = false;
    bool m_uploadRunning = false;
    bool m_applyRunning = false;
    bool m_uploaded = false;
    bool m_buttonRunning = false;
    bool m_controlsEnabled = true;
    int m_current = -1;
    int m_status = 0;
    int m_statusPercent = -1;
};

} // namespace param_mut
