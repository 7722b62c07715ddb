// The installed check-post answer window.
#include "tarvenor/alarm/checkpost/check_post_answer.h"

namespace {
// Holds the one pointer through which the answer window is installed and fetched; it isn't owned
// here.
ICheckPostAnswerWindow* g_checkPostAnswerWindow = nullptr;
} // namespace

ICheckPostAnswerWindow* GetCheckPostAnswerWindow() { return g_checkPostAnswerWindow; }
void SetCheckPostAnswerWindow(ICheckPostAnswerWindow* window) { g_checkPostAnswerWindow = window; }
