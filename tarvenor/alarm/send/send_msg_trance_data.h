#pragma once
// The transparent-data sender: the text as serial-port data to the first
// known device of the list, one command at a time, and the server's error
// text for a refusal.
#include "tarvenor/alarm/send/send_msg.h"

class CSendMsgTranceData : public CSendMsg {
public:
    CSendMsgTranceData() = default;

    void SendToDevices(const std::vector<int32_t>& deviceIds) override;
    // Empty when accepted, else the server's error text; gives the message
    // and the command handle back.
    std::wstring GetResultText(WPARAM wParam, LPARAM lParam) override;
};
