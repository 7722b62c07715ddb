// A number in quotes after a key, on arbitrary texts and keys: the reader
// never leaves its text, answers 1 exactly when the key and a closing quote
// follow, and its number is what the digits say, saturated at the int range.
#include "tarvenor/shell/export/quoted_value.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte splits the input into key and text, each in an
    // allocation of exactly its own length.
    if (size < 1)
        return 0;
    const size_t keyLength = data[0] % 8;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string key = rest.substr(0, std::min(keyLength, rest.size()));
    const std::string text = rest.substr(key.size());
    auto keyCopy = std::make_unique<char[]>(key.size() + 1);
    auto textCopy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(keyCopy.get(), key.c_str(), key.size() + 1);
    std::memcpy(textCopy.get(), text.c_str(), text.size() + 1);

    int value = -1;
    const int found = FindQuotedIntValue(textCopy.get(), keyCopy.get(), value);

    // The same answer worked out here on the text up to its first zero.
    const std::string visible(textCopy.get());
    const std::string visibleKey(keyCopy.get());
    const size_t at = visible.find(visibleKey);
    int expected = 0;
    int expectedValue = -1;
    if (at != std::string::npos && at + visibleKey.size() < visible.size()) {
        const size_t start = at + visibleKey.size() + 1;
        const size_t close = visible.find('"', start);
        if (close != std::string::npos) {
            expected = 1;
            long long number = 0;
            for (size_t i = start; i < close && visible[i] >= '0' && visible[i] <= '9'; ++i)
                number = std::min<long long>(number * 10 + (visible[i] - '0'), INT_MAX);
            expectedValue = static_cast<int>(number);
        }
    }
    if (found != expected || value != expectedValue)
        std::abort();
    if (ParseDecimalPrefix(text) < 0)
        std::abort();
    return 0;
}
