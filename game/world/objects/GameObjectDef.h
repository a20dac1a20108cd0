/*
 * GameObjectDef.h: the definitions of placed interactive objects.
 * CDBGameObjectDef ("game_obj_def") names the visual (its "mesh" resource,
 * else "scene"), the visual's offset and the object's extent in tiles, a
 * few behaviour switches, four effect links ("object_fx", "break_fx",
 * "captured_fx", "capturing_fx", each a path resolved relative to the
 * definition the first time it is asked for and forgotten when the node
 * changes) and up to three collision slots ("coll0" intact, "coll1"
 * broken, "coll2" dormant; CollisionSlots.h). CDBGameObject_MapDef
 * ("game_obj_map_def") makes world-map objects; CDBGameDoorDef
 * ("game_objdoor_def") has two slots (closed, open). The mission entity
 * definitions derive from the base, and their destructors end in its own.
 * Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/world/level/GameInstance.h"
#include "game/world/objects/CollisionSlots.h"

namespace vorn {

class CDatabase;
class CSGCamera;
struct SSGRenderContext;

// The definition's effect links, in the order of their getters.
enum EGameObjectFX : UI32 {
	GAME_OBJECT_FX_OBJECT = 0,
	GAME_OBJECT_FX_BREAK = 1,
	GAME_OBJECT_FX_CAPTURED = 2,
	GAME_OBJECT_FX_CAPTURING = 3,
	GAME_OBJECT_FX_COUNT = 4,
};

// The collision states an object stamps, numbered like the slots; NONE
// stamps nothing.
enum EGameObjectCollision : I32 {
	GAME_OBJECT_COLL_INTACT = 0,
	GAME_OBJECT_COLL_BROKEN = 1,
	GAME_OBJECT_COLL_DORMANT = 2,
	GAME_OBJECT_COLL_NONE = 9000,
};

class CDBGameObjectDef : public IDBGameDef {
	VORN_DECLARE_DBNODE(CDBGameObjectDef)
public:
	CDBGameObjectDef();
	// The links go last first, then the node: a derived definition's
	// destructor ends here, so its own members are gone by then.
	~CDBGameObjectDef() override;

	// Every change of the node forgets the resolved links.
	void OnChanged() override;

	// The "mesh" resource, else "scene"; null when neither is a scene object.
	CSGObject* GetVisual() const override;
	// The visual's sphere at the placement: centre at position + R.offs +
	// R.centre, radius unscaled; empty without a visual.
	SInstanceBounds GetBounds(const Matrix43& transform) const override;
	void GetFootprint(const Matrix43& transform, I32& x, I32& z, I32& width, I32& depth) const override;
	// With bTakeOffsetOff the transform's position is the visual's, so the
	// offset is taken off first.
	void GetFootprint(const Matrix43& transform, bool bTakeOffsetOff, I32& x, I32& z, I32& width, I32& depth) const;
	I32 GetCollisionSlotCount() const override { return 3; }
	const String& GetCollisionKey(I32 slot) const override;
	const String& GetCollisionHelp(I32 slot) const override;
	const String& GetCollisionLabel(I32 slot) const override;
	bool ApplyCollision(I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
		float heightOffset) override;
	// A new model for one instance: a copy of "mesh" (with
	// "random_child_mesh", of one of its children at random); null without.
	virtual TSmartPtr<CSGObject> LoadMesh() const;

	// Undoes ApplyCollision of the same slot and owner.
	void ClearCollision(I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner);
	// ORs the bits into the flags of the owner's cells and walls the slot
	// names (parts taller than 76/256 only).
	void MarkCollisionCells(I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
		UI32 uiCellBit, UI32 uiWallDBit, UI32 uiWallEBit);
	// The slot's blob node, found ignoring case; null when missing.
	DBRef GetCollisionBlob(I32 slot) const;

	// Draws the shared visual once for a preview at the placement, in the
	// state (0 intact, 1 broken, 2 dormant; other states leave the broken
	// nodes alone), through the camera's cull; without a context, with a
	// preview's (pass flags 0x02000001). The visual's resources are loaded
	// first when it is missing; nothing without a camera or a visual.
	using IDBGameDef::Instantiate;
	void Instantiate(const Matrix43& transform, CSGCamera* pCamera, const SSGRenderContext* pContext, I32 state);

	// The node the slot's path names, resolved relative to this definition
	// once and kept until the node changes; a path shorter than 3
	// characters names nothing. An empty answer is looked up again on the
	// next call.
	DBRef GetLinkedNode(EGameObjectFX slot = GAME_OBJECT_FX_OBJECT);
	const String& GetLinkPath(EGameObjectFX slot) const;

	const Vec3f& GetOffset() const { return m_vOffset; }
	const Vec3f& GetExtent() const { return m_vExtent; }
	bool AllowsDormant() const { return m_bAllowDormant; }
	bool IsActive() const { return m_bActive; }
	bool IsActiveVis() const { return m_bActiveVis; }
	bool IsTarget() const { return m_bTarget; }
	bool HasVerticalGradient() const { return m_bVerticalGradient; }
	bool HasRandomChildMesh() const { return m_bRandomChildMesh; }

private:
	// One effect link: the path as the node holds it and what it named.
	struct SFXLink {
		String m_sPath;
		DBRef m_Node;
	};

	String m_strType;
	Vec3f m_vOffset;
	Vec3f m_vExtent;
	bool m_bAllowDormant = true;
	bool m_bRandomChildMesh = false;
	bool m_bActive = false;
	bool m_bActiveVis = false;
	bool m_bVerticalGradient = true;
	SFXLink m_ObjectFX;
	SFXLink m_CapturedFX;
	SFXLink m_CapturingFX;
	bool m_bTarget = false;
	SFXLink m_BreakFX;
	Real m_fBrokenHeading = 0.0f;

	SFXLink* GetLink(EGameObjectFX slot);
};

class CDBGameObject_MapDef : public CDBGameObjectDef {
	VORN_DECLARE_DBNODE(CDBGameObject_MapDef)
public:
	CDBGameObject_MapDef();
	~CDBGameObject_MapDef() override;
};

// The door's own keys are read by its object.
class CDBGameDoorDef : public CDBGameObjectDef {
	VORN_DECLARE_DBNODE(CDBGameDoorDef)
public:
	CDBGameDoorDef();
	~CDBGameDoorDef() override;

	I32 GetCollisionSlotCount() const override { return 2; }
	const String& GetCollisionLabel(I32 slot) const override;
	// A copy of "mesh", or an empty spatial node; never a random child.
	TSmartPtr<CSGObject> LoadMesh() const override;
};

// The three definition kinds, handed to a database once.
void RegisterGameObjectDef(CDatabase& database);

} // namespace vorn
