#pragma once
// The dialog that edits one area of the multi-area vehicle search, reached
// through a process-wide slot: the search window's area dialog puts itself
// there while it exists, tests put a chooser. Null: no area can be edited.
// Main thread only.
#include "libdeskbase/model/mapobj/map_records.h"

class IAreaEditDialog {
public:
    virtual ~IAreaEditDialog() = default;
    // Runs the dialog modally on the area; true when the operator confirmed
    // (the record then holds the edits).
    virtual bool EditArea(_tagSearchAreaInfo& area) = 0;
};

IAreaEditDialog* GetAreaEditDialog();
void SetAreaEditDialog(IAreaEditDialog* dialog);

// Puts a dialog in the slot for its lifetime and restores the previous one.
class CScopedAreaEditDialog {
public:
    explicit CScopedAreaEditDialog(IAreaEditDialog* dialog) : m_previous(GetAreaEditDialog())
    {
        SetAreaEditDialog(dialog);
    }
    ~CScopedAreaEditDialog() { SetAreaEditDialog(m_previous); }
    CScopedAreaEditDialog(const CScopedAreaEditDialog&) = delete;
    CScopedAreaEditDialog& operator=(const CScopedAreaEditDialog&) = delete;

private:
    IAreaEditDialog* m_previous;
};
