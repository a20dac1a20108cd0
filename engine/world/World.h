/*
 * World.h: the engine world's objects and their placement. CWorld owns the
 * objects of one world by id; CWorldObject is one of them, a scene-graph
 * object that holds its model (the root of its scene subtree, a CSGNode
 * whose local transform is the object's placement) by a counted reference;
 * CWorldLocator is the named transform a new object is placed at.
 * For now a world makes objects with an empty model named after their
 * definition (models, spawning and physics come with the world's scene);
 * game worlds choose the object class through NewObject.
 * The world holds the only count of its objects: others keep weak links
 * (TWeakRef), which read null once the object is removed or the world dies.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/db/DBRef.h"
#include "engine/scene/SGSpatial.h"

namespace vorn {

struct CWorldLocator {
	String m_strName;
	// Bit 0: the locator was made at run time rather than read from a level.
	UI32 m_uiFlags = 0;
	Matrix33 m_mRotation = Matrix33::Identity();
	Vec3f m_vPosition;
};

class CWorldObject : public CSGObject {
	VORN_DECLARE_CLASS()
public:
	CWorldObject(I32 id, const DBRef& definition);

	I32 GetId() const { return m_iId; }
	const DBRef& GetDefinition() const { return m_Definition; }
	// The root of the object's scene subtree; its local transform places the
	// object. Null after ReleaseModel.
	CSGNode* GetModel() const { return m_spModel; }
	void ReleaseModel() { m_spModel.Release(); }

	// Moves the object: the model's local matrix is written as a node is moved
	// from outside (identity flag cleared, dirty mark set).
	void SetPlacement(const Matrix43& transform);
	// The model's world transform, brought up to date first; the identity
	// without a model.
	Matrix43 GetWorldTransform() const;

private:
	I32 m_iId;
	DBRef m_Definition;
	TSmartPtr<CSGNode> m_spModel;
};

class CWorld : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	CWorld();
	~CWorld() override;

	// A new object of the definition placed at the locator, kept by the
	// world. Id -1 takes the next free id; an id in use or a null definition
	// makes nothing (null). No flag is read yet.
	virtual CWorldObject* CreateObject(const DBRef& definition, const CWorldLocator& locator, I32 id, UI32 flags);
	// Drops the object of that id; nothing when there is none. No flag is read yet.
	virtual void RemoveObjectById(I32 id, UI32 flags);

	// The frame's step of the world; the objects' physics and ticks join it
	// as they are built.
	virtual void Update(Real dt) { (void)dt; }

	CWorldObject* FindObjectById(I32 id) const;
	UI32 GetObjectCount() const { return m_aObjects.GetCount(); }

protected:
	// The object a definition makes; the base makes a plain world object.
	virtual TSmartPtr<CWorldObject> NewObject(const DBRef& definition, I32 id);

private:
	TArray<TSmartPtr<CWorldObject>> m_aObjects;
	I32 m_iNextId = 1;
};

} // namespace vorn
