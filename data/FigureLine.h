// FigureLine: the fields a line's figures are computed from and into, for recalculating many lines in
// memory with the engine's own rules (the same code the record-set path runs).
#pragma once

#include "platform/currency/Currency.h"

#include <string>

namespace estdata {

// Members named as the record set's (CEstItemSet) so that the engine's rules take either.
struct FigureLine
{
    std::string m_Code;
    platform::Currency m_Suryo1, m_Suryo2;
    platform::Currency m_Tanka1, m_Tanka2;
    platform::Currency m_Kingaku1, m_Kingaku2;
    long m_LineFlag1 = 0;
    long m_LineFlag2 = 0;
    long m_LineFlag3 = 0;
    long m_SyokeiListID = -1;
};

} // namespace estdata
