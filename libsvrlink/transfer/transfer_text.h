#pragma once
// Copies a caller's text into a fixed wire field: at most N - 1 characters,
// the rest of the field zero.
#include <cstddef>
#include <cstring>

template <size_t N>
void TransferCopyText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text == nullptr)
        return;
    size_t length = 0;
    while (length < N - 1 && text[length] != '\0')
        ++length;
    std::memcpy(field, text, length);
}
