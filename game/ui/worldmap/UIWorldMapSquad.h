/*
 * UIWorldMapSquad.h: UIWorldMapSquad, the squad panel "squad" the world map
 * shows while the squad is on the map, on layer 100 above the map's own
 * controls: a column of operative cards (UIMapOperative) at the left edge
 * below the top bar, one for each member the squad had when the panel was
 * placed, centred vertically. The left screen edge is reserved every frame
 * as wide as the column. A member who left the squad or went missing in
 * action keeps its card, marked lost; a destroyed card's gap closes with an
 * easing. A tap on a card opens that operative's sheet ("ui_show_op_sheet",
 * the id one quoted argument). The map event view previews an option's
 * change on the cards. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "game/ui/view/UIView.h"

namespace vorn {

struct STraumaChange;
class UIMapOperative;

class UIWorldMapSquad : public IUIView {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 LAYER = 100;
	static constexpr float CARD_WIDTH = 160.0f;
	static constexpr float CARD_HEIGHT = 238.0f;
	static constexpr float CARD_STEP = 240.0f;
	static constexpr float CARD_X = 8.0f;
	// The cards' display flags.
	static constexpr UI32 CARD_FLAGS = 0x3F8;

	UIWorldMapSquad() {}
	~UIWorldMapSquad() override;
	I32 GetLayer() const override { return LAYER; }

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnParentResize(const Rect& parentFrame) override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	// Every live card without a preview.
	void ClearPreviews();
	// The first live card of that operative id previews the change; false
	// when no card has the id.
	bool SetPreview(const String& name, const STraumaChange& change);
	void MarkAllLost(bool bLost);

	// The cards still alive, in squad order.
	UI32 GetCardCount() const { return m_arrCards.GetCount(); }
	UIMapOperative* GetCard(UI32 index) const;
	float GetRightEdge() const { return m_fRightEdge; }

private:
	void Layout(bool bEased, float dt);

	TArray<TWeakRef<UIMapOperative>> m_arrCards;
	float m_fRightEdge = 0.0f;
};

} // namespace vorn
