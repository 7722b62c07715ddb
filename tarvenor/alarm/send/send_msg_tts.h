#pragma once
// The text sender: one text command per target terminal, in the form the
// server's text switch and level ask for, and a line for each refusal.
#include "tarvenor/alarm/send/send_msg.h"

class CSendMsgTTS : public CSendMsg {
public:
    CSendMsgTTS() = default;

    // Each device's IDNO once, in ascending order; unknown ids are skipped.
    void SendToDevices(const std::vector<int32_t>& deviceIds) override;
    void SendToIdnos(const std::set<std::string>& idnos) override;
    // Empty for an accepted text; "vehicle:(text)" + text 39717 for a refused
    // one of a known vehicle.
    std::wstring GetResultText(WPARAM wParam, LPARAM lParam) override;
};
