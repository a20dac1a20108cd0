// A game world running its level's flow script (fixture levels/flow.hxx):
// the blocks the world starts, the values scripts read from the world and
// its objects, scripts that start themselves without end, and a command
// that releases the world while its script runs.
#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/flow/FlowAppHost.h"
#include "game/flow/FlowInstructions.h"
#include "game/flow/FlowThread.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

constinit TObjectCreator<CGameObject> s_FlowCrateCreator(0, 0, 0, "crate");

// The console scripts run on: "signal mission <block>" reaches the world's
// machine and "rig_release" lets the world go.
struct SGameWorldFlowHost : IFlowAppHost {
	explicit SGameWorldFlowHost(CDatabase& db) : console(&db, 1) {
		db.RegisterCommand(20, "signal", "", signalListener, this, &SGameWorldFlowHost::OnSignal);
		db.RegisterCommand(21, "rig_release", "", releaseListener, this, &SGameWorldFlowHost::OnRelease);
		SetFlowAppHost(this);
	}
	~SGameWorldFlowHost() override {
		SetFlowAppHost(nullptr);
		CDBConsole::FreeLexicons();
	}
	CDBConsole& GetConsole() override { return console; }
	void OnSignal(Event_UserCommand& e) {
		if (pWorld && e.args->GetCount() >= 3)
			pWorld->GetFlowMachine().Trigger((*e.args)[2].text);
	}
	void OnRelease(Event_UserCommand& e) {
		(void)e;
		pWorld = nullptr;
		if (pspWorld)
			*pspWorld = nullptr;
	}

	CDBConsole console;
	CGameWorld* pWorld = nullptr;
	TSmartPtr<CGameWorld>* pspWorld = nullptr;
	TEventListener<Event_UserCommand> signalListener;
	TEventListener<Event_UserCommand> releaseListener;
};

struct GameWorldFlow : ::testing::Test {
	GameWorldFlow() : platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		spDb = test::MakeWorldDatabase();
		spDb->GetRoot().Rename("SG");
		spDb->GetFactory("worldobject")->Register(&s_FlowCrateCreator);
		RegisterGameLocatorKinds(*spDb);
		RegisterFlowNodeTypes(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/flow.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	I32 Var(const char* name) { return spWorld->GetFlowMachine().GetVariables().GetI32(name, 0); }
	// A value as a script of the world's machine reads it.
	I32 Value(const char* expression) {
		TSmartPtr<CDBFlowInstruction> spInstr = MakeRef<CDBFlowInstruction>();
		TSmartPtr<CFlowThread> spThread =
			MakeRef<CFlowThread>(level.FindChild("script"), &spWorld->GetFlowMachine(), spWorld.Get());
		return spInstr->GetValue(*spThread, String(expression));
	}
	CGameObject* Object(const char* locator) {
		return static_cast<CGameObject*>(spWorld->FindFlowObject(String(locator)));
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
};

} // namespace

TEST_F(GameWorldFlow, TheWorldStartsItsBlocksWithItselfAsOwner) {
	EXPECT_EQ(spWorld->GetFlowMachine().GetOwner(), spWorld.Get());
	EXPECT_EQ(spWorld->GetFlowMachine().GetWorld(), static_cast<IFlowWorld*>(spWorld.Get()));
	spWorld->Update(0.1f);
	EXPECT_EQ(Var("my_started"), 1);
	spWorld->SetSignal(7, 1.0f);
	spWorld->Update(0.1f);
	EXPECT_EQ(Var("my_signal"), 7);
	ASSERT_NE(Object("crate_a"), nullptr);
	Object("crate_a")->TurnOff(false);
	spWorld->Update(0.1f);
	EXPECT_EQ(Var("my_broken"), 1);
}

TEST_F(GameWorldFlow, ScriptsReadSignalsAndObjectsAndWriteNothingToThem) {
	EXPECT_EQ(Value("mission.signal.3.off"), 1);
	EXPECT_EQ(Value("mission.signal.3.on"), 0);
	EXPECT_EQ(Value("MISSION.Signal.3.ON"), 0);
	EXPECT_EQ(Value("mission.signal.300.on"), 0);
	EXPECT_EQ(Value("mission.signal.300.off"), 1);
	EXPECT_EQ(Value("mission.signal.3"), 0);
	spWorld->SetSignal(3, 1.0f);
	EXPECT_EQ(Value("mission.signal.3.on"), 1);
	EXPECT_EQ(Value("mission.signal.0x3.on"), 1);
	// A write through "mission" goes to a locator of that name: none here.
	TSmartPtr<CDBFlowInstruction> spInstr = MakeRef<CDBFlowInstruction>();
	TSmartPtr<CFlowThread> spThread =
		MakeRef<CFlowThread>(level.FindChild("script"), &spWorld->GetFlowMachine(), spWorld.Get());
	spInstr->SetValue(*spThread, String("mission.signal.3.on"), 0);
	spInstr->SetValue(*spThread, String("crate_a.IsBroken"), 1);
	EXPECT_EQ(spWorld->GetSignal(3), 1.0f);
	// Objects answer "Is" queries in any case; the crate is not broken by a write.
	EXPECT_EQ(Value("crate_a.IsBroken"), 0);
	EXPECT_EQ(Value("crate_a.isstateon"), 1);
	EXPECT_EQ(Value("post_a.IsStateOn"), 1);
	EXPECT_EQ(Value("nowhere.IsStateOn"), 0);
	Object("crate_a")->TurnOff(false);
	Object("post_a")->TurnOff(false);
	EXPECT_EQ(Value("crate_a.IsBroken"), 1);
	EXPECT_EQ(Value("crate_a.IsStateOn"), 0);
	// Not breakable: never broken.
	EXPECT_EQ(Value("post_a.IsBroken"), 0);
	// No character stands on either locator.
	EXPECT_TRUE(spWorld->IsLocatorFree(String("crate_a")));
	EXPECT_TRUE(spWorld->IsLocatorFree(String("nowhere")));
}

TEST_F(GameWorldFlow, ASelfStartingBlockStaysWithinTheLimits) {
	SGameWorldFlowHost host(*spDb);
	host.pWorld = spWorld;
	for (int i = 0; i < 10000; ++i)
		spWorld->GetFlowMachine().Trigger(String("swarm"));
	for (int frame = 0; frame < 3; ++frame)
		spWorld->Update(0.1f);
	EXPECT_EQ(spWorld->GetFlowMachine().GetThreadCount(), CFlowMachine::MAX_THREADS);
	spWorld = nullptr;
}

TEST_F(GameWorldFlow, ACommandThatReleasesTheWorldEndsTheScriptThere) {
	SGameWorldFlowHost host(*spDb);
	host.pWorld = spWorld;
	host.pspWorld = &spWorld;
	const TSmartPtr<CFlowMachine> spMachine(&spWorld->GetFlowMachine());
	spMachine->Trigger(String("release"));
	spWorld->Update(0.1f);
	EXPECT_EQ(spWorld.Get(), nullptr);
	EXPECT_TRUE(spMachine->IsDetached());
	EXPECT_EQ(spMachine->GetThreadCount(), 0u);
	EXPECT_EQ(spMachine->GetVariables().GetI32("my_after", 0), 0);
	spMachine->Update(0.1f);
	EXPECT_EQ(spMachine->GetVariables().GetI32("my_after", 0), 0);
}
