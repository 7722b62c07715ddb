#pragma once
// The program's message box by text or language id, the privilege check
// that warns, and the small list and combo helpers dialogs share.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxWindow;
class wxItemContainer;
class wxKeyEvent;
class CListCtrl;

// Button types: 0 a notice (OK), 1 a question (OK/Cancel; result 1 = confirmed).
constexpr int kMsgTipNotice = 0;
constexpr int kMsgTipQuestion = 1;

// Shows the skinned message box modally; the modal result (IDOK = 1).
int ShowMsgTip(const std::wstring& text, const std::wstring& caption, int type);
int ShowMsgTipById(int32_t textId, const std::wstring& caption, int type);
// 1 when the operator holds the privilege; otherwise shows text 35104 and returns 0.
int CheckPrivilegeOrWarn(int privilegeId);

// Answers message boxes without a window (automation, tests); empty restores
// the real box. Receives (text, caption, type) and returns the modal result.
using MsgTipResponder = std::function<int(const std::wstring&, const std::wstring&, int)>;
void SetMsgTipResponder(MsgTipResponder responder);

// Delete on a list: 1 when the selected rows are to be deleted (Shift held,
// or text 27121 confirmed), 0 for another key or no selection.
int ConfirmDeleteSelected(int keyCode, bool shiftDown, int selectedCount);
// Adds the file name of every "*.wav" file of the alarm sound folder.
void FillAlarmWavCombo(wxItemContainer* combo);
// The file names of every "*.wav" file of the alarm sound folder.
std::vector<std::wstring> AlarmWavFiles();
// Deletes column 0 until the list has no column left.
void ListCtrlDeleteAllColumns(CListCtrl* list);
// 1 when the vehicle's video device is online; else 0 and, with showTip, the
// reason as a popup tip (through the tip shower the main window sets).
int CheckVideoDeviceOnline(long vehicle, bool showTip);
using PopupTipShower = void (*)(const std::wstring& title, const std::wstring& text);
void SetPopupTipShower(PopupTipShower shower);
// The reason text CheckVideoDeviceOnline would show; empty when online.
std::wstring VideoDeviceOfflineText(long vehicle);
// Opens the web client in the default browser.
void OpenWebClient();
std::wstring WebClientUrl();

// Language ids the helpers show.
constexpr int32_t kTextNoPrivilege = 35104;
constexpr int32_t kTextConfirmDeleteRows = 27121;
