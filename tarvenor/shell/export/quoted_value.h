#pragma once
// Reading a number that a reply text holds in quotes after a key, such as
// the result code of a web reply.
#include <cstddef>
#include <string_view>

// The number formed by the leading decimal digits of text (no sign, no
// white space); 0 when it starts with another character. A run of digits
// beyond the int range gives the int maximum instead of overflowing.
int ParseDecimalPrefix(std::string_view text);

// Finds the first occurrence of key in text, skips the key and one more
// character (the opening quote), and reads the characters up to the next
// double quote with ParseDecimalPrefix into value. 1 when the key and the
// closing quote were found; 0 (value untouched) otherwise, also for a null
// text or key and for a key that ends the text. Never reads past the
// text's terminating zero.
int FindQuotedIntValue(const char* text, const char* key, int& value);
