/*
 * Reads host, port and session from the current login at each call, keeping no copy.
 */
#include "libsvrlink/session/data_recv.h"

#include "libsvrlink/login/login_state.h"

std::string CIDataRecvEx::GetServerHost() { return LoginCurrentServer().host; }

uint16_t CIDataRecvEx::GetServerPort() { return LoginCurrentServer().port; }

std::string CIDataRecvEx::GetSession() { return LoginCurrentServer().session; }
