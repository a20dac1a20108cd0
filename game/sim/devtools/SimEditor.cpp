// Development shortcuts: the quick start that puts the campaign into the
// state a stage needs and jumps into it, and the "editor" command that fills
// the squad from the editor roster or makes a world-map event whose engage
// choice starts a named mission. The lines they issue run on a private
// console, so their replies appear like typed commands.
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimScenario.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

enum EStageKind { STAGE_BASECAMP, STAGE_WORLD_MAP, STAGE_MISSION, STAGE_PLAIN };

EStageKind ClassifyStage(const String& stage) {
	// "Begins with", not "contains": a level named mybasecamp is a plain stage.
	if (stage.StartsWith("basecamp", true) || stage.Equals(String("_Empty_base_camp"), true))
		return STAGE_BASECAMP;
	if (stage.StartsWith("worldmap", true) || stage.Equals(String("_Empty_world_map"), true))
		return STAGE_WORLD_MAP;
	if (stage.StartsWith("scenario", true) || stage.Equals(String("_Empty_scenario"), true))
		return STAGE_MISSION;
	return STAGE_PLAIN;
}

void GoToStage(const String& stage) {
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->GoToStage(stage);
}

} // namespace

DBRef CSimulation::GetEditorOperatives() {
	// Kept per simulation like the definition tables: a reference kept for
	// the whole process would outlive the simulation that owns it.
	if (!m_pEditorOperatives)
		m_pEditorOperatives = RegisterDefinitionRef(String("/editor_operatives"));
	CDatabase* pDatabase = GetDefinitionDatabase();
	return pDatabase ? m_pEditorOperatives->Get(pDatabase) : DBRef();
}

void CSimulation::QuickStartStage(const String& stage) {
	if (GetState() == SIMSTATE_INTRO || GetState() == SIMSTATE_EVACUATED)
		SetState(SIMSTATE_BASECAMP);
	CDBConsole console(m_pConsole);
	// Each test reads the state again: a line run by an earlier test counts
	// for the later ones. The lines' own refusals are theirs to report.
	switch (ClassifyStage(stage)) {
	case STAGE_BASECAMP:
		if (GetState() == SIMSTATE_SCENARIO)
			console.Execute("ui_scenario_force_victory");
		if (GetState() == SIMSTATE_WORLD_MAP_EVENT)
			console.Execute("sim event_option -1");
		if (GetState() == SIMSTATE_WORLD_MAP)
			console.Execute("sim evac");
		if (GetState() == SIMSTATE_EVACUATED)
			console.Execute("sim round");
		GoToStage(stage);
		return;
	case STAGE_WORLD_MAP:
		if (GetState() == SIMSTATE_SCENARIO)
			console.Execute("ui_scenario_force_victory");
		if (GetState() == SIMSTATE_WORLD_MAP_EVENT)
			console.Execute("sim event_option -1");
		if (GetState() == SIMSTATE_EVACUATED)
			console.Execute("sim round");
		if (GetState() == SIMSTATE_BASECAMP)
			console.Execute("sim editor deploy");
		GoToStage(stage);
		return;
	case STAGE_MISSION:
		break;
	case STAGE_PLAIN:
		GoToStage(stage);
		return;
	}

	if (GetState() == SIMSTATE_WORLD_MAP_EVENT)
		console.Execute("sim event_option -1");
	if (GetState() == SIMSTATE_EVACUATED)
		console.Execute("sim round");
	if (GetState() == SIMSTATE_BASECAMP)
		console.Execute("sim editor deploy");
	if (GetState() == SIMSTATE_WORLD_MAP) {
		// Quoted: the name is one argument, never further statements.
		SCommandLine line("sim");
		line.AddWord("editor").AddWord("scenario").AddQuoted(stage.GetText());
		console.Execute(line.GetText());
	}
	const DBRef settings = m_Campaign.GetOrCreateChild("EDITOR_ScenarioSettings");
	settings.SetString("level", stage);
	if (const CSimScenario* pCard = FindSimChild<CSimScenario>(GetScenarioDefs(), stage)) {
		settings.SetString("setting", pCard->GetSetting());
		settings.SetString("level", pCard->GetLevel());
	}
	StartScenario();
	ISimAppHost* pHost = GetSimAppHost();
	if (!pHost)
		return;
	// Without a saved campaign the resume would go to the title and leave
	// the mission started but never shown.
	if (pHost->IsHeadless() || !pHost->HasSavedCampaign())
		pHost->GoToStage(stage);
	else
		pHost->ResumeCampaign();
}

I32 CSimulation::Command_Editor(const TArray<String>& args) {
	const String& sub = args[0];
	if (sub == String("deploy")) {
		// The roster is loaded into the campaign's database.
		if (!m_Campaign.IsValid())
			return ReportError("editor: no campaign");
		if (CDatabase* pDatabase = m_Campaign.GetDatabase())
			pDatabase->LoadText("data/db/EDITOR_operatives.hxx");
		CSimStation* pDeployment = GetDeploymentStation();
		if (!pDeployment || !IsKindOf(pDeployment, &CSimSlotContainer::s_ClassDesc))
			return ReportError("editor: deploy: No deployment station?");
		const DBRef roster = GetEditorOperatives();
		for (I32 i = 0; i < roster.GetChildCount(); ++i) {
			DBRef copy = roster.GetChild(i).Clone();
			if (!IsKindOf(copy.Get(), &CSimOperative::s_ClassDesc))
				return ReportError("editor: deploy: editor operator is not valid");
			const DBRef barracks(GetBarracksStation());
			barracks.RemoveChild(copy.GetName().GetText());
			barracks.AddChild(copy, false);
			// In the barracks and in no slot yet, whatever the roster file says.
			copy.SetString("station", barracks.GetName());
			pDeployment->Assign(static_cast<CSimOperative*>(copy.GetNode()), UI32(i));
		}
		CDBConsole console(m_pConsole);
		console.Execute("sim deploy editor");
		return 1;
	}
	if (sub == String("scenario")) {
		if (args.GetCount() < 2)
			return ReportError("editor: scenario: missing mission name");
		GetEventList().RemoveChildren(nullptr);
		MakeCustomEventAt(String("editor"), Vec2f(0, 0));
		const DBRef data = GetCustomEventData();
		if (!IsKindOf(data.Get(), &CSimEventData::s_ClassDesc))
			return ReportError("editor: scenario: failed to create editor event data");
		const DBRef event = GetEventList().CreateChild("sim_EventRef", "editor_event");
		if (!IsKindOf(event.Get(), &CSimEvent::s_ClassDesc))
			return ReportError("editor: scenario: failed to create editor event");
		data.SetString("mission", args[1]);
		data.SetString("engage_effect", "scenario");
		SetState(SIMSTATE_WORLD_MAP_EVENT);
		CSimEvent* pEvent = static_cast<CSimEvent*>(event.GetNode());
		pEvent->ResolveData(DBConstRef(data));
		const String none;
		pEvent->AddOption(String("engage"), none, none, none, none, false, none, String("scenario"), none);
		return 1;
	}
	// Sub-commands compare exactly; anything else does nothing.
	return 1;
}

} // namespace vorn
