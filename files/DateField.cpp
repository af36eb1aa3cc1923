// The date field.
#include "files/DateField.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>

namespace files {

DateField::DateField(const settings::NengoInfo& era, QWidget* parent) : QWidget(parent), m_era(era)
{
    m_edit = new QLineEdit(this);
    // '#': a digit or a sign, for an era year before the era.
    m_edit->setInputMask(QString::fromUtf8(ShowsEraYears(era) ? "#000年00月00日; " : "0000年00月00日; "));
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    m_picker = new QDateEdit(this);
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
