#pragma once
// The module-wide values the entry points set and the pages read: the
// exchange callbacks with the host's user pointer, the device accepted by
// VORU_IsEnableDll and the channel count. Main thread only.
#include "plugin/config/libconfig_termsetup/exchange/exchange_types.h"

namespace termsetup {

struct ExchangeContext {
    ConfigExchangeFunc exchange = nullptr;
    ConfigExchangeFuncEx exchangeEx = nullptr;
    ConfigFileFunc file = nullptr; // kept, never called
    void* user = nullptr;
    int extendedFlag = 0;          // accepted and ignored
    int deviceType = 0;            // 6 once a device was accepted
    int deviceModel = 0;
    int hostFlag = 0;
    unsigned channelCount = 4;
};

ExchangeContext& Context();
// Back to the values of a freshly loaded module (tests).
void ResetContext();

// One exchange through the host's callback: the response is zeroed first.
// 0 without a callback (the host always sets it before any page exists).
int Exchange(int isSet, ConfigExchangeBuffer& request, ConfigExchangeBuffer& response);
int ExchangeEx(int isSet, ConfigExchangeBufferEx& request, ConfigExchangeBufferEx& response);

} // namespace termsetup
