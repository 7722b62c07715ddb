#pragma once
// What the dispatch command window decides, without a display: the request
// record, the refusals of a send, the target rows and which answer marks
// which row.
#include "base/devadmin_records.h"
#include "tarvenor/devices/send/id_counts.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dispatch {

// Language ids.
inline constexpr int kTextTitle = 69507;
inline constexpr int kTextOk = 39712;
inline constexpr int kTextCancel = 39713;
inline constexpr int kTextEmpty = 39714;
inline constexpr int kTextNoTargets = 39715;
inline constexpr int kTextTooLong = 39716;
inline constexpr int kTextLogLabel = 39719;
inline constexpr int kTextInputLabel = 39720;
inline constexpr int kTextDeleteSelected = 39721;
inline constexpr int kTextDeleteAll = 39722;
inline constexpr int kTextVehicle = 69101;
inline constexpr int kTextStatus = 69516;
inline constexpr int kTextSending = 69513;
inline constexpr int kTextSucceeded = 69514;
inline constexpr int kTextFailed = 69515;

inline constexpr int kDeleteSelectedCommand = 32951;
inline constexpr int kDeleteAllCommand = 32952;
inline constexpr uint32_t UM_DISPATCH_ANSWER = 0x4FF;
inline constexpr int kMaxChars = 255;

// 0: every request gets a new GUID; any other: the related alarm id.
inline constexpr int kModeGuid = 0;
inline constexpr int kModeAlarm = 1;

// The refusal of a send as a language id (kTextTooLong is formatted with
// kMaxChars), or none.
std::optional<int> SendRefusal(size_t chars, size_t rows);

// The request record without its id: type 1, the position and the text in
// the legacy code page, cut to whole characters within the 256-byte field.
_tagDispatchCommand MakeDispatchCommand(int32_t longitude, int32_t latitude, const std::wstring& text);
// Writes the id (at most 40 bytes) and zeroes the rest of the field.
void SetDispatchId(_tagDispatchCommand& command, const std::string& id);
// The id field as text (it may fill the field without a terminator).
std::string DispatchIdOf(const _tagDispatchCommand& command);

// One target row.
struct Row {
    int32_t vehicleId = 0;
    std::wstring name;
    bool checked = false;
    int statusId = 0; // 0: empty, else a language id
};

// The rows of the list, one per vehicle id.
class CDispatchRows {
public:
    // Appends a row unless one holds the id; true when appended.
    bool Add(int32_t vehicleId, std::wstring name, bool checked);
    // Room for this many more rows without regrowing (a drop of many vehicles).
    void Reserve(size_t more);
    // Replaces every row: one per element in order, checked, no duplicate test.
    void Fill(const std::vector<std::pair<int32_t, std::wstring>>& targets);
    void RemoveRows(std::vector<int> rows);
    void Clear();
    void Toggle(int row);
    bool Holds(int32_t vehicleId) const { return m_ids.Holds(vehicleId); }
    // Sets the status of every row of this vehicle.
    void SetStatusOf(int32_t vehicleId, int statusId);

    const std::vector<Row>& Rows() const { return m_rows; }
    std::vector<Row>& Rows() { return m_rows; }
    size_t Size() const { return m_rows.size(); }

private:
    std::vector<Row> m_rows;
    CIdCounts m_ids; // Fill may hold an id more than once
};

// Which vehicle each request of the last send went to. Every request has a
// number of its own, carried as the request's user value, so an answer marks
// its own row in either mode even when several requests share one id.
class CDispatchAnswers {
public:
    // A new send: answers to earlier requests are no longer taken.
    void Begin() { m_requests.clear(); }
    uint32_t Register(int32_t vehicleId);
    // The vehicle of a request of the last send; taken once.
    std::optional<int32_t> Take(uint32_t request);
    size_t Outstanding() const { return m_requests.size(); }

private:
    std::map<uint32_t, int32_t> m_requests;
    uint32_t m_next = 1;
};

} // namespace dispatch
