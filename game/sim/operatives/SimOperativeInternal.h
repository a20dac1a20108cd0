/*
 * SimOperativeInternal.h: what the operative's sources ask of the campaign
 * simulation, gathered in one place (SimOperativeSim.cpp): class rows,
 * definition nodes, the stations the checks name, funds, the current event
 * and the settings. Private to the operative's sources. Every answer is
 * neutral when no simulation is running: zeroed rows, null nodes, no funds.
 * Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/sim/operatives/SimOperative.h"

namespace vorn {

class CSimOperativeEffect;
class CSimStation;
class CSimulation;
class ISimEvent;
class ISimOperativeEffect;

namespace SimOp {

// The simulation's shared empty appearance; never null.
ISimOperativeAppearance* EmptyAppearance();

// The class rows, with the simulation's message and the zeroed record when
// there is none.
SSimOperativeStats LevelData(const String& role, UI32 level);
SSimOperativeStats WeaponData(const String& role, UI32 level);
SSimOperativeStats ArmorData(const String& role, UI32 level);

DBConstRef OperativeClasses();
DBConstRef OperativeAppearances();
DBConstRef OperativeNames();
DBConstRef TraitDefs();
DBConstRef MutationDefs();
DBConstRef SkillDefs();
ISimOperativeEffect* FindEffect(const String& name);

// The campaign's stations, made when missing; null without a campaign.
CSimStation* Armory();
CSimStation* Treatment();
CSimStation* Barracks();
CSimStation* Hospital();
// The station's node name; empty for null.
String StationName(const CSimStation* pStation);
// "efficiency_level" (1 when unset), the rows of the definition's
// "efficiency" track, the row of the current level (null without rows) and
// the price of a command at a level: minus the balance value of the table
// named like the station.
UI32 StationEfficiencyLevel(const CSimStation* pStation);
UI32 StationEfficiencyLevelCount(const CSimStation* pStation);
DBConstRef StationEfficiencyRow(const CSimStation* pStation);
I32 StationCommandFee(const CSimStation* pStation, const char* command, UI32 level);

I32 PlayerFunds();
void AddFunds(I32 amount);

// The current event, and its reason and severity.
ISimEvent* CurrentEvent();
String EventReason(const ISimEvent* pEvent);
UI32 EventSeverity(const ISimEvent* pEvent);

// Event option values.
I32 OptionHealth(const ISimEventOption* pOption);
I32 OptionMorale(const ISimEventOption* pOption);
I32 OptionExposure(const ISimEventOption* pOption);

I32 TouristRewardFactor();
I32 RewardCash(UI32 severity);

// Whether a mission runs (state 4) with a run state that knows the
// operative's source; fills the two counts when it does.
bool MissionAbilityCharges(const String& operative, const char* source, I32* pTotal, I32* pRemaining);

} // namespace SimOp
} // namespace vorn
