// The module-wide exchange values and the call of the host's callbacks.
#include "plugin/config/libconfig_termsetup/exchange/exchange_context.h"

#include <cstring>

namespace termsetup {

ExchangeContext& Context()
{
    static ExchangeContext context;
    return context;
}

void ResetContext()
{
    Context() = ExchangeContext();
}

int Exchange(int isSet, ConfigExchangeBuffer& request, ConfigExchangeBuffer& response)
{
    std::memset(&response, 0, sizeof(response));
    const ExchangeContext& context = Context();
    if (!context.exchange)
        return 0;
    return context.exchange(isSet, &request, &response, context.user) != 0 ? 1 : 0;
}

int ExchangeEx(int isSet, ConfigExchangeBufferEx& request, ConfigExchangeBufferEx& response)
{
    std::memset(&response, 0, sizeof(response));
    const ExchangeContext& context = Context();
    if (!context.exchangeEx)
        return 0;
    // Always with the user pointer of VORU_SetConfigFunction.
    return context.exchangeEx(isSet, &request, &response, context.user) != 0 ? 1 : 0;
}

} // namespace termsetup
