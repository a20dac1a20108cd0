/*
 * Runs a weighted A* over one-unit cells from a snapped start and hands the result out as a linked
 * list of path nodes. StartSearch sets the goal tolerance and enters the start node, then Step
 * pops nodes until its budget runs out. Expand offers a popped node's dash points and eight
 * neighbours to Relax, which makes or reparents nodes in the shared table and open list. Finish
 * ties the chosen node to the goal, and BuildPath turns parent links into straightened next links.
 */
#include "game/scenario/PathFinderAStar.h"

#include "game/scenario/PathFinderFlood.h"
#include "game/scenario/PathFinderScenario.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

using pathfinder::ApproxLength;
using pathfinder::Direction;
using pathfinder::KeyOf;

TSmartPtr<IAIPathFinder> CreatePathFinder(I32 kind) {
	switch (kind) {
	case pathfinder::KIND_FLOOD:
		return TSmartPtr<IAIPathFinder>(new AIPF_AStar_GridSDF_Flood());
	case pathfinder::KIND_SCENARIO:
		return TSmartPtr<IAIPathFinder>(new AIPF_Scenario(false, 0));
	case pathfinder::KIND_SCENARIO_EXACT:
		return TSmartPtr<IAIPathFinder>(new AIPF_Scenario(true, 0));
	case pathfinder::KIND_SCENARIO_FLYING:
		return TSmartPtr<IAIPathFinder>(new AIPF_Scenario(false, 1));
	default:
		return TSmartPtr<IAIPathFinder>(new AIPF_AStar_GridSDF());
	}
}

// The estimate weighs five times the cost, so the search is greedy and its path need not be the
// cheapest. AIPF_Scenario sets its own weights on each StartSearch.
AIPF_AStar_GridSDF::AIPF_AStar_GridSDF()
	: m_uiLayer(0), m_iIterations(0), m_fRadius(0.0f), m_pPathEnd(nullptr), m_fBestEstimate(FLT_MAX),
	  m_pBest(nullptr), m_fGoalTolerance(1.0f), m_pWorld(nullptr), m_pCallback(nullptr), m_uiNodeLimit(NODE_LIMIT),
	  m_uiAncestorRetries(ANCESTOR_RETRIES), m_fCostWeight(1.0f), m_fEstimateWeight(5.0f), m_fBasePriority(1000.0f),
	  m_fOpenSpaceThreshold(1.0f), m_fOpenSpacePenalty(1000.0f) {}

AIPF_AStar_GridSDF::~AIPF_AStar_GridSDF() { Reset(); }

// The open list is emptied before the table, because its Clear writes to nodes that the table's
// Clear may free. Radius and callback stay until the next StartSearch.
void AIPF_AStar_GridSDF::Reset() {
	m_spHead = nullptr;
	m_spCursor = nullptr;
	m_Open.Clear();
	m_Nodes.Clear();
	m_pPathEnd = nullptr;
	m_pBest = nullptr;
	m_pWorld = nullptr;
	m_vStart = Vec3f();
	m_vGoal = Vec3f();
	m_fGoalTolerance = 1.0f;
	m_fBestEstimate = FLT_MAX;
	m_iIterations = 0;
}

// ---- queries of the world --------------------------------------------------------

float AIPF_AStar_GridSDF::RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius) {
	return m_pWorld->GetTileMap().RayMarch(from, direction, m_uiLayer, 1, maxLength, radius);
}

float AIPF_AStar_GridSDF::Clearance(const Vec3f& point) {
	return m_pWorld->GetTileMap().SampleDistance(point, m_uiLayer) - m_fRadius;
}

Vec3f AIPF_AStar_GridSDF::SnapToCell(const Vec3f& point, float& clearance) {
	float value = 0.0f;
	const Vec3f p = m_pWorld->GetTileMap().GetSlopeGradient(point, m_uiLayer, value);
	clearance = value - m_fRadius;
	return p;
}

// A callback may accept a node or claim the decision, which makes its refusal final. Otherwise a
// node's own free room helps to bridge the gap: tolerance 1 and clearance 3 accept anything within
// 4 units.
bool AIPF_AStar_GridSDF::IsGoal(ASNode* pNode) {
	if (m_pCallback) {
		if (m_pCallback->AcceptGoal(this, pNode->m_vPosition, pNode->m_fCost, pNode->m_fPriority, pNode->m_fEstimate))
			return true;
		if (m_pCallback->GoalsOnlyByCallback(this))
			return false;
	}
	if (KeyOf(pNode->m_vPosition) == KeyOf(m_vGoal))
		return true;
	return ApproxLength(m_vGoal - pNode->m_vPosition) <= m_fGoalTolerance + pNode->m_fClearance;
}

// With the default weights, cost 10 and estimate 20 give a plain node 1000 + 10 + 100 = 1110, or
// 2110 in open space, so cells near obstacles come first. A goal node gets only 30 and is popped
// before both.
void AIPF_AStar_GridSDF::Score(ASNode* pNode) {
	if (m_pCallback && m_pCallback->Score(pNode->m_vPosition, pNode->m_fPriority, pNode->m_fEstimate, pNode->m_fCost))
		return;
	const Vec3f d(m_vGoal.x - pNode->m_vPosition.x, 0.0f, m_vGoal.z - pNode->m_vPosition.z);
	const float h = ApproxLength(d);
	pNode->m_fEstimate = h;
	if (pNode->IsGoalNode()) {
		pNode->m_fPriority = h + pNode->m_fCost;
		return;
	}
	float f = m_fBasePriority + pNode->m_fCost * m_fCostWeight + h * m_fEstimateWeight;
	if (pNode->m_fClearance > m_fOpenSpaceThreshold)
		f += m_fOpenSpacePenalty;
	pNode->m_fPriority = f;
}

// ---- search -------------------------------------------------------------------------

void AIPF_AStar_GridSDF::StartSearch(CGameWorld* pWorld, const Vec3f& start, const Vec3f& goal,
									 IAIPathFinder_Callback* pCallback, float radius) {
	if (m_spHead && radius == m_fRadius && start == m_vStart && pWorld == m_pWorld && pCallback == m_pCallback &&
		goal == m_vGoal) {
		m_spCursor = m_spHead;
		return;
	}
	Reset();
	m_fRadius = radius;
	m_pCallback = pCallback;
	m_pWorld = pWorld;
	// Without a world the open list stays empty and the search is done.
	if (!pWorld)
		return;
	float unused = 0.0f;
	m_vStart = SnapToCell(start, unused);
	m_vGoal = goal;

	// A goal inside an obstacle gets a tolerance of about the depth walked
	// out of it towards the start.
	Vec3f step(2.0f, 0.0f, 0.0f);
	Vec3f dir;
	float length;
	if (Direction(m_vGoal, m_vStart, dir, length) && length > 0.01f)
		step = dir * 2.0f;
	float sum = 0.0f;
	Vec3f p = m_vGoal;
	// The walk ends once the raw distance rises above -2. With radius 1 and distances of -6, -4,
	// -2 and 0 the sum is -7 - 5 - 3 - 1 = -16, so the tolerance becomes 17. A free goal stops at
	// once: clearance 3 gives tolerance 3.
	for (UI32 i = 0; i < 34; ++i) {
		const float c = Clearance(p);
		sum += c;
		if (c + m_fRadius > -2.0f)
			break;
		p += step;
	}
	const float other = 1.0f - sum > 1.0f ? 1.0f - sum : 1.0f;
	m_fGoalTolerance = sum > other ? sum : other;

	ASNode* pStart = new ASNode();
	pStart->m_vPosition = m_vStart;
	pStart->m_fClearance = Clearance(m_vStart);
	pStart->m_fCost = 0.0f;
	// The flag must be set before Score, which reads it. AcceptGoal therefore sees priority and
	// estimate still at FLT_MAX.
	if (IsGoal(pStart))
		pStart->m_uiFlags |= 1;
	Score(pStart);
	m_Nodes.Insert(KeyOf(m_vStart), pStart);
	m_Open.Push(pStart);
}

bool AIPF_AStar_GridSDF::IsDone() {
	if (m_spHead || m_Nodes.GetInsertions() > m_uiNodeLimit || m_Open.IsEmpty())
		return true;
	return m_pCallback && m_pCallback->ShouldStop(this);
}

I32 AIPF_AStar_GridSDF::Step(I32 budget) {
	if (budget <= 0 || IsDone())
		return 0;
	I32 local = 0;
	for (;;) {
		++m_iIterations;
		++local;
		if (IsDone() || m_Open.IsEmpty())
			break;
		ASNode* pNode = m_Open.Pop();
		if (pNode->IsGoalNode()) {
			Finish(pNode);
			return local;
		}
		if (pNode->m_fEstimate < m_fBestEstimate) {
			m_fBestEstimate = pNode->m_fEstimate;
			m_pBest = pNode;
		}
		Expand(pNode);
		if (local >= budget)
			return local;
	}
	// No goal node was popped, so the path leads to the expanded node with the lowest estimate.
	if (m_pBest)
		Finish(m_pBest);
	return local;
}

void AIPF_AStar_GridSDF::Expand(ASNode* pNode) {
	Vec3f dir;
	float length;
	if (Direction(pNode->m_vPosition, m_vGoal, dir, length)) {
		float free = RayDistance(pNode->m_vPosition, dir, length, m_fRadius);
		Vec3f p = pNode->m_vPosition;
		ASNode* pFrom = pNode;
		ASNode* pLastDash = nullptr;
		// The ray has already shown this line to be free, so dash points skip the line test. They
		// are entered without a push: with 20 units free, nodes go in near 8 and 16, and only the
		// end near 20 is pushed.
		while (free > DASH_STEP) {
			p += dir * DASH_STEP;
			free -= DASH_STEP;
			ASNode* pDash = Relax(p, pFrom, 0, false, false);
			if (!pDash) {
				pFrom = pNode;
				break;
			}
			pFrom = pDash;
			pLastDash = pDash;
		}
		p += dir * free;
		ASNode* pEnd = Relax(p, pFrom, 0, false, true);
		// An end in the last dash point's cell comes back as that node, which was entered without
		// a push and would otherwise not be queued here.
		if (pEnd && pEnd == pLastDash && pEnd->m_uiHeapIndex == ASNode::NOT_IN_HEAP)
			m_Open.Push(pEnd);
	}
	static const float s_aafNeighbours[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
	for (const auto& n : s_aafNeighbours) {
		const Vec3f p(pNode->m_vPosition.x + n[0], pNode->m_vPosition.y, pNode->m_vPosition.z + n[1]);
		Relax(p, pNode, m_uiAncestorRetries, true, true);
	}
}

// Returns the node of the point's cell, or null when the step is refused. An existing node may
// come back unchanged, so a result does not prove that pFrom became its parent.
AIPF_AStar_GridSDF::ASNode* AIPF_AStar_GridSDF::Relax(const Vec3f& point, ASNode* pFrom, UI32 retries, bool bLineTest,
													  bool bPush) {
	float c = 0.0f;
	Vec3f p = SnapToCell(point, c);
	if (!(c >= pathfinder::MIN_CLEARANCE))
		return nullptr;
	if (m_pCallback && !m_pCallback->CanStep(pFrom->m_vPosition, p))
		return nullptr;
	if (pFrom->m_pParent) {
		if (KeyOf(p) == KeyOf(pFrom->m_pParent->m_vPosition))
			return nullptr;
		// Older ancestors are tried first: when B of the chain S, A, B is expanded, two retries
		// test S, then A, then B itself. The first node returned ends the attempts, which favours
		// long straight links.
		if (retries > 0) {
			ASNode* pOlder = Relax(p, pFrom->m_pParent, retries - 1, true, true);
			if (pOlder)
				return pOlder;
		}
	}
	Vec3f dir;
	float length;
	if (bLineTest && Direction(pFrom->m_vPosition, p, dir, length)) {
		const float free = RayDistance(pFrom->m_vPosition, dir, length, m_fRadius);
		const Vec3f q = pFrom->m_vPosition + dir * free;
		// The ray may stop short but must end in the target's cell. The node then takes the point
		// reached, so its clearance is sampled again.
		if (KeyOf(q) != KeyOf(p))
			return nullptr;
		p = q;
		c = Clearance(p);
	}
	float d = ApproxLength(p - pFrom->m_vPosition);
	if (d < 0.01f)
		d = 0.0f;
	if (m_pCallback)
		d = m_pCallback->StepCost(pFrom->m_vPosition, p, d);
	const float g = pFrom->m_fCost + d;

	const CellKey key = KeyOf(p);
	if (ASNode* pExisting = m_Nodes.Lookup(key)) {
		// With 10 recorded, a new cost of 8.6 is ignored (10 <= 10.03) while 8.5 replaces it (10 >
		// 9.93).
		if (pExisting->m_fCost <= g + pathfinder::REPLACE_MARGIN)
			return pExisting;
		pExisting->m_fCost = g;
		pExisting->m_pParent = pFrom;
		Score(pExisting);
		if (bPush)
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
	if (bPush)
		m_Open.Push(pNode);
	return pNode;
}

void AIPF_AStar_GridSDF::Finish(ASNode* pNode) {
	m_pBest = nullptr;
	m_pPathEnd = pNode;
	Vec3f dir;
	float length;
	if (Direction(pNode->m_vPosition, m_vGoal, dir, length)) {
		const float free = RayDistance(pNode->m_vPosition, dir, length, m_fRadius);
		const CellKey goalKey = KeyOf(m_vGoal);
		if (goalKey != KeyOf(pNode->m_vPosition)) {
			ASNode* pEnd = new ASNode();
			pEnd->m_pParent = pNode;
			pEnd->m_fCost = 0.0f;
			pEnd->m_fPriority = 0.0f;
			pEnd->m_fEstimate = 0.0f;
			pEnd->m_fClearance = 1.0f;
			pEnd->m_uiFlags |= 1;
			// A node already in the goal's cell must stay findable, so the end is then filed under
			// pNode's key. Lookup finds it there before pNode, as newer entries come first.
			m_Nodes.Insert(m_Nodes.Lookup(goalKey) ? KeyOf(pNode->m_vPosition) : goalKey, pEnd);
			m_pPathEnd = pEnd;
		}
		m_pPathEnd->m_vPosition = pNode->m_vPosition + dir * free;
	}
	BuildPath();
}

void AIPF_AStar_GridSDF::BuildPath() {
	if (!m_pPathEnd) {
		m_spHead = nullptr;
		m_spCursor = nullptr;
		return;
	}
	// A step cost from a callback may be negative and close a loop of
	// parents; no chain is longer than the nodes made.
	ASNode* pNode = m_pPathEnd;
	pNode->m_spNext = nullptr;
	for (UI32 guard = 0; pNode->m_pParent && guard <= m_Nodes.GetUsed(); ++guard) {
		pNode->m_pParent->m_spNext = pNode;
		pNode = pNode->m_pParent;
	}
	if (pNode->m_pParent)
		pNode->m_pParent = nullptr;
	m_spHead = pNode;
	m_spCursor = pNode;

	// For each target the walk goes forward from the anchor, and the first node with a free line
	// links straight to it, dropping those between. Straightening leaves the parent links alone,
	// so FindNode can build another path later.
	CPathNode* pAnchor = pNode;
	CPathNode* pTarget = pNode->m_spNext;
	while (pTarget) {
		if (pTarget == pAnchor) {
			pTarget = pTarget->m_spNext;
			continue;
		}
		UI32 count = 2;
		CPathNode* pTry = pAnchor;
		for (;;) {
			const Vec3f d = pTarget->m_vPosition - pTry->m_vPosition;
			const float exact = d.Length();
			bool bFree = exact < 0.0001f;
			if (!bFree) {
				Vec3f dir;
				float approx;
				Direction(pTry->m_vPosition, pTarget->m_vPosition, dir, approx);
				bFree = RayDistance(pTry->m_vPosition, dir, exact, m_fRadius) > exact - STRAIGHTEN_SLACK;
			}
			if (bFree) {
				pTry->m_spNext = pTarget;
				break;
			}
			if (pTry->m_spNext == pTarget || !pTry->m_spNext)
				break;
			pTry = pTry->m_spNext;
			++count;
		}
		pTarget = pTarget->m_spNext;
		// The count starts at 2, so 6 means four steps past the anchor. Moving the anchor on
		// limits the rays that later targets need.
		if (count >= 6 && pAnchor->m_spNext)
			pAnchor = pAnchor->m_spNext;
	}
}

CPathNode* AIPF_AStar_GridSDF::NextNode() {
	if (!m_spCursor)
		return nullptr;
	m_spCursor = m_spCursor->m_spNext.Get();
	return m_spCursor;
}

Vec3f AIPF_AStar_GridSDF::GetEndPoint() const { return m_pPathEnd ? m_pPathEnd->m_vPosition : m_vGoal; }

// A hit replaces the current path and also ends a running search, since IsDone sees the new head.
// A miss changes nothing.
bool AIPF_AStar_GridSDF::FindNode(const Vec3f& point) {
	ASNode* pNode = m_Nodes.Lookup(KeyOf(point));
	if (!pNode)
		return false;
	m_pPathEnd = pNode;
	BuildPath();
	return true;
}

} // namespace vorn
