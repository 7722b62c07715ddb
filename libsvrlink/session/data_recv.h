#pragma once
// The receive session base bound to the logged-in directory server.
#include "base/data_recv.h"

// A receive session with the logged-in directory server's host, port and
// session text.
class CIDataRecvEx : public CIDataRecv {
public:
    std::string GetServerHost() override;
    uint16_t GetServerPort() override;
    std::string GetSession() override;
};
