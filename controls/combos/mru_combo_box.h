#pragma once
// A combo box whose drop list shows a most-recently-used history kept in the
// application's profile (app_profile.h) under a section of its own, one value
// per entry. Painted as the plain combo box: it takes the skinned base's
// construction and creation styles only.
#include "controls/combos/recent_list.h"
#include "controls/combos/skin_combo_box.h"

#include <memory>
#include <string>

class CMRUComboBox : public CSkinComboBox {
public:
    CMRUComboBox();
    ~CMRUComboBox() override;

    void SetHistorySection(const wxString& section);
    // Kept only when it contains "%d".
    void SetEntryFormat(const wxString& format);
    // -1 for n < 1 (nothing changes) or a failed rebuild; else the previous
    // size when a history existed, 0 when none did.
    int SetHistorySize(int n);
    bool SetRefreshOnAdd(bool on);
    bool SetSaveOnAdd(bool on);
    bool HasValidSettings() const;

    bool RebuildHistory();
    bool LoadHistory();
    bool SaveHistory();
    // False when the text is empty or longer than 259 characters (the
    // history is left as it was), or when no history could be built.
    bool AddEntry(const wxString& text);
    void RemoveEntry(int index);
    void RefillList();

    // The history, for the owner's reading; null before the first need.
    const CRecentFileList* GetHistory() const { return m_history.get(); }
    int GetHistorySize() const { return m_size; }

    // The profile the history lives in (default: the application's profile).
    void SetProfilePath(const std::string& path) { m_profilePath = path; }
    std::string GetProfilePath() const;

private:
    std::unique_ptr<CRecentFileList> m_history;
    std::wstring m_section;
    std::wstring m_entryFormat;
    int m_size = 10;
    bool m_saveOnDestroy = true;
    bool m_refreshOnAdd = false;
    bool m_saveOnAdd = false;
    bool m_settingsChanged = false;
    std::string m_profilePath;
};
