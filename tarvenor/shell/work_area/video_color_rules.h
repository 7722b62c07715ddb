#pragma once
// The video colour record the colour pane hands on, its five sliders, and
// the rule that keeps one record in flight and ends with the latest values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace video_color_rules {

// Five values in the order the device takes them.
struct VideoColor {
    int32_t exposure = 0;
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t hue = 0;
    int32_t saturation = 0;
    bool operator==(const VideoColor&) const = default;
};
static_assert(sizeof(VideoColor) == 20);
static_assert(offsetof(VideoColor, exposure) == 0);
static_assert(offsetof(VideoColor, brightness) == 4);
static_assert(offsetof(VideoColor, contrast) == 8);
static_assert(offsetof(VideoColor, hue) == 12);
static_assert(offsetof(VideoColor, saturation) == 16);

// Rows top to bottom.
enum Row { kBrightness, kContrast, kHue, kSaturation, kExposure, kRowCount };

struct ColorRow {
    int sliderId;
    int boxId;
    int min;      // value range
    int max;
    int byDefault;
    int offset;   // slider position = value + offset
    int tipId;
    const char* image;
};
extern const std::array<ColorRow, kRowCount> kRows;

int SliderPosition(Row row, int value);
int ValueFromSlider(Row row, int position);
int32_t& Field(VideoColor& color, Row row);
int32_t Field(const VideoColor& color, Row row);
VideoColor Defaults();

// One record handed on at a time; the answer lets the latest values go.
class SendGate {
public:
    // The record to hand on now, if any (it is then in flight).
    std::optional<VideoColor> Offer(const VideoColor& current);
    // The record in flight was answered.
    void Answered() { m_pending = false; }
    bool IsPending() const { return m_pending; }
    const VideoColor& Sent() const { return m_sent; }

private:
    VideoColor m_sent{-200, -200, -200, -200, -200};
    bool m_pending = false;
};

} // namespace video_color_rules
