// The support tool's progress window.
#include "support/ProgressDlg.h"

#include "support/model/InstallRun.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace support {

// Shows a run's progress from inside the running code, with no event loop to wait in: the
// constructor shows the window, and the sink's calls then drive it. The position feeds both the
// bar and the percent label at each step. Cancelling only sets m_cancelled, which the run must ask
// for through isCancelled, and nothing here clears it again.
CProgressDlg::CProgressDlg(QWidget* owner, const std::string& caption, int lower, int upper)
    : QDialog(owner), m_bar(new QProgressBar(this)), m_percent(new QLabel(QStringLiteral(" 0 %"), this)),
      m_status(new QLabel(this)), m_cancel(new QPushButton(QStringLiteral("キャンセル"), this)),
      m_lower(lower), m_upper(upper), m_position(lower)
{
    setWindowTitle(QString::fromStdString(caption));
    setWindowModality(Qt::WindowModal);
    dialogs::setControlId(m_bar, 1003);
    dialogs::setControlId(m_percent, 1004);
    dialogs::setControlId(m_status, 1005);
    dialogs::setControlId(m_cancel, 2);
    m_bar->setTextVisible(false);
    // The bar's upper bound is never below its lower one, while m_upper keeps the value given.
    m_bar->setRange(lower, std::max(lower, upper));
    m_bar->setValue(lower);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(300);
    m_percent->setMinimumWidth(44);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps Enter from pressing Cancel.
    m_cancel->setAutoDefault(false);

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percent);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addLayout(barRow);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    show();
    pump();
}

CProgressDlg::~CProgressDlg()
{
    finish();
}

void CProgressDlg::pump()
{
    // Handlers run inside this call, so a waiting click on Cancel has set m_cancelled by the time
    // it returns.
    QApplication::processEvents();
}

void CProgressDlg::reject()
{
    // QDialog::reject is not called, so the window stays up until finish or the destructor hides
    // it.
    m_cancelled = true; // Escape and the close box are the Cancel button
}

void CProgressDlg::setText(std::string_view text)
{
    m_status->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    pump();
}

void CProgressDlg::setRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_position = lower;
    m_bar->setRange(lower, std::max(lower, upper));
    m_bar->setValue(lower);
}

void CProgressDlg::addRange(int count)
{
    setRange(m_lower, m_upper + count);
}

void CProgressDlg::step()
{
    // Steps beyond the announced count leave the position alone: with 0 to 3, a fourth step keeps
    // it at 3.
    if (m_position < m_upper)
        ++m_position;
    m_bar->setValue(m_position);
    const QString text = QString::fromStdString(PercentText(m_position, m_lower, m_upper));
    if (m_percent->text() != text)
        m_percent->setText(text);
    pump();
}

bool CProgressDlg::isCancelled()
{
    // Comes first so that a click still waiting counts in this answer.
    pump();
    return m_cancelled;
}

void CProgressDlg::finish()
{
    hide(); // the owner takes input again
}

QString CProgressDlg::percentText() const
{
    return m_percent->text();
}

QString CProgressDlg::statusText() const
{
    return m_status->text();
}

} // namespace support
