/*
 * GameObject.h: CGameObject, a world object of the game. Game worlds make
 * their objects of this class (CGameWorld::NewObject), so code that moves
 * objects (the campaign's map markers) tests for it before it sets a
 * transform. For now it has no collision body: setting the transform only
 * places the object. Owned by its world; others keep weak links. Main
 * thread only.
 */
#pragma once

#include "engine/world/World.h"

namespace vorn {

class CGameObject : public CWorldObject {
	VORN_DECLARE_CLASS()
public:
	CGameObject(I32 id, const DBRef& definition) : CWorldObject(id, definition) {}

	void SetTransform(const Matrix43& transform) { SetPlacement(transform); }
	// Rows 0 to 2 of the rotation are the axes; the third is the forward axis.
	void SetTransform(const Matrix33& rotation, const Vec3f& position);
	Matrix33 GetRotation() const;
	Vec3f GetPosition() const { return GetWorldTransform().Row(3); }

	// The object's on/off state as scripts and the interface query it: on
	// while the object is intact; kinds with a state of their own (a door is
	// on while open) answer theirs.
	virtual bool IsStateOn() const { return m_bStateOn; }
	void SetStateOn(bool bOn) { m_bStateOn = bOn; }

private:
	bool m_bStateOn = true;
};

} // namespace vorn
