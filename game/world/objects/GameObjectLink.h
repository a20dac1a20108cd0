/*
 * GameObjectLink.h: what a game object reads of the mission entity it
 * stands for. Game objects sit below the missions, so the entity answers
 * through this small interface (CDBGamePersistentEntity::GetObjectLink, null
 * for entities without one). The base answers suit an entity that is no
 * capture point and no barrier. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/Types.h"

namespace vorn {

class IGameObjectLink {
public:
	// The object shows itself broken while this holds.
	virtual bool IsDestroyedForObjectives() const = 0;
	// An inert entity's object is dormant and stamps its dormant collision.
	virtual bool IsInert() const = 0;

	// Capture points alone take the "dormant" verb of the object command.
	virtual bool IsCapturePoint() const { return false; }
	virtual void SetInert(bool bInert) { (void)bInert; }

	// A mission door blocks the ground until it is taken; its door object
	// hands it the rectangles its leaves cover (index 0 and 1).
	virtual bool IsMissionDoor() const { return false; }
	virtual bool IsBlocking() const { return false; }
	virtual void SetBlockRect(I32 index, const Rect& rect) {
		(void)index;
		(void)rect;
	}

	// A barrier's run: seconds since it rose, how long it stands, its shape
	// (0 and 1 are drawn) and its size in tiles.
	virtual bool IsBarrier() const { return false; }
	virtual Real GetBarrierTimer() const { return 0.0f; }
	virtual Real GetBarrierDuration() const { return 0.0f; }
	virtual I32 GetBarrierShape() const { return 0; }
	virtual Vec3f GetBarrierExtents() const { return Vec3f(1.0f, 1.0f, 1.0f); }

protected:
	~IGameObjectLink() = default;
};

} // namespace vorn
