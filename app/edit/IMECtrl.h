// The input-method controller that fields and editors hold.
#pragma once

#include "app/edit/IMECont.h"

class CIMECtrl : public CIMECont
{
};
