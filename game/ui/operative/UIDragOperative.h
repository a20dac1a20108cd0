/*
 * UIDragOperative.h: the item that follows the finger while an operative
 * card is dragged out of a list: a drag container carrying the card, drawn
 * in perspective through its own camera and 3D batcher, turned by the
 * drag's tilt and grown as it lifts. Drop targets take the card with
 * GetItem and act on its operative. Main thread only.
 */
#pragma once

#include "game/ui/controls/UIDragContainer.h"

namespace vorn {

class CDraw3D;
class CSGCamera;
class UIOperative;

class UIDragOperative : public IUIDragContainer {
	VORN_DECLARE_CLASS()
public:
	// The card may be null: nothing is drawn then. A card is refreshed from
	// its snapshot (its held mark cleared, its counters at their targets).
	explicit UIDragOperative(UIOperative* pCard);
	~UIDragOperative() override;

	void OnDraw(SUIRenderContext& ctx) override;
	UIOperative* GetItem() const;

private:
	TSmartPtr<UIOperative> m_spCard;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CDraw3D> m_spDraw3D;
};

} // namespace vorn
