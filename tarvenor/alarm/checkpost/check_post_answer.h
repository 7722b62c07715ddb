#pragma once
// The window in which the operator answers a check-post query. The program
// installs one once it has it; until then the main window opens none.
#include "base/checkpost_records.h"

#include <string>

class wxWindow;

class ICheckPostAnswerWindow {
public:
    virtual ~ICheckPostAnswerWindow() = default;
    // Runs modally over parent for the list's row; the answer goes into the
    // list with CCheckPostList::SetAnswer (index, text).
    virtual void RunAnswer(wxWindow* parent, const _tagCheckPostRecord& record, int index, int queryId,
                           const std::string& sender, const std::string& query) = 0;
};

// Null while none is installed. The caller keeps the window alive.
ICheckPostAnswerWindow* GetCheckPostAnswerWindow();
void SetCheckPostAnswerWindow(ICheckPostAnswerWindow* window);
