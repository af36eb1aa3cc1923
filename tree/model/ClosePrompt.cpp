// The close question of an estimate window.
#include "tree/model/ClosePrompt.h"

#include "framework/core/Prompter.h"
#include "platform/text/Format.h"

namespace tree {

// Settles the cases that need no question first, in a fixed order: a hosted window hides even with
// changes, and a running preview refuses only when there are unsaved changes.
CloseOutcome RunClosePrompt(framework::Prompter& prompter, const CloseState& state,
                            const std::function<bool()>& save)
{
    if (state.hosted)
        return CloseOutcome::HideOnly;
    if (!state.modified || state.readOnly)
        return CloseOutcome::Close;
    if (state.previewRunning) {
        prompter.MessageBox(kPreviewRunningText, "終了の確認", framework::MB_OK | framework::MB_ICONQUESTION);
        return CloseOutcome::Refused;
    }
    const int answer =
        prompter.MessageBox(platform::Format(kSaveQuestion, state.estimateName.c_str()), "保存の確認",
                            framework::MB_YESNOCANCEL | framework::MB_ICONQUESTION);
    // A missing save function counts as a failed save, so the window stays open.
    if (answer == framework::IDYES)
        return save && save() ? CloseOutcome::Saved : CloseOutcome::Refused;
    if (answer == framework::IDNO)
        return CloseOutcome::Close;
    // Anything but Yes or No keeps the window open.
    return CloseOutcome::Refused;
}

} // namespace tree
