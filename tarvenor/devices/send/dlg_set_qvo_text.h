#pragma once
// The preset-text editor (template 349): lists the presets of setting 121
// and adds, changes and deletes them through the text prompt; every change
// is written at once. Its rules are in preset_text_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/send/preset_text_rules.h"

#include <functional>
#include <optional>
#include <string>

class CCxButton;
class CXListCtrl;
class wxStaticText;

class CDlgSetQvoText : public CDlgPopupBase {
public:
    enum { kTemplateId = 349, IDC_LIST = 1257, IDC_LABEL = 1252, IDC_ADD = 1451, IDC_CHANGE = 1452, IDC_DELETE = 1004 };

    explicit CDlgSetQvoText(wxWindow* parent, preset_text::PresetStore store = preset_text::SettingsStore());
    ~CDlgSetQvoText() override;

    // Asks for a text (title text id, the text to change); nothing when
    // cancelled. Tests replace the prompt.
    using Prompt = std::function<std::optional<std::wstring>(wxWindow* parent, int titleId, const std::wstring& text)>;
    static void SetPrompt(Prompt prompt);

    void AddPreset();
    void ChangePreset();
    void DeletePreset();

    // For tests.
    CXListCtrl* List() const { return m_list; }
    const preset_text::CPresetRows& Rows() const { return m_rows; }
    int SelectedRow() const;

protected:
    bool OnInitDialog() override;

private:
    void ShowRows(int select);
    void OnButton(wxCommandEvent& event);
    void OnDoubleClick(const wxPoint& at);

    preset_text::CPresetRows m_rows;
    CXListCtrl* m_list = nullptr;
    wxStaticText* m_label = nullptr;
    CCxButton* m_add = nullptr;
    CCxButton* m_change = nullptr;
    CCxButton* m_delete = nullptr;
};
