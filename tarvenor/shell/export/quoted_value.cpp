// Quoted numbers in reply texts.
#include "tarvenor/shell/export/quoted_value.h"

#include <climits>
#include <cstring>

int ParseDecimalPrefix(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        if (value > (INT_MAX - digit) / 10)
            return INT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

int FindQuotedIntValue(const char* text, const char* key, int& value)
{
    if (text == nullptr || key == nullptr)
        return 0;
    const char* found = std::strstr(text, key);
    if (found == nullptr)
        return 0;
    const char* start = found + std::strlen(key);
    // The opening quote is skipped only when the text goes on past the key.
    if (*start == '\0')
        return 0;
    ++start;
    const char* close = std::strchr(start, '"');
    if (close == nullptr)
        return 0;
    value = ParseDecimalPrefix(std::string_view(start, static_cast<size_t>(close - start)));
    return 1;
}
