// The installed check-post answer window.
#include "tarvenor/alarm/checkpost/check_post_answer.h"

namespace {
ICheckPostAnswerWindow* g_answerWindow = nullptr;
} // namespace

ICheckPostAnswerWindow* GetCheckPostAnswerWindow() { return g_answerWindow; }
void SetCheckPostAnswerWindow(ICheckPostAnswerWindow* window) { g_answerWindow = window; }
