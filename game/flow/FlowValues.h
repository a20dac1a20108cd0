/*
 * FlowValues.h: the integer reader of flow scripts, for literals, command
 * results and signal numbers: blanks skipped, then hexadecimal when the
 * second character is "x" or "X", else decimal with an optional sign;
 * wrapping at 32 bits; 0 for no digits. Value expressions themselves are
 * CDBFlowInstruction::GetValue and SetValue (FlowValues.cpp); the set and
 * condition nodes read their fields through CFlowOperand, which keeps what
 * it learnt of the text between frames.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/core/text/String.h"

namespace vorn {

class CDBNode;
class CFlowThread;
struct SMetaValue;

I32 ParseInteger(const char* text);

// The value expression's meaning, worked out from scratch every time.
I32 ReadFlowValue(CFlowThread& thread, const String& expression);
void WriteFlowValue(CFlowThread& thread, const String& name, I32 value);

// One field of an instruction as a value expression, with the same answers
// as ReadFlowValue and WriteFlowValue. A thread runs the same instruction
// every frame, so the text is looked at once (a literal keeps its number,
// a variable its store prefix) and a variable's position in its store is
// kept while the store's layout stamp says positions hold. Fields may be
// set again at any time: a text other than the one looked at is looked at
// anew.
class CFlowOperand {
public:
	I32 Read(CFlowThread& thread, const String& text);
	void Write(CFlowThread& thread, const String& text, I32 value);

private:
	enum class EKind : UI8 { Nothing, Literal, Variable, General };
	enum class EStore : UI8 { Temp, Machine, World };

	void Look(const String& text);
	CDBNode* GetStore(CFlowThread& thread) const;
	// The variable's value in the store, or null when it holds none.
	SMetaValue* FindSlot(CDBNode* pStore);

	String m_Text;
	bool m_bLooked = false;
	EKind m_eKind = EKind::Nothing;
	EStore m_eStore = EStore::Temp;
	I32 m_iLiteral = 0;
	const CDBNode* m_pSlotStore = nullptr;
	UI64 m_uiSlotStamp = 0;
	UI32 m_uiSlot = 0;
};

} // namespace vorn
