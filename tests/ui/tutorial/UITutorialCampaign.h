/*
 * UITutorialCampaign.h: what the tutorial director's tests share. A new
 * campaign of the rig's simulation with one of the campaigns of
 * tests/fixtures/ui/ui_tutorial.hxx laid over it (the new campaign's
 * recruits and points of interest gone first); the spy, a listener of the
 * commands the director issues that writes down each line it receives as
 * its tokens, with the number of listeners the command had then; and, for
 * the tests only, the fixture world map of tests/tools/make_fixtures.py
 * (quadrants by the signs of world x and z: jungle, mountain, swamp,
 * corrupted) registered with the simulation.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/basecamp/UIGameplayBaseCamp.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/ui/rig/UIRig.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

// The simulation; null when the campaign could not be made.
inline CSimulation* StartTutorialCampaign(CUIRig& rig, const char* name) {
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	DBRef old = root.FindChild("ui_tutorial_campaign");
	if (old.IsValid())
		old.RemoveFromParent();
	const DBRef holder = root.GetOrCreateChild("ui_tutorial_campaign");
	if (!pSim || !pSim->Init(holder))
		return nullptr;
	const DBRef campaign = pSim->GetCampaignNode();
	for (const char* station : {"recruitment", "barracks"})
		campaign.FindChild("stations").FindChild(station).RemoveChildren(nullptr);
	campaign.FindChild("points_of_interest").RemoveChildren(nullptr);
	const DBRef patch = root.ResolvePath((std::string("/ui_tutorial.campaigns.") + name + ".simulation").c_str());
	if (!patch.IsValid() || !holder.AddChild(patch.Clone(), true))
		return nullptr;
	const DBRef places = campaign.FindChild("points_of_interest");
	for (I32 i = 0; i < places.GetChildCount(); ++i)
		if (IsKindOf(places.GetChild(i).GetNode(), &CSimEvent::s_ClassDesc))
			static_cast<CSimEvent*>(places.GetChild(i).GetNode())->ResolveDataFromUrl();
	return pSim;
}

// The commands the director issues, with the ids their interfaces give them.
struct SSpiedCommand {
	I32 id;
	const char* name;
};
inline constexpr SSpiedCommand kDirectorCommands[] = {
	{BASECAMP_CMD_SET_AVAILABLE_STATIONS, "set_available_stations"},
	{BASECAMP_CMD_SET_ATTENTION_STATIONS, "set_attention_stations"},
	{UI_CMD_SET_HINT_MESSAGE, "set_hint_message"},
	{UI_CMD_SET_STATION_HINT, "set_station_hint"},
	{UI_CMD_SET_BUTTON_HINT, "set_button_hint"},
	{WORLDMAP_CMD_SQUAD_PAUSE, "ui_squad_pause"},
};

// Each line it receives becomes "word [token] [token] ...".
class CDirectorSpy {
public:
	explicit CDirectorSpy(CUIRig& rig) : m_pDb(rig.App().GetDatabase()) {
		for (const SSpiedCommand& command : kDirectorCommands)
			m_pDb->RegisterCommand(command.id, command.name, "", m_Listener, this, &CDirectorSpy::OnCommand);
	}
	~CDirectorSpy() { m_pDb->RemoveCommandListener(m_Listener); }

	// The lines since the last call, emptied.
	std::vector<std::string> Take() {
		std::vector<std::string> lines;
		lines.swap(m_Lines);
		return lines;
	}
	std::vector<std::string> m_Lines;
	// How many listeners each line's command had as it arrived.
	std::vector<UI32> m_ListenerCounts;

private:
	void OnCommand(Event_UserCommand& e) {
		std::string line;
		for (UI32 i = 0; e.args && i < e.args->GetCount(); ++i)
			line += i == 0 ? std::string((*e.args)[i].text.GetText())
			               : " [" + std::string((*e.args)[i].text.GetText()) + "]";
		m_Lines.push_back(line);
		const CCommandRegistry& commands = m_pDb->GetCommands();
		const SCommandRecord* pRecord = commands.GetRecord(commands.Find((*e.args)[0].text));
		m_ListenerCounts.push_back(pRecord && pRecord->pListeners ? pRecord->pListeners->GetListenerCount() : 0);
	}

	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
};

// The fixture world map, registered with the simulation while it lives.
inline TSmartPtr<CGameWorldMap> MakeFixtureWorldMap(CUIRig& rig) {
	const DBRef level = rig.App().GetDatabase()->GetRoot().GetOrCreateChild("ui_tutorial_map_level");
	level.GetOrCreateChild("environment");
	DBRef tiles = level.CreateChild("node", "tiles");
	tiles.SetUI32("version", 2);
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/worldmap_64.tiles", std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
	if (bytes.empty())
		return TSmartPtr<CGameWorldMap>();
	const DBRef data = tiles.CreateChild("blob", "data");
	data.GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	if (!spMap->Init(level))
		return TSmartPtr<CGameWorldMap>();
	rig.App().GetSimulation()->OnWorldMapCreated(spMap);
	return spMap;
}

// The map point at the centre of world cell (x, z).
inline Vec2f MapOfCell(int x, int z) {
	return CGameWorldMap::WorldToMap(Vec3f(float(x) + 0.5f, 0.0f, float(z) + 0.5f));
}

// The whole text of a golden file; written from actual when it differs and
// VORN_UPDATE_GOLDEN is set, and always beside the build as NAME_actual.
inline std::string CompareGolden(const std::string& name, const std::string& actual) {
	const std::string path = std::string(VORN_SOURCE_DIR) + "/tests/golden/ui/" + name;
	std::ifstream in(path, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (actual != golden) {
		std::ofstream(BuildFolder() + name + "_actual", std::ios::binary) << actual;
		if (std::getenv("VORN_UPDATE_GOLDEN"))
			std::ofstream(path, std::ios::binary) << actual;
	}
	return golden;
}

} // namespace vorn::test
