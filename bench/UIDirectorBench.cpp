/*
 * UIDirectorBench.cpp: one frame of the tutorial director in the base camp,
 * outside the tutorial (the sample story's first act, the day's hint chosen
 * and showing), over 30 operatives in the barracks, 4 recruits and 100 mails;
 * beside a naive loop that makes the same simulation queries and "ui" reads
 * without building a decision. Needs the content build next to the
 * benchmark build (VORN_CONTENT_DIR). The figures are for reading; nothing
 * checks them.
 */
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/scenario/NodeParams.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/tutorial/UITutorialDirector.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace vorn;

namespace {

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

// The sample campaign in its first act with 30 operatives (a third of them
// traumatised, a third exposed), 100 mails and the day's hint stored.
struct SCamp {
	std::string documents = DocumentsFolder();
	CPlatform platform{VORN_CONTENT_DIR, documents.c_str()};
	CApp app;
	CSimulation* pSim = nullptr;

	bool Start() {
		app.Init();
		if (!app.HasCompiledDatabase())
			return false;
		GetMathDevice()->Seed(1);
		app.StartCampaign("easy");
		pSim = app.GetSimulation();
		CDBConsole& console = app.GetConsole();
		console.Execute("sim advance act1");
		console.Execute("sim round");
		console.Execute("sim round");
		const DBRef barracks(pSim->GetBarracksStation());
		for (int i = 0; i < 30; ++i) {
			char id[16];
			std::snprintf(id, sizeof(id), "bench_op%02d", i);
			const DBRef op = barracks.CreateChild("sim_Operative", id);
			op.SetString("role", "marine");
			op.SetString("station", "barracks");
			op.SetUI32("level", 1 + i % 3);
			op.SetUI32("health", 100);
			op.SetUI32("morale", 50);
			op.SetUI32("trauma", i % 3 == 0 ? 10 : 0);
			op.SetUI32("exposure", i % 3 == 1 ? 100 : 0);
		}
		const DBRef mailbox = pSim->GetCampaignNode().GetOrCreateChild("mailbox");
		const DBConstRef defs = app.GetDatabase()->GetRoot().ResolvePath("/game.sim.basecamp.mails");
		for (int i = 0; i < 100 && defs.GetChildCount() > 0; ++i) {
			char id[16];
			std::snprintf(id, sizeof(id), "bench_mail%03d", i);
			mailbox.CreateChild("sim_MailRef", id);
		}
		const DBRef ui = pSim->GetUINode();
		SetNodeUI32(ui, "mail_count_unread_prio", 2);
		// The first frame chooses the day's hint, the second shows it.
		CUITutorialDirector director;
		director.Update(UI_CONTEXT_BASECAMP, 1.0f / 60.0f);
		director.Update(UI_CONTEXT_BASECAMP, 1.0f / 60.0f);
		return !director.GetApplied().m_Message.IsEmpty();
	}
};

std::unique_ptr<SCamp> StartCamp(benchmark::State& state) {
	std::unique_ptr<SCamp> camp(new SCamp());
	if (!camp->Start()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR + ", or no hint of the day").c_str());
		return nullptr;
	}
	return camp;
}

void BM_DirectorBaseCampFrame(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	CUITutorialDirector director;
	director.Update(UI_CONTEXT_BASECAMP, 1.0f / 60.0f);
	for (auto _ : state)
		director.Update(UI_CONTEXT_BASECAMP, 1.0f / 60.0f);
	benchmark::DoNotOptimize(director.GetApplied().m_Message.GetLength());
}
BENCHMARK(BM_DirectorBaseCampFrame)->Unit(benchmark::kMicrosecond);

// The same queries of the simulation and reads of the "ui" node, in one
// pass and without a decision.
void BM_NaiveQueries(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	CSimulation& sim = *camp->pSim;
	const String none;
	const char* const ruleKeys[] = {"hint_hq_deploy", "hint_hq_mail_1", "hint_hq_mail_2", "hint_hospital_trauma",
		"hint_spa_exp", "hint_armory_upg", "hint_recruit_new"};
	for (auto _ : state) {
		UI32 sum = 0;
		sum += UI32(sim.GetState());
		sum += sim.GetStoryPhaseDef().GetName().GetLength();
		const DBRef ui = sim.GetUINode();
		const UI32 round = sim.RoundProgress();
		char prefix[32];
		std::snprintf(prefix, sizeof(prefix), "day%u_notify_", round);
		for (const char* suffix : {"canceled", "char", "msg", "station", "dismiss"}) {
			const std::string key = std::string(prefix) + suffix;
			sum += ui.GetString(key.c_str(), none).GetLength() + (ui.GetBool(key.c_str(), false) ? 1 : 0);
		}
		const CSimStation* pBarracks = sim.FindStation("barracks");
		for (UI32 i = 0; i < pBarracks->GetHeldOperativeCount(); ++i) {
			const CSimOperative* pOp = pBarracks->GetOperative(i);
			if (!pOp)
				continue;
			sum += UI32(pOp->GetStatus()) + UI32(pOp->CheckWeaponUpgrade(false)) + UI32(pOp->CheckArmorUpgrade(false));
			sum += UI32(pOp->GetStation().GetLength()) + UI32(pOp->CheckHeal()) + UI32(pOp->CheckEvolve());
		}
		const CSimStation* pRecruits = sim.FindStation("recruitment");
		const DBRef seen = ui.FindChild("seen_ops");
		for (UI32 i = 0; pRecruits && i < pRecruits->GetHeldOperativeCount(); ++i)
			if (const CSimOperative* pOp = pRecruits->GetOperative(i))
				sum += seen.IsValid() && seen.GetBool(pOp->GetId().GetText(), false) ? 1 : 0;
		for (const char* station : {"hospital", "treatment"}) {
			const CSimStation* pStation = sim.FindStation(station);
			for (I32 i = 0; pStation && i < pStation->GetCapacity(); ++i) {
				String command;
				I32 argument = 0;
				sum += pStation->GetSlotCommand(UI32(i), command, argument) ? 1 : 0;
				sum += pStation->GetOperative(UI32(i)) ? 1 : 0;
			}
		}
		sum += GetNodeUI32(ui, "mail_count_unread_prio", 0) + GetNodeUI32(ui, "mail_count_claimable_prio", 0);
		sum += UI32(ui.GetI32("hint_armory_dayc", 0) + ui.GetI32("hint_recruit_dayc", 0));
		ui.SetI32("hint_armory_dayc", I32(round));
		ui.SetI32("hint_recruit_dayc", I32(round));
		for (const char* key : ruleKeys)
			sum += ui.GetBool(key, false) ? 1 : 0;
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_NaiveQueries)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
