#pragma once
// The stream parameter pages: CDlgVideoParam (parameter 0x0075, also the
// content of the per-channel dialog), CDlgVideoPararmAlone (0x0077 per
// channel and the alarm-recording threshold 0x0079) and the modal container
// CDlgPopupContain that shows one channel's record.
#include "controls/dialogs/dlg_popup_base.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"

#include <array>

class wxChoice;
class wxCheckBox;
class wxCommandEvent;
class wxKeyEvent;
class wxSpinEvent;
class CCxButton;

// Posted by the stream page to its parent: wParam 1 saved, 0 left.
inline constexpr uint32_t UM_CFG_POPUP_CLOSE = 0x1405;

class CDlgVideoParam : public CDlgCfgBase {
public:
    explicit CDlgVideoParam(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    // 0: the record into the controls; 1: the controls into the record.
    void ExchangeRecord(int store);
    // The checks in their order; a refusal shows text 18124 and moves the focus.
    bool Validate();

    // The save and exit buttons show only where the page confirms a record
    // for a container (the per-channel dialog); as a page they stay hidden.
    void SetHideButtons(bool hide);

    const termsetup::StreamRecord& Record() const { return m_record; }
    void SetRecord(const termsetup::StreamRecord& record) { m_record = record; }
    termsetup::StreamView ReadView() const;

private:
    struct StreamControls {
        wxChoice* mode = nullptr;
        wxChoice* resolution = nullptr;
        wxChoice* frameRate = nullptr;
        int customId = 0;
        int keyFrameId = 0;
        int bitRateId = 0;
    };

    void BuildStream(StreamControls& s, int top, int groupId, int groupTextId, const std::array<int, 13>& ids);
    void ApplyView(const termsetup::StreamView& view);
    void CustomModeRule(const StreamControls& s);
    void OnModeChanged(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    StreamControls m_live;
    StreamControls m_stored;
    std::array<wxCheckBox*, 8> m_overlay{};
    CCxButton* m_save = nullptr;
    CCxButton* m_exit = nullptr;
    termsetup::StreamRecord m_record{};
    bool m_hideButtons = true;
};

class CDlgVideoPararmAlone : public CDlgCfgBase {
public:
    explicit CDlgVideoPararmAlone(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    const termsetup::StreamChannelTable& Table() const { return m_table; }
    // Runs the per-channel dialog of entry k (0-7) modally; the entry's
    // record changes when it closes with OK.
    int OpenChannelDialog(int k);

private:
    void ShowTable();
    void RowRule();
    bool Validate();
    void OnCountChanged(wxCommandEvent& event);
    void OnChannelButton(wxCommandEvent& event);

    wxChoice* m_count = nullptr;
    std::array<CCxButton*, 8> m_channelButtons{};
    termsetup::StreamChannelTable m_table;
};

// The plug-in's modal container of one channel's stream page.
class CDlgPopupContain : public CDlgPopupBase {
public:
    CDlgPopupContain(wxWindow* parent, const termsetup::StreamRecord& record);

    const termsetup::StreamRecord& Record() const { return m_record; }
    CDlgVideoParam* Content() const { return m_content; }

protected:
    int OnCreateHook() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    bool OnInitDialog() override;

private:
    void LayoutContent();

    CDlgVideoParam* m_content = nullptr;
    wxSize m_contentSize;
    termsetup::StreamRecord m_record;
};
