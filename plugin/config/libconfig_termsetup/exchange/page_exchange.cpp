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

namespace {

// One read or write through the callback of the block's size.
template <class Buffer, class ExchangeFn>
int ReadWith(ExchangeFn exchange, const std::vector<uint32_t>& ids, const ItemHandler& onItem)
{
    auto request = std::make_unique<Buffer>();
    auto response = std::make_unique<Buffer>();
    if (!BuildRequestInto(ids, *request))
        return 0;
    if (!exchange(0, *request, *response))
        return 0;
    WalkTermParamAnswer(*response, onItem);
    return 1;
}

template <class Buffer, class ExchangeFn>
int WriteWith(ExchangeFn exchange, const ListBuilder& build)
{
    auto request = std::make_unique<Buffer>();
    auto response = std::make_unique<Buffer>();
    std::memset(request.get(), 0, sizeof(*request));
    TermParamWriter writer(*request);
    if (build)
        build(writer);
    // A value the writers refused (too long for its parameter, or the list
    // too long for the block) sends nothing rather than a partial list.
    if (writer.Overflowed())
        return 0;
    writer.FinishInto(*request);
    return exchange(1, *request, *response);
}

} // namespace

int ReadParams(const std::vector<uint32_t>& ids, const ItemHandler& onItem)
{
    return ReadWith<ConfigExchangeBuffer>(
        [](int op, ConfigExchangeBuffer& in, ConfigExchangeBuffer& out) { return Exchange(op, in, out); }, ids, onItem);
}

int WriteParams(const ListBuilder& build)
{
    return WriteWith<ConfigExchangeBuffer>(
        [](int op, ConfigExchangeBuffer& in, ConfigExchangeBuffer& out) { return Exchange(op, in, out); }, build);
}

int ReadParamsEx(const std::vector<uint32_t>& ids, const ItemHandler& onItem)
{
    return ReadWith<ConfigExchangeBufferEx>(
        [](int op, ConfigExchangeBufferEx& in, ConfigExchangeBufferEx& out) { return ExchangeEx(op, in, out); }, ids,
        onItem);
}

int WriteParamsEx(const ListBuilder& build)
{
    return WriteWith<ConfigExchangeBufferEx>(
        [](int op, ConfigExchangeBufferEx& in, ConfigExchangeBufferEx& out) { return ExchangeEx(op, in, out); },
        build);
}

} // namespace termsetup
