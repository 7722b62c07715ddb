#pragma once
// Binds one export of a loaded library by name; the first missing name goes to error.
#include "platform/dyn_lib.h"

#include <string>

namespace cli {

template <typename Fn>
bool BindExport(const platform::DynLib& library, const char* name, Fn& fn, std::string& error)
{
    fn = library.Function<Fn>(name);
    if (fn == nullptr && error.empty())
        error = std::string("missing export ") + name;
    return fn != nullptr;
}

} // namespace cli
