// The colour pane's sliders and its one-in-flight rule.
#include "tarvenor/shell/work_area/video_color_rules.h"

#include <algorithm>

namespace video_color_rules {

// Converts between slider positions and colour values and releases one colour record at a time.
// The functions index this table by Row, so its order must match the enum.
const std::array<ColorRow, kRowCount> kRows = {{
    {1025, 1000, 0, 255, 128, 0, 38001, "color_bri.png"},
    {1094, 1001, -127, 127, 0, 127, 38002, "color_con.png"},
    {1095, 1002, -127, 127, 0, 127, 38003, "color_hue.png"},
    {1096, 1003, 0, 255, 128, 0, 38004, "color_sat.png"},
    {1097, 1005, 0, 255, 128, 0, 38007, "color_exp.png"},
}};

// Sliders start at 0: contrast -127 becomes position 0, and 127 becomes 254.
int SliderPosition(Row row, int value) { return value + kRows[row].offset; }

int ValueFromSlider(Row row, int position)
{
    const ColorRow& colorRow = kRows[row];
    return std::clamp(position - colorRow.offset, colorRow.min, colorRow.max);
}

int32_t& Field(VideoColor& color, Row row)
{
    switch (row) {
    case kBrightness: return color.brightness;
    case kContrast: return color.contrast;
    case kHue: return color.hue;
    case kSaturation: return color.saturation;
    default: return color.exposure;
    }
}

int32_t Field(const VideoColor& color, Row row)
{
    // The copy lets the const form reuse the switch above.
    VideoColor copy = color;
    return Field(copy, row);
}

VideoColor Defaults()
{
    VideoColor color;
    for (int row = 0; row < kRowCount; ++row)
        Field(color, static_cast<Row>(row)) = kRows[row].byDefault;
    return color;
}

std::optional<VideoColor> SendGate::Offer(const VideoColor& current)
{
    // A change offered while a record is pending is not remembered, so the caller must offer again
    // after Answered. The initial -200 values lie outside every row's range, so the first record
    // in range goes out.
    if (m_pending || current == m_sent)
        return std::nullopt;
    m_pending = true;
    m_sent = current;
    return m_sent;
}

} // namespace video_color_rules
