#pragma once
// The shipped layout file "WinPos.ini": control rectangles per pane and the
// top bar's tab alignment. The program only reads it.
//
// The file is looked up in the program folder, where the edition ships it,
// not in the current directory, which on this desktop is wherever the user
// started the program from.
#include <string>
#include <string_view>

struct WinPosRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const WinPosRect&) const = default;
};

// Sections of the panes laid out from the file, and the top bar's keys.
inline constexpr const wchar_t* kWinPosPaneColor = L"IDD_DLG_PANE_COLOR";
inline constexpr const wchar_t* kWinPosTrackBackControl = L"IDD_DLG_TRACKBACK_CONTROL";
inline constexpr const wchar_t* kWinPosRecSearchCondition = L"IDD_DLG_REC_SEARCH_CONDITION";
inline constexpr const wchar_t* kWinPosVoip = L"IDD_DLG_VOIP";
inline constexpr const wchar_t* kWinPosTopTag = L"IDD_DLG_TOP_TAG";

// Program folder + "WinPos.ini".
std::string WinPosFilePath();

// section/key as "left,top,right,bottom"; (0, 0, 0, 0) when the file, key or
// value is missing. Pieces between commas convert like _wtoi (numbers that
// do not fit an int saturate); missing numbers are 0, extra ones ignored.
// The value is as the file says it: place windows through MoveCtrlToWinPos
// (winpos_apply.h), which range-checks it.
WinPosRect ReadWinPosRect(const std::wstring& section, const std::wstring& key);
WinPosRect ReadWinPosRect(const std::wstring& section, const std::wstring& key, const std::string& path);

// "TOP_DIRECTION" of "IDD_DLG_TOP_TAG": 0 left, 2 right, other values centred (default 1).
int ReadTopTagDirection();
int ReadTopTagDirection(const std::string& path);

// "TOP_APART_FRAME" of "IDD_DLG_TOP_TAG" in pixels (default 0); a value
// outside 0..kWinPosCoordLimit reads as the default.
int ReadTopTagApartFrame();
int ReadTopTagApartFrame(const std::string& path);

// The value text to rectangle conversion on its own.
WinPosRect ParseWinPosRect(std::wstring_view value);

// Largest coordinate a stored rectangle may use.
inline constexpr int kWinPosCoordLimit = 16384;

// False when a non-null rectangle is inverted or has a coordinate beyond
// ±kWinPosCoordLimit: such an entry counts as no stored position.
bool IsUsableWinPosRect(const WinPosRect& rect);
