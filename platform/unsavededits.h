#pragma once

// A dialog that edits a file and may hold edits not yet written to it: the end of a session names
// it, since the edits are lost with the program.
class IUnsavedEdits {
public:
    virtual ~IUnsavedEdits() = default;
    virtual bool HasUnsavedEdits() const = 0;
};
