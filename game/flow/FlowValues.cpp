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

I32 CDBFlowInstruction::GetValue(CFlowThread& thread, const String& expression) {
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

void CDBFlowInstruction::SetValue(CFlowThread& thread, const String& name, I32 value) {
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

} // namespace vorn
