// CGameWorld: reading a level into the world, restarting it, spawning its
// locators, the level bounds and the wind.
#include "game/world/GameWorld.h"

#include "engine/audio/AudioPreset.h"
#include "game/world/character/GameCharacter.h"

#include <cmath>

namespace vorn {

namespace {

// Locator types that mark a place and spawn nothing.
bool IsPlaceOnlyLocatorType(const String& type) {
	return type.Equals(String("startpoint"), true) || type.Equals(String("checkpoint"), true) ||
		type.Equals(String("nullpoint"), true);
}

// Checks count consecutive values of the matrix from index first. Values 0 to 8 are the three
// rotation rows and 9 to 11 the position, so (m, 9, 3) tests the position alone. One NaN or
// infinity fails the whole range.
bool IsFiniteRow(const Matrix43& m, int first, int count) {
	for (int i = first; i < first + count; ++i)
		if (!std::isfinite(m.m_aValue[i]))
			return false;
	return true;
}

} // namespace

// Adds to whatever signals are set, so both callers clear them first. It reads from m_Level, which
// must already be the new level.
void CGameWorld::ReadSignals() {
	const DBRef signals = m_Level.FindChild("signals");
	for (I32 i = 0; i < signals.GetChildCount(); ++i) {
		const DBRef entry = signals.GetChild(i);
		const I32 index = entry.GetI32("index", 0);
		// An entry without an index reads as 0 and is skipped along with negative ones.
		if (index > 0)
			SetSignal(index, entry.GetReal("value", 0.0f));
	}
}

void CGameWorld::StartScript() {
	const DBRef script = m_Level.GetOrCreateChild("script");
	ReadFactionRelations();
	m_spFlowMachine->Setup(this, script.FindChild("mission"), this);
}

void CGameWorld::SpawnAllLocators() {
	const DBRef items = m_spLocators->GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i)
		SpawnLocator(AsGameLocator(items.GetChild(i)), true);
}

// A preset that the link resolves to replaces the level's own node entirely; the two are not
// merged. Without one the level's node is returned, which may itself be null.
DBRef CGameWorld::FindTimeOfDayRoot(const DBRef& environment) const {
	const DBRef root = environment.FindChild("timeofday");
	const DBRef preset = root.FollowLink("preset", DBRef());
	return preset.IsValid() ? preset : root;
}

void CGameWorld::ReadEnvironmentNodes(const DBRef& environment) {
	const DBRef root = FindTimeOfDayRoot(environment);
	// The gradient of the time of day in use, preset included, wins over the one directly under
	// the environment.
	DBRef gradient = root.FindChild("verticalgradient");
	if (gradient.IsNull())
		gradient = environment.FindChild("verticalgradient");
	ApplyEnvironment(root, true);
	m_Foliage = environment.FindChild("foliage");
	if (IsKindOf(m_Foliage.Get(), &CDBFoliage::s_ClassDesc))
		static_cast<CDBFoliage*>(m_Foliage.Get())->RestartWind();
	m_VerticalGradient = gradient;
	m_SplatParams = environment.FindChild("splatmapparams");
}

// Switches the world to another level. The old objects go first, then every subsystem lets go of
// its old nodes before the tile map loads and the new nodes are attached. Locators can spawn only
// after that, because SpawnAllLocators walks the node held by m_spLocators.
void CGameWorld::ReadLevel(const DBRef& level) {
	RemoveObjectsOfClass(&CWorldObject::s_ClassDesc);
	m_Level = level;
	ClearSignals();
	ReadSignals();

	m_spLights->SetLightsNode(DBRef());
	m_spLocators->SetItemsNode(DBRef());
	m_spPaths->SetItemsNode(DBRef());
	m_spTriggers->SetSource(DBRef());
	m_spEffects->SetEffectsNode(DBRef());
	m_spDecors->SetRoot(DBRef());
	m_TileMap.Load(level);
	m_spLights->SetLightsNode(level.GetOrCreateChild("lights"));
	m_spLocators->SetItemsNode(level.GetOrCreateChild("locators"));
	m_spPaths->SetItemsNode(level.GetOrCreateChild("paths"));
	m_spTriggers->SetSource(level.GetOrCreateChild("triggers"));
	m_spEffects->SetEffectsNode(level.GetOrCreateChild("effects"));
	m_spDecors->SetRoot(level.GetOrCreateChild("decors"));
	m_EditSettings = level.GetOrCreateChild("edit_settings");

	StartScript();
	SpawnAllLocators();
	const DBRef environment = level.FindChild("environment");
	ReadEnvironmentNodes(environment);
	m_aCustomDraw.RemoveAll();

	// The default lies below the -1000 limit in IsInWind, so a level without this value has no
	// cell in the wind.
	m_fWindThresholdY = environment.GetReal("wind_threshold_y", -9100.0f);
	m_vWind = environment.GetVec3("wind", Vec3f(0, 0, 0));
	m_bWindDeadly = environment.GetBool("wind_deadly", false) ? 1 : 0;
	m_vBackdropOffset = environment.GetVec3("backdrop_offset", Vec3f(0, 0, 0));
	m_vClearColor = environment.GetColor4("clearcolor", Color4(0, 0, 0, 0));
	m_bBackdropScrollZ = environment.GetBool("backdrop_scrollz", false) ? 1 : 0;
	m_fBackdropScroll = 0.0f;
	m_fBackdropScrollSpeed = environment.GetReal("backdrop_scrollz_speed", 0.0f);
	m_fBackdropScrollHalfSize = environment.GetReal("backdrop_scrollz_halfsize", 0.0f);
	static const String s_strNoPreset;
	if (const CDBAudioPreset* pPreset = CDBAudioPreset::Find(environment.GetString("default_audio_preset", s_strNoPreset)))
		m_iAudioPresetIndex = UI8(pPreset->GetId());
	// Needs both the locators' node and the loaded tile map: it searches the first for border
	// markers and passes the rectangle to the second.
	UpdateLevelBounds();
}

// Restarts the level already held in m_Level. The subsystems keep their nodes, and the tile map,
// wind, backdrop and bounds stay as ReadLevel left them.
void CGameWorld::LoadLevel() {
	RemoveObjectsOfClass(&CWorldObject::s_ClassDesc);
	m_spEffects->Reset();
	ClearSignals();
	ReadSignals();
	StartScript();
	SpawnAllLocators();
	ReadEnvironmentNodes(m_Level.FindChild("environment"));
}

void CGameWorld::SpawnLocator(db::CDBGameLocator* pLocator, bool bAutomatic) {
	// Null arrives here when a child of the locators' node is not a game locator. A locator
	// already spawned is left alone, so replacing its object takes DespawnLocator first.
	if (!pLocator || pLocator->IsSpawned())
		return;
	const DBRef def = pLocator->GetDef();
	if (def.IsNull())
		return;
	const Matrix43& frame = pLocator->ConstMatrix();
	// A position that is not finite names no cell of the grid.
	if (!IsFiniteRow(frame, 9, 3))
		return;
	const Vec3f position = frame.Row(3);
	if (tilemap::MakeCellKey(position.x, position.z) == 0xFFFFFFFFu)
		return;
	// Such a locator spawns only through a call that passes false for bAutomatic.
	if (bAutomatic && pLocator->IsNoAuto())
		return;
	static const String s_strNoType;
	if (IsPlaceOnlyLocatorType(def.GetString("type", s_strNoType)))
		return;
	CWorldLocator place;
	place.m_strName = pLocator->GetName();
	// The locator's rotation rows with its scale on each axis; a rotation
	// that is not finite places the object unturned.
	const Vec3f scale = pLocator->GetScale();
	const Real afScale[3] = {scale.x, scale.y, scale.z};
	place.m_transform = Matrix43::Identity();
	const bool bTurned = IsFiniteRow(frame, 0, 9);
	// The scale applies even when the rotation is dropped: a scale of (2, 1, 3) then gives rows
	// (2, 0, 0), (0, 1, 0) and (0, 0, 3).
	for (int r = 0; r < 3; ++r)
		place.m_transform.SetRow(r, (bTurned ? frame.Row(r) : Matrix43::Identity().Row(r)) * afScale[r]);
	place.m_transform.SetRow(3, position);
	place.m_uiValue |= 1u;
	// The place refers to the locator's own node; the definition to build from goes to
	// CreateObject separately.
	place.m_def = DBRef(pLocator);
	pLocator->SetWorldObject(CreateObject(def, &place, LOCAL_ID));
}

void CGameWorld::DespawnLocator(db::CDBGameLocator* pLocator) {
	if (!pLocator)
		return;
	if (CWorldObject* pObject = pLocator->GetWorldObject()) {
		RemoveObject(pObject);
		// The link is cleared with the removal so that the locator does not keep pointing at the
		// removed object.
		pLocator->SetWorldObject(nullptr);
	}
}

void CGameWorld::RespawnLocatorsOfDef(const DBRef& def) {
	const DBRef items = m_spLocators->GetItemsNode();
	for (I32 i = 0; i < items.GetChildCount(); ++i) {
		db::CDBGameLocator* pLocator = AsGameLocator(items.GetChild(i));
		if (!pLocator)
			continue;
		bool bBelow = false;
		// Climbs from the locator's definition through its parents, so changing a node respawns
		// the locators of everything beneath it as well as its own.
		for (DBRef node = pLocator->GetDef(); node.IsValid() && !bBelow; node = node.GetParent())
			bBelow = node == def;
		if (!bBelow)
			continue;
		DespawnLocator(pLocator);
		SpawnLocator(pLocator, true);
	}
}

void CGameWorld::OnInstanceChanged(IDBGameInstance* pInstance, bool bFull) {
	if (!pInstance)
		return;
	pInstance->SetGenerated(false);
	if (db::CDBGameLocator* pLocator = AsGameLocator(pInstance)) {
		CWorldObject* pObject = pLocator->GetWorldObject();
		// A full change to a live character moves it in place, keeping the object and its state,
		// and returns before the rebuild below. Everything else is despawned and spawned again.
		if (bFull && pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc)) {
			Matrix43 transform = pLocator->ConstMatrix();
			transform.SetRow(3, pLocator->GetPosition());
			static_cast<CGameCharacter*>(pObject)->SetTransform(transform);
			return;
		}
		DespawnLocator(pLocator);
		SpawnLocator(pLocator, true);
	}
	pInstance->Rebuild();
}

void CGameWorld::UpdateLevelBounds() {
	m_rcLevelBounds = kNoLevelBounds;
	TArray<DBRef> borders;
	m_spLocators->GetItemsNode().CollectByString("nulltype", "bordernull", borders);
	if (borders.GetCount() < 2)
		return;
	// Starts inside out so that the first marker sets all four sides. Markers at (-50, 20) and
	// (70, -30) end as minimum (-50, -30) and maximum (70, 20), given to the tile map as a corner
	// and a size of 120 by 50.
	m_rcLevelBounds = {10000.0f, 10000.0f, -10000.0f, -10000.0f};
	for (UI32 i = 0; i < borders.GetCount(); ++i) {
		const db::CDBGameLocator* pLocator = AsGameLocator(borders[i]);
		if (!pLocator)
			continue;
		const Vec3f p = pLocator->GetPosition();
		SLevelBounds& b = m_rcLevelBounds;
		b.m_fMinX = p.x < b.m_fMinX ? p.x : b.m_fMinX;
		b.m_fMinZ = p.z < b.m_fMinZ ? p.z : b.m_fMinZ;
		b.m_fMaxX = p.x > b.m_fMaxX ? p.x : b.m_fMaxX;
		b.m_fMaxZ = p.z > b.m_fMaxZ ? p.z : b.m_fMaxZ;
		m_TileMap.SetBounds(b.m_fMinX, b.m_fMinZ, b.m_fMaxX - b.m_fMinX, b.m_fMaxZ - b.m_fMinZ);
	}
}

bool CGameWorld::IsInWind(CellKey key) {
	// Written as a negated comparison so that a NaN threshold also means no wind.
	if (!(m_fWindThresholdY > -1000.0f))
		return false;
	const STileCell& cell = m_TileMap.FindCell(key);
	// Heights are stored in 1/256 of a world unit: a floor of 512 and a block of 128 give a top of
	// 2.5. A top exactly at the threshold counts as in the wind.
	const Real top = (Real(cell.m_iFloorHeight) + Real(cell.m_iBlockHeight)) / 256.0f;
	return top <= m_fWindThresholdY;
}

} // namespace vorn
