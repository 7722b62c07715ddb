#pragma once
// One page exchange around the host's callback, without toolkit headers:
// the blocks are zeroed, the list built, the callback called; a read's
// answer is walked (term_param_list.h) only when the callback succeeded.
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"

#include <functional>
#include <vector>

namespace termsetup {

using ItemHandler = std::function<void(const TermParamItem&)>;
using ListBuilder = std::function<void(TermParamWriter&)>;

// 1 when the callback succeeded, else 0 (also when the ids do not fit).
int ReadParams(const std::vector<uint32_t>& ids, const ItemHandler& onItem);
// 0 without calling the host when a writer refused an item (Overflowed()).
int WriteParams(const ListBuilder& build);
// The same through the extended callback (2048-byte blocks).
int ReadParamsEx(const std::vector<uint32_t>& ids, const ItemHandler& onItem);
int WriteParamsEx(const ListBuilder& build);

} // namespace termsetup
