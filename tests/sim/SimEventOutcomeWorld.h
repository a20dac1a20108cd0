/*
 * SimEventOutcomeWorld.h: the world-map event world (SimEventWorld.h) with
 * tests/fixtures/sim/event_outcome.hxx loaded on top: effects of every
 * outcome category, travel events that apply them, loot and
 * missing-in-action decks, a drop point definition, zones with severity
 * ranges and the reward balance. Exec runs one simulation command as the
 * "sim" console command would and answers its result; achievements
 * reported are collected.
 */
#pragma once

#include "tests/sim/SimEventWorld.h"

#include <initializer_list>
#include <string>

namespace vorn {

class CSimEventOutcomeWorld : public CSimEventWorld {
public:
	CSimEventOutcomeWorld() {
		m_Console.ExecuteFileAt("sim/event_outcome.hxx", m_Db.GetRoot(), false);
		// The built-in definitions again, now with their texts.
		m_spSim->CreateSquadBreakEventData();
		m_spSim->CreateIncapacitatedEventData();
		m_spSim->CreateConcludedEventData();
		m_Output.clear();
	}

	void ReportAchievement(const char* name) override { m_Achievements += std::string(name) + ";"; }

	I32 Exec(const char* word, std::initializer_list<const char*> args = {}) {
		TArray<String> words;
		for (const char* arg : args)
			words.Add(String(arg));
		return m_spSim->ExecuteCommand(String(word), words);
	}

	CSimulation& Sim() { return *m_spSim; }
	CSimEvent* Current() { return m_spSim->GetCurrentEvent(); }
	UI32 EventCount() { return UI32(Campaign().GetOrCreateChild("event").GetChildCount()); }
	CSimOperative* Op(const char* id) { return m_spSim->GetBarracksStation()->FindOperative(id); }
	// A point of interest of the campaign linked to the data at the path.
	CSimEvent* AddPointOfInterest(const char* name, const DBRef& data) {
		const DBRef node = Campaign().GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef", name);
		CSimEvent* pPlace = static_cast<CSimEvent*>(node.GetNode());
		pPlace->ResolveData(DBConstRef(data));
		return pPlace;
	}
	UI32 Profile(const char* key) { return m_Profile.GetUI32(key, 0); }

	std::string m_Achievements;
};

} // namespace vorn
