#include "game/flow/FlowValues.h"

#include "engine/core/text/StringUtil.h"
#include "game/flow/FlowInstructions.h"
#include "game/flow/FlowMachine.h"
#include "game/flow/FlowThread.h"
#include "game/flow/FlowWorld.h"

#include <cstring>

namespace vorn {

I32 ParseInteger(const char* text) { return I32(ParseIntegerText<UI32>(text, true)); }

namespace {

bool FlowValueIsDigit(char c) { return c >= '0' && c <= '9'; }

// The name starts with the n characters of prefix (case counts).
bool FlowValueHasPrefix(const String& name, const char* prefix, I32 n) {
	return name.GetLength() >= n && std::memcmp(name.GetText(), prefix, size_t(n)) == 0;
}

// The store a prefixed variable lives in; null for a name without a
// prefix, and for a store that is missing.
CDBNode* FlowValueStore(CFlowThread& thread, const String& name, bool& bPrefixed) {
	bPrefixed = true;
	if (FlowValueHasPrefix(name, "tmp_", 4))
		return thread.GetTempVariableNode();
	CFlowMachine* pMachine = thread.GetMachine();
	if (FlowValueHasPrefix(name, "my_", 3) || FlowValueHasPrefix(name, "me_", 3))
		return pMachine ? pMachine->GetVariableNode() : nullptr;
	if (FlowValueHasPrefix(name, "all_", 4)) {
		IFlowWorld* pWorld = thread.GetWorld();
		CFlowMachine* pWorldMachine = pWorld ? pWorld->GetWorldFlowMachine() : nullptr;
		return pWorldMachine ? pWorldMachine->GetVariableNode() : nullptr;
	}
	bPrefixed = false;
	return nullptr;
}

// The object a dotted name's first piece selects: the owner for "me", else
// the live object of the level locator of that name.
CRefObject* FlowValueTarget(CFlowThread& thread, const String& first) {
	if (first.Equals(String("me"), true)) {
		CFlowMachine* pMachine = thread.GetMachine();
		return pMachine ? pMachine->GetOwner() : nullptr;
	}
	IFlowWorld* pWorld = thread.GetWorld();
	return pWorld ? pWorld->FindFlowObject(first) : nullptr;
}

} // namespace

I32 ReadFlowValue(CFlowThread& thread, const String& expression) {
	if (expression.IsEmpty())
		return 0;
	if (FlowValueIsDigit(expression.GetText()[0]))
		return ParseInteger(expression.GetText());
	bool bPrefixed = false;
	CDBNode* pStore = FlowValueStore(thread, expression, bPrefixed);
	if (bPrefixed) {
		// A dot would address a child node of the store, and stores have none.
		if (!pStore || std::strchr(expression.GetText(), '.'))
			return 0;
		return pStore->GetInt(expression.GetText(), 0);
	}
	const TArray<String> pieces = expression.SplitAtChar('.');
	if (pieces.GetCount() < 2)
		return 0;
	IFlowWorld* pWorld = thread.GetWorld();
	if (!pWorld)
		return 0;
	if (pieces[0].Equals(String("mission"), true))
		return pWorld->TestSignalCondition(pieces) ? 1 : 0;
	CRefObject* pTarget = FlowValueTarget(thread, pieces[0]);
	return pTarget ? pWorld->GetObjectFlowValue(pTarget, pieces) : 0;
}

void WriteFlowValue(CFlowThread& thread, const String& name, I32 value) {
	if (name.IsEmpty() || FlowValueIsDigit(name.GetText()[0]))
		return;
	bool bPrefixed = false;
	CDBNode* pStore = FlowValueStore(thread, name, bPrefixed);
	if (bPrefixed) {
		if (pStore && !std::strchr(name.GetText(), '.'))
			pStore->SetInt(name.GetText(), value);
		return;
	}
	const TArray<String> pieces = name.SplitAtChar('.');
	IFlowWorld* pWorld = thread.GetWorld();
	if (pieces.GetCount() < 2 || !pWorld)
		return;
	// "mission" has no values to write: it names a level locator here.
	CRefObject* pTarget = FlowValueTarget(thread, pieces[0]);
	if (pTarget)
		pWorld->SetObjectFlowValue(pTarget, pieces, value);
}

I32 CDBFlowInstruction::GetValue(CFlowThread& thread, const String& expression) {
	return ReadFlowValue(thread, expression);
}

void CDBFlowInstruction::SetValue(CFlowThread& thread, const String& name, I32 value) {
	WriteFlowValue(thread, name, value);
}

// ---- CFlowOperand ----

namespace {

// Whether the operand's text is still the one it looked at: fields are a
// few characters, so a plain compare beats the general string one.
bool FlowOperandSameText(const String& seen, const String& text) {
	const I32 length = seen.GetLength();
	return length == text.GetLength() && std::memcmp(seen.GetText(), text.GetText(), size_t(length)) == 0;
}

} // namespace

void CFlowOperand::Look(const String& text) {
	m_Text = text;
	m_bLooked = true;
	m_pSlotStore = nullptr;
	m_iLiteral = 0;
	if (text.IsEmpty()) {
		m_eKind = EKind::Nothing;
		return;
	}
	if (FlowValueIsDigit(text.GetText()[0])) {
		m_eKind = EKind::Literal;
		m_iLiteral = ParseInteger(text.GetText());
		return;
	}
	const bool bDotted = std::strchr(text.GetText(), '.') != nullptr;
	if (FlowValueHasPrefix(text, "tmp_", 4))
		m_eStore = EStore::Temp;
	else if (FlowValueHasPrefix(text, "my_", 3) || FlowValueHasPrefix(text, "me_", 3))
		m_eStore = EStore::Machine;
	else if (FlowValueHasPrefix(text, "all_", 4))
		m_eStore = EStore::World;
	else {
		// Without a dot an unprefixed name is one piece, which names nothing.
		m_eKind = bDotted ? EKind::General : EKind::Nothing;
		return;
	}
	// A dot after a prefix would address a child node of the store.
	m_eKind = bDotted ? EKind::Nothing : EKind::Variable;
}

CDBNode* CFlowOperand::GetStore(CFlowThread& thread) const {
	if (m_eStore == EStore::Temp)
		return thread.GetTempVariableNode();
	CFlowMachine* pMachine = thread.GetMachine();
	if (m_eStore == EStore::Machine)
		return pMachine ? pMachine->GetVariableNode() : nullptr;
	IFlowWorld* pWorld = thread.GetWorld();
	CFlowMachine* pWorldMachine = pWorld ? pWorld->GetWorldFlowMachine() : nullptr;
	return pWorldMachine ? pWorldMachine->GetVariableNode() : nullptr;
}

SMetaValue* CFlowOperand::FindSlot(CDBNode* pStore) {
	const UI64 stamp = pStore->GetLayoutStamp();
	if (pStore == m_pSlotStore && stamp == m_uiSlotStamp && m_uiSlot < pStore->GetParamCount())
		return pStore->GetParamValue(m_uiSlot);
	const I32 at = pStore->FindIndex(m_Text.GetText());
	if (at < 0)
		return nullptr;
	// Found once, the name keeps its position until something is removed
	// from the store (which ends the stamp).
	m_pSlotStore = pStore;
	m_uiSlotStamp = stamp;
	m_uiSlot = UI32(at);
	return pStore->GetParamValue(m_uiSlot);
}

I32 CFlowOperand::Read(CFlowThread& thread, const String& text) {
	if (!m_bLooked || !FlowOperandSameText(m_Text, text))
		Look(text);
	switch (m_eKind) {
	case EKind::Literal:
		return m_iLiteral;
	case EKind::Variable: {
		CDBNode* pStore = GetStore(thread);
		const SMetaValue* pSlot = pStore ? FindSlot(pStore) : nullptr;
		return pSlot ? pSlot->ToInt() : 0;
	}
	case EKind::General:
		return ReadFlowValue(thread, text);
	case EKind::Nothing:
		break;
	}
	return 0;
}

void CFlowOperand::Write(CFlowThread& thread, const String& text, I32 value) {
	if (!m_bLooked || !FlowOperandSameText(m_Text, text))
		Look(text);
	if (m_eKind == EKind::General) {
		WriteFlowValue(thread, text, value);
		return;
	}
	if (m_eKind != EKind::Variable)
		return;
	CDBNode* pStore = GetStore(thread);
	if (!pStore)
		return;
	if (SMetaValue* pSlot = FindSlot(pStore)) {
		// What SetInt does to a parameter it finds.
		pSlot->Set(value);
		pStore->OnChanged();
		return;
	}
	pStore->SetInt(m_Text.GetText(), value);
}

} // namespace vorn
