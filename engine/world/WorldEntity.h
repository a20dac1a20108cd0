/*
 * WorldEntity.h: CWorldEntity, something addressed by id in a world that the
 * world does not create. CWorld::AddEntity files it under its id and links
 * it to that world; CWorld::RemoveEntity takes it out and clears the link.
 * An entity is held by at most one world: registering it with another one
 * takes it out of the first. The world's table holds the references; the
 * link holds none, and a world's teardown clears the links that name it.
 * The engine derives nothing from it; the game does. Main thread only.
 */
#pragma once

#include "engine/core/object/Serializable.h"

namespace vorn {

class CWorld;
class CWorldMsg;

class CWorldEntity : public CSerializable {
	VORN_DECLARE_CLASS()
public:
	// 0: the entity has no id; no world files or unfiles it.
	virtual UI32 GetId() const = 0;
	virtual void OnWorldMessage(CWorldMsg& msg) { (void)msg; }

	// Called by CWorld::AddEntity after the entry was made, which is the
	// reference that keeps the entity alive across the unregister here: the
	// world the link names (this one too) loses one entry first.
	void SetWorld(CWorld* pWorld);
	// The world is not called.
	void ClearWorld() { m_pWorld = nullptr; }
	CWorld* GetWorld() const { return m_pWorld; }

private:
	CWorld* m_pWorld = nullptr;
};

} // namespace vorn
