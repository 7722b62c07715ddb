// The SMS format legend labels.
#include "tarvenor/devices/send/sms_format_legend.h"

#include "controls/base/language.h"

#include <wx/stattext.h>

namespace sms_legend {

// Creates the legend labels from a constant table and lays them out as a grid. The cell of a label
// follows from its position in the returned vector, so the vector must keep its order until it is
// placed. The parent window owns the labels.
std::vector<wxStaticText*> CreateLegend(wxWindow* parent)
{
    std::vector<wxStaticText*> labels;
    for (const LegendLabel& legend : kLegendLabels)
        labels.push_back(
            new wxStaticText(parent, legend.id, wxString(CLanguage::GetInstance()->GetString(legend.text))));
    return labels;
}

void PlaceLegend(const std::vector<wxStaticText*>& labels, int left, int top, int cellWidth, int rowHeight)
{
    constexpr int kLegendPerRow = 2;
    constexpr int kLegendLabelHeight = 18;
    for (size_t i = 0; i < labels.size(); ++i) {
        const int index = static_cast<int>(i);
        // Index 3 gives column 1 and row 1: one cell width right and one row height down.
        labels[i]->SetSize(left + (index % kLegendPerRow) * cellWidth, top + (index / kLegendPerRow) * rowHeight,
                           cellWidth, kLegendLabelHeight);
    }
}

} // namespace sms_legend
