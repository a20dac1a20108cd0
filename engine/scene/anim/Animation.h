/*
 * Animation.h: CAnimation, the animator interface that a spatial node's
 * animator slot (CDynamic) holds and drives every frame. The base does
 * nothing; concrete animators move their target by writing its local
 * transform. The node owns its animator; the animator keeps only a plain
 * pointer back. Main thread only.
 */
#pragma once

#include "engine/core/object/Serializable.h"

namespace vorn {

class CSGObject;

class CAnimation : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CAnimation)
public:
	virtual void Play() {}
	virtual void Stop() {}
	virtual void Pause() {}
	virtual void SetTarget(CSGObject* pTarget) { m_pTarget = pTarget; }
	virtual void Update(Real dt) { (void)dt; }

	CSGObject* GetTarget() const { return m_pTarget; }

protected:
	CSGObject* m_pTarget = nullptr;
};

} // namespace vorn
