/*
 * Decor.h: the static dressing of a level. A decor definition
 * (CDBGameDecorDef, "game_decor_def") names a mesh; a decor instance
 * (CDBGameDecor, "gdecor") under the level's "decors" node refers to a
 * definition by path and carries a position, Euler angles in degrees and a
 * scale. The world's decor container (CGameDecorContainer) gives every
 * instance a scene node (CSGDecorHighlightNode) holding a copy of the mesh,
 * placed and added to the world's culler as static scenery: an unbaked
 * culler draws it and merges it when written, a baked one refuses it. The
 * node lends its objects its own shading record, lit up while the world
 * reports the instance highlighted. Main thread only.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CASInstanceEnv;
class CDatabase;
class CDBGameDecor;
class CGameWorld;

class CDBGameDecorDef : public IDBGameDef {
	VORN_DECLARE_DBNODE(CDBGameDecorDef)
public:
	// "type" is "gdecor", the kind of instance it places.
	CDBGameDecorDef();
	// The loaded resource "mesh" names when it is a scene object (not a copy).
	CSGObject* GetVisual() const override;
};

// The scene node of a decor instance. Streams hold it as a plain node.
class CSGDecorHighlightNode : public CSGNode {
public:
	// The colour a highlighted decor is lit with (a, r, g, b).
	static const Color4 kHighlight;

	explicit CSGDecorHighlightNode(CDBGameDecor* pOwner);
	~CSGDecorHighlightNode() override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;

	CASInstanceEnv* GetEnv() const { return m_spEnv; }

private:
	TWeakRef<CDBGameDecor> m_Owner;
	TSmartPtr<CASInstanceEnv> m_spEnv;
};

class CDBGameDecor : public IDBGameInstance {
	VORN_DECLARE_DBNODE(CDBGameDecor)
public:
	CDBGameDecor();
	~CDBGameDecor() override;

	const char* GetKindName() const override { return "decor"; }
	void SetPosition(const Vec3f& position) override;
	Vec3f GetPosition() const override { return m_vPos; }
	// Each angle keeps the remainder of its division by 360, with its sign.
	void SetRotation(const Vec3f& degrees) override;
	// A stream's angle that is no finite number counts as 0, as one set
	// through SetRotation does: no NaN reaches the placement.
	Vec3f GetRotation() const override;
	void SetScale(const Vec3f& scale) override;
	Vec3f GetScale() const override { return m_vScl; }
	CSGObject* GetModel() const override;
	// Resolved anew whenever the instance changed since it was cached.
	DBRef GetDef() const override;
	void Rebuild() override;

	// Rebuilds the scene node in the world (none for null): a copy of the
	// definition's mesh under a new highlight node, placed, in the culler.
	void AttachToWorld(CGameWorld* pWorld);
	void SetDef(const DBRef& definition);
	CGameWorld* GetWorld() const;
	// The node's local transform from "pos", "rot" and "scl".
	Matrix43 ComputeTransform() const;

private:
	void DropSceneNode();

	String m_strType;
	Vec3f m_vPos {0, 0, 0};
	Vec3f m_vRot {0, 0, 0};
	Vec3f m_vScl {1, 1, 1};
	String m_strDef;
	mutable DBRef m_Def;
	mutable I32 m_iDefStamp = -1;
	TWeakRef<CGameWorld> m_World;
	TSmartPtr<CSGDecorHighlightNode> m_spNode;
};

class CGameDecorContainer : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CGameDecorContainer)
public:
	CGameDecorContainer() = default;
	explicit CGameDecorContainer(CGameWorld* pWorld);
	~CGameDecorContainer() override;

	// Keeps the root (null unbinds) and attaches every decor below it.
	void SetRoot(const DBRef& items);
	const DBRef& GetRoot() const { return m_Items; }
	DBRef GetItemsNode() const override { return m_Items; }
	const char* GetItemKindName() const override { return "decor"; }
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;
	bool AddItem(IDBGameInstance* pItem) override;
	// False without a world, for anything but a decor, or outside the root.
	bool RemoveItem(IDBGameInstance* pItem) override;
	bool IsDecorContainer() const { return true; }
	CGameWorld* GetWorld() const;

private:
	TWeakRef<CGameWorld> m_World;
	DBRef m_Items;
	UI32 m_uiReserved = 0;
};

// The decor instance kind, handed to a database once; its type name and the
// container's enter the start-up list. The definition kind registers with
// the object definitions.
void RegisterDecorNodeKinds(CDatabase& database);
void RegisterDecorDefKind(CDatabase& database);

} // namespace vorn
