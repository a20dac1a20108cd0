/*
 * PathFinderFlood.h: AIPF_AStar_GridSDF_Flood, the cost flood over the tile
 * map: from one start point it spreads over the one-unit cells in order of
 * path cost and records the cheapest cost of every cell it reaches for a
 * body of a given radius. It has no goal: the callback's AcceptGoal sees
 * every node once when it is made, GetFloodDistance answers the cost at any
 * point, and GetCurrentNode / NextNode visit the reached nodes in the order
 * they were made. The location generators of the campaign and the missions
 * use it to find reachable places at a wanted walking distance.
 * Made by CreatePathFinder (kind 2); the world and the callback must
 * outlive the flood. Main thread only.
 */
#pragma once

#include "game/scenario/PathFinder.h"
#include "game/scenario/PathFinderGrid.h"

namespace vorn {

class CGameWorldScenario;

class AIPF_AStar_GridSDF_Flood : public IAIPathFinder {
public:
	class ASNode : public CPathNode {
	public:
		ASNode* m_pParent = nullptr; // not counted: the node table keeps it
		float m_fEstimate = FLT_MAX; // h: distance from the start in x and z
		float m_fPriority = FLT_MAX; // f: the cost unless the callback scores
		float m_fCost = 0.0f;		 // g
		UI16 m_uiHeapIndex = pathfinder::NOT_IN_HEAP;
		UI16 m_uiFlags = 0; // bit 0: the callback accepted the node

		bool IsAccepted() const { return (m_uiFlags & 1) != 0; }
	};

	// Insertions into the node table after which the flood is done.
	static constexpr UI32 NODE_LIMIT = 800;
	// World query flags of a mission world's ray test for each layer.
	static constexpr UI32 QUERY_FLAGS_GROUND = 26;
	static constexpr UI32 QUERY_FLAGS_HIGH = 30;
	// The enumeration index once NextNode has passed the last node.
	static constexpr UI32 ENUMERATION_END = 0x7FFFFFFF;

	AIPF_AStar_GridSDF_Flood();
	~AIPF_AStar_GridSDF_Flood() override;

	void StartFlood(CGameWorld* pWorld, const Vec3f& start, IAIPathFinder_Callback* pCallback, float radius) override;
	// No node costs costLimit or more.
	void StartFloodWithin(CGameWorld* pWorld, const Vec3f& start, IAIPathFinder_Callback* pCallback, float radius,
						  float costLimit) override;
	I32 Step(I32 budget) override;
	void Reset() override;
	bool IsDone() override;
	I32 GetIterationCount() const override { return m_iIterations; }
	CPathNode* GetCurrentNode() const override;
	CPathNode* NextNode() override;
	// The cost of the node in the point's cell; FLT_MAX when none was reached.
	float GetFloodDistance(const Vec3f& point) override;

	virtual float RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius);
	virtual float Clearance(const Vec3f& point);
	virtual bool IsGoal(ASNode* pNode);

	// Layer 1 floods the high layer; any other value the ground layer.
	void SetLayer(UI32 layer);
	UI32 GetLayer() const { return m_uiLayer; }
	UI32 GetQueryFlags() const { return m_uiQueryFlags; }
	float GetCostLimit() const { return m_fCostLimit; }
	UI32 GetNodeCount() const { return m_Nodes.GetInsertions(); }

private:
	void Score(ASNode* pNode);
	void Expand(ASNode* pNode);
	ASNode* Relax(const Vec3f& point, ASNode* pFrom);

	I32 m_iIterations;
	float m_fRadius;
	UI32 m_uiEnumeration;
	Vec3f m_vStart;
	CGameWorld* m_pWorld;
	// The same world when it is a mission's, else null.
	CGameWorldScenario* m_pScenarioWorld = nullptr;
	TGridOpenList<ASNode> m_Open;
	TGridNodeTable<ASNode> m_Nodes;
	IAIPathFinder_Callback* m_pCallback;
	UI32 m_uiLayer;
	UI32 m_uiQueryFlags;
	UI32 m_uiNodeLimit;
	float m_fCostLimit;
};

} // namespace vorn
