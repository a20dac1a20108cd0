/*
 * UIDragContainer.h: IUIDragContainer, the home of the items the player
 * drags between controls. Controls ask it whether a drag is under way
 * before they start one of their own, so one finger drags one item.
 */
#pragma once

namespace vorn {

class IUIDragContainer {
public:
	static bool IsDragging();
};

} // namespace vorn
