#pragma once
// Names of codes the server sends: alarm types, recorded-file types,
// recording types, platform warnings and request error codes. Each maps the
// number to a language text (or a short composed text).
#include "libdeskbase/deskbase_api.h"

#include <string>

DESKBASE_API std::wstring GetAlarmType(int type);
// Kind 0 normal (27001), 1 alarm (27002), else empty.
DESKBASE_API std::wstring GetFileType(int kind);
// Kind 1 alarm (27002), else normal (27001).
DESKBASE_API std::wstring GetRecTypeStr(int kind);
// Type of a recorded file: fileKind 0 normal, 1 alarm (mode 1: alarm is a
// set of flags, else one alarm type), else empty. The vehicle (may be 0)
// names the inputs of flag bits 9-16.
DESKBASE_API std::wstring GetFileTypeEx(long vehicle, int fileKind, int alarm, int mode);
DESKBASE_API std::wstring GetWarnType(int n);
DESKBASE_API std::wstring GetWarnSrc(int n);
DESKBASE_API std::wstring GetWarnClass(int n);
DESKBASE_API std::wstring GETErrorString(int code);
// Text 10525 followed by GETErrorString(code).
DESKBASE_API std::wstring IDIRErrorString(int code);
