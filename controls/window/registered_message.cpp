/*
 * Maps names to message numbers in one mutex-guarded table; entries are never erased, so its size
 * yields the next number: 0xC000, then 0xC001.
 */
#include "controls/window/registered_message.h"

#include <map>
#include <mutex>

namespace wnd {

uint32_t RegisterWindowMessage(const std::wstring& name)
{
    static std::mutex lock;
    static std::map<std::wstring, uint32_t> numbers;
    std::lock_guard<std::mutex> hold(lock);
    const auto found = numbers.find(name);
    if (found != numbers.end())
        return found->second;
    const uint32_t number = 0xC000u + static_cast<uint32_t>(numbers.size());
    numbers.emplace(name, number);
    return number;
}

} // namespace wnd
