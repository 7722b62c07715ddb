// What the push-to-talk window decides.
#include "tarvenor/video/voice/ptt/halvik_talk_back_rules.h"

#include "controls/base/wide_helpers.h"

namespace halvik_talk_back_rules {

// Decides what the push-to-talk window sends to its control and what it asks of the operator,
// without touching either. FirstMissingField checks the entries in a fixed order, port first, and
// should pass before LoginCalls turns them into calls. The returned calls are to be invoked in
// list order.
std::optional<int> FirstMissingField(const Fields& fields)
{
    if (!fields.port)
        return IDC_PORT_COMBO;
    const std::pair<const std::wstring*, int> order[] = {
        {&fields.baudRate, IDC_BAUD_RATE}, {&fields.address, IDC_IP},     {&fields.serverPort, IDC_PORT},
        {&fields.deviceId, IDC_DEVICE_ID}, {&fields.password, IDC_PASSWORD}, {&fields.alias, IDC_ALIAS},
        {&fields.groupId, IDC_GROUP_ID}};
    for (const auto& [text, control] : order)
        if (text->empty())
            return control;
    return std::nullopt;
}

std::vector<Call> CreationCalls(int languageIndex)
{
    // Language index 0 is passed on as 0 and every other index as 1, so 2 also becomes 1.
    return {Call{kDispLanguage, {int32_t{languageIndex == 0 ? 0 : 1}}},
            Call{kDispVolume, {kVolumeAfterCreation}}};
}

std::vector<Call> LoginCalls(const Fields& fields)
{
    const int32_t baudRate = WideToIntSaturated(fields.baudRate);
    const int32_t serverPort = WideToIntSaturated(fields.serverPort);
    // Serial port and server data go out before start and login. The fallback of 0 only matters to
    // a caller that skipped FirstMissingField.
    return {Call{kDispSerialPort, {int32_t{fields.port.value_or(0)}, baudRate}},
            Call{kDispServer,
                 {fields.address, serverPort, fields.deviceId, fields.password, fields.alias, fields.groupId}},
            Call{kDispStart, {}}, Call{kDispLogin, {}}};
}

JoinStep ToggleJoin(bool joined, const std::wstring& deviceId)
{
    if (joined)
        return {Call{kDispLeaveGroup, {deviceId}}, false, kTextJoin};
    return {Call{kDispJoinGroup, {std::wstring(), deviceId}}, true, kTextLeave};
}

std::wstring PortItemText(int port)
{
    return L"COM" + std::to_wstring(port);
}

std::wstring SecretServerName(const std::wstring& address, const std::wstring& serverPort)
{
    // Storing and looking up a password both go through this name; changing its form would leave
    // passwords already remembered unfound.
    return L"ptt-radio://" + address + L":" + serverPort;
}

} // namespace halvik_talk_back_rules
