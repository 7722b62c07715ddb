#pragma once
// What the SMS windows ask of the device pane: its apply-to-others flag of
// the device user prompt, and the reset of its remembered pair and flag
// after a send or a cancel. Empty functions when there is no pane.
#include <functional>

struct SmsPaneLink {
    std::function<int()> getFlag;
    std::function<void(int)> setFlag;
    std::function<void()> reset;

    int GetFlag() const { return getFlag ? getFlag() : 0; }
    bool HasPane() const { return static_cast<bool>(getFlag); }
    void SetFlag(int flag) const
    {
        if (setFlag)
            setFlag(flag);
    }
    void Reset() const
    {
        if (reset)
            reset();
    }
};
