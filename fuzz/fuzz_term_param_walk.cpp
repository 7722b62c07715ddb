// The terminal-parameter answer walk on arbitrary answers, for the read ids
// of every page: byte 0 picks the page (and, above 127, the 2048-byte
// block), bytes 1-4 are the answer's length word as the host leaves it,
// the rest is the answer's data. Every item handed on must lie inside the
// block and the length word, and its value is turned into field text.
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/alarm_setup_rules.h"
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

volatile size_t g_termWalkSink = 0;

template <class Block>
void WalkOneAnswer(const termsetup::PageParamIds& page, const uint8_t* data, size_t size, int32_t lengthWord)
{
    auto block = std::make_unique<Block>();
    std::memset(block.get(), 0, sizeof(Block));
    std::memcpy(block->data, data, std::min(size, sizeof(block->data)));
    block->length = lengthWord;
    const uint8_t* begin = block->data;
    const uint8_t* end = block->data + sizeof(block->data);
    termsetup::DevSetupFields devFields;
    termsetup::AlarmSetupFields alarmFields;
    termsetup::WalkTermParamAnswer(*block, [&](const termsetup::TermParamItem& item) {
        // Inside the block and inside the answer's length.
        if (item.value < begin || item.value + item.length > end ||
            (lengthWord >= 0 && item.value + item.length > begin + lengthWord))
            std::abort();
        if (std::find(page.ids.begin(), page.ids.end(), item.id) == page.ids.end())
            return;
        g_termWalkSink = g_termWalkSink + termsetup::FormatValue(item.length, item.value, item.length, 0, 0).size() +
                         termsetup::FormatValue(item.length, item.value, item.length, 0, 1).size();
        termsetup::ApplyDevSetupItem(devFields, item);
        termsetup::ApplyAlarmSetupItem(alarmFields, item);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    static const std::vector<termsetup::PageParamIds> pages = termsetup::AllPageParamIds();
    if (pages.empty())
        std::abort();  // the pages' registrations were not linked in
    const termsetup::PageParamIds& page = pages[(data[0] & 0x7F) % pages.size()];
    int32_t lengthWord = 0;
    std::memcpy(&lengthWord, data + 1, 4);
    if (data[0] & 0x80)
        WalkOneAnswer<ConfigExchangeBufferEx>(page, data + 5, size - 5, lengthWord);
    else
        WalkOneAnswer<ConfigExchangeBuffer>(page, data + 5, size - 5, lengthWord);
    return 0;
}
