/*
 * Spreads from a start point over neighbouring cells, cheapest first, and keeps the path cost of
 * each cell reached. StartFloodWithin enters the start node, and Step pops nodes and lets Expand
 * offer their eight neighbours to Relax, which tests the step and records or lowers a cost. The
 * node table holds the results for GetFloodDistance and NextNode, while the open list holds only
 * what is still to be expanded.
 */
#include "game/scenario/PathFinderFlood.h"

#include "game/scenario/GameWorldScenario.h"

#include "game/world/GameWorld.h"

namespace vorn {

using pathfinder::ApproxLength;
using pathfinder::Direction;
using pathfinder::KeyOf;

AIPF_AStar_GridSDF_Flood::AIPF_AStar_GridSDF_Flood()
	: m_iIterations(0), m_fRadius(0.0f), m_uiEnumeration(0), m_pWorld(nullptr), m_pCallback(nullptr), m_uiLayer(0),
	  m_uiQueryFlags(QUERY_FLAGS_GROUND), m_uiNodeLimit(NODE_LIMIT), m_fCostLimit(FLT_MAX) {}

AIPF_AStar_GridSDF_Flood::~AIPF_AStar_GridSDF_Flood() { Reset(); }

// The open list goes first, because its Clear writes to nodes that the table's Clear may free.
// Layer and query flags survive, so one SetLayer call serves later floods too.
void AIPF_AStar_GridSDF_Flood::Reset() {
	m_Open.Clear();
	m_Nodes.Clear();
	m_pWorld = nullptr;
	m_pScenarioWorld = nullptr;
	m_vStart = Vec3f();
	m_iIterations = 0;
	m_uiEnumeration = 0;
}

void AIPF_AStar_GridSDF_Flood::SetLayer(UI32 layer) {
	m_uiLayer = layer;
	m_uiQueryFlags = layer == 1 ? QUERY_FLAGS_HIGH : QUERY_FLAGS_GROUND;
}

// ---- queries of the world --------------------------------------------------------

// In a mission world the entities block the flood's lines as well; its
// cells' room stays the tile map's.
float AIPF_AStar_GridSDF_Flood::RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius) {
	if (m_pScenarioWorld)
		return m_pScenarioWorld->MarchClearance(nullptr, from, direction, m_uiQueryFlags, true, maxLength, radius);
	return m_pWorld->GetTileMap().RayMarch(from, direction, m_uiLayer, 1, maxLength, radius);
}

float AIPF_AStar_GridSDF_Flood::Clearance(const Vec3f& point) {
	return m_pWorld->GetTileMap().SampleDistance(point, m_uiLayer) - m_fRadius;
}

// Acceptance only sets a flag and does not end the flood; that is up to the callback's ShouldStop.
// Priority and estimate are still FLT_MAX here, as Score runs afterwards.
bool AIPF_AStar_GridSDF_Flood::IsGoal(ASNode* pNode) {
	return m_pCallback &&
		   m_pCallback->AcceptGoal(this, pNode->m_vPosition, pNode->m_fCost, pNode->m_fPriority, pNode->m_fEstimate);
}

void AIPF_AStar_GridSDF_Flood::Score(ASNode* pNode) {
	if (m_pCallback && m_pCallback->Score(pNode->m_vPosition, pNode->m_fPriority, pNode->m_fEstimate, pNode->m_fCost))
		return;
	// The cost alone orders the flood; the estimate does not steer it. A node 5 units from the
	// start but reached by a detour of 9 has priority 9.
	pNode->m_fPriority = pNode->m_fCost;
	const float h = ApproxLength(Vec3f(pNode->m_vPosition.x - m_vStart.x, 0.0f, pNode->m_vPosition.z - m_vStart.z));
	pNode->m_fEstimate = h < pathfinder::MIN_STEP ? 0.0f : h;
}

// ---- flood ----------------------------------------------------------------------------

void AIPF_AStar_GridSDF_Flood::StartFlood(CGameWorld* pWorld, const Vec3f& start, IAIPathFinder_Callback* pCallback,
										  float radius) {
	StartFloodWithin(pWorld, start, pCallback, radius, FLT_MAX);
}

void AIPF_AStar_GridSDF_Flood::StartFloodWithin(CGameWorld* pWorld, const Vec3f& start,
												IAIPathFinder_Callback* pCallback, float radius, float costLimit) {
	Reset();
	m_fCostLimit = costLimit;
	m_fRadius = radius;
	m_pCallback = pCallback;
	m_pScenarioWorld = pWorld && IsKindOf(pWorld, &CGameWorldScenario::s_ClassDesc)
	                       ? static_cast<CGameWorldScenario*>(pWorld)
	                       : nullptr;
	m_pWorld = pWorld;
	m_vStart = start;
	// Without a world the open list stays empty and the flood is done.
	if (!pWorld)
		return;
	// The start is entered as given, without the clearance test that Relax applies to later
	// points.
	ASNode* pStart = new ASNode();
	pStart->m_vPosition = start;
	pStart->m_fClearance = Clearance(start);
	pStart->m_fCost = 0.0f;
	if (IsGoal(pStart))
		pStart->m_uiFlags |= 1;
	Score(pStart);
	m_Nodes.Insert(KeyOf(start), pStart);
	m_Open.Push(pStart);
}

bool AIPF_AStar_GridSDF_Flood::IsDone() {
	// The limit is tested between expansions, each of which adds up to eight nodes, so a flood
	// standing at 800 may end with 808.
	if (m_Nodes.GetInsertions() > m_uiNodeLimit || m_Open.IsEmpty())
		return true;
	return m_pCallback && m_pCallback->ShouldStop(this);
}

// Returns the rounds used, including a last one that only finds the flood done.
I32 AIPF_AStar_GridSDF_Flood::Step(I32 budget) {
	if (budget <= 0 || IsDone())
		return 0;
	I32 local = 0;
	for (;;) {
		++m_iIterations;
		++local;
		if (IsDone() || m_Open.IsEmpty())
			return local;
		Expand(m_Open.Pop());
		if (local >= budget)
			return local;
	}
}

void AIPF_AStar_GridSDF_Flood::Expand(ASNode* pNode) {
	static const float s_aafNeighbours[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
	for (const auto& n : s_aafNeighbours)
		Relax(Vec3f(pNode->m_vPosition.x + n[0], pNode->m_vPosition.y, pNode->m_vPosition.z + n[1]), pNode);
}

// Unlike the A*, a point keeps its place in its cell, so the nodes carry the
// start point's fractional offset.
AIPF_AStar_GridSDF_Flood::ASNode* AIPF_AStar_GridSDF_Flood::Relax(const Vec3f& point, ASNode* pFrom) {
	Vec3f p = point;
	float c = Clearance(p);
	if (pFrom->m_pParent && KeyOf(p) == KeyOf(pFrom->m_pParent->m_vPosition))
		return nullptr;
	// Written so that a NaN clearance is refused too.
	if (!(c >= pathfinder::MIN_CLEARANCE))
		return nullptr;
	if (m_pCallback && !m_pCallback->CanStep(pFrom->m_vPosition, p))
		return nullptr;
	Vec3f dir;
	float length;
	if (Direction(pFrom->m_vPosition, p, dir, length)) {
		const float free = RayDistance(pFrom->m_vPosition, dir, length, m_fRadius);
		const Vec3f q = pFrom->m_vPosition + dir * free;
		// Clearance looks at the end point alone, so the ray catches what lies between. Stopping
		// short is allowed within the same cell.
		if (KeyOf(q) != KeyOf(p))
			return nullptr;
		p = q;
		c = Clearance(p);
	}
	float d = ApproxLength(p - pFrom->m_vPosition);
	if (d < pathfinder::MIN_STEP)
		d = 0.0f;
	if (m_pCallback)
		d = m_pCallback->StepCost(pFrom->m_vPosition, p, d);
	const float g = pFrom->m_fCost + d;
	// Written so that a NaN cost is refused too.
	if (!(g < m_fCostLimit))
		return nullptr;

	const CellKey key = KeyOf(p);
	if (ASNode* pExisting = m_Nodes.Lookup(key)) {
		// A recorded cost may stay up to 1.43 above a later, cheaper way: with 5 recorded, 4 is
		// ignored (5 <= 5.43) and 3.5 replaces it (5 > 4.93).
		if (pExisting->m_fCost <= g + pathfinder::REPLACE_MARGIN)
			return pExisting;
		pExisting->m_fCost = g;
		pExisting->m_pParent = pFrom;
		Score(pExisting);
		// A node already expanded goes back into the list, so that its neighbours can receive the
		// lower cost.
		m_Open.PushOrUpdate(pExisting);
		return pExisting;
	}
	ASNode* pNode = new ASNode();
	pNode->m_vPosition = p;
	pNode->m_fClearance = c;
	pNode->m_fCost = g;
	pNode->m_pParent = pFrom;
	if (IsGoal(pNode))
		pNode->m_uiFlags |= 1;
	Score(pNode);
	m_Nodes.Insert(key, pNode);
	m_Open.Push(pNode);
	return pNode;
}

// ---- results ----------------------------------------------------------------------------

CPathNode* AIPF_AStar_GridSDF_Flood::GetCurrentNode() const { return m_Nodes.GetNodeAt(m_uiEnumeration); }

// The enumeration starts on the start node, so the first call returns the second node. Once past
// the end it stays there until Reset, even if later steps add nodes.
CPathNode* AIPF_AStar_GridSDF_Flood::NextNode() {
	if (m_uiEnumeration != ENUMERATION_END) {
		for (UI32 i = m_uiEnumeration + 1; i < m_Nodes.GetUsed(); ++i) {
			if (ASNode* pNode = m_Nodes.GetNodeAt(i)) {
				m_uiEnumeration = i;
				return pNode;
			}
		}
	}
	m_uiEnumeration = ENUMERATION_END;
	return nullptr;
}

// While the flood still runs, the answer may drop as cheaper ways are found.
float AIPF_AStar_GridSDF_Flood::GetFloodDistance(const Vec3f& point) {
	const ASNode* pNode = m_Nodes.Lookup(KeyOf(point));
	return pNode ? pNode->m_fCost : FLT_MAX;
}

} // namespace vorn
