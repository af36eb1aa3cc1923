// Role: the program's undo store, for the operations that save or restore steps on their own (the
// whole-file recalculation and its undo, the edit runner).
#pragma once

class CEstUndoBuf;

namespace estdata {

// Implemented by the main frame, which owns the one undo store of the run; tests hand out their own.
class UndoStoreAccess
{
public:
    virtual ~UndoStoreAccess() = default;
    // The undo store; nullptr when there is none (nothing is then saved or restored).
    virtual CEstUndoBuf* undoStore() = 0;
};

} // namespace estdata
