// What the line engine, the detail document and the edit runner need from the program, as one set of
// small roles. Each role is implemented by the window-side object that owns what it does (see
// docs/edit-path.md); tests fake them. The engine itself never touches a widget.
#pragma once

#include "data/ChangeNotices.h"
#include "data/FileWindows.h"
#include "data/LineQuestions.h"
#include "data/ProgressSource.h"
#include "data/RecordsetHost.h"
#include "data/TreeDisplay.h"
#include "data/UndoStoreAccess.h"
#include "data/ViewRefresh.h"
#include "framework/core/Prompter.h"

namespace estdata {

// References only: every object must outlive the engines and documents given this set. All calls come
// from the UI thread. The prompter asks messages and questions (its flags and answers are the MB_* and
// ID* values of framework/core/Prompter.h); while a progress window is shown, the prompter given here
// must hide it for as long as a box is up.
struct EngineServices
{
    framework::Prompter& prompter;
    RecordsetHost& records; // for the record sets an operation opens on its own
    ChangeNotices& notices;
    ViewRefresh& views;
    TreeDisplay& tree;
    FileWindows& windows;
    ProgressSource& progress;
    UndoStoreAccess& undo;
    LineQuestions& lineQuestions;
};

} // namespace estdata
