/*
 * SGObject.h: CSGObject, the base of scene-graph objects, and SG::Find, the
 * search by name through an object's subtree. Resource nodes of the database
 * use them (as the database's scene objects) to hand out one named node of a
 * loaded scene file.
 * Each object has a transform relative to its parent and a hidden flag;
 * its world transform is its own carried through every parent's.
 * Objects are reference counted; a parent holds one count per child, a
 * child only a plain link back that the parent clears when it dies. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBResourceLoaders.h"

namespace vorn {

class CSGObject : public CDBSceneObject {
	VORN_DECLARE_CLASS()
public:
	CSGObject() {}
	explicit CSGObject(const char* name) : m_strName(name) {}
	~CSGObject() override;

	// SG::Find from this object.
	CRefObject* FindNode(const char* name) override;

	const String& GetName() const { return m_strName; }
	void SetName(const char* name) { m_strName = String(name); }

	UI32 GetChildCount() const { return m_aChildren.GetCount(); }
	CSGObject* GetChild(UI32 index) const { return index < m_aChildren.GetCount() ? m_aChildren[index].Get() : nullptr; }
	// Refused for null, the object itself or one of its ancestors.
	void AddChild(CSGObject* pChild);
	CSGObject* GetParent() const { return m_pParent; }

	// Relative to the parent; identity at first.
	const Matrix43& GetTransform() const { return m_mTransform; }
	void SetTransform(const Matrix43& transform) { m_mTransform = transform; }
	// This transform, then each parent's up to the root.
	Matrix43 GetWorldTransform() const;

	void SetHidden(bool bHidden) { m_bHidden = bHidden; }
	bool IsHidden() const { return m_bHidden; }

	// Advances the object by the step in seconds; a plain object has nothing
	// that moves by itself. Animations and cameras that follow others do.
	virtual void Update(Real dt) { (void)dt; }

private:
	String m_strName;
	TArray<TSmartPtr<CSGObject>> m_aChildren;
	CSGObject* m_pParent = nullptr;
	Matrix43 m_mTransform = Matrix43::Identity();
	bool m_bHidden = false;
};

namespace SG {

// The object itself when it has the name, else the first of that name depth
// first (ASCII case ignored); null when none has it.
CSGObject* Find(CSGObject* pObject, const char* name);

} // namespace SG

} // namespace vorn
