/*
 * PathFinderAStar.h: AIPF_AStar_GridSDF, the grid A* over the tile map's
 * distance field for a body of a given radius. Each node sits at the
 * clearest point of its cell, may take its parent up to two ancestors back
 * when the straight line is free, every expansion dashes along the free line
 * towards the goal, and the finished path is straightened by ray tests. An
 * unreached goal still yields a path to the explored node nearest to it.
 * Made by CreatePathFinder (kind 1); the world must outlive the search.
 */
#pragma once

#include "game/scenario/PathFinder.h"
#include "game/scenario/PathFinderGrid.h"

namespace vorn {

class AIPF_AStar_GridSDF : public IAIPathFinder {
public:
	class ASNode : public CPathNode {
	public:
		ASNode* m_pParent = nullptr; // not counted: the node table keeps it
		float m_fEstimate = FLT_MAX; // h
		float m_fPriority = FLT_MAX; // f
		float m_fCost = 0.0f;		 // g
		UI16 m_uiHeapIndex = NOT_IN_HEAP;
		UI16 m_uiFlags = 0; // bit 0: goal

		static constexpr UI16 NOT_IN_HEAP = pathfinder::NOT_IN_HEAP;
		bool IsGoalNode() const { return (m_uiFlags & 1) != 0; }
	};

	// Insertions into the node table after which the search is done.
	static constexpr UI32 NODE_LIMIT = 800;
	static constexpr UI32 ANCESTOR_RETRIES = 2;
	// A dash toward the goal enters a node every this many units.
	static constexpr float DASH_STEP = 8.0f;
	// Straightening keeps a corner whose shortcut falls short by this much.
	static constexpr float STRAIGHTEN_SLACK = 0.05f;

	AIPF_AStar_GridSDF();
	~AIPF_AStar_GridSDF() override;

	void StartSearch(CGameWorld* pWorld, const Vec3f& start, const Vec3f& goal, IAIPathFinder_Callback* pCallback,
					 float radius) override;
	I32 Step(I32 budget) override;
	void Reset() override;
	bool IsDone() override;
	Vec3f GetGoal() const override { return m_vGoal; }
	I32 GetIterationCount() const override { return m_iIterations; }
	CPathNode* GetCurrentNode() const override { return m_spCursor; }
	CPathNode* NextNode() override;
	CPathNode* GetFirstNode() const override { return m_spHead; }
	Vec3f GetEndPoint() const override;
	float GetFloodDistance(const Vec3f&) override { return FLT_MAX; }
	bool FindNode(const Vec3f& point) override;
	void BuildPath() override;

	// The tile map's answers on this finder's layer; a mission finder asks
	// its world instead.
	virtual float RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius);
	virtual float Clearance(const Vec3f& point);
	virtual Vec3f SnapToCell(const Vec3f& point, float& clearance);
	virtual bool IsGoal(ASNode* pNode);

	UI32 GetNodeCount() const { return m_Nodes.GetInsertions(); }
	float GetGoalTolerance() const { return m_fGoalTolerance; }

protected:
	void Score(ASNode* pNode);
	void Expand(ASNode* pNode);
	ASNode* Relax(const Vec3f& point, ASNode* pFrom, UI32 retries, bool bLineTest, bool bPush);
	void Finish(ASNode* pNode);

	UI32 m_uiLayer;
	I32 m_iIterations;
	float m_fRadius;
	ASNode* m_pPathEnd;
	float m_fBestEstimate;
	ASNode* m_pBest;
	TSmartPtr<CPathNode> m_spHead;
	TSmartPtr<CPathNode> m_spCursor;
	Vec3f m_vStart;
	Vec3f m_vGoal;
	float m_fGoalTolerance;
	CGameWorld* m_pWorld;
	TGridOpenList<ASNode> m_Open;
	TGridNodeTable<ASNode> m_Nodes;
	IAIPathFinder_Callback* m_pCallback;
	UI32 m_uiNodeLimit;
	UI32 m_uiAncestorRetries;
	float m_fCostWeight;
	float m_fEstimateWeight;
	float m_fBasePriority;
	float m_fOpenSpaceThreshold;
	float m_fOpenSpacePenalty;
};

} // namespace vorn
