/*
 * UISlotCtrl.h: the station slots of the base-camp screens as the drag
 * tutorial sees them: IUISlotCtrl, one slot of a station (by the station's
 * name and the slot's index), and UISlotGroup, the row of slots a screen
 * lays out. A slot is empty when its station holds no operative at its
 * index and locked when its index is not below the station's capacity.
 * Main thread only.
 */
#pragma once

#include "game/ui/controls/UICtrl.h"

namespace vorn {

class IUISlotCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	IUISlotCtrl(const String& station, UI32 index) : m_Station(station), m_uiIndex(index) {}

	// Without a campaign or a station of that name a slot is empty and
	// locked.
	virtual bool IsEmpty() const;
	virtual bool IsLocked() const;

	const String& GetStation() const { return m_Station; }
	UI32 GetIndex() const { return m_uiIndex; }

private:
	String m_Station;
	UI32 m_uiIndex;
};

class UISlotGroup : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// The child at that index when it is a slot, else null.
	IUISlotCtrl* GetSlot(UI32 index) const;
};

} // namespace vorn
