#pragma once
// The box a platform business request's reply shows, for each owner of a
// request (the device pane, the top bar).
namespace wnd {
class MessagePayload;
}

// Shows the reply's result (its error text, or text 82509 when it was done)
// and gives the server library's message back in every case, before the box;
// a reply without its record is given back unshown.
void ShowJT809ReplyTip(wnd::MessagePayload& payload);
