/*
 * PathFinder.h: the incremental grid searches over a game world's tile map.
 * A caller gets a finder from CreatePathFinder, starts a search, advances it
 * with Step over as many frames as it likes until IsDone, then reads the
 * path as a chain of CPathNode (GetFirstNode, NextNode) and GetEndPoint. An
 * IAIPathFinder_Callback shapes the search (goal test, step filter and cost,
 * stop condition); the finder does not own it and the callback must outlive
 * the search. Nodes are counted: a caller that keeps one keeps the rest of
 * its path alive after the finder resets. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/math/Vector.h"

#include <cfloat>

namespace vorn {

class CGameWorld;
class CScenarioEntity;
class IAIPathFinder;

namespace pathfinder {

// Factory kinds: 1 (and every kind not listed) the plain grid A*, 2 the cost
// flood, 3 to 5 the mission units' finders.
inline constexpr I32 KIND_ASTAR = 1;
inline constexpr I32 KIND_FLOOD = 2;
inline constexpr I32 KIND_SCENARIO = 3;
inline constexpr I32 KIND_SCENARIO_EXACT = 4;
inline constexpr I32 KIND_SCENARIO_FLYING = 5;
// A point whose clearance is below this is blocked.
inline constexpr float MIN_CLEARANCE = 0.0001f;

} // namespace pathfinder

// One node of a search; a finished path runs through the next links.
class CPathNode : public CRefObject {
public:
	CPathNode() : m_vPosition(), m_fClearance(0.0f) {}
	~CPathNode() override {}

	Vec3f m_vPosition;
	float m_fClearance;
	TSmartPtr<CPathNode> m_spNext;
};

// No base, no data and no virtual destructor: the finders never delete one.
class IAIPathFinder_Callback {
public:
	// True: the node at this position counts as a goal.
	virtual bool AcceptGoal(IAIPathFinder* pFinder, const Vec3f& position, float g, float f, float h) = 0;
	// True: only AcceptGoal ends the search at a node.
	virtual bool GoalsOnlyByCallback(IAIPathFinder*) { return false; }
	// True: the search ends.
	virtual bool ShouldStop(IAIPathFinder* pFinder) = 0;
	virtual float StepCost(const Vec3f&, const Vec3f&, float distance) { return distance; }
	// True: f and h were written here and the finder's own scoring is skipped.
	virtual bool Score(const Vec3f&, float&, float&, float) { return false; }
	// False forbids the step.
	virtual bool CanStep(const Vec3f&, const Vec3f&) { return true; }
	// No finder calls it.
	virtual bool SpareHook() { return false; }

protected:
	~IAIPathFinder_Callback() = default;
};

// The base answers of every operation; each finder replaces what it does.
class IAIPathFinder : public CRefObject {
public:
	~IAIPathFinder() override {}

	virtual void SetOwner(CScenarioEntity*, UI32) {}
	virtual void StartSearch(CGameWorld*, const Vec3f&, const Vec3f&, IAIPathFinder_Callback*, float) {}
	virtual void StartFlood(CGameWorld*, const Vec3f&, IAIPathFinder_Callback*, float) {}
	virtual void StartFloodWithin(CGameWorld*, const Vec3f&, IAIPathFinder_Callback*, float, float) {}
	// Runs at most budget iterations; returns how many ran.
	virtual I32 Step(I32) { return 0; }
	virtual void Reset() {}
	virtual bool IsDone() { return true; }
	virtual Vec3f GetGoal() const { return Vec3f(); }
	virtual I32 GetIterationCount() const { return -1; }
	virtual CPathNode* GetCurrentNode() const { return nullptr; }
	virtual CPathNode* NextNode() { return nullptr; }
	virtual CPathNode* GetFirstNode() const { return nullptr; }
	virtual Vec3f GetEndPoint() const { return GetGoal(); }
	virtual float GetFloodDistance(const Vec3f&) { return FLT_MAX; }
	virtual bool FindNode(const Vec3f&) { return false; }
	virtual void BuildPath() {}
	virtual void DebugDraw(bool) {}
};

// A new finder of that kind: kinds 3 to 5 the mission units' AIPF_Scenario
// (coarse, exact goal, flying layer).
TSmartPtr<IAIPathFinder> CreatePathFinder(I32 kind);

} // namespace vorn
