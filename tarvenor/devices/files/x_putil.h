#pragma once
// Small helpers of the offline-file workers: the hidden message target that
// brings library events to the main thread, path and text helpers.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xPUtil {

// The procedure of a hidden message target: (its id, message, wParam, lParam).
using WindowProcedure = std::function<LRESULT(wnd::TargetId window, uint32_t msg, WPARAM wParam, LPARAM lParam)>;

// A hidden message target of the window layer ("xPUtilWindow"): posts to its
// id reach its procedure on the main thread, in posting order; a post after
// it is gone finds no target.
class CMsgWindow final : public wnd::IMessageTarget {
public:
    explicit CMsgWindow(WindowProcedure procedure);
    ~CMsgWindow();
    CMsgWindow(const CMsgWindow&) = delete;
    CMsgWindow& operator=(const CMsgWindow&) = delete;

    wnd::TargetId Id() const { return m_id; }

private:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override;
    void ReceiveHeldTimer(uint32_t) override {}

    WindowProcedure m_procedure;
    wnd::TargetId m_id = wnd::kNoTarget;
};

// A hidden message target, or null off the main thread (no target to post to).
std::unique_ptr<CMsgWindow> CreateMsgWindow(WindowProcedure procedure);

// The text after the last '/'; a path without one, or whose last '/' is its
// first character, whole.
std::wstring GetFileName(const std::wstring& path);
// A folder of this process's private temporary folder ("" for the folder
// itself), ending in '/'. The sub-folder is not created; empty when the
// private folder cannot be made.
std::wstring GetTempFolder(const std::wstring& subFolder);
// False for an empty path; a relative path is taken from the program folder.
bool FolderExists(const std::wstring& path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolders(const std::wstring& path);

std::string Int64ToString(int64_t value);
std::string Int64ToString(int32_t value);

// Appends the pieces of text between occurrences of separator; after each
// occurrence the scan resumes one character after its first character. The
// remainder is always appended. Returns the vector's size. An empty
// separator splits nothing (the whole text is appended).
int Split(const std::string& text, const std::string& separator, std::vector<std::string>& parts);

} // namespace xPUtil
