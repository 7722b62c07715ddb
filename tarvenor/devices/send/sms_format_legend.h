#pragma once
// The legend of the SMS command windows: the parts a command message is
// built from (user name, password, SIM number, phone number), as labels
// two to a row.
#include <vector>

class wxStaticText;
class wxWindow;

namespace sms_legend {

struct LegendLabel {
    int id;   // control id
    int text; // language id
};

inline constexpr LegendLabel kLegendLabels[] = {{1228, 61029}, {1266, 61030}, {1213, 61007}, {1265, 61027}};

// Creates the labels on parent with their texts, in the order above.
std::vector<wxStaticText*> CreateLegend(wxWindow* parent);
// Places them from (left, top), two to a row of rowHeight, each cellWidth wide.
void PlaceLegend(const std::vector<wxStaticText*>& labels, int left, int top, int cellWidth, int rowHeight);

} // namespace sms_legend
