#pragma once

// The state of a dialog that edits a record file one record at a time (City List Maintenance,
// Alarms): records are browsed read-only; an "Activate Modify" box unlocks the editing buttons;
// Modify or Add opens the record's fields; Save or Cancel ends the edit; Delete asks first. The
// editor says which controls are enabled and which captions the busy buttons carry; the dialog
// does the work of each step (reading, writing, asking) and shows what the editor says.

enum class EditMode { Browse = 0, Modify = 1, Add = 2 };

// The controls whose enabling the editor decides.
enum class EditorControl {
    Modify,
    Add,
    Delete,
    Cancel,
    Save,
    Pick,      // fills a field of the record being edited (the Alarms' Browse Cities...)
    Navigate,  // shows another record (a list of records, Previous, Next, a city picker)
    Close,
};

// What Modify, Add and Delete show: the template's caption (with its mnemonic) until they were
// first busy, then the busy caption ("Modifying") or the plain one ("Modify").
enum class EditorCaption { Template, Busy, Plain };

// Where the two editing dialogs differ.
struct RecordEditorRules {
    // The box is the edit: ticking it starts modifying the record shown (Save rewrites it), and
    // clearing it ends the edit and locks the fields. Otherwise ticking only unlocks the editing
    // buttons, Modify or Add opens the fields, and the fields stay open, the busy caption stays,
    // until Cancel, Save or Delete, even when the box is cleared meanwhile.
    bool bBoxIsEdit = false;
    // Modify, Add and Delete carry their busy captions while busy.
    bool bBusyCaptions = false;
    // Once the question of Delete was answered, Modify, Add, Delete and Cancel stay enabled, even
    // with the box cleared, until the box is clicked or an edit ends.
    bool bToolsAfterDeletion = false;
};

class RecordEditor {
public:
    explicit RecordEditor(RecordEditorRules rules) : m_rules(rules) {}

    // The events. Modify and Add return false when that edit is already going on (nothing
    // changes).
    void Open();  // the dialog opens: browsing, the box cleared
    void SetBoxTicked(bool bTicked);
    bool Modify();
    bool Add();
    void Saved();  // a Save succeeded; a refused or failed one changes nothing
    void Cancel();
    void AskDelete();                    // the question of Delete is being asked
    void DeleteAnswered(bool bDeleted);  // bDeleted: the record is gone from the file

    bool BoxTicked() const { return m_bTicked; }
    // What Save does now: nothing (Browse), rewrite the record (Modify) or add one (Add).
    EditMode SaveMode() const;
    bool Enabled(EditorControl control) const;
    bool FieldsEditable() const { return m_fields != EditMode::Browse; }
    // Of Modify, Add and Delete; the others always carry the template's caption.
    EditorCaption Caption(EditorControl control) const;

private:
    void EndEdit();
    void NoteBusyCaptions();

    RecordEditorRules m_rules;
    bool m_bTicked = false;
    EditMode m_mode = EditMode::Browse;    // the edit Modify or Add started
    EditMode m_fields = EditMode::Browse;  // the edit the record's fields are open for
    bool m_bDeleting = false;
    bool m_bAfterDeletion = false;
    // Modify, Add and Delete have shown their busy captions.
    bool m_bModifyWasBusy = false;
    bool m_bAddWasBusy = false;
    bool m_bDeleteWasBusy = false;
};
