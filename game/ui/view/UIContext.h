/*
 * UIContext.h: the records the gameplay interface hands down the item tree
 * for the frame's update, its drawing and its input. The tree reads the
 * origin (the screen position of the current item's parent's content
 * origin), the time step, the batcher and the alpha, and the touch; it moves
 * the origin on the way down and puts it back on the way up, and passes
 * every other field on unchanged. The records are filled by their owner for
 * one traversal and hold nothing: every pointer is borrowed.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;
class CGameTouchInput;
class CGameTouchManager;
class CGameWorld;
class CSGCamera;
struct SInputDeviceTracker;

struct SUIUpdateContext {
	CGameWorld* m_pWorld = nullptr;
	SInputDeviceTracker** m_ppInputTracker = nullptr;
	CSGCamera* m_pCamera = nullptr;
	Vec2f m_vOrigin {0.0f, 0.0f};
	Real m_fDt = 0.0f; // seconds
	CGameTouchManager* m_pTouches = nullptr;
};

struct SUIRenderContext;

// A draw an item asks for after the whole tree has drawn (a dragged item,
// a tooltip); the data is the item's.
struct SUIDeferredDraw {
	void (*m_pfnDraw)(SUIRenderContext& ctx, void* pData) = nullptr;
	void* m_pData = nullptr;
};

struct SUIRenderContext {
	CGameWorld* m_pWorld = nullptr;
	SInputDeviceTracker** m_ppInputTracker = nullptr;
	CSGCamera* m_pCamera = nullptr;
	Vec2f m_vOrigin {0.0f, 0.0f};
	CDrawBase* m_pDraw = nullptr;
	Real m_fAlpha = 1.0f; // multiplies everything drawn
	// The render's deferred draws, run in order after the views; null when
	// the drawer keeps none.
	TArray<SUIDeferredDraw>* m_pDeferred = nullptr;
};

// The same record serves touches and keys; for a key the touch is a
// synthetic one.
struct SUIInputContext {
	CGameWorld* m_pWorld = nullptr;
	SInputDeviceTracker** m_ppInputTracker = nullptr;
	CSGCamera* m_pCamera = nullptr;
	Vec2f m_vOrigin {0.0f, 0.0f};
	CGameTouchInput* m_pTouch = nullptr;
};

} // namespace vorn
