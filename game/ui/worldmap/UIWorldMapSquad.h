/*
 * UIWorldMapSquad.h: UIWorldMapSquad, the squad panel "squad" the world map
 * shows while the squad is on the map, on layer 100 above the map's own
 * controls. Its portraits come later; for now it is the plain view the
 * world map opens and closes. Main thread only.
 */
#pragma once

#include "game/ui/view/UIView.h"

namespace vorn {

class UIWorldMapSquad : public IUIView {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 LAYER = 100;

	UIWorldMapSquad() {}
	~UIWorldMapSquad() override;
	I32 GetLayer() const override { return LAYER; }
};

} // namespace vorn
