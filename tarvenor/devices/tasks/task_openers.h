#pragma once
// Openings of the download task windows by the main window's area-window
// requests: "CDlgTaskQuery" {vehicle id} runs the query window modally.
#include <string>
#include <vector>

class wxWindow;

namespace dev_tasks {

// True when the request named one of these windows (handled or not).
bool RequestWindow(wxWindow* parent, const std::string& window, const std::vector<long>& values);

} // namespace dev_tasks
