// CGameWorld: construction and destruction, the scene fallback, the faction
// and surface tables, the team relations and the signals.
#include "game/world/GameWorld.h"

#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/collision/GameWorldCollision.h"
#include "game/world/scene/GameCuller.h"

#include <cstdio>

namespace vorn {

VORN_DEFINE_CLASS(CGameWorld, CWorld);

namespace {

struct SSurfaceNameEntry {
	UI32 m_uiType;
	const char* m_pszName;
};

constexpr SSurfaceNameEntry kGameWorldSurfaceNames[] = {
	{1, "wood"},
	{2, "metal"},
	{3, "stone"},
	{4, "water"},
	{5, "grass"},
	{6, "plate"},
	{7, "deep_water"},
	{8, "swamp_water"},
	{9, "swamp_water2"},
	{10, "mud"},
	{66, "fall_death"},
	{67, "insta_death"},
	{77, "flesh"},
	{88, "alienflesh"},
	{99, "mechanical"},
};

// Guards both indices of the relation table; SetTeamRelation and GetFactionRelation rely on it.
bool IsWorldTeam(I32 team) { return team >= 0 && team < WORLD_TEAM_COUNT; }

} // namespace

// Each result is a valid team id, so all unknown names share the last row and column of the
// relation table.
I32 ParseWorldFaction(const String& name) {
	if (name.Equals(String("Player"), true))
		return 0;
	if (name.Equals(String("Mutant"), true))
		return 1;
	return WORLD_TEAM_OTHER;
}

// The result points at a string literal, so callers may keep it and must not free it.
const char* GetSurfaceName(UI32 type) {
	for (const SSurfaceNameEntry& entry : kGameWorldSurfaceNames)
		if (entry.m_uiType == type)
			return entry.m_pszName;
	return "dirt";
}

CGameWorld::CGameWorld() {
	// A world always has a camera to draw through, with or without a level.
	const CPlatform* pPlatform = Platform();
	m_spCamera = MakeRef<CSGCamera>();
	m_spCamera->SetPerspective(pPlatform ? pPlatform->GetScreenAspect() : 1.0f, 60.0f, 1.0f, 200.0f);
	m_spCamera->LookAtPoint(Vec3f(-10, 75, -10), Vec3f(0, 0, 0));
	m_spFreeCamera = MakeRef<CUICameraFree>();
	m_spUICamera = MakeRef<CUICameraSG>();

	m_spFlowMachine = MakeRef<CFlowMachine>();
	m_spLights = MakeRef<CGameLights>(this);
	m_spLocators = MakeRef<CDBGameLocatorContainer>(this);
	m_spPaths = MakeRef<CGamePaths>(this);
	m_spTriggers = MakeRef<CGameTriggers>(this);
	m_spEffects = MakeRef<CGameEffects>(this);
	m_spDecors = MakeRef<CGameDecorContainer>(this);
	// This list holds plain pointers, and the smart pointer members keep the containers alive. The
	// order matters, because instance searches go through the containers in the order they were
	// added.
	m_apContainers.Add(m_spLights);
	m_apContainers.Add(m_spLocators);
	m_apContainers.Add(m_spPaths);
	m_apContainers.Add(m_spTriggers);
	m_apContainers.Add(m_spEffects);
	m_apContainers.Add(m_spDecors);

	m_spEnv = MakeRef<CASWorldEnv>();
	m_spInstanceEnv = MakeRef<CASInstanceEnv>();
	// The instance environment is given the world environment's pointer, so the world environment
	// has to be made first.
	m_spInstanceEnv->m_WorldEnv = m_spEnv.Get();

	// The signal array has no initialiser of its own; this gives it its first values.
	ClearSignals();
	m_fHighlightIntensity = 1.0f;
	// No level is set yet, so this fills the otherwise uninitialised relation table with its
	// defaults.
	ReadFactionRelations();
	m_rcLevelBounds = kNoLevelBounds;
}

CGameWorld::~CGameWorld() {
	// A flow update under way stops at once and never reaches this world.
	m_spFlowMachine->Detach();
	// Objects call back into the world while they leave, so they go while
	// every member still stands.
	// A killed object is already on its way out; it only leaves the list.
	for (TDoubleLinkList<CWorldObject>* pList : {&m_activeObjects, &m_inactiveObjects})
		while (CWorldObject* pObject = pList->GetFirst()) {
			// The loop takes the first object again on every pass, so both branches must get it
			// off the list or the loop would not end.
			if (pObject->IsKilled())
				pObject->Unlink();
			else
				DetachObject(pObject);
		}
	// The commands answered only by this world leave with it.
	if (CDatabase* pDatabase = m_Level.GetDatabase())
		pDatabase->RemoveCommandListener(m_CommandListener);
	// The environment is reference counted and could outlast the world through another holder, so
	// the targets are let go here by hand.
	m_spEnv->m_aspPresentation[0].Release();
	m_spEnv->m_spShadowTarget.Release();
	m_spEnv->m_spLightMap.Release();
	m_spEnv->m_spFogTarget.Release();
}

bool CGameWorld::BuildScene() {
	if (CWorld::BuildScene())
		return m_spSceneRoot != nullptr;
	TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
	// The scene root's counted reference keeps the culler alive once spCuller goes out of scope.
	m_spSceneRoot = spCuller.Get();
	m_pObjectGroup = spCuller.Get();
	return true;
}

TSmartPtr<CCollision> CGameWorld::CreateCollision() { return MakeRef<CGameWorldCollision>(this); }
void CGameWorld::RemoveObjectsOfClass(const SClassDesc* pClass) {
	(void)pClass;
	const DBRef items = m_spLocators->GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i)
		DespawnLocator(AsGameLocator(items.GetChild(i)));
	m_aCustomDraw.RemoveAll();
	// The base class of all world objects is passed in place of pClass, which is how the sweep
	// covers every object.
	CWorld::RemoveObjectsOfClass(&CWorldObject::s_ClassDesc);
}

void CGameWorld::ReadFactionRelations() {
	for (I32 a = 0; a < WORLD_TEAM_COUNT; ++a)
		for (I32 b = 0; b < WORLD_TEAM_COUNT; ++b)
			m_aiTeamRelation[a][b] = a == b ? TEAM_ALLIED : TEAM_HOSTILE;
	// Rows are the source team and columns the target, so relations may differ by direction: a
	// "Player" column marked "neutral" under a "Mutant" row sets [1][0] to neutral and leaves
	// [0][1] hostile. Pairs the level does not list keep the defaults set above.
	const DBRef factions = m_Level.FindChild("script").FindChild("faction");
	for (I32 r = 0; r < factions.GetChildCount(); ++r) {
		const DBRef row = factions.GetChild(r);
		const I32 a = ParseWorldFaction(row.GetName());
		for (I32 c = 0; c < row.GetChildCount(); ++c) {
			const DBRef column = row.GetChild(c);
			const I32 b = ParseWorldFaction(column.GetName());
			// "aggro" wins over "neutral", and a listed column with neither flag makes the pair
			// allied, although the default between two teams is hostile.
			const I32 value = column.GetBool("aggro", false) ? TEAM_HOSTILE
				: column.GetBool("neutral", false)          ? TEAM_NEUTRAL
															: TEAM_ALLIED;
			SetTeamRelation(a, b, value);
		}
	}
}

void CGameWorld::SetTeamRelation(I32 source, I32 target, I32 value) {
	if (IsWorldTeam(source) && IsWorldTeam(target))
		m_aiTeamRelation[source][target] = value;
}

I32 CGameWorld::GetFactionRelation(I32 source, I32 target) const {
	// An id outside the table reads as allied, so an object without a valid team is not taken for
	// an enemy.
	return IsWorldTeam(source) && IsWorldTeam(target) ? m_aiTeamRelation[source][target] : TEAM_ALLIED;
}

void CGameWorld::ClearSignals() {
	// The values are written directly and not through SetSignal, so a reset starts no "Off" blocks
	// in the flow script.
	for (Real& signal : m_afSignals)
		signal = 0.0f;
	m_afSignals[0] = 1.0f;
}

void CGameWorld::SetSignal(I32 index, Real value) {
	if (index < 0 || index >= WORLD_SIGNAL_COUNT)
		return;
	const Real previous = m_afSignals[index];
	// The value is stored before the trigger, so a script block started by the change already
	// reads the new one.
	m_afSignals[index] = value;
	char block[32];
	// Only crossing zero counts: signal 7 going from 0 to 0.5 starts "OnSignal_007_On", from 0.5
	// to 2 nothing, and from 2 to 0 "OnSignal_007_Off".
	if (previous <= 0.0f && value > 0.0f)
		std::snprintf(block, sizeof(block), "OnSignal_%03d_On", int(index));
	else if (previous > 0.0f && value <= 0.0f)
		std::snprintf(block, sizeof(block), "OnSignal_%03d_Off", int(index));
	else
		return;
	m_spFlowMachine->Trigger(String(block));
}

Real CGameWorld::GetSignal(I32 index) const {
	return index >= 0 && index < WORLD_SIGNAL_COUNT ? m_afSignals[index] : 0.0f;
}

UI32 CGameWorld::GetAudioPresetId(Real x, Real z) const {
	// Looking a cell up caches its chunk, which is no change to the map.
	return const_cast<CTileMap&>(m_TileMap).GetAudioPresetId(x, z);
}

UI32 CGameWorld::GetBiomeId(CellKey key) {
	const UI32 id = m_TileMap.FindCell(key).m_uiFloorSurface;
	// Ids inside the range pass through unrounded, so 34 stays 34, while 19 and 75 both become 60.
	return id >= BIOME_ID_FIRST && id <= BIOME_ID_LAST ? id : BIOME_ID_INACCESSIBLE;
}

} // namespace vorn
