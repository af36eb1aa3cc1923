// The fields of an EstItem row, declared once for the line buffer (CEstItemData) and the record set
// (CEstItemSet): members, copying between the two, binding and new-line defaults all follow from this
// list, so adding a field is one edit here.
#pragma once

#include "platform/currency/Currency.h"

#include <cstdint>
#include <string>

// X(kind, name, initial value), in the field order of the table. Kinds:
//   Text      std::string, UTF-8
//   Quantity  platform::Currency; an empty (Null or Invalid) value is stored as NULL
//   Money     platform::Currency; an empty (Null or Invalid) value is stored as 0
//   Long      long
//   Key       long, assigned by the database: read, never written
//   Byte      std::uint8_t (a category character)
// The initial value is the member's value at construction and in a new empty line.
#define QVX_ESTITEM_FIELDS(X)                                                                                \
    X(Text, Code, {})                                                                                        \
    X(Text, Name1, {})                                                                                       \
    X(Text, Name2, {})                                                                                       \
    X(Text, Type1, {})                                                                                       \
    X(Text, Type2, {})                                                                                       \
    X(Quantity, Suryo1, {})                                                                                  \
    X(Quantity, Suryo2, {})                                                                                  \
    X(Text, Tani1, {})                                                                                       \
    X(Text, Tani2, {})                                                                                       \
    X(Money, Tanka1, {})                                                                                     \
    X(Money, Tanka2, {})                                                                                     \
    X(Money, Kingaku1, {})                                                                                   \
    X(Money, Kingaku2, {})                                                                                   \
    X(Text, Bikou1, {})                                                                                      \
    X(Text, Bikou2, {})                                                                                      \
    X(Long, NextID, 0)                                                                                       \
    X(Long, PreviousID, 0)                                                                                   \
    X(Long, UpperID, 0)                                                                                      \
    X(Text, LowerCode, {})                                                                                   \
    X(Key, ListID, 0)                                                                                        \
    X(Long, LineFlag1, 0)                                                                                    \
    X(Long, LineFlag2, 0)                                                                                    \
    X(Long, LineFlag3, 0)                                                                                    \
    X(Long, Order1, 0)                                                                                       \
    X(Long, Order2, 0)                                                                                       \
    X(Long, Select, 0)                                                                                       \
    X(Long, Flags, 0)                                                                                        \
    X(Long, SyokeiListID, -1)                                                                                \
    X(Byte, KakeFlag1, ' ')                                                                                  \
    X(Byte, KakeFlag2, ' ')                                                                                  \
    X(Text, Kigou, {})

namespace estdata::estitem {

using Text = std::string;
using Quantity = platform::Currency;
using Money = platform::Currency;
using Long = long;
using Key = long;
using Byte = std::uint8_t;

} // namespace estdata::estitem

// One member per field: `estdata::estitem::<kind> m_<name> = <initial value>;`
#define QVX_ESTITEM_MEMBER(kind, name, initial) estdata::estitem::kind m_##name = initial;
