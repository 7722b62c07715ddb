#pragma once
// The text a cell's video window shows while nothing plays: cut into lines
// that fit the window's width, placed below the centred play button.
#include <functional>
#include <string>
#include <vector>

namespace cells {

// The width in pixels of a run of text.
using TextWidth = std::function<int(const std::wstring&)>;

// Each line is the longest run of the remaining characters whose width
// stays below maxWidth, and at least one character, so that a window
// narrower than a character still shows the text, one character a line.
std::vector<std::wstring> CutViewTextLines(const std::wstring& text, int maxWidth, const TextWidth& width);

// The first line's top in a window of clientHeight for lines of lineHeight:
// just below the centred play button; with setting 62 on, lower by half the
// room left below, yet with the last line ending 10 pixels above the bottom.
int ViewTextTop(int lines, int lineHeight, int clientHeight, bool lowerTip);

} // namespace cells
