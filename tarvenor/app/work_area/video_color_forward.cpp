// Hand-over of colour records to the preview pane.
#include "tarvenor/app/work_area/video_color_forward.h"

#include "controls/window/messaging.h"

namespace video_color_forward {

namespace {
Handler& Installed()
{
    static Handler handler;
    return handler;
}
} // namespace

void SetHandler(Handler handler) { Installed() = std::move(handler); }

void SendColorToSelectedCell(const video_color_rules::VideoColor& color, wnd::TargetId answerTo)
{
    if (Installed()) {
        Installed()(color, answerTo);
        return;
    }
    wnd::Post(answerTo, kMsgColorAnswered, 0, 0);
}

} // namespace video_color_forward
