#include "game/app/RegisterTypes.h"

#include "engine/audio/AudioPreset.h"
#include "engine/db/Database.h"
#include "game/app/Profile.h"
#include "game/world/camera/BaseCampCamera.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/puppet/PuppetInputs.h"
#include "game/world/render/GameSplatManager.h"
#include "game/world/scene/Decor.h"
#include "game/world/scene/GameFog.h"
#include "game/world/level/GameLocator.h"
#include "game/draw/DBGenbox.h"
#include "game/flow/FlowInstructions.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/style/UIDefNodes.h"

namespace vorn {

const char* const kAppNodeTypes[kAppNodeTypeCount] = {
	"time_of_day", "db_foliage", "db_verticalgradient", "db_splatmapparams", "gloc", "gpersistent", "gpnode",
	"gpath", "glight", "CDBGameFX", "gFX", "gFX_seq", "gFX_key", "gtrigger", "gdecor", "auto_splat",
	"scenario_operative_desc", "scenario_io_state", "scenario_run_state", "scenario_npc", "scenario_npc_gen",
	"scenario_capture_point", "scenario_door", "scenario_trap", "scenario_pickup", "scenario_barrier",
	"scenario_operative", "scenario_object", "scenario_item", "scenario_effect", "scenario_camera",
	"scenario_unit_def", "scenario_npc_def", "scenario_operative_def", "scenario_object_def",
	"scenario_capture_point_def", "scenario_item_def", "scenario_effect_def", "scenario_camera_def",
	"scenario_barrier_def", "scenario_ability", "scenario_ability_data", "ability_projectile", "ability_aura",
	"ability_stance", "ability_buff", "ability_hitrecovery", "ability_psioniclink", "ability_selfie",
	"ability_spotteralert", "scenario_objective", "scenario_objective_data", "objective_retreat",
	"objective_kill", "objective_kill_data", "objective_capture", "objective_discover",
	"objective_capture_data", "game_decor_def", "game_obj_def", "game_obj_map_def", "game_objdoor_def",
	"game_objfog_def", "game_item_def", "f_instr", "f_cmd", "f_signal", "f_wait", "f_actor", "f_comment",
	"f_dialog", "f_dia", "f_cycle", "f_else", "f_else_if", "f_if", "f_set", "f_sync_cmd", "f_obj_new",
	"f_obj_complete", "f_obj_fail", "f_obj_remove", "puppet_input", "audio_preset", "ui_station",
	"sg_ProfileDef", "ui_genbox", "sim_Scenario", "sim_Output", "sim_Settings", "sim_Operative",
	"sim_OperativeStats", "sim_EventRef", "sim_Event", "sim_EventOption", "sim_Station", "sim_Squad",
	"sim_SquadPath", "sim_SquadWaypoint", "sim_Item", "sim_MapZone", "sim_MapBiome", "sim_Speech",
	"sim_OperativeAppearance", "sim_ExpeditionOutput", "sim_RoundOutput", "sim_RoundCommandEvent",
	"sim_Faction", "sim_FactionRef", "sim_Mail", "sim_MailRef", "sim_OpEffect", "sim_OpEffectImprovedMorale",
	"sim_OpEffectImprovedHealth", "sim_OpEffectLoweredHealth", "sim_OpEffectLoweredMorale",
	"sim_OpEffectImprovedMoveSpeed", "sim_OpEffectImprovedAttackSpeed", "sim_OpEffectScenarioEffect",
	"sim_OpEffectScenarioAbility", "sim_OpEffectCharges", "sim_OpEffectItemCountMod", "sim_OpEffectHyperGrowth",
	"sim_Card", "db_base_cameradef"};

namespace {

void RegisterAudioPreset(CDatabase& db) { db.RegisterCreator(&CDBAudioPreset::s_Creator); }

void RegisterLevelNodeKinds(CDatabase& db) {
	RegisterGameWorldNodeTypes(db);
	RegisterGameLocatorKinds(db);
	RegisterGameLightKinds(db);
	RegisterGameEffectKinds(db);
	RegisterDecorNodeKinds(db);
	RegisterSplatNodeKinds(db);
}

void RegisterObjectDefKinds(CDatabase& db) {
	RegisterDecorDefKind(db);
	RegisterGameObjectDef(db);
	RegisterGameFogDefKind(db);
}

// The groups in the table's order: the mission records, the object
// definitions, the puppets' inputs, the audio presets, the base-camp stations, the profile, the
// atlas boxes, then the campaign's records. The effect, flow and interface
// types among them arrive with their libraries.
using PFN_RegisterGroup = void (*)(CDatabase&);
constexpr PFN_RegisterGroup kGroups[] = {
	RegisterLevelNodeKinds,
	RegisterScenarioNodeKinds,
	RegisterObjectDefKinds,
	RegisterFlowNodeTypes,
	RegisterPuppetInputType,
	RegisterAudioPreset,
	RegisterBaseCampStationDef,
	db::CDB_profile::RegisterCreator,
	RegisterGameDrawNodeKinds,
	CSimulation::RegisterNodeTypes,
	RegisterBaseCampCameraDef,
};

} // namespace

void RegisterAppNodeTypes(CDatabase& db, TArray<String>* pOrder) {
	bool known[kAppNodeTypeCount] = {};
	for (PFN_RegisterGroup pfnGroup : kGroups) {
		pfnGroup(db);
		if (!pOrder)
			continue;
		for (unsigned i = 0; i < kAppNodeTypeCount; ++i) {
			if (!known[i] && db.GetObjectFactory().HasType(kAppNodeTypes[i])) {
				known[i] = true;
				pOrder->Add(String(kAppNodeTypes[i]));
			}
		}
	}
	// The interface's definition kinds come after the table's set, which
	// fixes the order of the types older files name.
	RegisterUINodeKinds(db);
}

} // namespace vorn
