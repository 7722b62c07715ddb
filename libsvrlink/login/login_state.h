#pragma once
// What the other sessions of the library read of the directory login: the
// current server, the session text and the server kind. Thread-safe.
#include <cstdint>
#include <string>

struct LoginServer {
    std::string host; // current server address text
    uint16_t port = 0;
    std::string session;
};

// The login's current server and session text (empty before any login).
LoginServer LoginCurrentServer();
// 2 for a server that serves JT/T 808 terminals, else 0.
uint32_t LoginServerKind();
// True while the login is established (between a login answer of success
// and a loss or logout).
bool LoginEstablished();
