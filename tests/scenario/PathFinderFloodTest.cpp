// The cost flood over the tile map (path-finder kind 2).
#include "game/scenario/PathFinderFlood.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

using namespace vorn;

namespace {

// A world drawn as text rows ('#' a block 2 units high): row r at z = r,
// column c at x = c, bounds around the drawing.
TSmartPtr<CGameWorld> MakeWorld(const std::vector<const char*>& rows) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	CTileMap& map = spWorld->GetTileMap();
	const int width = int(std::strlen(rows[0]));
	for (int z = 0; z < int(rows.size()); ++z)
		for (int x = 0; x < width; ++x)
			map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = rows[z][x] == '#' ? 512 : 0;
	map.SetBounds(0.0f, 0.0f, float(width), float(rows.size()));
	map.RebuildDistanceField();
	return spWorld;
}

const std::vector<const char*> s_aRoom = {
	"..............",
	"..............",
	"......#.......",
	"......#.......",
	"......#.......",
	"..............",
	"..............",
};

// Records what the flood offers and can stop it or forbid steps.
struct SRecorder : IAIPathFinder_Callback {
	struct SOffer {
		Vec3f position;
		float g, f, h;
	};
	std::vector<SOffer> offers;
	bool bAccept = false;
	bool bStop = false;
	float fForbidX = FLT_MAX; // no step onto x at or above this

	bool AcceptGoal(IAIPathFinder*, const Vec3f& position, float g, float f, float h) override {
		offers.push_back({position, g, f, h});
		return bAccept;
	}
	bool ShouldStop(IAIPathFinder*) override { return bStop; }
	bool CanStep(const Vec3f&, const Vec3f& to) override { return to.x < fForbidX; }
};

std::vector<CPathNode*> Enumerate(IAIPathFinder& finder) {
	std::vector<CPathNode*> nodes;
	for (CPathNode* p = finder.GetCurrentNode(); p && nodes.size() < 5000; p = finder.NextNode())
		nodes.push_back(p);
	return nodes;
}

} // namespace

TEST(PathFinderFlood, MadeByKindTwoWithItsDefaults) {
	TSmartPtr<IAIPathFinder> sp = CreatePathFinder(pathfinder::KIND_FLOOD);
	auto* pFlood = dynamic_cast<AIPF_AStar_GridSDF_Flood*>(sp.Get());
	ASSERT_NE(pFlood, nullptr);
	EXPECT_EQ(pFlood->GetQueryFlags(), 26u);
	EXPECT_TRUE(pFlood->IsDone());
	EXPECT_EQ(pFlood->GetGoal(), Vec3f());
	EXPECT_EQ(pFlood->GetEndPoint(), Vec3f());
	EXPECT_EQ(pFlood->GetFirstNode(), nullptr);
	EXPECT_FALSE(pFlood->FindNode(Vec3f()));
	EXPECT_EQ(pFlood->GetCurrentNode(), nullptr);
	for (UI32 layer : {0u, 1u, 2u, 7u}) {
		pFlood->SetLayer(layer);
		EXPECT_EQ(pFlood->GetQueryFlags(), layer == 1 ? 30u : 26u) << layer;
		EXPECT_EQ(pFlood->GetLayer(), layer);
	}
}

TEST(PathFinderFlood, CostLimitOffersAndEnumeration) {
	TSmartPtr<CGameWorld> spWorld = MakeWorld(s_aRoom);
	SRecorder recorder;
	AIPF_AStar_GridSDF_Flood flood;
	const Vec3f start(3.3f, 0.0f, 3.6f);
	flood.StartFloodWithin(spWorld, start, &recorder, 0.4f, 4.0f);
	EXPECT_EQ(flood.GetCostLimit(), 4.0f);
	// The start node is offered at once, before it is scored.
	ASSERT_EQ(recorder.offers.size(), 1u);
	EXPECT_EQ(recorder.offers[0].position, start);
	EXPECT_EQ(recorder.offers[0].f, FLT_MAX);
	EXPECT_EQ(recorder.offers[0].h, FLT_MAX);
	EXPECT_EQ(flood.Step(0), 0);
	while (!flood.IsDone())
		flood.Step(3);
	EXPECT_LT(flood.GetNodeCount(), AIPF_AStar_GridSDF_Flood::NODE_LIMIT);

	EXPECT_FLOAT_EQ(flood.GetFloodDistance(start), 0.0f);
	EXPECT_NEAR(flood.GetFloodDistance(start + Vec3f(-2.0f, 0.0f, 0.0f)), 2.0f, 0.02f);
	EXPECT_EQ(flood.GetFloodDistance(Vec3f(6.5f, 0.0f, 3.5f)), FLT_MAX); // the wall
	EXPECT_EQ(flood.GetFloodDistance(Vec3f(10.5f, 0.0f, 3.5f)), FLT_MAX); // beyond the limit

	// Every node once, in the order made, the start first; each was offered
	// once with f and h still unset, and keeps about the start's place in its
	// cell (each ray test stops a little short).
	const std::vector<CPathNode*> nodes = Enumerate(flood);
	ASSERT_EQ(nodes.size(), flood.GetNodeCount());
	ASSERT_EQ(recorder.offers.size(), nodes.size());
	EXPECT_EQ(nodes[0]->m_vPosition, start);
	std::set<CellKey> cells;
	for (size_t i = 0; i < nodes.size(); ++i) {
		const auto* pNode = static_cast<AIPF_AStar_GridSDF_Flood::ASNode*>(nodes[i]);
		EXPECT_EQ(recorder.offers[i].position, pNode->m_vPosition) << i;
		EXPECT_EQ(recorder.offers[i].f, FLT_MAX) << i;
		EXPECT_LT(pNode->m_fCost, 4.0f) << i;
		EXPECT_GE(pNode->m_fClearance, pathfinder::MIN_CLEARANCE) << i;
		EXPECT_FALSE(pNode->IsAccepted()) << i;
		EXPECT_NEAR(pNode->m_vPosition.x - std::floor(pNode->m_vPosition.x), 0.3f, 0.02f) << i;
		EXPECT_NEAR(pNode->m_vPosition.z - std::floor(pNode->m_vPosition.z), 0.6f, 0.02f) << i;
		EXPECT_TRUE(cells.insert(pathfinder::KeyOf(pNode->m_vPosition)).second) << i;
	}
	// Past the end the cursor stays empty until the next start.
	EXPECT_EQ(flood.NextNode(), nullptr);
	EXPECT_EQ(flood.GetCurrentNode(), nullptr);
	flood.Reset();
	EXPECT_EQ(flood.GetNodeCount(), 0u);
	EXPECT_EQ(flood.GetIterationCount(), 0);
	EXPECT_EQ(flood.GetFloodDistance(start), FLT_MAX);
}

TEST(PathFinderFlood, CallbackAcceptsForbidsAndStops) {
	TSmartPtr<CGameWorld> spWorld = MakeWorld(s_aRoom);
	SRecorder recorder;
	recorder.bAccept = true;
	recorder.fForbidX = 5.0f;
	AIPF_AStar_GridSDF_Flood flood;
	flood.StartFlood(spWorld, Vec3f(2.5f, 0.0f, 2.5f), &recorder, 0.25f);
	while (!flood.IsDone())
		flood.Step(100);
	const std::vector<CPathNode*> nodes = Enumerate(flood);
	ASSERT_GT(nodes.size(), 10u);
	for (CPathNode* p : nodes) {
		EXPECT_LT(p->m_vPosition.x, 5.0f);
		EXPECT_TRUE(static_cast<AIPF_AStar_GridSDF_Flood::ASNode*>(p)->IsAccepted());
	}
	// A goal does not end the flood; the callback's stop does.
	recorder.bStop = true;
	flood.StartFlood(spWorld, Vec3f(2.5f, 0.0f, 2.5f), &recorder, 0.25f);
	EXPECT_TRUE(flood.IsDone());
	EXPECT_EQ(flood.Step(10), 0);
	EXPECT_EQ(flood.GetNodeCount(), 1u);
}

TEST(PathFinderFlood, StepsInSlicesEqualOneStepAndTheNodeLimitEndsIt) {
	// Open ground without bounds: only the node limit ends the flood.
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	AIPF_AStar_GridSDF_Flood whole, sliced;
	const Vec3f start(0.5f, 0.0f, 0.5f);
	whole.StartFlood(spWorld, start, nullptr, 0.5f);
	sliced.StartFlood(spWorld, start, nullptr, 0.5f);
	const I32 ran = whole.Step(10000);
	I32 slices = 0;
	while (!sliced.IsDone())
		slices += sliced.Step(7);
	EXPECT_EQ(slices, ran);
	EXPECT_EQ(sliced.GetIterationCount(), whole.GetIterationCount());
	EXPECT_TRUE(whole.IsDone());
	EXPECT_EQ(whole.GetNodeCount(), AIPF_AStar_GridSDF_Flood::NODE_LIMIT + 1);
	const std::vector<CPathNode*> a = Enumerate(whole), b = Enumerate(sliced);
	ASSERT_EQ(a.size(), b.size());
	for (size_t i = 0; i < a.size(); ++i) {
		EXPECT_EQ(a[i]->m_vPosition, b[i]->m_vPosition) << i;
		EXPECT_EQ(whole.GetFloodDistance(a[i]->m_vPosition), sliced.GetFloodDistance(b[i]->m_vPosition)) << i;
	}
}

TEST(PathFinderFlood, StartInsideAnObstacleStaysOneNode) {
	TSmartPtr<CGameWorld> spWorld = MakeWorld({
		".......",
		"..###..",
		"..###..",
		"..###..",
		".......",
	});
	AIPF_AStar_GridSDF_Flood flood;
	flood.StartFlood(spWorld, Vec3f(3.5f, 0.0f, 2.5f), nullptr, 0.5f);
	EXPECT_EQ(flood.Step(50), 2);
	EXPECT_TRUE(flood.IsDone());
	EXPECT_EQ(flood.GetNodeCount(), 1u);
	EXPECT_EQ(flood.GetFloodDistance(Vec3f(3.5f, 0.0f, 2.5f)), 0.0f);

	// Without a world there is nothing to flood.
	flood.StartFlood(nullptr, Vec3f(), nullptr, 0.5f);
	EXPECT_TRUE(flood.IsDone());
	EXPECT_EQ(flood.GetCurrentNode(), nullptr);
}
