/*
 * SwingTrails.h: CSwingTrailManager, the store of the weapon swing trails a
 * world draws. The world makes one when it is set up and sizes its store;
 * trails themselves come with the characters that swing. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CSGCamera;
struct SSGRenderContext;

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

private:
	UI32 m_uiCapacity = 0;
	Real m_fTime = 0.0f;
};

} // namespace vorn
