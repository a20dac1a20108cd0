/*
 * UIDragContainer.h: IUIDragContainer, the item that carries what the
 * player drags between the base-camp screens' lists and slots; at most one
 * drag exists at a time. Controls start no drag while one runs, and the
 * drag tutorial hides its hint meanwhile. The container that starts a drag
 * marks it running until it is dropped or cancelled. Main thread only.
 */
#pragma once

#include "game/ui/view/UIItem.h"

namespace vorn {

// Class tests see a container as a plain item: it has no descriptor of its
// own.
class IUIDragContainer : public IUIItem {
public:
	// Whether a drag is running.
	static bool IsDragging() { return s_bDragging; }
	static bool IsDragActive() { return s_bDragging; }
	// From the start of a drag until it is dropped or cancelled.
	static void SetDragging(bool bDragging) { s_bDragging = bDragging; }

private:
	static inline bool s_bDragging = false;
};

} // namespace vorn
