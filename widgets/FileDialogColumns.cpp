// The file dialog's columns fitted to their texts.
#include "widgets/FileDialogColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

void fitColumns(QTreeView& view)
{
    QHeaderView* header = view.header();
    auto* asItemView = static_cast<QAbstractItemView*>(&view); // QTreeView hides it as protected
    for (int c = 0; c < header->count(); ++c) {
        const int needed = std::max(asItemView->sizeHintForColumn(c), header->sectionSizeHint(c));
        // The name keeps any extra width the dialog gave it; the others are just as wide as they need.
        if (c == 0 ? view.columnWidth(c) < needed : view.columnWidth(c) != needed)
            view.setColumnWidth(c, needed);
    }
}

} // namespace

void FitFileDialogColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [target = QPointer<QTreeView>(view)] {
        // The folder's rows reach the view's proxy after the model told of them.
        QTimer::singleShot(0, target, [target] {
            if (target)
                fitColumns(*target);
        });
    });
}
