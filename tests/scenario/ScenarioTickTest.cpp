// The run state's tick over records that log their updates: the slow tick,
// the NPCs' rotation, removal of what is not or no longer an entity, the
// pause, and the path budget.
#include "game/app/Achievement.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Drives a run state's tick with records that write their names into one shared string, so the
// order, number and kind of updates can be compared as text. The fixture joins a world and a run
// state and lifts the pause; Add puts records under the entity node, and Tick returns what a
// single tick logged. The seeing units further down log their sightings into the same string. It
// outlives each test, so the fixture empties it first.
std::string g_Log;

template <class TBase> class TLogging : public TBase {
public:
	// Sets the world pointer directly, in place of a spawn. The base is a template parameter, so
	// its members need "this->" to be found.
	void Bind(CGameWorldScenario* pWorld) { this->m_pWorld = pWorld; }
	void Update(bool bSlowTick, Real dt) override {
		// Logged before the base update, so names stand in the order in which the updates begin;
		// "!" marks a slow tick.
		g_Log += std::string(this->GetName().GetText()) + (bSlowTick ? "! " : " ");
		TBase::Update(bSlowTick, dt);
	}
};
using CLogEntity = TLogging<CScenarioEntity>;
using CLogNPC = TLogging<CScenarioNPC>;

class ScenarioTick : public test::MissionFixture {
protected:
	ScenarioTick() {
		g_Log.clear();
		m_spWorld = MakeRef<CGameWorldScenario>(m_Scenario);
		const DBRef run = m_Scenario.CreateChild("scenario_run_state", "run_state");
		m_pRun = static_cast<CScenarioRunState*>(run.Get());
		m_pRun->SetWorld(m_spWorld);
		// Leaves no pause in force, so the pause test can add PAUSE_PLAYER, lift just that one,
		// and have updates run again.
		m_pRun->Resume(PAUSE_ANY);
	}
	// Runs before the members are released, while the world is still there for the entities to
	// leave.
	~ScenarioTick() override { m_pRun->RemoveEntitiesFromWorld(); }
	template <class T> T* Add(const char* name) {
		TSmartPtr<T> sp = MakeRef<T>();
		sp->SetName(name);
		sp->Bind(m_spWorld);
		// From here on the entity node keeps the record alive, so the returned pointer holds only
		// until the record is removed from it. Records are ticked in the order they are added,
		// apart from the NPCs' rotation.
		m_pRun->GetEntityNode().AddChild(DBRef(sp.Get()), false);
		return sp.Get();
	}
	std::string Tick(Real dt) {
		g_Log.clear();
		m_pRun->Tick(dt);
		return g_Log;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
	CScenarioRunState* m_pRun = nullptr;
};

TEST_F(ScenarioTick, TheSlowTickComesOncePerSecondPassed) {
	Add<CLogEntity>("e");
	std::string seen;
	for (int i = 0; i < 5; ++i)
		seen += Tick(0.5f);
	// 0.5, 1.0 (not above 1), 1.5: on; 0.5, 1.0, ... 1.5: on again.
	EXPECT_EQ(seen, "e e e! e e! ");
	m_pRun->SetTickTimer(0.0f);
	EXPECT_EQ(Tick(3.0f), "e! ");
	// A step of 3 seconds gives one slow tick, and of the 2 seconds left over only 1 stays on the
	// timer, so a long frame cannot queue up a run of slow ticks.
	EXPECT_EQ(m_pRun->GetTickTimer(), 1.0f);
}

TEST_F(ScenarioTick, NPCsRunInRotationAfterTheOthers) {
	Add<CLogNPC>("n0");
	Add<CLogEntity>("e");
	Add<CLogNPC>("n1");
	Add<CLogNPC>("n2");
	Add<CLogNPC>("n3");
	// The start counts NPCs only: 2 means n2, although the child at index 2 is n1. The plain
	// entity runs first even though n0 was added before it.
	m_pRun->SetNpcRotationStart(2);
	EXPECT_EQ(Tick(0.1f), "e n2 n3 n0 n1 ");
	EXPECT_EQ(m_pRun->GetNpcRotationStart(), 3);
	EXPECT_EQ(Tick(0.1f), "e n3 n0 n1 n2 ");
	// 4 is past the last: it comes back by n - 1, to 1.
	EXPECT_EQ(Tick(0.1f), "e n1 n2 n3 n0 ");
}

TEST_F(ScenarioTick, ADestroyedNPCKeepsTheRotationOnItsNextNPC) {
	CLogNPC* pFirst = Add<CLogNPC>("n0");
	Add<CLogNPC>("n1");
	Add<CLogNPC>("n2");
	Add<CLogNPC>("n3");
	m_pRun->SetNpcRotationStart(2);
	pFirst->Destroy();
	EXPECT_EQ(Tick(0.1f), "n2 n3 n1 ");
	EXPECT_FALSE(m_pRun->GetEntityNode().FindChild("n0").IsValid());
	// With n0 gone, n2 moves from place 2 to place 1. The start follows it there and then advances
	// by one as usual, which gives 2, now n3.
	EXPECT_EQ(m_pRun->GetNpcRotationStart(), 2);
	EXPECT_EQ(Tick(0.1f), "n3 n1 n2 ");
}

TEST_F(ScenarioTick, RecordsThatAreNoEntitiesOrDestroyedGoInTheSameTick) {
	Add<CLogEntity>("keep");
	CLogEntity* pGone = Add<CLogEntity>("gone");
	// A plain node is no entity, so the tick has to check the kind before it treats a child as
	// one.
	m_pRun->GetEntityNode().GetOrCreateChild("plain");
	pGone->Destroy();
	EXPECT_EQ(Tick(0.1f), "keep ");
	EXPECT_EQ(m_pRun->GetEntityNode().GetChildCount(), 1);
	EXPECT_TRUE(m_pRun->GetEntityNode().FindChild("keep").IsValid());
}

TEST_F(ScenarioTick, WhilePausedOnlyTheRefreshTickRuns) {
	Add<CLogEntity>("e");
	m_pRun->Pause(PAUSE_PLAYER);
	g_Log.clear();
	m_pRun->Update(0.5f);
	EXPECT_EQ(g_Log, "");
	m_pRun->RequestRefresh();
	// One request pays for one tick: of these two updates only the first logs. The timer stays at
	// 0, so a refresh does not bring the slow tick closer.
	m_pRun->Update(0.5f);
	m_pRun->Update(0.5f);
	EXPECT_EQ(g_Log, "e ");
	EXPECT_EQ(m_pRun->GetTickTimer(), 0.0f);
	m_pRun->Resume(PAUSE_PLAYER);
	m_pRun->Update(0.5f);
	EXPECT_EQ(g_Log, "e e ");
}

TEST_F(ScenarioTick, OtherFactionsShareThePathBudget) {
	for (int i = 0; i < 3; ++i) {
		// The answer is at most 25 here, cut to what is left of a shared 50: 50 and 30 left give
		// 25, 10 left gives 10.
		EXPECT_EQ(m_pRun->GetPathBudget(1, 0, 0.0f), i == 2 ? 10 : 25);
		m_pRun->UsePathBudget(20, 1, 0);
	}
	// Three uses of 20 overdraw the 50, yet the answer does not fall below 1.
	EXPECT_EQ(m_pRun->GetPathBudget(1, 1, 0.0f), 1);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 0, 9.0f), 25);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 3, 0.0f), 50);
	// Faction 0 is neither limited by the shared budget nor charged to it: it still gets 50 after
	// using 500.
	m_pRun->UsePathBudget(500, 0, 0);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 1, 0.0f), 50);
	// The tick gives the budget back.
	Tick(0.1f);
	// An overdrawn budget would answer 1, so the 5 and the 10 show that the tick has refilled it.
	EXPECT_EQ(m_pRun->GetPathBudget(2, 1, 3.0f), 5);
	EXPECT_EQ(m_pRun->GetPathBudget(2, 2, 3.0f), 10);
}

} // namespace

namespace {

// A unit of a faction with its ranges and sightings open to the test.
class CSeeingUnit : public CScenarioUnit {
public:
	void Bind(CGameWorldScenario* pWorld) { m_pWorld = pWorld; }
	UI32 GetFaction() const override { return m_uiFaction; }
	Real VisionRange() const override { return m_fVision; }
	Real DetectRange() const override { return m_fDetect; }
	Real RelayRange() const override { return m_fRelay; }
	// Only logs, as in "op>mutant "; the base is not called, so no sighting is stored.
	void AddSighting(CScenarioUnit* pSeen, bool) override { g_Log += GetName().GetText() + std::string(">") + pSeen->GetName().GetText() + " "; }
	UI32 m_uiFaction = 0;
	Real m_fVision = 0.0f, m_fDetect = 0.0f, m_fRelay = 0.0f;
};

class CAchievementLog : public IAchievement {
public:
	void Init(const DBRef&) override {}
	void Update(Real) override {}
	// Keeps the id and ignores the value, so the test sees which achievement was checked, not how
	// far it got.
	void SetProgress(const char* id, Real) override { m_Checked += std::string(id) + " "; }
	void Award(const char*) override {}
	I32 ShowUI() override { return 0; }
	std::string m_Checked;
};

struct SAchievementHost : test::CTestScenarioHost {
	IAchievement* GetAchievement() override { return &m_Log; }
	CAchievementLog m_Log;
};

} // namespace

// Ranges add up: the viewer's vision plus the target's detection, or plus the ally's relay range.
// A detection of 0 hides a unit altogether, so the mutant misses the mate only 0.5 away, well
// inside its vision of 3.
TEST_F(ScenarioTick, HostileUnitsSeeEachOtherAndAlliesRelayWithinRange) {
	CSeeingUnit* pOp = Add<TLogging<CSeeingUnit>>("op");
	CSeeingUnit* pMate = Add<TLogging<CSeeingUnit>>("mate");
	CSeeingUnit* pMutant = Add<TLogging<CSeeingUnit>>("mutant");
	pOp->m_fVision = 5.0f;
	pMate->m_fRelay = 1.0f;
	pMutant->m_uiFaction = 1;
	pMutant->m_fDetect = 1.0f;
	pMutant->m_fVision = 3.0f;
	pMate->SetPosition(Vec3f(5.5f, 0.0f, 0.0f));
	pMutant->SetPosition(Vec3f(6.0f, 0.0f, 0.0f));
	// The operative sees the mutant at 6 (vision 5 + detection 1); the
	// mutant, whose targets hide (detection 0), sees nobody; the mate
	// relays to the operative (5 + relay 1 covers 5.5).
	const std::string log = Tick(0.1f);
	// Searched rather than compared whole, because the units' updates write their names into the
	// same log.
	EXPECT_NE(log.find("op>mutant"), std::string::npos) << log;
	EXPECT_EQ(log.find("mutant>"), std::string::npos) << log;
	ASSERT_EQ(pOp->GetRelays().GetCount(), 1u);
	EXPECT_EQ(pOp->GetRelays().Get(0), pMate);
	// A dead operative of the squad reveals 2 around itself.
	m_pRun->AddSquadUnit(pOp);
	pOp->Stats().ZeroHealth();
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	Tick(0.1f);
	// The two points lie on either side of the radius of 2. The second is well within the
	// operative's vision of 5, so a dead unit must not reveal by its vision.
	EXPECT_TRUE(m_spWorld->IsRevealed(1.5f, 0.0f, 0.0f, 0.1f));
	EXPECT_FALSE(m_spWorld->IsRevealed(2.5f, 0.0f, 0.0f, 0.1f));
	EXPECT_TRUE(pOp->GetFlags() & ENTITY_SEEN);
}

TEST_F(ScenarioTick, AKilledMutantCountsInTheProfileAndItsKindChecksAnAchievement) {
	SAchievementHost host;
	host.m_Profile = m_spDb->GetRoot().GetOrCreateChild("profile");
	SetScenarioHost(&host);
	CSeeingUnit* pTank = Add<TLogging<CSeeingUnit>>("tank");
	pTank->SetDef(m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("actor").GetOrCreateChild("elite_mutant_tank_2"));
	pTank->m_uiFaction = 1;
	m_pRun->OnUnitDied(pTank);
	EXPECT_EQ(host.m_Profile.GetI32("mutants_killed", 0), 1);
	EXPECT_EQ(host.m_Log.m_Checked, "tqv_hardshell ");
	// The same unit as faction 2 leaves the count at 1, so the faction decides, not the
	// definition.
	pTank->m_uiFaction = 2;
	m_pRun->OnUnitDied(pTank);
	EXPECT_EQ(host.m_Profile.GetI32("mutants_killed", 0), 1);
	// The host is a local object, so the fixture's own must be put back before it goes out of
	// scope. The checks above are EXPECTs, which do not return early and skip this.
	SetScenarioHost(&m_Host);
}
