// The squad's travel frame by frame along a sampled route on a registered
// world map, with "sim" recording the event lines it runs: random encounters
// every 200 map units, none while a point of interest is within 70, the
// arrival event, and the story phase's scripted event at half the route.
#include "tests/sim/SimStationWorld.h"

#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr Real32 FRAME = 1.0f / 30.0f;

float Distance(const Vec2f& a, const Vec2f& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

class SimSquadTravelTest : public ::testing::Test {
protected:
	// What the squad looked like when a line ran.
	struct SLine {
		std::vector<std::string> words;
		Vec2f location;
		float fTravelled;
	};

	SimSquadTravelTest() {
		w.RecordSimLines([this](const std::vector<std::string>& words) {
			const CSimSquadPath* pPath = Path();
			m_Lines.push_back({words, Squad().GetLocation(), pPath ? float(pPath->GetTravelled()) : -1.0f});
		});
		m_spMap = MakeRef<CGameWorldMap>();
		w.m_spSim->OnWorldMapCreated(m_spMap);
		w.m_spSim->GetCampaignNode().SetI32("state", SIMSTATE_WORLD_MAP);
	}
	~SimSquadTravelTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }

	CSimSquad& Squad() { return *w.m_spSim->GetSquad(); }
	CSimSquadPath* Path() { return static_cast<CSimSquadPath*>(Squad().GetPath()); }

	// A sampled route through the points, the squad at the first and moving.
	void Travel(std::initializer_list<Vec2f> points) {
		CSimSquad& squad = Squad();
		squad.ClearPath(false);
		for (const Vec2f& p : points)
			squad.AddWaypoint(p);
		DBRef(Path()).SetVec2("destination", *(points.end() - 1));
		Path()->Build();
		DBRef(&squad).SetVec2("location", *points.begin());
		DBRef(&squad).SetBool("moving", true);
	}
	// Frames until the squad stops (at most a minute of travel).
	UI32 RunFrames() {
		UI32 frames = 0;
		while (Squad().IsMoving() && frames < 1800) {
			Squad().Advance(FRAME);
			++frames;
		}
		return frames;
	}
	std::vector<std::string> Lines() const {
		std::vector<std::string> lines;
		for (const SLine& line : m_Lines) {
			std::string text;
			for (const std::string& word : line.words)
				text += (text.empty() ? "" : " ") + word;
			lines.push_back(text);
		}
		return lines;
	}
	void SetStoryPhase(const char* destination, const char* event) {
		const DBRef phase = w.m_Db.GetRoot().ResolvePath("/game.sim").GetOrCreateChild("progress").GetOrCreateChild("escort");
		phase.SetString("map_controlled_destination", destination);
		phase.SetString("force_travel_event", event);
		w.m_spSim->GetCampaignNode().SetString("story_phase", "escort");
	}

	CSimStationWorld w;
	TSmartPtr<CGameWorldMap> m_spMap;
	std::vector<SLine> m_Lines;
};

TEST_F(SimSquadTravelTest, EncounterEveryTwoHundredUnitsThenArrival) {
	Travel({Vec2f(100, 50), Vec2f(550, 50)});
	ASSERT_GT(Path()->GetSampleCount(), 40u);
	const UI32 frames = RunFrames();

	EXPECT_EQ(Lines(), (std::vector<std::string>{"sim event random", "sim event random", "sim event squad"}));
	ASSERT_EQ(m_Lines.size(), 3u);
	// Each encounter takes 200 off "travelled"; less than a frame's step stays.
	const float fStep = 80.0f * FRAME;
	for (UI32 i = 0; i < 2; ++i) {
		EXPECT_GE(m_Lines[i].fTravelled, 0.0f);
		EXPECT_LT(m_Lines[i].fTravelled, fStep);
	}
	EXPECT_NEAR(m_Lines[0].location.x, 300.0f, 15.0f);
	EXPECT_NEAR(m_Lines[1].location.x, 500.0f, 25.0f);
	EXPECT_EQ(Squad().GetLocation(), Vec2f(550, 50));
	EXPECT_FALSE(Squad().IsMoving());

	const CSimExpeditionOutput* pOutput = w.m_spSim->ModExpeditionOutput(w.m_spSim->RoundProgress());
	EXPECT_NEAR(pOutput->GetTravelled(), frames * fStep, 0.01f);
	// Random encounters are counted by the event they raise, not by the squad.
	EXPECT_EQ(pOutput->GetEvents(), 0u);
	// Stopped: further frames do nothing.
	Squad().Advance(FRAME);
	EXPECT_EQ(m_Lines.size(), 3u);
}

TEST_F(SimSquadTravelTest, NoEncounterWithinSeventyUnitsOfAPointOfInterest) {
	const DBRef poi = w.m_spSim->GetCampaignNode().GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef", "poi_a");
	static_cast<CSimEvent*>(poi.GetNode())->SetLocation(Vec2f(300, 80));
	Travel({Vec2f(100, 50), Vec2f(550, 50)});
	RunFrames();

	EXPECT_EQ(Lines(), (std::vector<std::string>{"sim event random", "sim event random", "sim event squad"}));
	ASSERT_EQ(m_Lines.size(), 3u);
	// The encounter waits until the squad is 70 units away, then comes at
	// once; "travelled" drops by 200 only, so the next one comes 200 - 65
	// units later.
	const float fAway = Distance(m_Lines[0].location, Vec2f(300, 80));
	EXPECT_GE(fAway, 70.0f);
	EXPECT_LT(fAway, 73.0f);
	EXPECT_NEAR(m_Lines[0].fTravelled, (m_Lines[0].location.x - 100.0f) - 200.0f, 12.0f);
	EXPECT_GT(m_Lines[0].fTravelled, 50.0f);
	EXPECT_NEAR(m_Lines[1].location.x, m_Lines[0].location.x + 200.0f - m_Lines[0].fTravelled, 12.0f);
}

TEST_F(SimSquadTravelTest, ScriptedPhaseEventAtHalfTheRouteAndAgainAfterTheReset) {
	// The event name comes from data; it reaches the command as one word.
	const char* event = "ambush; sim funds 1000";
	SetStoryPhase("dp_x", event);
	// First and last waypoints 300 apart; the bend makes the way longer.
	Travel({Vec2f(100, 50), Vec2f(250, 110), Vec2f(400, 50)});
	RunFrames();

	ASSERT_EQ(m_Lines.size(), 3u) << ::testing::PrintToString(Lines());
	// Both at 150: the first reset "travelled", so the full length (300) is
	// never reached.
	for (UI32 i = 0; i < 2; ++i) {
		EXPECT_EQ(m_Lines[i].words, (std::vector<std::string>{"sim", "event", event}));
		EXPECT_GE(m_Lines[i].fTravelled, 150.0f);
		EXPECT_LT(m_Lines[i].fTravelled, 150.0f + 80.0f * FRAME);
	}
	EXPECT_LT(Path()->GetTravelled(), 30.0f);
	EXPECT_EQ(Lines()[2], "sim event squad");
	EXPECT_EQ(w.m_spSim->ModExpeditionOutput(w.m_spSim->RoundProgress())->GetEvents(), 2u);
}

TEST_F(SimSquadTravelTest, ScriptedPhaseWithoutEventTravelsQuietly) {
	SetStoryPhase("dp_x", "");
	Travel({Vec2f(100, 50), Vec2f(550, 50)});
	RunFrames();
	EXPECT_EQ(Lines(), (std::vector<std::string>{"sim event squad"}));
}

TEST_F(SimSquadTravelTest, HaltedSquadStaysPut) {
	Travel({Vec2f(100, 50), Vec2f(550, 50)});
	DBRef(&Squad()).SetBool("moving", false);
	Squad().Advance(FRAME);
	EXPECT_EQ(Squad().GetLocation(), Vec2f(100, 50));
	EXPECT_EQ(Squad().GetSegmentT(), 0.0f);
	EXPECT_TRUE(m_Lines.empty());
}

TEST_F(SimSquadTravelTest, TheSimulationMovesTheSquadOnlyOnTheWorldMap) {
	Travel({Vec2f(100, 50), Vec2f(550, 50)});
	w.m_spSim->GetCampaignNode().SetI32("state", SIMSTATE_WORLD_MAP_EVENT);
	w.m_spSim->Update(FRAME);
	EXPECT_EQ(Squad().GetLocation(), Vec2f(100, 50));
	w.m_spSim->GetCampaignNode().SetI32("state", SIMSTATE_WORLD_MAP);
	w.m_spSim->Update(FRAME);
	EXPECT_NEAR(Squad().GetLocation().x, 100.0f + 80.0f * FRAME, 0.2f);
	// Without a registered world map the squad waits.
	w.m_spSim->OnWorldMapCreated(nullptr);
	const Vec2f where = Squad().GetLocation();
	w.m_spSim->Update(FRAME);
	EXPECT_EQ(Squad().GetLocation(), where);
}

} // namespace
} // namespace vorn
