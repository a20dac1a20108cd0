// The run state's tick over records that log their updates: the slow tick,
// the NPCs' rotation, removal of what is not or no longer an entity, the
// pause, and the path budget.
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

std::string g_Log;

template <class TBase> class TLogging : public TBase {
public:
	void Bind(CGameWorldScenario* pWorld) { this->m_pWorld = pWorld; }
	void Update(bool bSlowTick, Real dt) override {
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
		m_pRun->Resume(PAUSE_ANY);
	}
	~ScenarioTick() override { m_pRun->RemoveEntitiesFromWorld(); }
	template <class T> T* Add(const char* name) {
		TSmartPtr<T> sp = MakeRef<T>();
		sp->SetName(name);
		sp->Bind(m_spWorld);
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
	EXPECT_EQ(m_pRun->GetTickTimer(), 1.0f);
}

TEST_F(ScenarioTick, NPCsRunInRotationAfterTheOthers) {
	Add<CLogNPC>("n0");
	Add<CLogEntity>("e");
	Add<CLogNPC>("n1");
	Add<CLogNPC>("n2");
	Add<CLogNPC>("n3");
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
	EXPECT_EQ(m_pRun->GetNpcRotationStart(), 2);
	EXPECT_EQ(Tick(0.1f), "n3 n1 n2 ");
}

TEST_F(ScenarioTick, RecordsThatAreNoEntitiesOrDestroyedGoInTheSameTick) {
	Add<CLogEntity>("keep");
	CLogEntity* pGone = Add<CLogEntity>("gone");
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
		EXPECT_EQ(m_pRun->GetPathBudget(1, 0, 0.0f), i == 2 ? 10 : 25);
		m_pRun->UsePathBudget(20, 1, 0);
	}
	EXPECT_EQ(m_pRun->GetPathBudget(1, 1, 0.0f), 1);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 0, 9.0f), 25);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 3, 0.0f), 50);
	m_pRun->UsePathBudget(500, 0, 0);
	EXPECT_EQ(m_pRun->GetPathBudget(0, 1, 0.0f), 50);
	// The tick gives the budget back.
	Tick(0.1f);
	EXPECT_EQ(m_pRun->GetPathBudget(2, 1, 3.0f), 5);
	EXPECT_EQ(m_pRun->GetPathBudget(2, 2, 3.0f), 10);
}

} // namespace
