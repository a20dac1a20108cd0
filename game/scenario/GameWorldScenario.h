/*
 * GameWorldScenario.h: CGameWorldScenario, the world of a mission. It binds
 * the level to the mission's records under the campaign's scenario node:
 * the parameters "in_state", the results "out_state" and the live mission
 * "run_state", each made when missing. A finished mission's results and a
 * running mission's run state survive a new world; anything else starts
 * fresh. Level entities go to the run state by their definition's
 * "repolicy" instead of being spawned; a saved running mission ("state" 1)
 * is resumed with its fog of war, any other is laid out anew. "state" 0
 * runs only the base world; any pause bit of the run state holds objects
 * still (world step 0); "state" 2 pauses with bit 8. The fog of war is
 * written into the run state before each save. The SCENARIO state makes
 * one per entry and releases it when left, which takes "run_state" away and
 * writes "state" 0. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/db/DBRef.h"
#include "game/scenario/ScenarioEntityGrid.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUICallback.h"
#include "game/world/GameWorld.h"

namespace vorn {

struct Event_PreSave;
class CScenarioEntity;

class CGameWorldScenario : public CGameWorld {
	VORN_DECLARE_CLASS()
public:
	// The campaign's scenario node.
	explicit CGameWorldScenario(const DBRef& scenario);
	~CGameWorldScenario() override;

	// False without a scenario node, when a record is of another kind, when
	// the level cannot be set up, or when the mission can be neither laid
	// out nor resumed.
	bool Init(const DBRef& level) override;
	void Update(Real dt) override;
	// Opaque black behind the mission, whatever the level's "clearcolor".
	void Render(CSGCamera* pCamera, bool bDrawNow) override;
	void DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) override;
	// The mission camera's rumble, once there is a camera.
	void AddRumble(const Vec3f& source, Real strength) override;
	// Level entities go to the run state; "nullpoint" spawns nothing.
	void SpawnLocator(db::CDBGameLocator* pLocator, bool bAutomatic) override;
	void DespawnLocator(db::CDBGameLocator* pLocator) override;
	void OnInstanceChanged(IDBGameInstance* pInstance, bool bFull) override;
	// Despawns every level locator whose definition names a "flavor".
	void DespawnFlavored();

	// ---- level checks and repairs (GameWorldScenarioChecks.cpp) ----
	// Refills "/scenario_errors" with the level's problems, numbered in
	// finding order; a level without any gets the single warning
	// "This_level_might_be_error_free".
	void CheckLevel() override;
	// Applies one entry's "delete_locator" repair. Only entries of the
	// errors node are taken, and only locators of this level are detached;
	// anything else answers false. A target that no longer resolves counts
	// as repaired.
	bool FixErrors(const DBRef& error) override;
	// Every entry in order; true when every repair was applied.
	bool FixAllErrors() override;
	DBRef GetErrorsNode() override;
	void AddLevelError(const DBRef& target, const char* pszCode, const char* pszFix);
	void AddLevelErrorText(const char* pszText, const char* pszCode, const char* pszFix);
	void AddLevelWarningText(const char* pszText, const char* pszCode, const char* pszFix);
	// The tile map's bounds, edges included.
	bool IsInsideLevelBounds(const Vec3f& point) const;

	// "state": 0 prepared, 1 running, 2 over; missing reads 0.
	UI32 GetState() const { return m_Scenario.GetUI32("state", 0); }
	void SetState(UI32 state) const { m_Scenario.SetUI32("state", state); }
	// "outcome": 1 victory, 2 retreat, 3 defeat; missing reads 0.
	UI32 GetOutcome() const { return m_Scenario.GetUI32("outcome", 0); }
	void SetOutcome(UI32 outcome) const { m_Scenario.SetUI32("outcome", outcome); }
	// A fresh "out_state" in place of the old one.
	CScenarioIOState* RefreshOutState();
	const DBRef& GetScenarioNode() const { return m_Scenario; }
	CScenarioIOState* GetInState() const { return m_spInState; }
	CScenarioIOState* GetOutState() const { return m_spOutState; }
	CScenarioRunState* GetRunState() const { return m_spRunState; }
	void SetUICallback(IScenarioUICallback* pCallback) { m_pUICallback = pCallback; }
	IScenarioUICallback* GetUICallback() const { return m_pUICallback; }
	const Color4& GetClearColor() const { return m_vClearColor; }
	// The view's yaw in degrees, as the screen's yaw commands last set it.
	Real GetViewYaw() const { return m_fViewYaw; }
	void SetViewYaw(Real degrees) { m_fViewYaw = degrees; }

	// ---- room at points and along lines (GameWorldScenarioQueries.cpp) ----
	// Flag 0x08 reads the level's distance field (layer 1 with 0x04), 0x10
	// the run state's entities other than self; every bit goes on to the
	// entities' DistanceTo. No source: 3.4028235e38.
	Real ClearanceAt(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
	                 CScenarioEntity** ppNearest = nullptr);
	Real NearestEntityDistance(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
	                           CScenarioEntity** ppNearest = nullptr);
	// Where room grows on the ground; zero on even ground.
	Vec3f ClearanceGradient(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags);
	// The free length along the unit direction for a body of the radius, at
	// most the length. With refine a march that starts inside an obstacle
	// may push through as long as it gets no deeper. Not re-entrant: an
	// entity's DistanceTo must not march.
	Real MarchClearance(const CScenarioEntity* pSelf, const Vec3f& origin, const Vec3f& direction, UI32 uiFlags,
	                    bool bRefine, Real length, Real radius);
	// Inside an entity snapshot: true when a march along the segment could
	// not stop short of its end, as every distance sample and every entity
	// it could ask leaves the body room. False tells nothing: march then.
	bool IsSurelyClear(const CScenarioEntity* pSelf, const Vec3f& origin, const Vec3f& direction, UI32 uiFlags,
	                   Real length, Real radius);
	// The sure test as far as the snapshot's clear area and entity buckets
	// answer it at once, which a pass's lines mostly are: true only where
	// IsSurelyClear answers true, for any self, and then leaves both as they
	// are; false tells nothing.
	bool IsSurelyClearByMemo(const Vec3f& origin, const Vec3f& direction, UI32 uiFlags, Real length,
	                         Real radius) const {
		if (m_uiSnapshotDepth == 0 || !(length > 0.0f && length < SURE_MAX_LENGTH) || !(uiFlags & 0x08))
			return false;
		// Buckets filled with nothing count no entity, self or other.
		if ((uiFlags & 0x10) &&
			!(m_EntityGrid.IsFilled() && m_EntityGrid.GetFlags() == uiFlags && m_EntityGrid.IsEmpty()))
			return false;
		// The area holds only finite points, for a room found above 0.
		const Vec3f end(origin.x + direction.x * length, origin.y + direction.y * length,
		                origin.z + direction.z * length);
		return m_ClearArea.Holds(origin, end, (uiFlags & 0x04) ? 1u : 0u, QUERY_FREE_STEP + radius + SURE_MARGIN);
	}
	// Inside an entity snapshot: true when every line between two points of
	// the box (corners lo and hi) is surely clear, as IsSurelyClear would
	// answer for it with any self; false tells nothing.
	bool IsBoxOfLinesSurelyClear(const Vec3f& lo, const Vec3f& hi, UI32 uiFlags, Real radius);
	// Marches keep the entities near their line here; outside a march every
	// query scans them all.
	void SetQueryCacheEnabled(bool bEnabled) { m_bCacheAllowed = bEnabled; }
	// From Begin to the matching End no entity moves, comes or goes (a path
	// search's step): the queries then sort the entities into buckets once
	// and ask only those that can be near. Calls nest.
	void BeginEntitySnapshot();
	void EndEntitySnapshot();

private:
	// Two steps of the distance field's byte encoding: less room than this
	// is contact.
	static constexpr Real QUERY_FREE_STEP = 0.078431375f;
	// A sure answer keeps this much more room than a march needs: the points
	// a march reaches stray from the line by rounding, and interpolated
	// samples may round below their lowest corner.
	static constexpr Real SURE_MARGIN = 0.01f;
	// Sight lines longer than this, or spanning more cells, are marched.
	static constexpr Real SURE_MAX_LENGTH = 512.0f;
	// Squares of lengths surely below it once rooted and rounded.
	static constexpr Real SURE_MAX_SQUARED = 511.0f * 511.0f;

	void AddLevelEntry(bool bError, const String& targetName, const DBRef& target, const char* pszCode,
		const char* pszFix);
	Real FieldClearance(const Vec3f& point, UI32 uiFlags);
	// No distance sample that a point of the segment reads is below room.
	bool IsFieldSurelyClear(const Vec3f& a, const Vec3f& b, UI32 layer, Real room);
	// The same for every segment within the box of a and b.
	bool IsFieldBoxSurelyClear(const Vec3f& a, const Vec3f& b, UI32 layer, Real room);
	// The lowest distance byte of a block of cells on the layer, found once
	// for each revision of the field.
	UI8 BlockFloor(UI32 blockX, UI32 blockZ, UI32 layer);
	// The nearest entity's distance where it is below the limit (which may
	// answer something else, at least the limit, otherwise).
	Real NearestEntityWithin(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
	                         CScenarioEntity** ppNearest, Real limit);
	template <class TEach> void ForEachLiveEntity(TEach&& each);
	// The snapshot's buckets, sorted for the flags unless they are already.
	void FillEntityGrid(UI32 uiFlags);
	// Whether the buckets for the flags would hold any entity at all.
	bool AnyEntityAnswers(UI32 uiFlags);

	void OnPreSave(Event_PreSave& e);

	DBRef m_Scenario;
	TSmartPtr<CScenarioIOState> m_spInState;
	TSmartPtr<CScenarioRunState> m_spRunState;
	TSmartPtr<CScenarioIOState> m_spOutState;
	IScenarioUICallback* m_pUICallback = nullptr;
	Real m_fViewYaw = 0.0f;
	TEventListener<Event_PreSave> m_PreSaveListener;
	bool m_bCaching = false;
	bool m_bCacheFilled = false;
	Real m_fCacheRadius = 3.4028235e38f;
	TArray<CScenarioEntity*> m_aCacheCandidates;
	bool m_bMarching = false;
	// Off only to check that cached marches answer as uncached ones.
	bool m_bCacheAllowed = true;
	CScenarioEntityGrid m_EntityGrid;
	UI32 m_uiSnapshotDepth = 0;
	// The records' child layout stamp and the flags for which no record,
	// destroyed or not, answered: an entity's ignoring a query never
	// depends on its state, so while the same nodes stay none answers
	// (0: nothing kept).
	UI64 m_uiQuietStamp = 0;
	UI32 m_uiQuietFlags = 0;
	// The blocks over the level's bounds, laid out again in a snapshot that
	// asks after the field changed: 0 not yet found, else 0x10000 | layer 1
	// << 8 | layer 0. With them the boxes and the area below, all read from
	// the field at the tile map's revision kept here: a mission's field
	// mostly stays as loaded, and a fight's every tick asks the same box.
	TArray<UI32> m_aBlockFloors;
	UI32 m_uiBlockX0 = 0, m_uiBlockZ0 = 0, m_uiBlockWidth = 0, m_uiBlockDepth = 0;
	bool m_bBlocksLaidOut = false;
	UI64 m_uiFieldRevision = 0;
	// Boxes of blocks (inclusive) whose floors all leave the room of a
	// least distance byte on a layer, found at the kept revision.
	struct SClearBlocks {
		UI32 x0, z0, x1, z1, layer, least;
		bool Holds(const SClearBlocks& o) const {
			return layer == o.layer && least == o.least && x0 <= o.x0 && z0 <= o.z0 && x1 >= o.x1 && z1 >= o.z1;
		}
	};
	TArray<SClearBlocks> m_aClearBlocks;
	// A box on the ground every segment within which was found clear for a
	// room and layer at the kept revision: a pass's lines between units mostly
	// lie inside the box around all of them, and answer by four compares.
	struct SClearArea {
		Real x0 = 0.0f, z0 = 0.0f, x1 = -1.0f, z1 = -1.0f, room = -1.0f;
		UI32 layer = 0;
		bool Holds(const Vec3f& a, const Vec3f& b, UI32 uiLayer, Real fRoom) const {
			return uiLayer == layer && fRoom == room && a.x >= x0 && a.x <= x1 && b.x >= x0 && b.x <= x1 &&
			       a.z >= z0 && a.z <= z1 && b.z >= z0 && b.z <= z1;
		}
	};
	SClearArea m_ClearArea;
	// Failed tries to widen the area in this snapshot; past a few, a level
	// with obstacles between its lines stops paying for them.
	UI32 m_uiAreaMisses = 0;
	// The room the sure test last asked for and the least distance byte
	// that leaves it (0x100: none does).
	Real m_fLeastRoom = -1.0f;
	UI32 m_uiLeastByte = 0x100;
	UI32 m_uiMarchStamp = 0;
};

} // namespace vorn
