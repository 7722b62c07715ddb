#pragma once
// Messages known by name rather than number: every caller that registers the
// same name gets the same number, from 0xC000 up, for the life of the
// process. Names compare exactly. Any thread.
#include <cstdint>
#include <string>

namespace wnd {

uint32_t RegisterWindowMessage(const std::wstring& name);

} // namespace wnd
