// One read or write of a page through the host's callback.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"

#include "plugin/config/libconfig_termsetup/exchange/exchange_context.h"

#include <cstring>
#include <memory>

namespace termsetup {

namespace {

template <class Block>
bool BuildRequestInto(const std::vector<uint32_t>& ids, Block& request)
{
    std::memset(&request, 0, sizeof(request));
    const size_t length = BuildReadRequest(ids, request.data, sizeof(request.data));
    request.length = static_cast<int32_t>(length);
    return length != 0;
}

} // namespace

int ReadParams(const std::vector<uint32_t>& ids, const ItemHandler& onItem)
{
    auto request = std::make_unique<ConfigExchangeBuffer>();
    auto response = std::make_unique<ConfigExchangeBuffer>();
    if (!BuildRequestInto(ids, *request))
        return 0;
    if (!Exchange(0, *request, *response))
        return 0;
    WalkTermParamAnswer(*response, onItem);
    return 1;
}

int WriteParams(const ListBuilder& build)
{
    auto request = std::make_unique<ConfigExchangeBuffer>();
    auto response = std::make_unique<ConfigExchangeBuffer>();
    std::memset(request.get(), 0, sizeof(*request));
    TermParamWriter writer(*request);
    if (build)
        build(writer);
    // A value the writers refused (too long for its parameter, or the list
    // too long for the block) sends nothing rather than a partial list.
    if (writer.Overflowed())
        return 0;
    writer.FinishInto(*request);
    return Exchange(1, *request, *response);
}

int ReadParamsEx(const std::vector<uint32_t>& ids, const ItemHandler& onItem)
{
    auto request = std::make_unique<ConfigExchangeBufferEx>();
    auto response = std::make_unique<ConfigExchangeBufferEx>();
    if (!BuildRequestInto(ids, *request))
        return 0;
    if (!ExchangeEx(0, *request, *response))
        return 0;
    WalkTermParamAnswer(*response, onItem);
    return 1;
}

int WriteParamsEx(const ListBuilder& build)
{
    auto request = std::make_unique<ConfigExchangeBufferEx>();
    auto response = std::make_unique<ConfigExchangeBufferEx>();
    std::memset(request.get(), 0, sizeof(*request));
    TermParamWriter writer(*request);
    if (build)
        build(writer);
    if (writer.Overflowed())
        return 0;
    writer.FinishInto(*request);
    return ExchangeEx(1, *request, *response);
}

} // namespace termsetup
