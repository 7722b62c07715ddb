// The command and text sending window's decisions.
#include "tarvenor/devices/send/cmd_send_rules.h"

#include "platform/code_page.h"
#include "tarvenor/alarm/send/send_text_form.h"

#include <algorithm>

namespace cmd_send {

// Makes the sending window's decisions: a text's byte limit and encoding, the reason to refuse a
// send, and the contents of the log, target list and preset menu. The TextRoom chosen here goes to
// SendRefusal, which measures the text through EncodedBytes. CTargetSet and CEnterPace are the
// parts that keep state between calls.
TextRoom TextRoomOf(int mode, int textSwitch, int textLevel)
{
    // Transparent data goes in the legacy code page in a 256-byte buffer.
    if (mode != kModeText)
        return {kShortLimit, false};
    switch (send_text::ChooseForm(textSwitch, textLevel)) {
    case send_text::Form::Extended: return {kShortLimit, true};
    case send_text::Form::LongLegacy: return {kLongLimit, false};
    case send_text::Form::LongUtf8: return {kLongLimit, true};
    case send_text::Form::Plain:
    case send_text::Form::None: break;
    }
    return {kShortLimit, false};
}

size_t EncodedBytes(const TextRoom& room, const std::wstring& text)
{
    // The limit counts encoded bytes, not characters: "é" takes two in UTF-8.
    return room.utf8 ? platform::WideToUtf8(text).size() : platform::WideToAnsi(text).size();
}

bool ShowsTimeOption(bool serverV6, int textSwitch, int textLevel, int mode)
{
    return !serverV6 && textSwitch >= 1 && textLevel >= 0 && mode == kModeText;
}

// The first failed check decides the message, so an empty text is reported before missing targets.
std::optional<int> SendRefusal(const std::wstring& text, const TextRoom& room, size_t targets)
{
    if (text.empty())
        return kTextEmpty;
    // A negative limit counts as 0, since the cast would make it huge. A text of exactly the limit
    // passes.
    if (EncodedBytes(room, text) > static_cast<size_t>(std::max(room.bytes, 0)))
        return kTextTooLong;
    if (targets == 0)
        return kTextNoTargets;
    return std::nullopt;
}

std::wstring AppendLogEntry(const std::wstring& log, int logLines, const std::wstring& time, const std::wstring& text)
{
    // A log over the line limit is dropped whole, and this entry starts a new one.
    std::wstring out = logLines > kLogMaxLines ? std::wstring() : log;
    // The previous entry already ends its line, so this break leaves a blank line between entries.
    if (!out.empty())
        out += L"\r\n";
    out += time + L"\r\n" + text + L"\r\n";
    return out;
}

std::wstring TargetHeader(const std::wstring& title, size_t targets)
{
    return targets == 0 ? title : L"(" + std::to_wstring(targets) + L")" + title;
}

std::wstring TargetRowText(const std::wstring& label, const std::wstring& idno, bool serverV7)
{
    return serverV7 ? label + L"(" + idno + L")" : label;
}

std::vector<PresetItem> PresetItems(const std::function<std::wstring(int index)>& preset)
{
    std::vector<PresetItem> items;
    for (int i = 0; i < kPresetCount; ++i) {
        std::wstring text = preset(i);
        if (!text.empty())
            items.push_back({kPresetFirstCommand + i, std::move(text)});
    }
    return items;
}

std::optional<int> PresetIndex(int command)
{
    if (command < kPresetFirstCommand || command >= kPresetFirstCommand + kPresetCount)
        return std::nullopt;
    return command - kPresetFirstCommand;
}

bool CTargetSet::Add(int deviceId)
{
    // A device already held changes nothing, and the rows stay as they are.
    if (!m_ids.insert(deviceId).second)
        return false;
    Rebuild();
    return true;
}

void CTargetSet::RemoveRows(const std::vector<int>& rows)
{
    // m_rows is left alone until the loop ends, so the row numbers stay valid in any order, and
    // repeated ones do no harm.
    for (int row : rows)
        if (row >= 0 && static_cast<size_t>(row) < m_rows.size())
            m_ids.erase(m_rows[static_cast<size_t>(row)]);
    Rebuild();
}

void CTargetSet::Clear()
{
    m_ids.clear();
    m_rows.clear();
}

void CTargetSet::Rebuild() { m_rows.assign(m_ids.begin(), m_ids.end()); }

bool CEnterPace::Take(uint32_t now)
{
    // The first call passes whatever the clock reads. The unsigned difference also holds when the
    // clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (m_taken && now - m_last < kEnterPaceMs)
        return false;
    m_taken = true;
    // A refused call leaves m_last alone, so repeated presses cannot put off the next accepted
    // one.
    m_last = now;
    return true;
}

} // namespace cmd_send
