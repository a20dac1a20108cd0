/*
 * UIMapEvent.h: UIMapEvent, the view "map_event" the world map keeps open
 * while the campaign waits for the player to answer an event. Not modal.
 * Its cards and options come later; for now it is the plain view the world
 * map opens and closes. Main thread only.
 */
#pragma once

#include "game/ui/view/UIView.h"

namespace vorn {

class UIMapEvent : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIMapEvent() {}
	~UIMapEvent() override;
	bool IsModal() const override { return false; }
};

} // namespace vorn
