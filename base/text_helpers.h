#pragma once
#include <cstddef>
#include <string>

// Replaces every `from` in text by `to`.
void ReplaceChar(std::string& text, char from, char to);
void ReplaceChar(char* text, char from, char to);

// Converts a terminated wide text into the legacy code page. Returns the bytes
// written including the terminator; 0 when a pointer is null or the text had
// to be cut to fit (the buffer then holds the terminated part that fit).
int WideToAnsi(const wchar_t* wide, char* buffer, int bufferSize);
// The same into UTF-8: a text that does not fit keeps the whole characters
// that fit, never part of one.
int WideToUtf8Cut(const wchar_t* wide, char* buffer, int bufferSize);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigit(wchar_t c);
