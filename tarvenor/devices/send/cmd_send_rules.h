#pragma once
// What the command and text sending window decides without a display: its
// text limit and display-time option by mode and server, the target set
// and its rows, the checks before a send, the Enter-key pace, the log and
// the preset-text menu.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cmd_send {

inline constexpr int kModeText = 1;
inline constexpr int kModeData = 4096;

inline constexpr uint32_t UM_SEND_ANSWER = 0x4FF; // wParam 0, lParam the answer
inline constexpr uint32_t UM_ENTER_SEND = 0x401;

inline constexpr int kShortLimit = 255;
inline constexpr int kLongLimit = 1023;
inline constexpr uint32_t kEnterPaceMs = 500;
inline constexpr int kLogMaxLines = 500;

inline constexpr int kPresetCount = 20;
inline constexpr int kPresetFirstCommand = 33211;
inline constexpr int kPresetEditCommand = 33231;
inline constexpr int kDeleteSelectedCommand = 32951;
inline constexpr int kDeleteAllCommand = 32952;

// Language texts.
inline constexpr int kTextSend = 39712;
inline constexpr int kTextClose = 39713;
inline constexpr int kTextEmpty = 39714;
inline constexpr int kTextNoTargets = 39715;
inline constexpr int kTextTooLong = 39716;
inline constexpr int kTextTargets = 39718;
inline constexpr int kTextLog = 39719;
inline constexpr int kTextInput = 39720;
inline constexpr int kTextDeleteSelected = 39721;
inline constexpr int kTextDeleteAll = 39722;
inline constexpr int kTextTimeGroup = 39723;
inline constexpr int kTextShowTime = 39072;
inline constexpr int kTextSeconds = 64008;
inline constexpr int kTextTitleText = 16076;
inline constexpr int kTextTitleData = 16124;
inline constexpr int kTextPresetEdit = 37023;
inline constexpr int kTextConfirmDelete = 27121;

// What one send carries: the bytes of the command form the sender picks for
// the server's text switch and level, and whether the text goes as UTF-8
// (else in the legacy code page).
struct TextRoom {
    int bytes = kShortLimit;
    bool utf8 = false;
    bool operator==(const TextRoom&) const = default;
};
TextRoom TextRoomOf(int mode, int textSwitch, int textLevel);
// The size of the text as that form encodes it.
size_t EncodedBytes(const TextRoom& room, const std::wstring& text);
// Whether the display-time controls stay.
bool ShowsTimeOption(bool serverV6, int textSwitch, int textLevel, int mode);

// Why a text cannot be sent (a language text id), or nothing. A text whose
// encoding does not fit the form is refused, never cut.
std::optional<int> SendRefusal(const std::wstring& text, const TextRoom& room, size_t targets);

// The log with one more entry: emptied first when it holds more than 500
// lines; "time\r\ntext\r\n", after "\r\n" when the log is not empty.
std::wstring AppendLogEntry(const std::wstring& log, int logLines, const std::wstring& time, const std::wstring& text);

// The header of the target column: the text alone, or "(n)text".
std::wstring TargetHeader(const std::wstring& title, size_t targets);
// A row's text: "label(idno)" on a generation-7 server, else the label.
std::wstring TargetRowText(const std::wstring& label, const std::wstring& idno, bool serverV7);

struct PresetItem {
    int command = 0;
    std::wstring text;
    bool operator==(const PresetItem&) const = default;
};
// The non-empty presets (index 0 to 19) with their commands.
std::vector<PresetItem> PresetItems(const std::function<std::wstring(int index)>& preset);
// The preset index of a menu command, or nothing.
std::optional<int> PresetIndex(int command);

// The target devices: membership by id, rows in ascending id order.
class CTargetSet {
public:
    // False when the id is already a target.
    bool Add(int deviceId);
    void RemoveRows(const std::vector<int>& rows);
    void Clear();
    bool Contains(int deviceId) const { return m_ids.count(deviceId) != 0; }
    const std::vector<int32_t>& Rows() const { return m_rows; }

private:
    void Rebuild();
    std::set<int> m_ids;
    std::vector<int32_t> m_rows;
};

// Enter sends at most once per 500 ms on the tick clock (wrap-around safe).
class CEnterPace {
public:
    // True (and the tick is kept) when a send may go now.
    bool Take(uint32_t now);

private:
    bool m_taken = false;
    uint32_t m_last = 0;
};

} // namespace cmd_send
