/*
 * Simulation.h: the campaign simulation. ISimulation is what the rest of the
 * program asks of it; CSimulation holds the campaign as a tree of database
 * nodes (the campaign node, bound by Init) and changes it only through its
 * 62 text commands ("sim round", "sim recruit op_3"), its per-frame Update
 * and its round step. It keeps no campaign data of its own.
 * The application makes one with Create on its console (not owned; every
 * "[SIM]" line goes to it) and keeps it for the whole run; Init and Shutdown
 * bind and release campaigns any number of times. Definition references
 * and the command table belong to each instance. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBLazyRef.h"
#include "engine/db/DBRef.h"
#include "game/sim/host/GameplayLogger.h"
#include "game/sim/SimCommandListener.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/devtools/SimDevMenu.h"
#include "game/sim/round/SimResources.h"
#include "game/sim/round/SimSlotSummary.h"
#include "game/sim/worldmap/SimWorldMapSource.h"

namespace vorn {

class CDBConsole;
class CDatabase;
class CEventValidator;
class CGameWorldMap;
class CSimCard;
class CSimEvent;
class CSimEventData;
class CSimExpeditionOutput;
class CSimFactionRef;
class CSimItem;
class CSimMailRef;
class CSimMapBiome;
class CSimMapZone;
class CSimOperative;
class CSimOperativeEffect;
class CSimRoundOutput;
class CSimRoundStationEvent;
class CSimScenario;
class CSimSettings;
class CSimSquad;
class CSimStation;
class IAIPathFinder;
struct Event_UserCommand;
struct SSimOperativeStats;

// The campaign's state, stored in "state".
enum ESimState : I32 {
	SIMSTATE_INTRO = 0,
	SIMSTATE_BASECAMP = 1,
	SIMSTATE_WORLD_MAP = 2,
	SIMSTATE_WORLD_MAP_EVENT = 3,
	SIMSTATE_SCENARIO = 4,
	SIMSTATE_EVACUATED = 5,
	SIMSTATE_OUTRO = 6,
};

// The state's name as the handlers' messages spell it.
const char* GetSimStateName(ESimState state);

class ISimulation : public CRefObject {
public:
	~ISimulation() override {}

	// ---- campaign and places ----------------------------------------------
	virtual bool HasCampaign() const = 0;
	virtual ESimState GetState() const = 0;
	virtual CSimStation* FindStation(const char* name) = 0;
	virtual CSimStation* GetRecruitmentStation() = 0;
	virtual CSimStation* GetBarracksStation() = 0;
	virtual CSimStation* GetHospitalStation() = 0;
	virtual CSimStation* GetDeploymentStation() = 0;
	virtual CSimStation* GetTreatmentStation() = 0;
	virtual CSimStation* GetArmoryStation() = 0;
	virtual CSimStation* GetHeadquarterStation() = 0;
	virtual CSimStation* GetGraveyardStation() = 0;
	virtual CSimSquad* GetSquad() = 0;
	virtual CSimEvent* GetCurrentEvent() = 0;
	virtual CSimScenario* GetScenario() = 0;
	virtual CSimOperative* FindOperative(const char* name) = 0;
	virtual UI32 GetPointOfInterestCount() = 0;
	virtual CSimEvent* GetPointOfInterest(UI32 index) = 0;
	virtual CSimEvent* FindPointOfInterest(const char* name) = 0;
	virtual UI32 GetDropPointCount() = 0;
	virtual CSimEvent* GetDropPoint(UI32 index) = 0;
	virtual CSimEvent* FindDropPoint(const char* name) = 0;
	// The campaign's one custom event of that category at a map position,
	// outside the event list; null for a non-finite position.
	virtual CSimEvent* MakeCustomEventAt(const String& category, const Vec2f& location) = 0;
	virtual void ClearCustomEvent() = 0;
	virtual CSimMapZone* GetZoneForTileZone(UI32 tileZone) = 0;
	virtual UI32 GetZoneCount() = 0;
	virtual CSimMapZone* FindZone(const char* name) = 0;
	virtual CSimMapZone* GetZoneAt(const Vec2f& location) = 0;
	virtual CSimMapBiome* FindBiome(const char* name) = 0;
	virtual CSimMapBiome* GetBiome(UI32 biomeId) = 0;
	virtual CSimMapBiome* GetBiomeAt(const Vec2f& location) = 0;

	// ---- definitions ---------------------------------------------------------
	virtual UI32 GetItemCount() = 0;
	virtual CSimItem* GetItem(UI32 index) = 0;
	virtual CSimItem* FindItem(const char* name) = 0;
	virtual CSimCard* FindClassProps(const char* name) = 0;
	virtual CSimOperativeEffect* FindOperativeEffect(const char* name) = 0;
	virtual DBConstRef GetEventEffects() = 0;

	// ---- outputs and resources ------------------------------------------------
	virtual CSimExpeditionOutput* ModLastExpeditionOutput() = 0;
	virtual CSimRoundOutput* ModLastRoundOutput() = 0;
	virtual CSimExpeditionOutput* ModExpeditionOutput(UI32 round) = 0;
	virtual CSimRoundOutput* ModRoundOutput(UI32 round) = 0;
	// Read-only view of the player's stock; creates nothing.
	virtual TSimResources<DBConstRef> GetResources() const = 0;
	virtual bool CanRecruit(CSimOperative* pOperative) = 0;
	virtual bool CanUnrecruit(CSimOperative* pOperative) = 0;
	virtual I32 GetRecruitCost(CSimOperative* pOperative) = 0;

	// ---- progress and story ------------------------------------------------------
	virtual UI64 GetCampaignProgress() const = 0;
	virtual UI32 RoundProgress() const = 0;
	virtual bool IsExploreMode() const = 0;
	virtual String GetMetaInfo() = 0;
	// The save-slot summary line of the bound campaign, and its reader.
	virtual SSimMetaInfo ParseMetaInfo(const String& text) = 0;
	virtual String GetStoryPhase() const = 0;
	virtual DBConstRef GetStoryPhaseDef() const = 0;
	virtual DBRef GetDeckDiscards() = 0;

	// ---- world map ---------------------------------------------------------------
	virtual UI32 GetBiomeIdAt(const Vec2f& location) = 0;
	virtual String GetBiomeNameAt(const Vec2f& location) = 0;
	virtual void SpawnMapMarkers() = 0;
	virtual void OnWorldMapCreated(CGameWorldMap* pWorldMap) = 0;
	virtual CGameWorldMap* GetWorldMap() = 0;
	virtual DBRef GetUINode() = 0;

	// ---- factions, mail, places ------------------------------------------------------
	virtual UI32 GetFactionCount() = 0;
	virtual CSimFactionRef* GetFactionAt(UI32 index) = 0;
	virtual CSimFactionRef* FindFaction(const char* name) = 0;
	virtual UI32 GetMailCount() = 0;
	virtual UI32 GetUnreadMailCount() = 0;
	virtual CSimMailRef* GetMail(UI32 index) = 0;
	virtual CSimMailRef* FindMail(const char* id) = 0;
	// The nearest point of interest, else a drop point, strictly nearer than
	// the limit and never farther than 10 map units; at equal distance the
	// point of interest.
	virtual CSimEvent* FindNearestDestination(const Vec2f& location, Real32 fMaxDistance) = 0;
	// The nearest place at most the limit away; of equal distances the later.
	virtual CSimEvent* FindNearestPointOfInterest(const Vec2f& location, Real32 fMaxDistance) = 0;
	virtual CSimEvent* FindNearestDropPoint(const Vec2f& location, Real32 fMaxDistance) = 0;
	virtual String GetPlayerTags() = 0;
	virtual const CSimSettings& GetSettings() const = 0;
	virtual I32 GetSquadDrama(CSimStation* pStation) = 0;
	virtual UI32 GetDeploySeverity() = 0;
	// Puts the campaign into the state the stage needs and starts it.
	virtual void QuickStartStage(const String& stage) = 0;
	// Appends the developer menu's sections for the current state.
	virtual void BuildDevMenu(TArray<SDevMenuEntry>& menu) = 0;

	// ---- lifecycle and commands --------------------------------------------------------
	// Binds and prepares the save's campaign node; false when refused.
	virtual bool Init(const DBRef& campaign) = 0;
	virtual void Shutdown() = 0;
	virtual void Update(Real32 fDt) = 0;
	virtual void Render() = 0;
	// Counts the command in "command_progress", then runs it.
	virtual I32 ExecuteCommand(const String& word, const TArray<String>& args) = 0;
	virtual void PrintHelp() = 0;
};

class CSimulation : public ISimulation, public TCommandListener<CSimulation> {
public:
	static TSmartPtr<CSimulation> Create(CDBConsole* pConsole);
	explicit CSimulation(CDBConsole* pConsole);
	~CSimulation() override;

	// Registers every simulation node class with the database, before any
	// file that holds them is loaded.
	static void RegisterNodeTypes(CDatabase& db);

	// ---- ISimulation ---------------------------------------------------------
	bool HasCampaign() const override { return m_Campaign.IsValid(); }
	ESimState GetState() const override;
	CSimStation* FindStation(const char* name) override;
	CSimStation* GetRecruitmentStation() override { return GetOrCreateStation("recruitment"); }
	CSimStation* GetBarracksStation() override { return GetOrCreateStation("barracks"); }
	CSimStation* GetHospitalStation() override { return GetOrCreateStation("hospital"); }
	CSimStation* GetDeploymentStation() override { return GetOrCreateStation("deployment"); }
	CSimStation* GetTreatmentStation() override { return GetOrCreateStation("treatment"); }
	CSimStation* GetArmoryStation() override { return GetOrCreateStation("armory"); }
	CSimStation* GetHeadquarterStation() override { return GetOrCreateStation("headquarter"); }
	CSimStation* GetGraveyardStation() override { return GetOrCreateStation("graveyard"); }
	CSimSquad* GetSquad() override;
	// The last child of the event list when it is an event; null otherwise.
	CSimEvent* GetCurrentEvent() override;
	// The first child of the campaign's "scenario" when it is a mission card
	// (SimMissionSelect.cpp).
	CSimScenario* GetScenario() override;
	// By id in the barracks, then the recruitment, then the graveyard;
	// makes no station.
	CSimOperative* FindOperative(const char* name) override;
	UI32 GetPointOfInterestCount() override { return UI32(GetPointsOfInterest().GetChildCount()); }
	CSimEvent* GetPointOfInterest(UI32 index) override { return PlaceAt("points_of_interest", index); }
	CSimEvent* FindPointOfInterest(const char* name) override { return FindPlace("points_of_interest", name); }
	UI32 GetDropPointCount() override { return UI32(GetDropPoints().GetChildCount()); }
	CSimEvent* GetDropPoint(UI32 index) override { return PlaceAt("drop_points", index); }
	CSimEvent* FindDropPoint(const char* name) override { return FindPlace("drop_points", name); }
	CSimEvent* MakeCustomEventAt(const String& category, const Vec2f& location) override;
	void ClearCustomEvent() override;
	CSimMapZone* GetZoneForTileZone(UI32 tileZone) override;
	UI32 GetZoneCount() override { return UI32(GetZoneDefs().GetChildCount()); }
	CSimMapZone* FindZone(const char* name) override;
	CSimMapZone* GetZoneAt(const Vec2f& location) override;
	CSimMapBiome* FindBiome(const char* name) override;
	CSimMapBiome* GetBiome(UI32 biomeId) override;
	CSimMapBiome* GetBiomeAt(const Vec2f& location) override;
	UI32 GetItemCount() override;
	CSimItem* GetItem(UI32 index) override;
	CSimItem* FindItem(const char* name) override;
	CSimCard* FindClassProps(const char* name) override;
	CSimOperativeEffect* FindOperativeEffect(const char* name) override;
	DBConstRef GetEventEffects() override { return DefinitionRef(DEF_EVENT_EFFECTS); }
	// ---- expedition output (SimExpeditionOutput.cpp) ----
	// The record with the highest round number; the scratch record (with an
	// error) when there is none. Nothing is created.
	CSimExpeditionOutput* ModLastExpeditionOutput() override;
	CSimRoundOutput* ModLastRoundOutput() override;
	// The record of that round, made on first write; the scratch record for a
	// round above RoundProgress (with an error) or a name taken by another type.
	CSimExpeditionOutput* ModExpeditionOutput(UI32 round) override;
	// The record of that round, made on first write; the scratch record for a
	// round above RoundProgress (with an error) or a name taken by another type.
	CSimRoundOutput* ModRoundOutput(UI32 round) override;
	TSimResources<DBConstRef> GetResources() const override;
	bool CanRecruit(CSimOperative* pOperative) override;
	bool CanUnrecruit(CSimOperative* pOperative) override;
	I32 GetRecruitCost(CSimOperative* pOperative) override;
	UI64 GetCampaignProgress() const override;
	UI32 RoundProgress() const override;
	bool IsExploreMode() const override;
	String GetMetaInfo() override;
	SSimMetaInfo ParseMetaInfo(const String& text) override;
	String GetStoryPhase() const override;
	DBConstRef GetStoryPhaseDef() const override;
	DBRef GetDeckDiscards() override { return m_Campaign.GetOrCreateChild("deck_discards"); }
	UI32 GetBiomeIdAt(const Vec2f& location) override;
	String GetBiomeNameAt(const Vec2f& location) override;
	// ---- world-map markers (SimMapMarkers.cpp) ----
	// The markers of every drop point and point of interest, then the squad's.
	void SpawnMapMarkers() override;
	// Keeps a weak link to the world-map world; it counts as registered while
	// it lives.
	void OnWorldMapCreated(CGameWorldMap* pWorldMap) override;
	CGameWorldMap* GetWorldMap() override;
	DBRef GetUINode() override { return m_Campaign.GetOrCreateChild("ui"); }
	UI32 GetFactionCount() override;
	CSimFactionRef* GetFactionAt(UI32 index) override;
	CSimFactionRef* FindFaction(const char* name) override;
	// Mails handed out are bound to this simulation (CSimMailRef::SetSimulation).
	UI32 GetMailCount() override;
	UI32 GetUnreadMailCount() override;
	CSimMailRef* GetMail(UI32 index) override;
	CSimMailRef* FindMail(const char* id) override;
	CSimEvent* FindNearestDestination(const Vec2f& location, Real32 fMaxDistance) override;
	CSimEvent* FindNearestPointOfInterest(const Vec2f& location, Real32 fMaxDistance) override;
	CSimEvent* FindNearestDropPoint(const Vec2f& location, Real32 fMaxDistance) override;
	String GetPlayerTags() override;
	const CSimSettings& GetSettings() const override;
	// The "drama" count of the merged squad tags of the station's slotted
	// operatives, within -3..3.
	I32 GetSquadDrama(CSimStation* pStation) override;
	// The "severity" of the zone under the drop point named by "deploy_dp";
	// 1 without drop point or zone.
	UI32 GetDeploySeverity() override;
	// ---- quick start (SimEditor.cpp) ----
	void QuickStartStage(const String& stage) override;
	// A squad, barracks or mail that does not answer is skipped; its section stays.
	void BuildDevMenu(TArray<SDevMenuEntry>& menu) override;
	bool Init(const DBRef& campaign) override;
	void Shutdown() override { m_Campaign = nullptr; }
	void Update(Real32 fDt) override;
	void Render() override {}
	I32 ExecuteCommand(const String& word, const TArray<String>& args) override;
	// Refuses, with an error, a command that would change a campaign when
	// none is bound.
	bool FilterCommand(const String& word, const TArray<String>& args) override;
	void PrintHelp() override { TCommandListener<CSimulation>::PrintHelp(); }

	// ---- replies ----------------------------------------------------------------
	// "[SIM] INFO: " lines; the finished line is printed as text, never as a format.
	void Printv(const char* format, va_list args) override;
	// "[SIM] ERROR: " and "[SIM] WARNING: " lines; both return 0.
	I32 ReportError(const char* format, ...) VORN_PRINTF_FORMAT(2, 3);
	I32 ReportWarning(const char* format, ...) VORN_PRINTF_FORMAT(2, 3);

	// ---- campaign state -----------------------------------------------------------
	const DBRef& GetCampaignNode() const { return m_Campaign; }
	CDBConsole* GetConsole() const { return m_pConsole; }
	// Writes "state" and runs what the new state asks; no transition check.
	I32 SetState(ESimState state);
	UI32 CommandProgress() const;
	UI32 ScenarioProgress() const;
	void ResetRoundProgress();
	void ResetCommandProgress();
	void ResetScenarioProgress();
	void ResetRecruitCounter();
	void IncCommandProgress();
	// The player's stock, child "resources" created when missing.
	CSimModResources GetResources();
	// The campaign record of a faction under "factions", made from its
	// definition on first use; null for a name without definition.
	CSimFactionRef* GetFactionRef(const char* name);
	// The record of the index-th faction definition; null out of range.
	CSimFactionRef* GetFactionRefAt(UI32 index);

	// ---- definitions ------------------------------------------------------------------
	enum EDefinition : UI32 {
		DEF_BASECAMP,
		DEF_FACTIONS,
		DEF_MAILS,
		DEF_CLASSES,
		DEF_CLASS_PROPS,
		DEF_APPEARANCES,
		DEF_NAMES,
		DEF_TRAITS,
		DEF_MUTATIONS,
		DEF_SKILLS,
		DEF_EFFECTS,
		DEF_ITEMS,
		DEF_EVENT_EFFECTS,
		DEF_SCENARIOS,
		DEF_POINTS_OF_INTEREST,
		DEF_DROP_POINTS,
		DEF_ZONES,
		DEF_BIOMES,
		DEF_PROGRESS_MISSIONS,
		DEF_TITLE_DESCRIPTION,
		DEF_TRAVEL_EVENTS,
		DEF_CAMP_EVENTS,
		DEF_LOOT_EVENTS,
		DEF_MIA_EVENTS,
		DEF_PROGRESS,
		DEF_SQUAD_SPEECH,
		DEF_COUNT
	};
	// The path of a definition node ("/game.sim.basecamp").
	static const char* GetDefinitionPath(EDefinition which);
	DBConstRef GetBasecampDefs() { return DefinitionRef(DEF_BASECAMP); }
	DBConstRef GetFactionDefs() { return DefinitionRef(DEF_FACTIONS); }
	DBConstRef GetMailDefs() { return DefinitionRef(DEF_MAILS); }
	DBConstRef GetClassDefs() { return DefinitionRef(DEF_CLASSES); }
	DBConstRef GetClassPropDefs() { return DefinitionRef(DEF_CLASS_PROPS); }
	DBConstRef GetAppearanceDefs() { return DefinitionRef(DEF_APPEARANCES); }
	DBConstRef GetNameDefs() { return DefinitionRef(DEF_NAMES); }
	DBConstRef GetTraitDefs() { return DefinitionRef(DEF_TRAITS); }
	DBConstRef GetMutationDefs() { return DefinitionRef(DEF_MUTATIONS); }
	DBConstRef GetSkillDefs() { return DefinitionRef(DEF_SKILLS); }
	DBConstRef GetEffectDefs() { return DefinitionRef(DEF_EFFECTS); }
	DBConstRef GetItemDefs() { return DefinitionRef(DEF_ITEMS); }
	DBConstRef GetScenarioDefs() { return DefinitionRef(DEF_SCENARIOS); }
	DBConstRef GetPointOfInterestDefs() { return DefinitionRef(DEF_POINTS_OF_INTEREST); }
	DBConstRef GetDropPointDefs() { return DefinitionRef(DEF_DROP_POINTS); }
	DBConstRef GetZoneDefs() { return DefinitionRef(DEF_ZONES); }
	DBConstRef GetBiomeDefs() { return DefinitionRef(DEF_BIOMES); }
	DBConstRef GetProgressMissionDefs() { return DefinitionRef(DEF_PROGRESS_MISSIONS); }
	DBRef GetTitleDescriptions() { return Definition(DEF_TITLE_DESCRIPTION); }
	DBConstRef GetTravelEventDefs() { return DefinitionRef(DEF_TRAVEL_EVENTS); }
	DBConstRef GetCampEventDefs() { return DefinitionRef(DEF_CAMP_EVENTS); }
	DBConstRef GetLootEventDefs() { return DefinitionRef(DEF_LOOT_EVENTS); }
	DBConstRef GetMiaEventDefs() { return DefinitionRef(DEF_MIA_EVENTS); }
	DBConstRef GetProgressDefs() { return DefinitionRef(DEF_PROGRESS); }
	DBConstRef GetSquadSpeechDefs() { return DefinitionRef(DEF_SQUAD_SPEECH); }
	// A lazy reference to the path on the application's database, owned by
	// this simulation and freed with it.
	DBLazyRef* RegisterDefinitionRef(const String& path);
	// The database definitions are resolved on: the application's, else the
	// console's.
	CDatabase* GetDefinitionDatabase() const;

	// Rows of "/game.sim.balance." + the settings' table name, by severity
	// (rows 1 to 5; 0 and 1 share the first).
	DBConstRef GetRewardBalance(UI32 severity);
	DBConstRef GetDemandBalance(UI32 severity);
	// The integer key of row index (from 1) of the named table; 0 when missing.
	I32 GetBalanceValue(const String& table, UI32 index, const String& key);

	// ---- commands of this file's topics ---------------------------------------------
	I32 Command_Funds(const TArray<String>& args);
	I32 Command_Bio(const TArray<String>& args);
	I32 Command_Tech(const TArray<String>& args);
	I32 Command_Doc(const TArray<String>& args);
	I32 Command_PrepareDeploy(const TArray<String>& args);

	// ---- world-map events (SimEventCommands.cpp) ------------------------------------------
	I32 Command_Event(const TArray<String>& args);
	I32 Command_Poi(const TArray<String>& args);
	I32 Command_EventOption(const TArray<String>& args);
	// The first child of the event list when it is an event; null otherwise.
	CSimEvent* GetRootEvent();
	// The campaign's "event" list, made when missing.
	DBRef GetEventList();
	// A new event on top of the list (a namesake is reused and moved last),
	// its data linked, a fresh seed and its options built; the state becomes
	// WORLD_MAP_EVENT. 0 with an error when it could not be made.
	I32 TriggerEvent(const DBConstRef& data, const String& reason);
	// The same without a reason; 0 also when it offers no usable choice.
	I32 OnSubEvent(const DBConstRef& data);
	// OnSubEvent with a card drawn from the deck; only on the world map.
	I32 OnRandomSubEvent(const DBConstRef& deck);
	// A camp, loot or missing-in-action search sub-event; the current
	// event's reason becomes "event_camp", "event_investigating" or
	// "event_searching" whatever the draw gave.
	I32 OnCampEvent();
	I32 OnLootEvent();
	I32 OnMiaEvent();
	// "event squad" when on the world map.
	void TriggerSquadEvent();
	// The player's tags, the current event's tags and the squad's tags.
	String GetEventFilterTags();
	// Biome and zone at the squad's location, the filter tags.
	void FillEventValidator(CEventValidator& validator, bool bExcludeAmbush);
	// The built-in definitions and the custom event, made on first access.
	DBRef GetSquadBreakData();
	DBRef GetIncapacitatedData();
	DBRef GetConcludedData();
	DBRef GetCustomEventData();
	DBRef GetCustomEvent();
	I32 CreateSquadBreakEventData();
	I32 CreateIncapacitatedEventData();
	I32 CreateConcludedEventData();
	// Relinks every event of "event", "drop_points" and "points_of_interest".
	void ResolveEvents();

	// ---- world-map squad commands (SimSquadCommands.cpp) ------------------------------------
	I32 Command_Deploy(const TArray<String>& args);
	I32 Command_Evac(const TArray<String>& args);
	I32 Command_MovePlan(const TArray<String>& args);
	I32 Command_MoveStart(const TArray<String>& args);
	I32 Command_MoveStop(const TArray<String>& args);
	I32 Command_MovePause(const TArray<String>& args);
	I32 Command_Teleport(const TArray<String>& args);
	// The squad's last successful route search, kept until a search fails
	// or this simulation ends; null when there is none.
	IAIPathFinder* GetLastRouteSearch() const;
	void SetLastRouteSearch(IAIPathFinder* pFinder);

	// ---- squad outfit and speech commands (SimSquadDeploy.cpp, SimSquadSpeech.cpp) ----------
	I32 Command_Outfit(const TArray<String>& args);
	I32 Command_Refund(const TArray<String>& args);
	I32 Command_Speech(const TArray<String>& args);

	// ---- station commands (SimStationCommands.cpp) ---------------------------------------
	I32 Command_Assign(const TArray<String>& args);
	I32 Command_Recall(const TArray<String>& args);
	I32 Command_UpgradeCapacity(const TArray<String>& args);
	I32 Command_UpgradeEfficiency(const TArray<String>& args);
	I32 Command_DowngradeCapacity(const TArray<String>& args);
	I32 Command_DowngradeEfficiency(const TArray<String>& args);

	// ---- operative commands and class rows (SimCommands.cpp) -----------------------------
	I32 Command_Heal(const TArray<String>& args);
	I32 Command_Exposure(const TArray<String>& args);
	I32 Command_UpgradeWeapon(const TArray<String>& args);
	I32 Command_UpgradeArmor(const TArray<String>& args);
	I32 Command_Evolve(const TArray<String>& args);
	I32 Command_ForceEvolve(const TArray<String>& args);
	I32 Command_Cleanse(const TArray<String>& args);
	I32 Command_Retire(const TArray<String>& args);
	I32 Command_RefundAll(const TArray<String>& args);
	I32 Command_SquadAddItem(const TArray<String>& args);
	// The class's row for a level: level 0 reads the first row, a level past
	// the table the last; a missing row is reported and the zeroed record given.
	SSimOperativeStats OperativeLevelData(const String& role, UI32 level);
	SSimOperativeStats OperativeWeaponData(const String& role, UI32 level);
	SSimOperativeStats OperativeArmorData(const String& role, UI32 level);
	// The station's definition under "/game.sim.basecamp.stations"; null when missing.
	DBConstRef GetStationDef(const char* name);
	// The settings' "squad_speed" and "squad_event_distance", read on each call.
	Real GetSquadSpeed() const;
	Real GetSquadEventDistance() const;
	// Names the graveyard as the operative's station and moves its node there.
	void MoveToGraveyard(CSimOperative* pOperative);
	// A barracks operative to the graveyard, dropping it from every pending
	// world-map action; 0 (with an error) when the barracks has no such one.
	I32 KillOperative(const String& name);

	// ---- the round and its output (SimRound.cpp, SimRoundOutput.cpp) -------------------
	I32 Command_Round(const TArray<String>& args);
	// A new plain node of that name appended to "wait_for_round" ("wait_for_wm");
	// the caller fills it in.
	DBRef QueueForRound(const char* action);
	DBRef QueueForWorldMap(const char* action);
	// The "wait_for_wm" action of a squad deployed without a map: its
	// "drop_point" names where it lands once a map can place that point.
	static constexpr const char* kLandSquadAction = "land_squad";
	void LandWaitingSquad();
	void IncRoundProgress();
	// The round output's "auto_faction.<faction>.amount", overwritten in the round.
	void RecordAutoFaction(CSimRoundOutput* pOutput, const String& faction, I32 amount);
	// The scratch records under the campaign node's "empty"; null only when a
	// node of another type holds the name.
	CSimRoundOutput* EmptyRoundOutput();
	CSimRoundStationEvent* EmptyRoundStationEvent();
	// ---- scratch records (SimExpeditionOutput.cpp) ----
	CSimExpeditionOutput* EmptyExpeditionOutput();
	CSimEventData* EmptyEventData();

	// ---- recruitment (SimRecruit.cpp) ----------------------------------------------------
	I32 Command_Generate(const TArray<String>& args);
	I32 Command_Recruit(const TArray<String>& args);
	I32 Command_Unrecruit(const TArray<String>& args);
	// One recruit "op_<counter>" of the class in the recruitment station,
	// levelled up to the target level; false when a draw or the node fails.
	bool GenerateOp(const String& role, UI32 level, const String& trait, bool bTourist);
	void GenerateOperatives(UI32 count, UI32 level);
	void GenerateTourist();
	bool GenerateTutorialOps();
	// Books the cost (none when free) and moves the recruit into the barracks.
	bool Recruit(CSimOperative* pOperative, bool bFree);
	// The recruits that the recruitment station's new capacity level adds.
	void TopUpRecruits();
	UI32 RecruitCounter() const;
	void IncRecruitCounter();

	// ---- world-map places, zones and biomes (SimWorldPlaces.cpp) ----------------------------
	// The campaign's "points_of_interest" and "drop_points", made empty when missing.
	DBConstRef GetPointsOfInterest();
	DBConstRef GetDropPoints();
	CSimEvent* ModPointOfInterest(UI32 index) { return PlaceAt("points_of_interest", index); }
	// The zone name of the world-map tile under the location: the entry of
	// "game.tile.zone" that the tile's zone index selects; empty when there
	// is none, and with an error when no world map is registered.
	String FindZoneId(const Vec2f& location);
	// "jungle", "mountain", "swamp", "corrupted" for 20, 30, 40, 50, else
	// "inaccessible".
	static const char* GetBiomeName(UI32 biomeId);

	// ---- factions and player tags (SimFactionsTags.cpp) ------------------------------------
	I32 Command_Progress(const TArray<String>& args);
	I32 Command_Funding(const TArray<String>& args);
	I32 Command_Tag(const TArray<String>& args);
	// Additions and "-entry" removals applied to "player_tags"; its only writer.
	void ModifyPlayerTags(const String& changes);

	// ---- mail (SimMailDelivery.cpp) ---------------------------------------------------------
	I32 Command_Read(const TArray<String>& args);
	I32 Command_Claim(const TArray<String>& args);
	I32 Command_Dismiss(const TArray<String>& args);
	I32 Command_Fulfill(const TArray<String>& args);
	I32 Command_Doit(const TArray<String>& args);
	// Up to 10 new mails from the mail deck, each thread's next one at most,
	// then the fail check of every mail. The round's call (flag set) first
	// counts the round for every open mail and lets "new_round" mails through.
	void DeliverMail(bool bNewRound);

	// ---- missions and their hand-over (SimMissionSelect.cpp) --------------------------------
	I32 Command_ScenarioVictory(const TArray<String>& args);
	I32 Command_ScenarioRetreat(const TArray<String>& args);
	I32 Command_ScenarioDefeat(const TArray<String>& args);
	I32 Command_PrepareLaunch(const TArray<String>& args);
	I32 Command_ForceLaunch(const TArray<String>& args);
	// The event's own mission card by name, else one drawn for its place and
	// tags; null when none fits.
	CSimScenario* FindAppropriateScenario(CSimEvent* pEvent);
	// The definition's "mission", else the level of a card drawn for its
	// requirements; empty when none fits.
	String FindAppropriateLevel(const CSimEventData* pData);
	// 1 when the campaign entered SCENARIO (with or without a mission card),
	// 0 when the mission could not be started.
	I32 StartEventScenario(CSimEvent* pEvent);
	// A fresh mission card and "in_state" from "EDITOR_ScenarioSettings",
	// state SCENARIO and a save; 0 (state unchanged) on failure.
	I32 StartScenario();
	// Drops "in_state" and the event list, state WORLD_MAP, a save; 1.
	I32 EndScenario();
	// An exploration story phase: concludes a mission phase as won, leaves
	// the outro and drops the story-only mails; the mails left.
	I32 EnterExploration();
	// The save's mission hand-over node (null without an application host).
	DBRef GetScenarioNode();

	// ---- event preparation, points of interest, missing in action (SimEventPrep.cpp) -------
	// A drop point, progress mission or point of interest lies strictly
	// within the radius (map units) of the position.
	bool IsNearEventLocation(const Vec2f& location, Real32 fRadius);
	// Definitions with a "location_string": by their locator's position; an
	// error and false without a world map.
	bool EventDataOverlap(const DBConstRef& definitions, const Vec2f& location, Real32 fRadius);
	bool EventOverlap(const DBConstRef& events, const Vec2f& location, Real32 fRadius);
	void CreateRandomPointsOfInterest();
	// Tops the points of interest placed at the locator kind up to wanted.
	void CreatePointsOfInterest(const String& kind, I32 wanted);
	// A "create_mia" action becomes a missing-in-action point of interest;
	// false when it must wait for the next world map.
	bool CreateMiA(const DBRef& action);
	// A killed operative leaves every missing-in-action point of interest
	// that lists it; one left with nobody to rescue expires.
	void ForgetMissingOperative(const String& name);

	// ---- story progress, endgame and exploration (SimStory.cpp) ------------------------
	I32 Command_Endgame(const TArray<String>& args);
	I32 Command_Explore(const TArray<String>& args);
	I32 Command_Advance(const TArray<String>& args);
	I32 Command_Lock(const TArray<String>& args);
	I32 Command_Unlock(const TArray<String>& args);
	I32 Command_Intro(const TArray<String>& args);
	I32 Command_Outro(const TArray<String>& args);
	// The phase definition after the current one: the first for an empty or
	// unknown (warned) phase, null after the last.
	DBConstRef NextStoryPhaseDB();
	// Moves to the next phase and writes only its name; 1 when it moved.
	I32 AdvanceStoryProgress();
	// Forward only, silently 0 for an earlier, equal or unknown phase; an
	// outro phase awards its achievement and enters OUTRO, an exploration
	// phase enters exploration; saves. Frozen in explore mode.
	I32 SetStoryPhase(const String& phase);
	// An empty story without drop points, points of interest or completed missions.
	void ResetStory();
	I32 RemoveDropPoint(const char* name);
	I32 RemovePointOfInterest(const char* name);
	// 1 when the place is available afterwards (or queued for the world map).
	I32 UnlockDropPoint(const char* name);
	I32 UnlockMission(const char* name);

	// ---- developer tools: sanity check, deck test, statistics, editor (SimSanity.cpp, SimStats.cpp, SimEditor.cpp) ----
	I32 Command_Sanity(const TArray<String>& args);
	// Draws at most kTestDeckMaxDraws cards, the bound its help text names.
	I32 Command_TestDeck(const TArray<String>& args);
	static constexpr UI32 kTestDeckMaxDraws = 10000;
	// Effect references that name no effect card and entries without a
	// description, one "<SANITY>" line each.
	void CheckEffectDefs(const DBConstRef& definitions);
	I32 Command_Stats(const TArray<String>& args);
	// The min, max and avg files of one event deck under "sim_stats_log".
	void WriteEventStats(const DBConstRef& deck, const String& tags);
	I32 Command_Editor(const TArray<String>& args);
	// "/editor_operatives" of the application's database; null when missing.
	DBRef GetEditorOperatives();

private:
	void RegisterCommands();
	void Report(const char* level, const char* format, va_list args);
	CSimStation* GetOrCreateStation(const char* name);
	UI32 PlaceCount(const char* list);
	CSimEvent* PlaceAt(const char* list, UI32 index);
	CSimEvent* FindNearestPlace(const char* list, const Vec2f& location, Real32 fMaxDistance);
	CSimEvent* FindPlace(const char* list, const char* name);
	DBRef Definition(EDefinition which);
	DBConstRef DefinitionRef(EDefinition which) { return DBConstRef(Definition(which)); }
	DBConstRef GetBalanceRow(const String& table, UI32 severity);
	I32 AddResourceCommand(const char* word, const TArray<String>& args, const sim_resources::SResourceKeys& keys);
	// The squad-break, incapacitated and concluded definitions (SimEventCommands.cpp).
	void CreateBuiltInEventData();
	// Repairs slots and stations that disagree, each after a warning
	// (SimMaintenance.cpp); always 1.
	I32 MaintainBaseCamp();
	void MakeFactionRefs();

	DBRef m_Campaign;
	DBConstRef m_Settings;
	CDBConsole* m_pConsole;
	Real32 m_fMissionTime;
	// Set while a round runs: a "round" line issued by the round itself is refused.
	bool m_bRoundRunning = false;
	CGameplayLogger m_GameplayLogger;
	// The progress stamp's field layout: scenario seconds, commands, state code, round.
	const UI64 m_aProgressMasks[3] = {0xFFFF, 0xFFF0000, 0x70000000};
	const UI32 m_aProgressShifts[4] = {0, 16, 28, 31};
	TArray<DBLazyRef*> m_aDefinitionRefs;
	// One per definition path, made on first use and kept per instance (two
	// simulations in one process never share them).
	DBLazyRef* m_apDefinitions[DEF_COUNT] = {};
	// "/game.tile.zone", made on first use.
	DBLazyRef* m_pTileZones = nullptr;
	TWeakRef<CGameWorldMap> m_WorldMap;
	// The squad's last route search (SimSquadCommands.cpp).
	TSmartPtr<IAIPathFinder> m_spLastRouteSearch;
	// "/editor_operatives", made on first use (SimEditor.cpp).
	DBLazyRef* m_pEditorOperatives = nullptr;

	// What the content records ask of the campaign, answered by this
	// simulation while it lives. An adapter, as ISimContentHost's
	// GetSettings clashes with ISimulation's; installed by its constructor,
	// and uninstalled by its destructor unless another host replaced it.
	class CContentHost : public ISimContentHost {
	public:
		explicit CContentHost(CSimulation& sim);
		~CContentHost() override;
		DBRef GetDeckDiscards() override { return m_Sim.GetDeckDiscards(); }
		UI32 GetDeploySeverity() override { return m_Sim.GetDeploySeverity(); }
		DBConstRef GetSettings() override;
		DBConstRef GetFactionDefs() override { return m_Sim.GetFactionDefs(); }
		// The story phase's "is_explore", as IsExploreMode.
		bool IsExplore() override;

	private:
		CSimulation& m_Sim;
	};
	CContentHost m_ContentHost{*this};
	// Installed on the world map while both live.
	CSimWorldMapSource m_MapSource{*this};
};

// The application's "sim" console command: without a word after "sim" the
// command list; otherwise the word and the rest of the line go to
// ExecuteCommand and the reply console's result becomes "1" or "0".
void RunSimConsoleCommand(ISimulation& sim, Event_UserCommand& e, CDBConsole* pReplyConsole);

} // namespace vorn
