// CPrtKosyuSltDlg: the print selection window.
#include "print/PrtKosyuSltDlg.h"

#include "print/KosyuSelectTree.h"
#include "widgets/DialogControls.h"

#include <QLabel>
#include <QPushButton>

namespace print {

// Shows the selection tree in a modeless window that hides instead of closing, so its model and
// marks live on between showings. The window creates the model and gives it a listener joined from
// two sources: mark and standard-cover changes go to the caller's listener, cover changes to the
// owner. SetCoverMark is the way in for the owner to change a cover's mark from outside. OK and
// cancel both hide the window and then call the owner's hidden callback.
CPrtKosyuSltDlg::CPrtKosyuSltDlg(PrintSelection selection, PrintSelectionModel::Listener window, Owner owner,
                                 bool showToolTips, QWidget* parent)
    // A window of its own over the dialog (not a tool window, whose keys Qt hands on to the window
    // it belongs to): a letter typed here acts here alone, though the dialog holds the same letters.
    : QDialog(parent, Qt::Dialog), m_model(new PrintSelectionModel(std::move(selection), this)),
      m_owner(std::move(owner))
{
    setWindowTitle(QStringLiteral("印刷工種選択"));
    setModal(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(pal);
    setAutoFillBackground(true);

    // Taken before the tree exists, so it holds the cover state from before the first click.
    m_start = CoverStateOf(m_model->selection());
    PrintSelectionModel::Listener listener = std::move(window);
    // Replaces whatever coverChanged the caller's listener carried; its other two callbacks stay
    // in place.
    listener.coverChanged = [this](int kind, bool marked) {
        if (m_owner.coverChanged)
            m_owner.coverChanged(kind, marked);
    };
    m_model->setListener(std::move(listener));

    auto* label = new QLabel(QStringLiteral("工種一覧(&L)"), this);
    label->move(4, 4);
    m_tree = new CKosyuSelectTree(this);
    label->setBuddy(m_tree);
    m_tree->setPrintModel(m_model);
    m_menuButton = new QPushButton(QStringLiteral("選択/解除 ▼(&M)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_cancel->hide();
    // Enter anywhere in the window is OK; the menu button opens its menu only when pressed itself.
    m_menuButton->setAutoDefault(false);
    m_ok->setDefault(true);
    dialogs::setControlId(m_tree, IDC_TREE);
    dialogs::setControlId(m_menuButton, IDC_MENU_BUTTON);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_menuButton, &QPushButton::clicked, this, [this] {
        m_tree->ShowMenu(m_tree->currentIndex(),
                         m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft()));
    });
    // Connected after the tree has its model, because a Qt view gets a new selection model when
    // its model is set.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { onCurrentChanged(); });
    // The signal reports later changes only, so the button's first state is set by hand.
    onCurrentChanged();
    dialogs::setToolTips(
        showToolTips,
        {{this, "印刷する表紙・工種を選択します\nここで選択された表紙・工種だけが印刷されます"},
         {m_tree, "印刷する表紙・工種を選択します\n・プリンターマークが付いている表紙・工種が印刷されます\n"
                  "・クリックすることで印刷をするか、しないかが切り替わります\n"
                  "・マウスの右ボタンクリックで一括に設定もできます"},
         {m_menuButton, "印刷する・しないの設定のメニューが表示されます\n"},
         {m_ok, "設定を終了します"},
         {m_cancel, "キャンセルして終了します。"}});
    resize(300, 360);
    // Qt holds back the resize event of a window not yet shown, so the controls are placed here
    // directly.
    layoutControls();
}

CPrtKosyuSltDlg::~CPrtKosyuSltDlg() = default;

void CPrtKosyuSltDlg::SetCoverMark(int kind, bool on)
{
    m_model->SetCoverMark(kind, on);
}

void CPrtKosyuSltDlg::onCurrentChanged()
{
    const QModelIndex current = m_tree->currentIndex();
    const bool coverRoot = current.isValid() && current.data(PrintSelectionModel::KindRole).toInt() ==
                                                    static_cast<int>(SelectionNode::Kind::CoverRoot);
    // The covers node can't be marked, so the menu is unavailable there, as it is without a
    // current node.
    m_menuButton->setEnabled(current.isValid() && !coverRoot);
}

// QDialog::accept isn't called, so no result is set and no finished signal is sent; the owner
// learns of the end through hidden alone.
void CPrtKosyuSltDlg::accept()
{
    hide();
    if (m_owner.hidden)
        m_owner.hidden();
}

// Marks aren't put back here: the model stays as the last click left it.
void CPrtKosyuSltDlg::reject()
{
    hide();
    if (m_owner.hidden)
        m_owner.hidden();
}

void CPrtKosyuSltDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

// Works from the bottom right corner: OK first, the menu button to its left, the tree in the space
// above. Example: in a 300 by 360 window with an OK button of 80 by 24, OK sits at 212, 332 and
// the tree is 292 wide and 332 - 8 - 24 = 300 high.
void CPrtKosyuSltDlg::layoutControls()
{
    const QSize ok = m_ok->sizeHint();
    const QRect client = rect();
    m_ok->setGeometry(client.width() - 8 - ok.width(), client.height() - 4 - ok.height(), ok.width(),
                      ok.height());
    const QSize menu = m_menuButton->sizeHint();
    m_menuButton->setGeometry(m_ok->x() - 8 - menu.width(), m_ok->y(), menu.width(), ok.height());
    const int top = 24;
    // The lower bound of 20 keeps the height from turning negative in a very low window.
    m_tree->setGeometry(4, top, client.width() - 8, std::max(20, m_ok->y() - 8 - top));
}

} // namespace print
