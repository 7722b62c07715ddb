#pragma once
// Set-up shared by the page tests: the plug-in's English texts, the bytes of
// a set list built into one exchange block, a read of a page's values, and
// a test whose exchange goes to a test terminal.
#include "controls/base/language.h"
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace termsetup_test {

// Loads the plug-in's English language file from the program folder.
inline void LoadEnglishTexts()
{
    const std::string file = TermsetupHost::LanguageFile();
    CLanguage::GetInstance()->SetLanguageFile(std::wstring(file.begin(), file.end()));
}

// The bytes of the set list build(writer) writes into one exchange block.
template <class Build>
std::vector<uint8_t> SetListBytes(Build&& build)
{
    ConfigExchangeBuffer block{};
    termsetup::TermParamWriter writer(block);
    build(writer);
    writer.FinishInto(block);
    return std::vector<uint8_t>(block.data, block.data + block.length);
}

// Reads the ids from the terminal and applies every answered item to the
// values with the page's apply function; the exchange's result.
template <class Values>
int ReadPageValues(const std::vector<uint32_t>& ids, Values& values,
                   bool (*apply)(Values&, uint32_t, const uint8_t*, size_t))
{
    return termsetup::ReadParams(
        ids, [&](const termsetup::TermParamItem& item) { apply(values, item.id, item.value, item.length); });
}

// The English texts loaded and the exchange of the linked code pointed at
// the terminal for the whole test.
class PageExchangeTest : public testing::Test {
protected:
    void SetUp() override { LoadEnglishTexts(); }

    TestTerminal terminal;
    ConnectInProcess connection{terminal};
};

} // namespace termsetup_test
