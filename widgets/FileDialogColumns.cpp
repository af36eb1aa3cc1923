// The file dialog's columns fitted to their texts.
#include "widgets/FileDialogColumns.h"

#include "widgets/WindowOnScreen.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

int columnsWidth(const QTreeView& view)
{
    int width = 0;
    for (int c = 0; c < view.header()->count(); ++c)
        if (!view.isColumnHidden(c))
            width += view.columnWidth(c);
    return width;
}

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
    // Every column whole in the list, the last (the date) too: the dialog grows by what is missing,
    // as far as its screen lets it, and the name column gives up what is still missing then.
    if (const int missing = columnsWidth(view) - view.viewport()->width(); missing > 0) {
        QWidget* dialog = view.window();
        const QScreen* screen = dialog->screen();
        const int room = screen ? screen->availableGeometry().width() - dialog->frameGeometry().width() : 0;
        if (const int grow = std::min(missing, room); grow > 0) {
            // A dialog not shown yet only grows: given no place of its own, it is centred over the
            // window it belongs to as it shows (a place set now would be kept, wherever it is). One on
            // the screen grows about its middle, so that it stays over that window, and whole.
            // It takes its new place and size in one step, so that it never reaches past the screen's
            // edge on its way there (a window manager may push such a window back on its own).
            if (dialog->isVisible()) {
                const QRect grown = dialog->geometry().adjusted(-grow / 2, 0, grow - grow / 2, 0);
                dialog->setGeometry(WholeOnScreen(*dialog, grown));
            } else {
                dialog->resize(dialog->width() + grow, dialog->height());
            }
        }
    }
    if (const int missing = columnsWidth(view) - view.viewport()->width(); missing > 0)
        view.setColumnWidth(0, std::max(view.columnWidth(0) - missing, header->sectionSizeHint(0)));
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
