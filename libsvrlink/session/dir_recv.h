#pragma once
// The query session base bound to the logged-in directory server.
#include "base/dir_recv.h"

// A query session with the logged-in directory server's host, port and
// session text.
class CIDirRecvEx : public CIDirRecv {
public:
    std::string GetServerHost() override;
    uint16_t GetServerPort() override;
    std::string GetSession() override;
};
