/*
 * Makes the scenario's node classes known to a database, so that nodes of these kinds can be
 * created from it. A fixed table lists the creators, and one function walks it in order, giving
 * each creator to the database and its type name to the node type registry. A new scenario node
 * kind has to be added to the table to be registered here.
 */
#include "engine/db/Database.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioAbilityKinds.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioHazards.h"
#include "game/scenario/ScenarioItem.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"

namespace vorn {

namespace {

// In the order of the application's table of node types; the kinds it does
// not list follow.
CObjectCreator* const kScenarioCreators[] = {
	&CScenarioOperativeDesc::s_Creator,
	&CScenarioIOState::s_Creator,
	&CScenarioRunState::s_Creator,
	&CScenarioNPC::s_Creator,
	&CScenarioOperative::s_Creator,
	&CScenarioAbility::s_Creator,
	&CScenarioAbilityData::s_Creator,
	&CScenarioEntity::s_Creator,
	&CScenarioEntityDef::s_Creator,
	&CScenarioUnit::s_Creator,
	&CScenarioUnitDef::s_Creator,
	&CScenarioOperativeDef::s_Creator,
	&CScenarioObjectDef::s_Creator,
	&CScenarioObject::s_Creator,
	&CScenarioCameraDef::s_Creator,
	&CScenarioCamera::s_Creator,
	&CScenarioItemDef::s_Creator,
	&CScenarioItem::s_Creator,
	&CScenarioEffectDef::s_Creator,
	&CScenarioEffect::s_Creator,
	&CScenarioAbility_Projectile::s_Creator,
	&CScenarioAbility_Aura::s_Creator,
	&CScenarioAbility_Stance::s_Creator,
	&CScenarioAbility_Buff::s_Creator,
	&CScenarioAbility_HitRecovery::s_Creator,
	&CScenarioAbility_PsionicLink::s_Creator,
	&CScenarioAbility_Selfie::s_Creator,
	&CScenarioAbility_SpotterAlert::s_Creator,
	&CScenarioObjective::s_Creator,
	&CScenarioObjectiveData::s_Creator,
	&CScenarioObjective_Retreat::s_Creator,
	&CScenarioObjectiveData_Kill::s_Creator,
	&CScenarioObjective_Kill::s_Creator,
	&CScenarioObjectiveData_Capture::s_Creator,
	&CScenarioObjective_Capture::s_Creator,
	&CScenarioObjective_Discover::s_Creator,
	&CScenarioNPCDef::s_Creator,
	&CScenarioNPCGenerator::s_Creator,
	&CScenarioCapturePointDef::s_Creator,
	&CScenarioCapturePoint::s_Creator,
	&CScenarioDoor::s_Creator,
	&CScenarioTrap::s_Creator,
	&CScenarioPickup::s_Creator,
	&CScenarioBarrierDef::s_Creator,
	&CScenarioBarrier::s_Creator,
};

} // namespace

// One creator answers for the whole table. The pointers are compared, not just the class id, so
// another creator holding that id does not stop the registration.
void RegisterScenarioNodeKinds(CDatabase& db) {
	// The application registers the mission records ahead of the campaign's,
	// which register them again for their own users.
	if (db.GetObjectFactory().FindCreator(CScenarioAbility::s_Creator.GetClassId()) == &CScenarioAbility::s_Creator)
		return;
	// The table order is kept, and CScenarioAbility, the kind tested above, is not the first
	// entry.
	for (CObjectCreator* pCreator : kScenarioCreators) {
		db.RegisterCreator(pCreator);
		// The name comes from the creator itself, so the two registrations cannot drift apart.
		RegisterDBNodeTypeName(pCreator->GetTypeName());
	}
}

} // namespace vorn
