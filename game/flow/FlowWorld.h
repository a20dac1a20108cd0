/*
 * FlowWorld.h: IFlowWorld, what a flow machine asks of the world it runs
 * in: the world's own machine (whose variables are every machine's "all_"
 * store), signal conditions, whether a level locator holds a character, the
 * owner's death test, the live object a level locator spawned, the flow
 * values of objects and the name of an owner that is a character. The game
 * world implements it; tests give their own. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

class CFlowMachine;
class CRefObject;

class IFlowWorld {
public:
	virtual ~IFlowWorld() {}
	// The machine of the world itself; null when it has none.
	virtual CFlowMachine* GetWorldFlowMachine() = 0;
	// "<scope>.signal.<number>.<on|off>" split at its dots.
	virtual bool TestSignalCondition(const TArray<String>& pieces) const = 0;
	// False only while a character stands on the named level locator.
	virtual bool IsLocatorFree(const String& name) const = 0;
	// The death test of a thread's owner (null when the owner is gone).
	virtual bool TestFlowOwner(CRefObject* pOwner) = 0;
	// The live object the named level locator spawned, or null.
	virtual CRefObject* FindFlowObject(const String& name) = 0;
	// An object's flow value; 0 for a kind of object that has none.
	virtual I32 GetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces) = 0;
	// Writes an object's flow value; nothing for a kind that has none.
	virtual void SetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces, I32 value) = 0;
	// True and the name when the object is a game character.
	virtual bool GetFlowCharacterName(CRefObject* pObject, String& name) = 0;
};

} // namespace vorn
