// Naming a file in the program's file dialogs from a window test, as the user types the name.
#pragma once

#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>

namespace testsupport {

// Goes to the file's folder, types its name into the dialog's name field and confirms it with Enter.
// The dialog fills its file list in the background and then selects the name it first proposed, which
// puts that name into the name field unless the field has the keyboard focus: so the name is typed
// once the field has the focus (a name the field still does not hold afterwards is typed again, a
// few times at the most). A name the field does not hold in the end fails the test, and the dialog
// is cancelled rather than confirmed with another name. False when it failed.
inline bool TypeFileName(QFileDialog* dialog, const std::filesystem::path& path)
{
    dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog->reject();
        return false;
    }
    const QString name = QString::fromStdString(path.filename().string());
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    for (int attempt = 0; attempt < 5 && (attempt == 0 || edit->text() != name); ++attempt) {
        FocusField(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (ascii)
            QTest::keyClicks(edit, name);
        else
            CommitInto(edit, name); // what an input method commits
        DeliverPostedEvents();
    }
    if (edit->text() != name) {
        ADD_FAILURE() << "typed " << name.toStdString() << ", the name field holds "
                      << edit->text().toStdString();
        dialog->reject();
        return false;
    }
    // The name field completes from the folder's files: its list would take the Enter.
    if (QCompleter* completer = edit->completer())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// True once the dialog's detail list shows the folder's files with every column whole: the size, type
// and date columns as wide as their header and their texts, and the last column's end inside the list.
inline bool FileColumnsWhole(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->isVisible() || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
        return false;
    QHeaderView* header = view->header();
    for (int c = 1; c < header->count(); ++c)
        if (view->columnWidth(c) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c) ||
            view->columnWidth(c) < header->sectionSizeHint(c))
            return false;
    const int last = header->logicalIndex(header->count() - 1);
    return header->sectionViewportPosition(last) + header->sectionSize(last) <= view->viewport()->width();
}

} // namespace testsupport
