#pragma once
// What the control command password prompt decides without a display: its
// title by command kind and value, and whether a typed password closes it.
#include <functional>
#include <optional>
#include <string>

namespace ctrl_set {

inline constexpr int kTemplateId = 250;
inline constexpr size_t kMaxChars = 128;

inline constexpr int kTextPassword = 10102;
inline constexpr int kTextHint = 10027;
inline constexpr int kTextEmpty = 39733;

// The language text of a command kind's title (kind 14 formats its own),
// or nothing for a kind without one.
std::optional<int> TitleTextId(int kind, int value);
// The whole title: the kind's text, then "-" and the device part
// ("name(IDNO)") when the device's vehicle is known.
std::wstring Title(int kind, int value, const std::function<std::wstring(int)>& text, const std::wstring& device);
// Why OK is refused (a language text id), or nothing.
std::optional<int> Refusal(const std::wstring& password);

} // namespace ctrl_set
