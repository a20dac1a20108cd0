/*
 * FlowValues.h: the integer reader of flow scripts, for literals, command
 * results and signal numbers: blanks skipped, then hexadecimal when the
 * second character is "x" or "X", else decimal with an optional sign;
 * wrapping at 32 bits; 0 for no digits. Value expressions themselves are
 * CDBFlowInstruction::GetValue and SetValue (FlowValues.cpp).
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

I32 ParseInteger(const char* text);

} // namespace vorn
