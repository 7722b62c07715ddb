#pragma once
// The texts of device-tree items: "%s(%d/%d)" of a name with the online and
// total vehicle counts (root and groups as the loader writes them), "%s(%d)"
// of a custom list with its member count, the vehicle and channel labels of
// the model, the city label, and the counters the device pane moves by one
// on an online change.
#include <string>

namespace devtree {

// "%s(%d/%d)".
std::wstring FormatCountLabel(const std::wstring& name, int online, int total);
// "%s(%d)".
std::wstring FormatListHeadLabel(const std::wstring& name, int count);
// "%s(%s)" of the label and the city, or the label alone when the city is
// the model's text for an unknown place.
std::wstring FormatCityLabel(const std::wstring& label, const std::wstring& city, const std::wstring& unknownPlace);

// A counter label changed by delta online vehicles: the text must end with
// ")" and hold a "(", it is split at the last "(", and "(%d/%d)" is read
// from there (both 0 when unreadable); out is "%s(%d/%d)" of the part before
// it, online + delta and the total. False (out untouched) for a text that
// is not a counter label.
bool AdjustCountLabel(const std::wstring& text, int delta, std::wstring& out);

// Labels read from the model.
// The root: the root text with the online and all vehicles.
std::wstring RootCountLabel(const std::wstring& rootText);
// A group: its name with the online and all vehicles of it and its sub-groups.
std::wstring GroupCountLabel(long group);
std::wstring GroupName(long group);
// A vehicle: its tree label (vehicle string 27).
std::wstring VehicleLabel(long vehicle);
// A channel: its name (vehicle string 3 with the channel as sub-index).
std::wstring ChannelLabel(long vehicle, int channel);

} // namespace devtree
