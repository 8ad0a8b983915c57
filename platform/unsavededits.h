#pragma once

// A dialog that edits a file and may hold edits not yet written to it. At the end of a session
// its edits are saved as its own Save would save them; what can't be saved is named to the user.
class IUnsavedEdits {
public:
    virtual ~IUnsavedEdits() = default;
    virtual bool HasUnsavedEdits() const = 0;
    // Save, as the dialog's Save button does; false when a field was refused or the file could not
    // be written, and the edits are still unsaved. The caller holds the boxes back.
    virtual bool SaveUnsavedEdits() = 0;
};
