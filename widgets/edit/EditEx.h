// CEditEx: a plain edit field whose single line of text stays centred vertically in a field taller
// than one line.
#pragma once

#include <QLineEdit>

class CEditEx : public QLineEdit
{
public:
    explicit CEditEx(QWidget* parent = nullptr);
};
