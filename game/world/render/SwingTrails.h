/*
 * SwingTrails.h: CSwingTrailManager, the store of the weapon swing trails a
 * world draws. The world makes one when it is set up and sizes its store;
 * characters make a trail per swinging hand and switch it on and off. The
 * trails' sampling and drawing come with the world's presentation. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CSGCamera;
class CSGObject;
struct SSGRenderContext;

// One trail of the store: the effect it draws and the model it follows.
struct SSwingTrail {
	I32 iId = -1;
	String strEffect;
	TWeakRef<CSGObject> pModel;
	bool bActive = false;
};

class CSwingTrailManager : public CRefObject {
public:
	// The frame's start and its pass; the store holds no trails yet, so
	// neither samples nor draws anything.
	void BeginFrame() {}
	void Render(CSGCamera* pCamera, const SSGRenderContext& context) {
		(void)pCamera;
		(void)context;
	}
	// The number of trails the store holds at once.
	void Init(UI32 capacity) { m_uiCapacity = capacity; }
	UI32 GetCapacity() const { return m_uiCapacity; }
	// The world's frame step: the time trails fade by.
	void Update(Real dt) { m_fTime += dt; }
	Real GetTime() const { return m_fTime; }

	// A new trail of the named effect on the model, switched on; -1 when the
	// store is full or the name is empty.
	I32 CreateTrail(const String& effect, CSGObject* pModel);
	// Switching on restarts the trail; ids without a trail are ignored.
	void SetTrailActive(I32 id, bool bActive);
	void RemoveTrail(I32 id);
	const SSwingTrail* FindTrail(I32 id) const;
	UI32 GetTrailCount() const { return m_aTrails.GetCount(); }

private:
	TArray<SSwingTrail> m_aTrails;
	I32 m_iNextId = 0;
	UI32 m_uiCapacity = 0;
	Real m_fTime = 0.0f;
};

} // namespace vorn
