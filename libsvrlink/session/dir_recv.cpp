/*
 * Supplies queries with host, port and session, each read anew from the current login.
 */
#include "libsvrlink/session/dir_recv.h"

#include "libsvrlink/login/login_state.h"

std::string CIDirRecvEx::GetServerHost() { return LoginCurrentServer().host; }

uint16_t CIDirRecvEx::GetServerPort() { return LoginCurrentServer().port; }

std::string CIDirRecvEx::GetSession() { return LoginCurrentServer().session; }
