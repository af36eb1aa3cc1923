// The date field.
#include "files/DateField.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace files {

namespace {

// The picker's own typing, as a date is typed: a click selects the part clicked (typing replaces it,
// not inserts into it), and a separator typed just after a part filled itself (which moved on to the
// next part) moves no further. So "2026/11/20" typed from the year is 2026/11/20.
class DatePicker : public QDateEdit
{
public:
    explicit DatePicker(QWidget* parent) : QDateEdit(parent) { lineEdit()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
            setSelectedSection(currentSection());
            m_movedOn = false;
        }
        return QDateEdit::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool separator =
            typed == QStringLiteral("/") || typed == QStringLiteral("-") || typed == QStringLiteral(".");
        if (separator && m_movedOn) {
            m_movedOn = false;
            event->accept();
            return;
        }
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        m_movedOn = !typed.isEmpty() && typed.front().isDigit() && currentSection() != before;
    }

private:
    bool m_movedOn = false; // the last digit filled its part and moved on
};

} // namespace

DateField::DateField(const settings::NengoInfo& era, QWidget* parent) : QWidget(parent), m_era(era)
{
    m_edit = new QLineEdit(this);
    // '#': a digit or a sign, for an era year before the era.
    m_edit->setInputMask(QString::fromUtf8(ShowsEraYears(era) ? "#000年00月00日; " : "0000年00月00日; "));
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_picker = new DatePicker(this);
    m_picker->setCalendarPopup(true);
    m_picker->setObjectName(QStringLiteral("datePicker"));
    m_picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_picker);
    setFocusProxy(m_edit);
    connect(m_picker, &QDateEdit::userDateChanged, this, [this](const QDate& picked) {
        setDigits(DateFieldDigits({picked.year(), picked.month(), picked.day()}, m_era));
    });
    // Typed into the field, a whole date shows in the picker too: the two never show different dates.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { showInPicker(); });
}

void DateField::showInPicker()
{
    const std::optional<HeaderDate> typed = date();
    if (!typed || *typed == kNoDate)
        return;
    const QDate shown(typed->year, typed->month, typed->day);
    if (!shown.isValid() || shown == m_picker->date())
        return;
    const QSignalBlocker quiet(m_picker);
    m_picker->setDate(shown);
}

void DateField::setDigits(const std::string& digits)
{
    const QString d = QString::fromStdString(digits).leftJustified(8, QLatin1Char(' '));
    m_edit->setText(d.mid(0, 4) + QString::fromUtf8("年") + d.mid(4, 2) + QString::fromUtf8("月") +
                    d.mid(6, 2) + QString::fromUtf8("日"));
}

void DateField::setDate(const HeaderDate& date)
{
    setDigits(DateFieldDigits(date, m_era));
    if (!(date == kNoDate)) {
        const QSignalBlocker quiet(m_picker);
        m_picker->setDate(QDate(date.year, date.month, date.day));
    }
}

std::optional<HeaderDate> DateField::date() const
{
    return ParseDateField(m_edit->displayText().toStdString(), m_era);
}

} // namespace files
