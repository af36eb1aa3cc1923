// The question an estimate window asks before it closes, and what the answer means. Window-free, so
// every combination can be checked without a window.
#pragma once

#include <functional>
#include <string>

namespace framework {
class Prompter;
}

namespace tree {

struct CloseState
{
    bool hosted = false;         // the view lives in the tree pane: closing only hides the frame
    bool modified = false;       // the file was changed since it was last saved
    bool readOnly = false;       // the file is shown read-only: never asks
    bool previewRunning = false; // a print preview of the window runs
    std::string estimateName;    // the name the question shows
};

enum class CloseOutcome {
    HideOnly, // hosted: the frame hides, the document stays open
    Close,    // nothing to ask, or the user answered No (the changes are dropped with the work copy)
    Saved,    // Yes and the save succeeded
    Refused,  // Cancel, a failed save, or a preview that runs
};

inline constexpr const char* kSaveQuestion = "\"%s\" は変更されています。保存して終了しますか?";
inline constexpr const char* kPreviewRunningText =
    "印刷プレビュー中なのでQuovexを終了できません、印刷プレビューを閉じてからQuovexを終了してください。";

// Asks through prompter as the window does and runs save on Yes (true when it saved).
CloseOutcome RunClosePrompt(framework::Prompter& prompter, const CloseState& state,
                            const std::function<bool()>& save);

// Whether the outcome lets the window close.
inline bool ClosesWindow(CloseOutcome outcome)
{
    return outcome == CloseOutcome::Close || outcome == CloseOutcome::Saved;
}

} // namespace tree
