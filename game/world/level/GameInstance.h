/*
 * GameInstance.h: the bases of everything placed in a level. An instance
 * (IDBGameInstance) is a database node with a place, a rotation in Euler
 * degrees and a definition (IDBGameDef) it was made from; a container
 * (CDBGameInstanceContainer) creates, names, finds, picks and re-syncs the
 * instances below its items node. Locators, paths, lights, effects, decor and
 * triggers derive from these.
 * Instances live in the database tree: a container owns nothing beyond the
 * items node it points to. Main thread only.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "game/world/tilemap/TileMap.h"

namespace vorn {

class CSGCamera;
class CSGObject;
struct SCollisionPlacement;

// New instances are marked generated while the generate switch is on; while
// the promote switch is on, any change to a generated instance clears its
// mark. Both are off at start; a stage import turns promotion on around it.
void SetInstanceSwitches(bool bGenerate, bool bPromote);
bool GetGenerateSwitch();
bool GetPromoteSwitch();

// Whether the node's name matches the pattern, "*" standing for any run of
// characters; ASCII case is ignored.
bool MatchNodeName(const CDBNode* pNode, const char* pattern);
bool MatchNodeName(const String& name, const char* pattern);
// Digits only, at least one: a name that stands for an index.
bool IsDecimal(const String& text);

namespace level {

// Level instances turn by a period of 6.283 and convert degrees with the
// engine's 3.1415-based factors, so stored angles keep their old meaning.
// A value from data that is not finite wraps to 0, and a huge one is reduced
// first: the wrap must end for whatever a level file holds.
float WrapAngle(float radians);
// The centre of the cell at height 0.
Vec3f CellCentre(CellKey key);

} // namespace level

// A definition path resolved from the application database's root; without
// an application, from the root of the context node's own database.
DBRef ResolveDefinition(const String& path, const CDBNode* pContext);

// What CreateItem places: def is a definition's absolute path (for path
// nodes a decimal insertion index), rot Euler angles in degrees.
struct SInstanceDesc {
	String name;
	String def;
	Vec3f pos = Vec3f(0, 0, 0);
	Vec3f rot = Vec3f(0, 0, 0);
};

class IDBGameInstance : public CDBNode {
	VORN_DECLARE_DBNODE(IDBGameInstance)
public:
	IDBGameInstance();

	void OnChanged() override;
	// A generated instance is left out of its level's file unless it was
	// promoted, or instances are being generated right now.
	bool IsPersistent() const override;

	// "instance"; "locator" for locators.
	virtual const char* GetKindName() const;
	virtual void SetPosition(const Vec3f& position);
	virtual Vec3f GetPosition() const;
	virtual float GetRadius() const;
	virtual void LookAt(const Vec3f& target);
	virtual Vec3f GetLookAtPoint() const;
	virtual void SetRotation(const Vec3f& degrees);
	// By default a yaw only, from the position towards the look-at point.
	virtual Vec3f GetRotation() const;
	virtual void SetRotationRadians(const Vec3f& radians);
	virtual Vec3f GetRotationRadians() const;
	virtual void SetScale(const Vec3f& scale);
	virtual Vec3f GetScale() const;
	virtual CSGObject* GetModel() const;
	virtual DBRef GetDef() const;
	virtual bool IsEditHidden() const;
	// Returns the old value.
	virtual bool SetEditHidden(bool bHidden);
	virtual void Rebuild();

	bool IsGenerated() const { return m_bGenerated; }
	void SetGenerated(bool bGenerated) { m_bGenerated = bGenerated; }

protected:
	bool m_bGenerated;
};

class IDBGameLocator : public IDBGameInstance {
	VORN_DECLARE_DBNODE(IDBGameLocator)
public:
	const char* GetKindName() const override;
};

struct SInstanceBounds {
	Vec3f vMin = Vec3f(0, 0, 0);
	Vec3f vMax = Vec3f(0, 0, 0);
	bool bEmpty = true;
};

// A definition: what a placed thing is made from. Its child "instance" is
// the template that containers copy into new items. The capability queries
// belong to the object definitions and their tools; only their base answers
// are fixed here.
class IDBGameDef : public CDBNode {
	VORN_DECLARE_DBNODE(IDBGameDef)
public:
	// The kind name of the "instance" template, else "instance".
	virtual const char* GetInstanceType() const;
	virtual CSGObject* GetVisual() const;
	virtual void Instantiate(IDBGameInstance* pInstance);
	virtual SInstanceBounds GetBounds(const Matrix43& transform) const;
	// The signed cell of the transform's position and a 1 x 1 size.
	virtual void GetFootprint(const Matrix43& transform, I32& x, I32& z, I32& width, I32& depth) const;
	virtual I32 GetCapability0() const { return 0; }
	virtual I32 GetCapability1() const { return 1; }
	virtual I32 GetCapability2() const { return 1; }
	virtual I32 GetCapability3() const { return 1; }
	virtual I32 GetCapability4() const { return 1; }
	virtual I32 GetCapability5() const { return 1; }
	virtual I32 GetCapability6() const { return 1; }
	virtual void GetCapabilityPair(I32& a, I32& b) const {
		a = 16;
		b = 16;
	}
	virtual I32 GetCollisionSlotCount() const { return 0; }
	virtual const String& GetCollisionKey(I32 slot) const;
	virtual const String& GetCollisionHelp(I32 slot) const;
	virtual const String& GetCollisionLabel(I32 slot) const;
	virtual void DefExtraA() {}
	virtual I32 DefExtraB() const { return 0; }
	// Stamps a collision slot into the tile map for the owner; true when a
	// cell changed. Nothing in the base.
	virtual bool ApplyCollision(I32 slot, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
		float heightOffset) {
		(void)slot;
		(void)place;
		(void)map;
		(void)pOwner;
		(void)heightOffset;
		return false;
	}
};

// One hit of PickItems.
struct SInstanceHit {
	float fDistance;
	IDBGameInstance* pItem;
};

class CDBGameInstanceContainer : public IDBGameInstance {
	VORN_DECLARE_DBNODE(CDBGameInstanceContainer)
public:
	// Every item re-synced with its definition's "instance" template; an
	// item whose template is of another class is replaced by a new one.
	virtual void RefreshFromDefinitions();
	virtual TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc);
	virtual DBRef GetItemsNode() const;
	// The stem of new items' names.
	virtual const char* GetItemKindName() const;
	// The item's name (or the kind name + "_0" when empty), made unique
	// among its siblings.
	virtual void AssignUniqueName(IDBGameInstance* pItem);
	virtual bool AddItem(IDBGameInstance* pItem);
	virtual bool RemoveItem(IDBGameInstance* pItem);
	virtual bool RenameItem(IDBGameInstance* pItem, const String& name);
	virtual bool DefaultFlag() const { return false; }
	// By a name of decimal digits as an index, "_last" for the last item,
	// else by a path below the items node; never outside it.
	virtual IDBGameInstance* FindItem(const String& name) const;
	virtual IDBGameInstance* FindItemAtCell(const Vec3f& point) const;
	// The nearest item whose model the ray hits; fDistance 3.4028235e38 when none.
	virtual IDBGameInstance* PickItem(const Vec3f& origin, const Vec3f& direction, float& fDistance) const;
	// Every hit, nearest first; equal distances keep child order.
	virtual void PickItems(TArray<SInstanceHit>& out, const Vec3f& origin, const Vec3f& direction) const;
	virtual void CollectItemsInScreenRect(
		TArray<IDBGameInstance*>& out, CSGCamera* pCamera, float x, float y, float width, float height) const;
	virtual void CollectItemsInCellRect(TArray<IDBGameInstance*>& out, CellKey a, CellKey b) const;
	// The level editor's brush on one item; containers without a brush
	// answer false.
	virtual bool ApplyBrush(IDBGameInstance* pItem, const String& mode, const TArray<String>& args) {
		(void)pItem;
		(void)mode;
		(void)args;
		return false;
	}
	virtual bool ToggleBrushMode(String& mode) const {
		(void)mode;
		return false;
	}
	virtual IDBGameInstance* DefaultItemA() const { return nullptr; }
	virtual IDBGameInstance* DefaultItemB() const { return nullptr; }
};

// The instance the node is, or null.
IDBGameInstance* AsGameInstance(CDBNode* pNode);
inline IDBGameInstance* AsGameInstance(const DBRef& node) { return AsGameInstance(node.GetNode()); }

// The instance kinds' names, entered once in the start-up list of node types.
void RegisterGameInstanceTypeNames();

} // namespace vorn
