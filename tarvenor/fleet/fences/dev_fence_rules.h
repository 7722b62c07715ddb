#pragma once
// What the device fence windows decide, without a window: the list's rows,
// the editor's checks, the record it sends and its texts, and the fence
// download, whose records reach the list only when that very download ended.
#include "base/fence_records.h"
#include "libsvrlink/svrlink_download.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dev_fence_rules {

// Messages of the list (and, 0x403, of the editor).
constexpr uint32_t UM_FENCE_DOWN_FAILED = 0x401;
constexpr uint32_t UM_FENCE_DOWN_DONE = 0x402;
constexpr uint32_t UM_FENCE_REQUEST_RESULT = 0x403;

// Language texts.
constexpr int kTextAlarmNone = 70167;
constexpr int kTextAlarmInside = 70203;
constexpr int kTextAlarmOutside = 70204;
constexpr int kTextLoading = 39803;
constexpr int kTextDownFailed = 60002;
constexpr int kTextDownDone = 60003;
constexpr int kTextRequestFailed = 69515;
constexpr int kTextRequestDone = 39012;
constexpr int kTextInvalidInput = 10528;
constexpr int kTextNoVehicle = 40048;
constexpr int kTextEditorTitle = 70218;

constexpr int32_t kParkDelayMin = 60;
constexpr int32_t kParkDelayMax = 9999;
constexpr int kColumnCount = 12;
constexpr int kTimeColumn = 9;

// The text id of an alarm kind (0 none, 1 inside, 2 outside); 0 for any
// other value, which shows as an empty text.
int AlarmKindTextId(int32_t kind);
std::wstring AlarmKindText(int32_t kind);
// "HH:MM:SS" of seconds after midnight.
std::wstring TimeOfDayText(int32_t seconds);

// A column's heading (language text, then a literal suffix) and width (-1:
// the list's default).
struct Column {
    int textId;
    const wchar_t* suffix;
    int width;
};
const Column& ColumnLook(int column);
std::wstring ColumnHeading(int column);

// What the list asks of the model.
class IFenceReads {
public:
    virtual ~IFenceReads() = default;
    virtual bool HasDevice(const std::string& idno) = 0;
    // Name (vehicle string 1) of the vehicle the device belongs to.
    virtual std::wstring VehicleName(const std::string& idno) = 0;
    virtual std::wstring AreaName(int32_t areaId) = 0;
};
IFenceReads* ModelFenceReads();

// The device field as text (at most its 32 bytes).
std::string DeviceIdno(const _tagGPSDevFence& fence);

// One list row: the record it shows (item data) and its texts, columns 0 to 9.
struct FenceRow {
    size_t record = 0;
    std::vector<std::wstring> cells;
};
// The rows in record order; fences of devices the model does not know get
// none; column 0 numbers the record (1-based) and the row keeps its index.
std::vector<FenceRow> BuildRows(const std::vector<_tagGPSDevFence>& records, IFenceReads& reads);

// The editor's controls as read on OK.
struct EditorInput {
    bool areaChosen = false;
    int32_t areaId = 0;
    int32_t areaAlarm = 0;
    int32_t speedAlarm = 0;
    int32_t parkAlarm = 0;
    std::wstring maxSpeed;
    std::wstring minSpeed;
    std::wstring parkDelay;
    int32_t beginSecond = 0;
    int32_t endSecond = 0;
};
// An edit's text as an integer: leading blanks, a sign, then digits up to
// the first other character; 0 when there is none.
int32_t EditInt(const std::wstring& text);
// 0 when the input may be sent, else the text to show (kTextInvalidInput).
int CheckInput(const EditorInput& input);
// Writes the edited fields into the record; every other byte (the device,
// the warning speed, the spoken prompts, the platform's own bytes) stays.
void ApplyInput(_tagGPSDevFence& record, const EditorInput& input);
// The parking delay the editor starts with: the record's, or 60 when it lies
// outside 60 to 9999.
int32_t InitialParkDelay(int32_t delay);
// The editor's title: the title text, then "-" and the device when the
// record has one.
std::wstring EditorTitle(const _tagGPSDevFence& record);
// The 32-byte device ids a fence is sent to: its own device when it has
// one, else the picked devices (empty ones left out).
std::vector<char> TargetIds(const _tagGPSDevFence& record, const std::vector<std::string>& picked);
// A spoken prompt (system code page) as shown.
std::wstring PromptText(const char* field, size_t width);

} // namespace dev_fence_rules

// The fence download of the list. Each reload opens a new download with its
// own record batch and number; the library's thread appends to that batch
// only, and tells the end through `notify` (message, download number). The
// list takes the records of a download only on the end of the download that
// is still the current one: an end that a reload overtook names a number
// that is no longer current and is ignored.
class CDevFenceDownload {
public:
    using Notify = std::function<void(uint32_t message, uint32_t number)>;

    explicit CDevFenceDownload(Notify notify);
    ~CDevFenceDownload();
    CDevFenceDownload(const CDevFenceDownload&) = delete;
    CDevFenceDownload& operator=(const CDevFenceDownload&) = delete;

    // Stops and closes a running download, then opens and starts a new one.
    // False when the library refused to open or start it.
    bool Reload();
    // Stops and closes the running download (no callback follows).
    void Stop();

    // The current download's number (0 before the first reload).
    uint32_t Current() const { return m_number; }
    bool IsCurrent(uint32_t number) const { return number != 0 && number == m_number; }
    // On the end of download `number`: true, with its records moved into
    // out, when it is the current download, it ended and its records were not
    // taken yet; otherwise false and out untouched.
    bool TakeRecords(uint32_t number, std::vector<_tagGPSDevFence>& out);

private:
    struct Batch {
        uint32_t number = 0;
        Notify notify;
        std::mutex lock;
        std::vector<_tagGPSDevFence> records;
        bool ended = false;
        bool taken = false;
    };
    static void OnRecord(int kind, const void* record, void* user);

    Notify m_notify;
    std::unique_ptr<Batch> m_batch;
    SVRLINK_DOWNHANDLE m_handle = nullptr;
    uint32_t m_number = 0;
};
