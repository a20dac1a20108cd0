/*
 * UIDragContainer.h: IUIDragContainer, the item that carries what the
 * player drags between the base-camp screens' lists and slots; at most one
 * drag exists at a time. Controls start no drag while one runs, and the
 * drag tutorial hides its hint meanwhile. No screen makes a container yet,
 * so no drag is ever running. Main thread only.
 */
#pragma once

#include "game/ui/UIItem.h"

namespace vorn {

// Class tests see a container as a plain item: it has no descriptor of its
// own.
class IUIDragContainer : public IUIItem {
public:
	// Whether a drag is running.
	static bool IsDragging() { return false; }
};

} // namespace vorn
