// The About box.
#include "app/dialogs/AboutDlg.h"

#include "widgets/DialogControls.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#ifndef QVX_VERSION
#error "QVX_VERSION must come from the build"
#endif
#ifndef QVX_BUILD_NUMBER
#error "QVX_BUILD_NUMBER must come from the build"
#endif

namespace app {

// Builds the version box in two steps: the constructor creates and lays out the controls, and
// OnInitDialog fills in the version, edition and build texts. The version and build number are
// compiled in, while the edition line depends on the flag given here. A click on the program icon
// with Ctrl and Shift held runs a callback, if one is set.
CAboutDlg::CAboutDlg(bool customVariant, QWidget* parent)
    : CDialogX(IDD, parent), m_customVariant(customVariant)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    QIcon icon = QApplication::windowIcon();
    // Without an application icon the pixmap would be empty and leave nothing to click in
    // mousePressEvent.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QLabel(this);
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon2 = new QLabel(this);
    m_icon2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // Stays hidden until OnInitDialog shows it.
    m_icon2->hide();
    m_version = new QLabel(this);
    m_edition = new QLabel(this);
    m_build = new QLabel(this);
    auto* product = new QLabel(QStringLiteral("Quovex 見積システム"), this);
    auto* legal = new QLabel(QStringLiteral("Copyright (C) Norvane. All rights reserved."), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    dialogs::setControlId(m_icon, 1849);
    dialogs::setControlId(m_icon2, 1850);
    dialogs::setControlId(m_version, 1843);
    dialogs::setControlId(m_edition, 1865);
    dialogs::setControlId(m_build, 1033);
    dialogs::setControlId(ok, 1);

    auto* texts = new QGridLayout;
    // Rows span both columns, except the build row, which needs one for its caption and one for
    // its number.
    texts->addWidget(product, 0, 0, 1, 2);
    texts->addWidget(m_version, 1, 0, 1, 2);
    texts->addWidget(new QLabel(QStringLiteral("Build"), this), 2, 0);
    texts->addWidget(m_build, 2, 1);
    texts->addWidget(m_edition, 3, 0, 1, 2);
    texts->addWidget(legal, 4, 0, 1, 2);
    auto* icons = new QVBoxLayout;
    icons->addWidget(m_icon);
    icons->addWidget(m_icon2);
    icons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(icons);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::VersionLine()
{
    // QStringLiteral accepts only a string literal, so the build must define QVX_VERSION with its
    // quotes; the same holds for QVX_BUILD_NUMBER.
    return QStringLiteral("for Linux ﾗｲﾄ版 Version ") + QStringLiteral(QVX_VERSION);
}

QString CAboutDlg::BuildNumber()
{
    return QStringLiteral(QVX_BUILD_NUMBER);
}

bool CAboutDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_version->setText(VersionLine());
    m_icon2->show();
    // The ordinary variant gets an empty text, and the label keeps its place in the layout.
    m_edition->setText(m_customVariant ? QStringLiteral("ターネクス建設株式会社 専用版") : QString());
    m_build->setText(BuildNumber());
    return true;
}

// Reads the label itself, so the result is empty before OnInitDialog has run; the two getters
// below behave alike.
QString CAboutDlg::versionText() const
{
    return m_version->text();
}

QString CAboutDlg::buildText() const
{
    return m_build->text();
}

QString CAboutDlg::editionText() const
{
    return m_edition->text();
}

void CAboutDlg::mousePressEvent(QMouseEvent* event)
{
    // Masking with both keys demands Ctrl and Shift together but ignores further ones, so
    // Ctrl+Shift+Alt also matches.
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton && (event->modifiers() & both) == both &&
        m_icon->geometry().contains(event->position().toPoint()) && m_openSecretSettings)
        m_openSecretSettings(this);
    // The base class gets every press, including one that has just run the callback.
    CDialogX::mousePressEvent(event);
}

} // namespace app
