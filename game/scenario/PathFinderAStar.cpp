#include "game/scenario/PathFinderAStar.h"

#include "engine/core/Memory.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

using tilemap::FastInvSqrt;
using tilemap::MakeCellKey;

namespace {

constexpr UI32 END_OF_CHAIN = 0x7FFFFFFF;
// A squared length at or below this has no direction.
constexpr float ZERO_LENGTH_SQ = 0.0001f;

UI32 BucketOf(UI32 k) { return (k ^ (k >> 6) ^ (k >> 12) ^ (k >> 18) ^ (k >> 24)) & 0xFF; }

CellKey KeyOf(const Vec3f& p) { return MakeCellKey(p.x, p.z); }

// Unit direction and length from a to b; false when they coincide.
bool Direction(const Vec3f& a, const Vec3f& b, Vec3f& dir, float& length) {
	const Vec3f d = b - a;
	const float sq = d.LengthSq();
	if (!(sq > ZERO_LENGTH_SQ)) {
		dir = Vec3f();
		length = 0.0f;
		return false;
	}
	const float inv = FastInvSqrt(sq);
	dir = d * inv;
	length = sq * inv;
	return true;
}

float ApproxLength(const Vec3f& d) {
	const float sq = d.LengthSq();
	return sq > ZERO_LENGTH_SQ ? sq * FastInvSqrt(sq) : 0.0f;
}

} // namespace

TSmartPtr<IAIPathFinder> CreatePathFinder(I32 kind) {
	switch (kind) {
	case pathfinder::KIND_FLOOD:
	case pathfinder::KIND_SCENARIO:
	case pathfinder::KIND_SCENARIO_EXACT:
	case pathfinder::KIND_SCENARIO_FLYING:
		return TSmartPtr<IAIPathFinder>();
	default:
		return TSmartPtr<IAIPathFinder>(new AIPF_AStar_GridSDF());
	}
}

AIPF_AStar_GridSDF::AIPF_AStar_GridSDF()
	: m_uiLayer(0), m_iIterations(0), m_fRadius(0.0f), m_pPathEnd(nullptr), m_fBestEstimate(FLT_MAX),
	  m_pBest(nullptr), m_fGoalTolerance(1.0f), m_pWorld(nullptr), m_pEntries(nullptr), m_uiEntriesUsed(0),
	  m_uiEntryCapacity(256), m_uiInsertions(0), m_pCallback(nullptr), m_uiNodeLimit(NODE_LIMIT),
	  m_uiAncestorRetries(ANCESTOR_RETRIES), m_fCostWeight(1.0f), m_fEstimateWeight(5.0f), m_fBasePriority(1000.0f),
	  m_fOpenSpaceThreshold(1.0f), m_fOpenSpacePenalty(1000.0f) {
	for (UI32& head : m_auiBuckets)
		head = END_OF_CHAIN;
	m_pEntries = static_cast<SNodeEntry*>(MemAlloc(sizeof(SNodeEntry) * m_uiEntryCapacity));
}

AIPF_AStar_GridSDF::~AIPF_AStar_GridSDF() {
	Reset();
	MemFree(m_pEntries);
}

void AIPF_AStar_GridSDF::Reset() {
	m_spHead = nullptr;
	m_spCursor = nullptr;
	for (ASNode* pNode : m_aOpen)
		pNode->m_uiHeapIndex = ASNode::NOT_IN_HEAP;
	m_aOpen.RemoveAll();
	// Nodes that a caller still holds keep their path; cut the parent links
	// that would point at released nodes.
	for (UI32 i = 0; i < m_uiEntriesUsed; ++i)
		if (m_pEntries[i].m_pNode)
			m_pEntries[i].m_pNode->m_pParent = nullptr;
	for (UI32 i = 0; i < m_uiEntriesUsed; ++i) {
		ASNode* pNode = m_pEntries[i].m_pNode;
		m_pEntries[i].m_pNode = nullptr;
		if (pNode)
			pNode->Release();
	}
	m_uiEntriesUsed = 0;
	m_uiInsertions = 0;
	for (UI32& head : m_auiBuckets)
		head = END_OF_CHAIN;
	m_pPathEnd = nullptr;
	m_pBest = nullptr;
	m_pWorld = nullptr;
	m_vStart = Vec3f();
	m_vGoal = Vec3f();
	m_fGoalTolerance = 1.0f;
	m_fBestEstimate = FLT_MAX;
	m_iIterations = 0;
}

// ---- node table --------------------------------------------------------------

AIPF_AStar_GridSDF::ASNode* AIPF_AStar_GridSDF::LookupNode(CellKey key) const {
	for (UI32 i = m_auiBuckets[BucketOf(key)]; i != END_OF_CHAIN; i = m_pEntries[i].m_uiNext)
		if (m_pEntries[i].m_Key == key)
			return m_pEntries[i].m_pNode;
	return nullptr;
}

void AIPF_AStar_GridSDF::InsertNode(CellKey key, ASNode* pNode) {
	if (m_uiEntriesUsed >= m_uiEntryCapacity) {
		const UI32 capacity = m_uiEntryCapacity + 64;
		m_pEntries = static_cast<SNodeEntry*>(MemRealloc(m_pEntries, sizeof(SNodeEntry) * capacity));
		m_uiEntryCapacity = capacity;
	}
	SNodeEntry& e = m_pEntries[m_uiEntriesUsed];
	e.m_Key = key;
	e.m_pNode = pNode;
	pNode->AddRef();
	UI32& head = m_auiBuckets[BucketOf(key)];
	e.m_uiNext = head;
	head = m_uiEntriesUsed++;
	++m_uiInsertions;
}

// ---- open list: root 0, children of i at 2i and 2i+1 ---------------------------

void AIPF_AStar_GridSDF::HeapSwap(UI32 a, UI32 b) {
	ASNode* p = m_aOpen[a];
	m_aOpen[a] = m_aOpen[b];
	m_aOpen[b] = p;
	m_aOpen[a]->m_uiHeapIndex = UI16(a);
	m_aOpen[b]->m_uiHeapIndex = UI16(b);
}

void AIPF_AStar_GridSDF::HeapUpdate(UI32 i) {
	while (i > 0 && m_aOpen[i / 2]->m_fPriority > m_aOpen[i]->m_fPriority) {
		HeapSwap(i, i / 2);
		i /= 2;
	}
	const UI32 n = m_aOpen.GetCount();
	for (;;) {
		UI32 c = i == 0 ? 1 : 2 * i;
		if (c >= n)
			break;
		if (i != 0 && c + 1 < n && m_aOpen[c]->m_fPriority > m_aOpen[c + 1]->m_fPriority)
			++c;
		if (!(m_aOpen[i]->m_fPriority > m_aOpen[c]->m_fPriority))
			break;
		HeapSwap(i, c);
		i = c;
	}
}

void AIPF_AStar_GridSDF::HeapPush(ASNode* pNode) {
	pNode->m_uiHeapIndex = UI16(m_aOpen.GetCount());
	m_aOpen.Add(pNode);
	HeapUpdate(pNode->m_uiHeapIndex);
}

AIPF_AStar_GridSDF::ASNode* AIPF_AStar_GridSDF::HeapPop() {
	ASNode* pTop = m_aOpen[0];
	const UI32 last = m_aOpen.GetCount() - 1;
	if (last > 0) {
		m_aOpen[0] = m_aOpen[last];
		m_aOpen[0]->m_uiHeapIndex = 0;
	}
	m_aOpen.RemoveAt(last);
	if (last > 0)
		HeapUpdate(0);
	pTop->m_uiHeapIndex = ASNode::NOT_IN_HEAP;
	return pTop;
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
	if (IsGoal(pStart))
		pStart->m_uiFlags |= 1;
	Score(pStart);
	InsertNode(KeyOf(m_vStart), pStart);
	HeapPush(pStart);
}

bool AIPF_AStar_GridSDF::IsDone() {
	if (m_spHead || m_uiInsertions > m_uiNodeLimit || m_aOpen.IsEmpty())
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
		if (IsDone() || m_aOpen.IsEmpty())
			break;
		ASNode* pNode = HeapPop();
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
		if (pEnd && pEnd == pLastDash && pEnd->m_uiHeapIndex == ASNode::NOT_IN_HEAP)
			HeapPush(pEnd);
	}
	static const float s_aafNeighbours[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
	for (const auto& n : s_aafNeighbours) {
		const Vec3f p(pNode->m_vPosition.x + n[0], pNode->m_vPosition.y, pNode->m_vPosition.z + n[1]);
		Relax(p, pNode, m_uiAncestorRetries, true, true);
	}
}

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
	if (ASNode* pExisting = LookupNode(key)) {
		if (pExisting->m_fCost <= g + REPLACE_MARGIN)
			return pExisting;
		pExisting->m_fCost = g;
		pExisting->m_pParent = pFrom;
		Score(pExisting);
		if (bPush) {
			if (pExisting->m_uiHeapIndex == ASNode::NOT_IN_HEAP)
				HeapPush(pExisting);
			else
				HeapUpdate(pExisting->m_uiHeapIndex);
		}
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
	InsertNode(key, pNode);
	if (bPush)
		HeapPush(pNode);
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
			InsertNode(LookupNode(goalKey) ? KeyOf(pNode->m_vPosition) : goalKey, pEnd);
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
	for (UI32 guard = 0; pNode->m_pParent && guard <= m_uiEntriesUsed; ++guard) {
		pNode->m_pParent->m_spNext = pNode;
		pNode = pNode->m_pParent;
	}
	if (pNode->m_pParent)
		pNode->m_pParent = nullptr;
	m_spHead = pNode;
	m_spCursor = pNode;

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

bool AIPF_AStar_GridSDF::FindNode(const Vec3f& point) {
	ASNode* pNode = LookupNode(KeyOf(point));
	if (!pNode)
		return false;
	m_pPathEnd = pNode;
	BuildPath();
	return true;
}

} // namespace vorn
