// The input-method controller that fields and editors hold.
#pragma once

#include "widgets/edit/IMECont.h"

class CIMECtrl : public CIMECont
{
};
