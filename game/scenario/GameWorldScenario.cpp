/*
 * Carries a mission's world from its database records to a running level and back. Init binds the
 * records first, then has the base world set up the level, then lets the run state restore or
 * generate the mission, so the run state is in place for whatever reaches SpawnLocator meanwhile.
 * SpawnLocator, DespawnLocator and OnInstanceChanged split level nodes two ways: entities go to
 * the run state, other nodes to the base world's handling. Update decides from the stored mission
 * state and the pause bits what moves in a frame.
 */
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"

#include "engine/platform/Platform.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CGameWorldScenario, CGameWorld);

namespace {

// The lights pass's fixed scale: the mission camera's distance does not
// change the light map.
constexpr Real kMissionLightMapScale = 0.022f;
// A fog grid side of 0 or less becomes this.
constexpr I32 kDefaultFogGrid = 256;

// The scenario node's child of that name, made as that kind when missing;
// null when it is of another kind.
template <class T> T* Record(const DBRef& scenario, const char* kind, const char* name) {
	const DBRef child = scenario.CreateChild(kind, name);
	return IsKindOf(child.Get(), &T::s_ClassDesc) ? static_cast<T*>(child.Get()) : nullptr;
}

CScenarioEntity* AsEntity(CDBNode* pNode) {
	return pNode && IsKindOf(pNode, &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(pNode) : nullptr;
}

bool IsFinite(const Matrix43& m) {
	for (Real v : m.m_aValue)
		if (!std::isfinite(v))
			return false;
	return true;
}

} // namespace

CGameWorldScenario::CGameWorldScenario(const DBRef& scenario) : m_Scenario(scenario) {
	m_fLightMapScale = kMissionLightMapScale;
}

CGameWorldScenario::~CGameWorldScenario() {
	// Init may have given up before there was a run state. Otherwise its entities leave while the
	// world is still set, and the smart pointer keeps the record alive after it is taken from its
	// parent, until the pointers are cleared below.
	if (m_spRunState) {
		m_spRunState->RemoveEntitiesFromWorld();
		m_spRunState->SetWorld(nullptr);
		DBRef(m_spRunState.Get()).RemoveFromParent();
	}
	m_spInState = nullptr;
	m_spRunState = nullptr;
	m_spOutState = nullptr;
	if (m_Scenario.IsValid())
		SetState(0);
}

bool CGameWorldScenario::Init(const DBRef& level) {
	if (m_Scenario.IsNull())
		return false;
	m_spInState = Record<CScenarioIOState>(m_Scenario, "scenario_io_state", "in_state");
	if (!m_spInState)
		return false;
	// A finished mission's results survive; anything else is stale.
	if (GetState() != 2)
		m_Scenario.RemoveChild("out_state");
	m_spOutState = Record<CScenarioIOState>(m_Scenario, "scenario_io_state", "out_state");
	if (!m_spOutState)
		return false;
	// Only a running mission is resumed.
	if (GetState() != 1)
		m_Scenario.RemoveChild("run_state");
	// State 0 thus gets both records fresh, state 1 a fresh out_state beside its old run_state,
	// and state 2 the reverse. The in_state is not dropped here.
	m_spRunState = Record<CScenarioRunState>(m_Scenario, "scenario_run_state", "run_state");
	if (!m_spRunState)
		return false;
	m_spRunState->SetWorld(this);
	if (!CGameWorld::Init(level))
		return false;

	m_TileMap.RebuildDistanceField();
	const STileBounds& bounds = m_TileMap.Bounds();
	I32 sizeX = I32(bounds.width);
	I32 sizeZ = I32(bounds.depth);
	if (sizeX <= 0)
		sizeX = kDefaultFogGrid;
	if (sizeZ <= 0)
		sizeZ = kDefaultFogGrid;
	// The sides were cut to whole numbers, so a width of 0.5 became 0 and then 256. The centre
	// uses the final side: bounds.x 10 with side 256 gives 138, which keeps the grid starting at
	// the level's corner.
	SetupFogOfWar(I32(bounds.x + 0.5f * Real(sizeX)), I32(bounds.z + 0.5f * Real(sizeZ)), sizeX, sizeZ);
	SetFogOfWar(true);

	const bool bReady = GetState() == 1 ? m_spRunState->RestoreAfterLoad() : m_spRunState->Generate();
	if (!bReady)
		return false;
	m_TileMap.RebuildDistanceField();
	ReadFogOfWar(DBRef(m_spRunState.Get()));
	// Subscribed as the last step, so a world whose Init failed writes no fog into a save.
	if (CPlatform* pPlatform = Platform())
		m_PreSaveListener.Subscribe(pPlatform->m_evPreSave, this, &CGameWorldScenario::OnPreSave);
	return true;
}

void CGameWorldScenario::OnPreSave(Event_PreSave&) {
	if (m_spRunState)
		WriteFogOfWar(DBRef(m_spRunState.Get()));
}

// The old record leaves the scenario here, so a pointer taken from GetOutState earlier must not be
// used as the current results.
CScenarioIOState* CGameWorldScenario::RefreshOutState() {
	m_Scenario.RemoveChild("out_state");
	m_spOutState = Record<CScenarioIOState>(m_Scenario, "scenario_io_state", "out_state");
	return m_spOutState;
}

void CGameWorldScenario::Update(Real dt) {
	// Read once: a state changed during this tick steers only the next update.
	const UI32 state = GetState();
	if (state == 2 && m_spRunState)
		m_spRunState->Pause(PAUSE_MISSION_OVER);
	if (state == 0 || !m_spRunState) {
		CGameWorld::Update(dt);
		return;
	}
	// The world's own pause stops the camera too, unlike the run state's pause bits below.
	if (IsPaused())
		return;
	if (m_spRunState->IsPaused(PAUSE_ANY)) {
		// The camera still follows; objects, physics and effects stand.
		m_spRunState->Update(dt);
		CGameWorld::Update(0.0f);
		return;
	}
	// The tick and the entities add this frame's circles again.
	ClearRevealNow();
	m_spRunState->Update(dt);
	CGameWorld::Update(dt);
}

void CGameWorldScenario::Render(CSGCamera* pCamera, bool bDrawNow) {
	m_vClearColor = Color4(1.0f, 0.0f, 0.0f, 0.0f);
	// The view is changed before the base world draws with it; without a mission camera the
	// caller's view is used as it came.
	if (CScenarioCamera* pMissionCamera = m_spRunState ? m_spRunState->GetCamera() : nullptr)
		pMissionCamera->ApplyToView(pCamera);
	CGameWorld::Render(pCamera, bDrawNow);
}

void CGameWorldScenario::AddRumble(const Vec3f& source, Real strength) {
	if (CScenarioCamera* pCamera = m_spRunState ? m_spRunState->GetCamera() : nullptr)
		pCamera->AddRumble(source, strength);
}

void CGameWorldScenario::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	CGameWorld::DrawEffects(pCamera, context);
	if (m_spRunState)
		m_spRunState->DrawEffects(pCamera, context);
}

void CGameWorldScenario::DespawnFlavored() {
	const DBRef items = m_spLocators->GetItemsNode();
	static const String s_strNone;
	// A locator without a flavor reads the empty default and stays.
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		db::CDBGameLocator* pLocator = AsGameLocator(items.GetChild(i));
		if (pLocator && !pLocator->GetDef().GetString("flavor", s_strNone).IsEmpty())
			DespawnLocator(pLocator);
	}
}

void CGameWorldScenario::SpawnLocator(db::CDBGameLocator* pLocator, bool bAutomatic) {
	if (!pLocator || pLocator->IsSpawned())
		return;
	const DBRef def = pLocator->GetDef();
	if (def.IsNull())
		return;
	const Matrix43& frame = pLocator->ConstMatrix();
	const Vec3f position = frame.Row(3);
	if (!IsFinite(frame) || tilemap::MakeCellKey(position.x, position.z) == 0xFFFFFFFFu)
		return;
	// Only automatic spawning honours this mark; an explicit call still spawns the locator.
	if (bAutomatic && pLocator->IsNoAuto())
		return;
	if (m_spRunState && !m_spRunState->MatchesFlavor(pLocator))
		return;
	if (m_spRunState && m_spRunState->IsForeignEntity(pLocator)) {
		// A resumed mission has its entities already.
		if (GetState() == 1)
			return;
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(static_cast<CDBNode*>(pLocator));
		// A policy without a case of its own is adopted at once.
		switch (pEntity->GetRepolicy()) {
		case REPOLICY_DORMANT: m_spRunState->AddDormantCandidate(pEntity); break;
		case REPOLICY_SPAWN_POINT: m_spRunState->AddSpawnPoint(pEntity); break;
		default: m_spRunState->AdoptEntity(pEntity); break;
		}
		return;
	}
	static const String s_strNoType;
	if (def.GetString("type", s_strNoType).Equals(String("nullpoint"), true))
		return;
	CWorldLocator place;
	place.m_strName = pLocator->GetName();
	const Vec3f scale = pLocator->GetScale();
	const Real afScale[3] = {scale.x, scale.y, scale.z};
	place.m_transform = frame;
	// The scale is folded into the axes row by row: scale (2, 1, 1) doubles row 0 only, and row 3,
	// the position, stays as it is.
	for (int r = 0; r < 3; ++r)
		place.m_transform.SetRow(r, frame.Row(r) * afScale[r]);
	place.m_uiValue |= 1u;
	place.m_def = DBRef(pLocator);
	pLocator->SetWorldObject(CreateObject(def, &place, LOCAL_ID));
}

void CGameWorldScenario::DespawnLocator(db::CDBGameLocator* pLocator) {
	if (!pLocator)
		return;
	// An entity is destroyed through its record in the run state and does not reach the base
	// world; without a record there is nothing to do.
	if (m_spRunState && m_spRunState->IsForeignEntity(pLocator)) {
		if (CScenarioEntity* pRecord = m_spRunState->FindEntityRecord(pLocator))
			pRecord->Destroy();
		return;
	}
	CGameWorld::DespawnLocator(pLocator);
}

void CGameWorldScenario::OnInstanceChanged(IDBGameInstance* pInstance, bool bFull) {
	if (!pInstance)
		return;
	CScenarioEntity* pEntity = AsEntity(pInstance);
	if (!pEntity) {
		CGameWorld::OnInstanceChanged(pInstance, bFull);
		return;
	}
	pInstance->SetGenerated(false);
	CScenarioEntity* pRecord = m_spRunState ? m_spRunState->FindEntityRecord(pEntity) : nullptr;
	if (!pRecord)
		return;
	// The record is what the mission runs on, so the edited transform is copied to it before its
	// world object is brought up to date.
	pRecord->Matrix() = pEntity->ConstMatrix();
	CWorldObject* pObject = pRecord->GetWorldObject();
	// A full change moves a character in place and keeps its object. Anything else, a partial
	// change of a character included, is taken out and spawned again from the record.
	if (bFull && pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc)) {
		static_cast<CGameCharacter*>(pObject)->SetTransform(pRecord->ConstMatrix());
		return;
	}
	pRecord->RemoveFromWorld();
	pRecord->OnSpawn(this);
}

} // namespace vorn
