/*
 * Turns one server message into a description of what to show, without touching windows or looking
 * anything up itself. Build selects by message type and fills an Outcome, taking its wording from
 * the two text lookups; for control commands it calls ControlResultText for the result wording.
 * The caller then carries the outcome out.
 */
#include "tarvenor/app/main_window/server_msg_rules.h"

namespace server_msg {

namespace {

constexpr uint32_t kEntryNotice = 104;
constexpr uint32_t kEntryCommandResult = 106;

std::wstring Labelled(const Texts& texts, int id, const std::wstring& value)
{
    return texts.language(id) + L":" + value;
}

std::wstring Pair(const std::wstring& first, const std::wstring& second) { return first + L" " + second; }

} // namespace

// Commands 1 to 6 and 18 have a complete text for each result, while the others here join a
// command name and a shared success or failure word.
std::wstring ControlResultText(int32_t command, bool success, const Texts& texts)
{
    const int state = success ? 69514 : 69515;
    // The texts of these commands have consecutive ids, success and failure in separate runs:
    // command 3 takes 16086 on success and 16092 on failure.
    if (command >= 1 && command <= 6)
        return texts.language((success ? 16084 : 16090) + command - 1);
    switch (command) {
    case 18:
        return texts.language(success ? 16134 : 16135);
    case 15:
        return Pair(texts.language(64109), texts.language(state));
    case 16:
        return Pair(texts.language(39079), texts.language(state));
    case 17:
        return Pair(texts.language(39080), texts.language(state));
    default:
        break;
    }
    // This command carries a second value in its upper 16 bits: 13 alone takes text 64105, while
    // 65549 (1 in the upper half, 13 in the lower) takes 64104. The unsigned copy keeps sign bits
    // out of the shift.
    const uint32_t bits = static_cast<uint32_t>(command);
    if ((bits & 0xffff) == 13)
        return Pair(texts.language((bits >> 16) == 0 ? 64105 : 64104), texts.language(state));
    return std::wstring();
}

// The outcome starts out empty, so each early break, like an unlisted type, means no popup and no
// entry.
Outcome Build(const Input& in, const Texts& texts)
{
    Outcome out;
    const bool success = in.result == 0;
    switch (in.type) {
    case 1:
        // Only failures are reported for this type; a success passes silently.
        if (!in.vehicleKnown || success)
            break;
        out.popup = true;
        out.title = texts.language(61020);
        // The command's text is cut to its first 24 characters to keep the line short; a shorter
        // or empty text is used whole.
        out.lines = {Labelled(texts, 39782, in.vehicleName), Labelled(texts, 61018, in.text.substr(0, 24)),
                     texts.language(61017) + in.extraText, Labelled(texts, 39629, texts.error(in.result))};
        out.entry = true;
        out.entryKind = kEntryCommandResult;
        out.entryFlag = 0;
        out.entryText = texts.language(61020);
        break;
    case 3:
        if (!in.vehicleKnown || success)
            break;
        out.entry = true;
        out.entryKind = kEntryNotice;
        out.entryText = texts.language(31059) + texts.error(in.result);
        break;
    case 4: {
        // Only the device has to be known here, so the vehicle name in the line and the entry may
        // be empty.
        if (!in.deviceKnown || !in.entryAvailable)
            break;
        // A command without a text of its own leaves the popup's title empty, and the entry then
        // ends after the comma.
        const std::wstring resultText = ControlResultText(in.command, success, texts);
        out.popup = true;
        out.title = resultText;
        out.lines = {Labelled(texts, 39782, in.vehicleName)};
        // On success with a preview pane the popup has only the vehicle line; otherwise the
        // result's text is added, even for a success.
        if (!success || !in.hasPreview)
            out.lines.push_back(Labelled(texts, 39629, texts.error(in.result)));
        out.closeFlaggedCells = success && in.hasPreview && in.lastControlMode18;
        out.entry = true;
        out.entryKind = kEntryNotice;
        out.entryFlag = success ? 0 : 1;
        out.entryText = in.vehicleName + L"," + resultText;
        break;
    }
    case 6:
        // This type depends on neither device nor vehicle and makes an entry for success and
        // failure alike, without a popup.
        out.entry = true;
        out.entryKind = kEntryNotice;
        out.entryText = success ? texts.language(33036) : texts.language(33042) + texts.error(in.result);
        break;
    case 7: {
        if (!in.vehicleKnown || !in.entryAvailable)
            break;
        // Result 2 selects its own state text but is still not a success, so the failure wording
        // and the error line below apply to it as well.
        const std::wstring state = texts.language(in.result == 2 ? 39743 : 31066);
        out.popup = true;
        out.title = state;
        out.lines.push_back(texts.language(64004) + L":" + texts.language(success ? 64006 : 64005));
        if (!success)
            out.lines.push_back(Labelled(texts, 39629, texts.error(in.result)));
        out.lines.push_back(Labelled(texts, 39782, in.vehicleName));
        out.lines.push_back(texts.language(64007) + L":" + std::to_wstring(in.extraNumber) + texts.language(64008));
        out.entry = true;
        out.entryKind = kEntryNotice;
        // The flag is set whatever the result, unlike type 4, where only a failure sets it.
        out.entryFlag = 1;
        out.entryText = in.vehicleName + L"," + state;
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace server_msg
