// The creation-date field of the header dialogs: a masked input "9999年99月99日" (blanks where nothing
// is typed) with a date picker beside it; the picker writes its date into the field in the year form
// the settings show, and a whole date typed into the field shows in the picker.
#pragma once

#include "files/model/HeaderDate.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;

namespace files {

class DateField : public QWidget
{
public:
    DateField(const settings::NengoInfo& era, QWidget* parent = nullptr);

    // Shows date (kNoDate: an empty field); the picker shows it too.
    void setDate(const HeaderDate& date);
    // The field as typed, read by ParseDateField.
    std::optional<HeaderDate> date() const;
    QLineEdit* edit() const { return m_edit; }
    QDateEdit* picker() const { return m_picker; }

private:
    void setDigits(const std::string& digits);
    // The field's date, when it holds a whole valid one, shown by the picker (which then reports no
    // change of its own).
    void showInPicker();

    settings::NengoInfo m_era;
    QLineEdit* m_edit;
    QDateEdit* m_picker;
};

} // namespace files
