/*
 * FlowMachine.h: CFlowMachine, the runner of a level's flow script. A script
 * is a node whose children are named blocks ("OnStart", "OnSignal_016_On",
 * ...); a block flagged "once" starts at most once, one flagged "exclusive"
 * does not start while it is already running. The machine records the
 * blocks it started, in order, until instructions run (blocks start and are
 * done). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CFlowMachine : public CRefObject {
public:
	// Drops every running block, keeps the context, the script and the
	// owner, and starts "OnStart" when the script has that block.
	void Setup(const DBRef& context, const DBRef& script, CRefObject* pOwner);
	// Starts the named block of the script; false when the script has no
	// such block or its flags keep it from starting.
	bool Trigger(const String& block);
	// The world's frame step. A started block is done at once, so no thread
	// waits yet; the machine keeps the script's clock, which waits will read.
	void Update(Real dt) { m_fTime += dt; }
	Real GetTime() const { return m_fTime; }

	const DBRef& GetScript() const { return m_Script; }
	const TArray<String>& GetStarted() const { return m_aStarted; }
	void ClearStarted() { m_aStarted.RemoveAll(); }

private:
	DBRef m_Context;
	DBRef m_Script;
	CRefObject* m_pOwner = nullptr;
	TArray<String> m_aStarted;
	TArray<String> m_aDoneOnce;
	Real m_fTime = 0.0f;
};

} // namespace vorn
