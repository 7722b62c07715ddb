// The position a click on the slider's channel gives.
#include "tarvenor/video/records/playback/slider_click.h"

namespace rec_playback {

std::optional<int> SliderClickPosition(const SliderClick& click)
{
    if (click.channelWidth <= 0 || click.rangeMax <= 0)
        return std::nullopt;
    // Single precision throughout, as the slider has always computed it.
    const float x = static_cast<float>(click.x);
    const float left = static_cast<float>(click.channelLeft);
    const float width = static_cast<float>(click.channelWidth);
    const float thumb = static_cast<float>(click.thumbWidth);
    const float max = static_cast<float>(click.rangeMax);
    const float unit = width / max;
    const float steps = (x - left + unit - 1.0f) / unit;
    const float position =
        steps + 4.0f * thumb * steps / (5.0f * width) - 2.0f * thumb * max * (width - x) / (4.0f * width * width);
    return static_cast<int>(position);
}

} // namespace rec_playback
