#pragma once
// Until the work area holds the event pane, the main window shows it along
// its bottom edge, the full width, at the pane's own height.
class CDlgPaneEvent;
class wxWindow;

namespace event_pane {
struct EventPaneSources;
}

// Creates the pane in holder and keeps it placed as holder and pane resize.
CDlgPaneEvent* CreateBottomEventPane(wxWindow* holder, const event_pane::EventPaneSources& sources);

// A link-lost (restored false) or link-restored event row; null pane: none.
void InsertLinkEvent(CDlgPaneEvent* pane, bool restored);
