// The vertically centred plain edit field.
#include "widgets/edit/EditEx.h"

CEditEx::CEditEx(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit lays its line out by the vertical alignment; centring is asked for explicitly so that a
    // style or a later alignment change keeps it.
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
