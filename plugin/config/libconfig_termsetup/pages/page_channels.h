#pragma once
// CDlgAVChannelList, the page of the terminal's audio/video channel list
// (parameter 0x0076): per kind a count list and two pages of four rows.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"

#include <array>

class wxChoice;
class wxCheckBox;
class wxCommandEvent;
class CCxButton;

class CDlgAVChannelList : public CDlgCfgBase {
public:
    explicit CDlgAVChannelList(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    enum class Kind { Video, Audio };
    // The shown page of a kind (0 or 1) and its label text ("1/2").
    int CurrentPage(Kind kind) const { return Side(kind).model.page; }
    wxString PageLabel(Kind kind) const;
    const termsetup::ChannelKind& Entries(Kind kind) const { return Side(kind).model; }

private:
    struct KindControls {
        termsetup::ChannelKind model;
        wxChoice* count = nullptr;
        std::array<int, 4> physicalIds{};
        std::array<int, 4> logicalIds{};
        std::array<wxChoice*, 4> typeLists{};
        std::array<wxCheckBox*, 4> checks{};
        CCxButton* prev = nullptr;
        CCxButton* next = nullptr;
        int pageLabelId = 0;
    };

    KindControls& Side(Kind kind) { return kind == Kind::Video ? m_video : m_audio; }
    const KindControls& Side(Kind kind) const { return kind == Kind::Video ? m_video : m_audio; }

    void BuildKind(KindControls& side, int top, int groupId, int groupTextId, int countLabelId,
                   int countTextId, int flagTextId, const std::array<int, 8>& rowIds);
    // Load (0) the rows of the current page from the entries, or save (1) them.
    void ExchangeRows(KindControls& side, int save);
    // Returns whether the page stayed.
    bool RefreshKind(KindControls& side);
    void Turn(KindControls& side, int fromPage, int toPage);
    int SelectedCount(const KindControls& side) const;

    void OnVideoCountChanged(wxCommandEvent& event);
    void OnAudioCountChanged(wxCommandEvent& event);
    void OnVideoPrev(wxCommandEvent& event);
    void OnVideoNext(wxCommandEvent& event);
    void OnAudioPrev(wxCommandEvent& event);
    void OnAudioNext(wxCommandEvent& event);

    KindControls m_video;
    KindControls m_audio;
};
