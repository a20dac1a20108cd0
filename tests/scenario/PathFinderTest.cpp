// The path-finder factory and the grid A* over the tile map's distance field.
#include "game/scenario/PathFinderAStar.h"
#include "game/scenario/PathFinderScenario.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// A world whose blocked cells are drawn as text rows ('#' a block 2 units
// high), row r at z = r, column c at x = c, inside bounds of the drawing.
TSmartPtr<CGameWorld> MakePathWorld(const std::vector<const char*>& rows) {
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

// Two walls to go round: under the first, over the second.
const std::vector<const char*> s_aMaze = {
	"........................",
	"........................",
	"....#..........#........",
	"....#..........#........",
	"....#....#.....#........",
	"....#....#.....#........",
	"....#....#.....#........",
	"....#....#.....#........",
	".........#..............",
	".........#..............",
};
const Vec3f s_vMazeStart(2.5f, 0.0f, 5.5f);
const Vec3f s_vMazeGoal(12.5f, 0.0f, 5.5f);

std::vector<Vec3f> PathOf(IAIPathFinder& finder) {
	std::vector<Vec3f> path;
	for (CPathNode* p = finder.GetFirstNode(); p && path.size() < 2000; p = p->m_spNext)
		path.push_back(p->m_vPosition);
	return path;
}

struct SStopAll : IAIPathFinder_Callback {
	bool AcceptGoal(IAIPathFinder*, const Vec3f&, float, float, float) override { return false; }
	bool ShouldStop(IAIPathFinder*) override { return true; }
};

} // namespace

TEST(PathFinderFactory, KindsAndBaseAnswers) {
	for (I32 kind : {0, 1, 6, -1, 1000}) {
		TSmartPtr<IAIPathFinder> sp = CreatePathFinder(kind);
		ASSERT_TRUE(sp) << kind;
		EXPECT_NE(dynamic_cast<AIPF_AStar_GridSDF*>(sp.Get()), nullptr) << kind;
		EXPECT_EQ(dynamic_cast<AIPF_Scenario*>(sp.Get()), nullptr) << kind;
		EXPECT_EQ(sp->GetRefCount(), 1u);
	}
	// The mission finders: coarse, exact goal, flying layer.
	struct SKind {
		I32 kind;
		bool bExact;
		UI32 layer;
	};
	for (const SKind k : {SKind{3, false, 0}, SKind{4, true, 0}, SKind{5, false, 1}}) {
		TSmartPtr<IAIPathFinder> sp = CreatePathFinder(k.kind);
		AIPF_Scenario* pScenario = dynamic_cast<AIPF_Scenario*>(sp.Get());
		ASSERT_NE(pScenario, nullptr) << k.kind;
		EXPECT_EQ(pScenario->IsExactGoal(), k.bExact) << k.kind;
		EXPECT_EQ(pScenario->GetLayer(), k.layer) << k.kind;
		EXPECT_EQ(pScenario->GetQueryFlags(), 26u);
	}

	struct SBare : IAIPathFinder {};
	SBare bare;
	EXPECT_TRUE(bare.IsDone());
	EXPECT_EQ(bare.Step(10), 0);
	EXPECT_EQ(bare.GetIterationCount(), -1);
	EXPECT_EQ(bare.GetFloodDistance(Vec3f()), FLT_MAX);
	EXPECT_FALSE(bare.FindNode(Vec3f()));
	EXPECT_EQ(bare.GetEndPoint(), Vec3f());
	EXPECT_EQ(bare.GetFirstNode(), nullptr);
}

TEST(PathFinderAStar, FreeLineDashesAndFinishesInTwoIterations) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	AIPF_AStar_GridSDF finder;
	const Vec3f start(0.5f, 0.0f, 0.5f), goal(20.5f, 0.0f, 0.5f);
	finder.StartSearch(spWorld, start, goal, nullptr, 0.5f);
	EXPECT_FLOAT_EQ(finder.GetGoalTolerance(), 7.5f);
	EXPECT_EQ(finder.Step(0), 0);
	EXPECT_EQ(finder.Step(1), 1);
	// The start, dash nodes in the cells 8 and 16 units along, the pushed
	// node in the goal's cell and the eight neighbours.
	EXPECT_EQ(finder.GetNodeCount(), 12u);
	EXPECT_FALSE(finder.IsDone());
	EXPECT_EQ(finder.Step(5), 1);
	EXPECT_TRUE(finder.IsDone());
	EXPECT_EQ(finder.GetIterationCount(), 2);
	const std::vector<Vec3f> path = PathOf(finder);
	ASSERT_EQ(path.size(), 2u);
	EXPECT_EQ(path[0], start);
	EXPECT_EQ(path[1], goal);
	EXPECT_EQ(finder.GetEndPoint(), goal);
	EXPECT_FLOAT_EQ(finder.GetFloodDistance(start), FLT_MAX);
	// Redirected to a dash node, the path ends in its cell.
	ASSERT_TRUE(finder.FindNode(Vec3f(8.9f, 0.0f, 0.2f)));
	EXPECT_EQ(PathOf(finder).back(), Vec3f(8.5f, 0.0f, 0.5f));
	EXPECT_FALSE(finder.FindNode(Vec3f(30.5f, 0.0f, 9.5f)));
}

TEST(PathFinderAStar, MazePathSegmentsAreFree) {
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(s_aMaze);
	CTileMap& map = spWorld->GetTileMap();
	AIPF_AStar_GridSDF finder;
	const Vec3f start = s_vMazeStart, goal = s_vMazeGoal;
	finder.StartSearch(spWorld, start, goal, nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(800);
	const std::vector<Vec3f> path = PathOf(finder);
	ASSERT_GE(path.size(), 4u);
	EXPECT_LT(finder.GetNodeCount(), AIPF_AStar_GridSDF::NODE_LIMIT);
	EXPECT_EQ(tilemap::MakeCellKey(path.back().x, path.back().z), tilemap::MakeCellKey(goal.x, goal.z));
	for (size_t i = 0; i + 1 < path.size(); ++i) {
		const Vec3f d = path[i + 1] - path[i];
		const float length = d.Length();
		if (length < 0.0001f)
			continue;
		const float free = map.RayMarch(path[i], d * (1.0f / length), 0, 1, length, 0.5f);
		EXPECT_GT(free, length - 0.05f) << i << ": " << path[i].x << "," << path[i].z << " -> " << path[i + 1].x
										<< "," << path[i + 1].z;
	}

	// One iteration at a time reaches the same path in as many iterations.
	AIPF_AStar_GridSDF single;
	single.StartSearch(spWorld, start, goal, nullptr, 0.5f);
	I32 ran = 0;
	while (!single.IsDone())
		ran += single.Step(1);
	EXPECT_EQ(ran, finder.GetIterationCount());
	EXPECT_EQ(single.GetIterationCount(), finder.GetIterationCount());
	EXPECT_EQ(PathOf(single), path);
}

// Every node the maze search made is scored f = 1000 + g + 5h, 1000 more in
// open space (clearance above 1): the estimate counts five times the cost.
// (A goal node's f is g + h alone.)
TEST(PathFinderAStar, TheEstimateWeighsFiveTimesTheCost) {
	struct SFinder : AIPF_AStar_GridSDF {
		const ASNode* NodeIn(int x, int z) const {
			return m_Nodes.Lookup(pathfinder::KeyOf(Vec3f(float(x) + 0.5f, 0.0f, float(z) + 0.5f)));
		}
	} finder;
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(s_aMaze);
	finder.StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(800);
	UI32 scored = 0;
	for (int z = 0; z < int(s_aMaze.size()); ++z)
		for (int x = 0; x < int(std::strlen(s_aMaze[0])); ++x) {
			const AIPF_AStar_GridSDF::ASNode* pNode = finder.NodeIn(x, z);
			if (!pNode || pNode->IsGoalNode() || pNode->m_fEstimate < 1.0f)
				continue;
			const float open = pNode->m_fClearance > 1.0f ? 1000.0f : 0.0f;
			EXPECT_NEAR(pNode->m_fPriority, 1000.0f + pNode->m_fCost + 5.0f * pNode->m_fEstimate + open, 0.01f)
				<< "cell " << x << ", " << z;
			++scored;
		}
	EXPECT_GT(scored, 10u);
}

TEST(PathFinderAStar, UnreachableGoalEndsAtTheBestNode) {
	TSmartPtr<CGameWorld> spWorld = MakePathWorld({
		"....................",
		"....................",
		"...........#######..",
		"...........#.....#..",
		"...........#.....#..",
		"...........#.....#..",
		"...........#######..",
		"....................",
	});
	AIPF_AStar_GridSDF finder;
	const Vec3f start(2.5f, 0.0f, 4.5f), goal(14.5f, 0.0f, 4.5f);
	finder.StartSearch(spWorld, start, goal, nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(800);
	const std::vector<Vec3f> path = PathOf(finder);
	ASSERT_GE(path.size(), 2u);
	const Vec3f end = finder.GetEndPoint();
	EXPECT_EQ(path.back(), end);
	// Outside the pocket, next to it, having run out of open nodes.
	const bool bInPocket = end.x >= 11.0f && end.x < 18.0f && end.z >= 2.0f && end.z < 7.0f;
	EXPECT_FALSE(bInPocket) << end.x << "," << end.z;
	EXPECT_LT((end - goal).Length(), 4.0f);
}

TEST(PathFinderAStar, StartInsideAnObstacleGivesTheStartTwice) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	// Everything outside this one cell is out of bounds.
	spWorld->GetTileMap().SetBounds(10.0f, 10.0f, 1.0f, 1.0f);
	AIPF_AStar_GridSDF finder;
	finder.StartSearch(spWorld, Vec3f(10.5f, 0.0f, 10.5f), Vec3f(30.5f, 0.0f, 10.5f), nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(800);
	const std::vector<Vec3f> path = PathOf(finder);
	ASSERT_EQ(path.size(), 2u);
	EXPECT_EQ(path[0], Vec3f(10.5f, 0.0f, 10.5f));
	EXPECT_NEAR(path[1].x, 10.5f, 0.001f);
	EXPECT_NEAR(path[1].z, 10.5f, 0.001f);
}

TEST(PathFinderAStar, IdenticalStartReusesTheResult) {
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(s_aMaze);
	AIPF_AStar_GridSDF finder;
	finder.StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, 0.5f);
	finder.Step(800);
	ASSERT_TRUE(finder.IsDone());
	CPathNode* pHead = finder.GetFirstNode();
	// The start is compared with the stored start, which is the snapped one.
	const Vec3f start = pHead->m_vPosition, goal = s_vMazeGoal;
	ASSERT_NE(start, s_vMazeStart);
	const I32 iterations = finder.GetIterationCount();
	EXPECT_NE(finder.NextNode(), nullptr);
	EXPECT_NE(finder.GetCurrentNode(), pHead);
	finder.StartSearch(spWorld, start, goal, nullptr, 0.5f);
	EXPECT_EQ(finder.GetCurrentNode(), pHead);
	EXPECT_EQ(finder.GetFirstNode(), pHead);
	EXPECT_EQ(finder.GetIterationCount(), iterations);
	// A kept node keeps its path after the finder starts afresh.
	TSmartPtr<CPathNode> spKept = pHead;
	finder.StartSearch(spWorld, start, Vec3f(12.5f, 0.0f, 6.5f), nullptr, 0.5f);
	EXPECT_EQ(finder.GetIterationCount(), 0);
	EXPECT_EQ(finder.GetFirstNode(), nullptr);
	EXPECT_NE(spKept->m_spNext.Get(), nullptr);

	SStopAll stop;
	finder.StartSearch(spWorld, start, goal, &stop, 0.5f);
	EXPECT_TRUE(finder.IsDone());
	EXPECT_EQ(finder.Step(10), 0);
	finder.StartSearch(nullptr, start, goal, nullptr, 0.5f);
	EXPECT_TRUE(finder.IsDone());
}

TEST(PathFinderScenario, SmallBodiesKeepTheirStartLargeOnesSnap) {
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(s_aMaze);
	const Vec3f start(2.3f, 0.0f, 5.8f);
	TSmartPtr<IAIPathFinder> spSmall = CreatePathFinder(pathfinder::KIND_SCENARIO);
	spSmall->StartSearch(spWorld, start, s_vMazeGoal, nullptr, 0.5f);
	while (!spSmall->IsDone())
		spSmall->Step(10);
	ASSERT_NE(spSmall->GetFirstNode(), nullptr);
	EXPECT_EQ(spSmall->GetFirstNode()->m_vPosition, start);

	TSmartPtr<IAIPathFinder> spLarge = CreatePathFinder(pathfinder::KIND_SCENARIO);
	spLarge->StartSearch(spWorld, start, s_vMazeGoal, nullptr, 1.5f);
	while (!spLarge->IsDone())
		spLarge->Step(10);
	ASSERT_NE(spLarge->GetFirstNode(), nullptr);
	float value = 0.0f;
	const Vec3f clearest = spWorld->GetTileMap().GetSlopeGradient(start, 0, value);
	EXPECT_EQ(spLarge->GetFirstNode()->m_vPosition, clearest);
	EXPECT_NE(clearest, start);
}

TEST(PathFinderScenario, ExactGoalIsTheGoalCellAndNeverReused) {
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(s_aMaze);
	TSmartPtr<IAIPathFinder> spExact = CreatePathFinder(pathfinder::KIND_SCENARIO_EXACT);
	AIPF_Scenario* pExact = static_cast<AIPF_Scenario*>(spExact.Get());
	const Vec3f goal(20.5f, 0.0f, 5.5f);
	pExact->StartSearch(spWorld, Vec3f(17.5f, 0.0f, 5.5f), goal, nullptr, 0.5f);
	AIPF_AStar_GridSDF::ASNode away;
	away.m_vPosition = Vec3f(17.5f, 0.0f, 5.5f);
	away.m_fClearance = 3.0f;
	EXPECT_FALSE(pExact->IsGoal(&away));
	AIPF_AStar_GridSDF::ASNode there;
	there.m_vPosition = Vec3f(20.9f, 0.0f, 5.1f);
	EXPECT_TRUE(pExact->IsGoal(&there));
	// The coarse finder counts a node that near with room as arrived.
	TSmartPtr<IAIPathFinder> spCoarse = CreatePathFinder(pathfinder::KIND_SCENARIO);
	AIPF_Scenario* pCoarse = static_cast<AIPF_Scenario*>(spCoarse.Get());
	pCoarse->StartSearch(spWorld, Vec3f(17.5f, 0.0f, 5.5f), goal, nullptr, 0.5f);
	EXPECT_TRUE(pCoarse->IsGoal(&away));

	// Identical repeats: the exact finder searches afresh, the coarse one
	// reuses, and the exact one reuses only when asked with radius -1.
	for (AIPF_Scenario* pFinder : {pExact, pCoarse}) {
		pFinder->StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, 0.5f);
		while (!pFinder->IsDone())
			pFinder->Step(10);
		ASSERT_GT(pFinder->GetIterationCount(), 0);
		pFinder->StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, 0.5f);
		EXPECT_EQ(pFinder->GetIterationCount() == 0, pFinder->IsExactGoal());
	}
	pExact->StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, -1.0f);
	while (!pExact->IsDone())
		pExact->Step(10);
	const I32 iterations = pExact->GetIterationCount();
	pExact->StartSearch(spWorld, s_vMazeStart, s_vMazeGoal, nullptr, -1.0f);
	EXPECT_EQ(pExact->GetIterationCount(), iterations);
}

TEST(PathFinderScenario, TightNodeLimitEndsAtTheBestNode) {
	// A long wall to go round, too far for 80 insertions.
	std::vector<std::string> rows(60, std::string(60, '.'));
	for (int z = 0; z < 58; ++z)
		rows[z][30] = '#';
	std::vector<const char*> text;
	for (const std::string& row : rows)
		text.push_back(row.c_str());
	TSmartPtr<CGameWorld> spWorld = MakePathWorld(text);
	TSmartPtr<IAIPathFinder> spFinder = CreatePathFinder(pathfinder::KIND_SCENARIO_EXACT);
	AIPF_Scenario* pFinder = static_cast<AIPF_Scenario*>(spFinder.Get());
	const Vec3f start(20.5f, 0.0f, 5.5f), goal(40.5f, 0.0f, 5.5f);
	pFinder->StartSearch(spWorld, start, goal, nullptr, 0.5f);
	I32 steps = 0;
	while (!pFinder->IsDone() && steps < 10000)
		steps += pFinder->Step(10);
	EXPECT_TRUE(pFinder->IsDone());
	EXPECT_LE(pFinder->GetNodeCount(), AIPF_Scenario::SCENARIO_NODE_LIMIT + 16);
	ASSERT_NE(pFinder->GetFirstNode(), nullptr);
	// Ends this side of the wall, nearer the goal than the start is.
	const Vec3f end = pFinder->GetEndPoint();
	EXPECT_LT(end.x, 30.0f);
	EXPECT_LT((end - goal).Length(), (start - goal).Length());
}
