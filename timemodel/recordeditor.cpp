/*
 * Tracks a record dialog through browsing, editing and deleting, and derives control states and
 * captions from that. Two modes are kept apart: m_mode is the edit Modify or Add started, while
 * m_fields is the one the record's fields are open for, and clicking the box can reset the first
 * and leave the second. Event methods change the state; Enabled, SaveMode and Caption only read
 * it.
 */
#include "timemodel/recordeditor.h"

// Starts over from the same rules, which also forgets which captions were ever busy.
void RecordEditor::Open()
{
    *this = RecordEditor(m_rules);
}

void RecordEditor::SetBoxTicked(bool bTicked)
{
    // Either way the box leaves an edit that Modify or Add started: Save needs them again.
    m_bTicked = bTicked;
    m_mode = EditMode::Browse;
    m_bAfterDeletion = false;
    if (m_rules.bBoxIsEdit)
        m_fields = bTicked ? EditMode::Modify : EditMode::Browse;
}

bool RecordEditor::Modify()
{
    if (m_mode == EditMode::Modify)
        return false;
    m_mode = EditMode::Modify;
    m_fields = EditMode::Modify;
    NoteBusyCaptions();
    return true;
}

bool RecordEditor::Add()
{
    if (m_mode == EditMode::Add)
        return false;
    m_mode = EditMode::Add;
    m_fields = EditMode::Add;
    NoteBusyCaptions();
    return true;
}

void RecordEditor::Saved()
{
    EndEdit();
}

void RecordEditor::Cancel()
{
    EndEdit();
}

void RecordEditor::AskDelete()
{
    m_bDeleting = true;
    NoteBusyCaptions();
}

void RecordEditor::DeleteAnswered(bool bDeleted)
{
    // EndEdit clears m_bAfterDeletion, so it has to run before that flag is set below. When
    // nothing was deleted, the edit state stays as it was.
    if (bDeleted)
        EndEdit();
    m_bDeleting = false;
    if (m_rules.bToolsAfterDeletion)
        m_bAfterDeletion = true;
}

void RecordEditor::EndEdit()
{
    m_bTicked = false;
    m_mode = EditMode::Browse;
    m_fields = EditMode::Browse;
    m_bAfterDeletion = false;
}

EditMode RecordEditor::SaveMode() const
{
    // Ticking the box leaves m_mode at Browse, so the box's own edit is reported here; an Add in
    // progress still wins.
    if (m_rules.bBoxIsEdit && m_bTicked && m_mode == EditMode::Browse)
        return EditMode::Modify;
    return m_mode;
}

bool RecordEditor::Enabled(EditorControl control) const
{
    const bool bTools = m_bTicked || m_bAfterDeletion;
    switch (control) {
    case EditorControl::Modify: return bTools && !m_bDeleting && m_mode != EditMode::Add;
    case EditorControl::Add: return bTools && !m_bDeleting && m_mode != EditMode::Modify;
    case EditorControl::Delete: return bTools && m_mode == EditMode::Browse;
    case EditorControl::Cancel: return bTools;
    case EditorControl::Save:
    case EditorControl::Pick: return SaveMode() != EditMode::Browse;
    // Goes by m_fields, so navigation stays locked while fields are open, even if a click on the
    // box has reset m_mode.
    case EditorControl::Navigate: return m_fields == EditMode::Browse;
    case EditorControl::Close: return !m_bTicked;
    }
    return false;
}

EditorCaption RecordEditor::Caption(EditorControl control) const
{
    bool bBusy = false;
    bool bWasBusy = false;
    switch (control) {
    case EditorControl::Modify:
        bBusy = m_fields == EditMode::Modify;
        bWasBusy = m_bModifyWasBusy;
        break;
    case EditorControl::Add:
        bBusy = m_fields == EditMode::Add;
        bWasBusy = m_bAddWasBusy;
        break;
    case EditorControl::Delete:
        bBusy = m_bDeleting;
        bWasBusy = m_bDeleteWasBusy;
        break;
    default: break;
    }
    if (!m_rules.bBusyCaptions)
        return EditorCaption::Template;
    if (bBusy)
        return EditorCaption::Busy;
    return bWasBusy ? EditorCaption::Plain : EditorCaption::Template;
}

// Called after the state has changed; the flags only turn on here, and Open clears them.
void RecordEditor::NoteBusyCaptions()
{
    m_bModifyWasBusy = m_bModifyWasBusy || m_fields == EditMode::Modify;
    m_bAddWasBusy = m_bAddWasBusy || m_fields == EditMode::Add;
    m_bDeleteWasBusy = m_bDeleteWasBusy || m_bDeleting;
}
