/*
 * CustomDrawEventHandler.h: ICustomDrawEventHandler, what a world's draw
 * tells its caller while it draws one frame: each object on the world's
 * custom-draw list, the end of that list, the end of the world's pass and
 * the end of the whole world. The gameplay interfaces implement it to draw
 * their own markers inside the world's frame; the world is its own handler
 * when the caller gives none. Every operation does nothing by default.
 * Called on the main thread during CGameWorld::RenderFromCamera only.
 */
#pragma once

namespace vorn {

class CWorldObject;

class ICustomDrawEventHandler {
public:
	virtual ~ICustomDrawEventHandler() {}

	// The whole world is drawn, after every pass.
	virtual void OnWorldDrawn() {}
	// Every object of the custom-draw list had its call.
	virtual void OnCustomObjectsDrawn() {}
	// The world's own pass and its effects are queued.
	virtual void OnWorldPassDrawn() {}
	// One entry of the custom-draw list; null for an entry that died.
	virtual void OnCustomDrawObject(CWorldObject* pObject) { (void)pObject; }
};

} // namespace vorn
