// The list of the two file kinds ("見積書", "原本") with OK and Cancel that File New and File Open
// ask first: Enter takes the selection (the estimate unless the user moved it), a double-click ends
// the dialog with the clicked kind.
#pragma once

#include "framework/core/FileKind.h"

#include <QDialog>

class QListWidget;

namespace files {

class KindChoiceDialog : public QDialog
{
public:
    // The chosen kind after Accepted.
    framework::FileKind m_nKind = framework::FileKind::Estimate;

    QListWidget* list() const { return m_list; }
    void accept() override;

protected:
    // caption, label (with its access key) and the list's control number.
    KindChoiceDialog(const char* caption, const char* label, int listId, bool background, QWidget* parent);

private:
    QListWidget* m_list;
};

} // namespace files
