#pragma once
// Messages the media sessions report to their message callback.
constexpr int MEDIALINK_MSG_RUNNING = 0;          // status frame 0; RTSP PLAY answered
constexpr int MEDIALINK_MSG_NO_ADDRESS = -1;      // no answer within 5 s, or an unknown refusal
constexpr int MEDIALINK_MSG_ADDR_REFUSED = -2;    // address request refused with 2
constexpr int MEDIALINK_MSG_DISCONNECT = -4;      // lost, unreachable, no reply in 15 s, bad reply
constexpr int MEDIALINK_MSG_CONN_ACCEPTED = -5;   // connection request accepted
constexpr int MEDIALINK_MSG_STATUS_OTHER = -6;    // status frame other than 0, 6, 7
constexpr int MEDIALINK_MSG_CONN_REFUSED_3 = -9;
constexpr int MEDIALINK_MSG_CONN_REFUSED = -11;
constexpr int MEDIALINK_MSG_STATUS_6 = -13;
constexpr int MEDIALINK_MSG_CONN_REFUSED_5 = -14;
constexpr int MEDIALINK_MSG_STATUS_7 = -15;
constexpr int MEDIALINK_MSG_ADDR_REFUSED_45 = -17;
// Snapshots and transparent queries: the end frame (type 14) and the error
// frame (type 15), each at most once per start. -11 shares its number with a
// refused connection request.
constexpr int MEDIALINK_MSG_FINISHED = -12;
constexpr int MEDIALINK_MSG_ERROR_FRAME = -11;
