/*
 * Rigidbody.h: CRigidbody, the moving body of the physics. For now what the
 * collision system asks of it: its class (a collision body's user data is
 * told apart by it), the object that built it (the owner filter of the
 * contacts) and whether a constraint joins it to another body.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

class CRigidbody : public IObject {
	VORN_DECLARE_CLASS()
public:
	CRigidbody() : m_pOwner(nullptr) {}

	// Whether an enabled constraint joins the two bodies: none exist yet.
	bool IsConnectedTo(const CRigidbody*) const { return false; }

	// The object that built the body (the ragdoll); not owned.
	void* m_pOwner;
};

} // namespace vorn
