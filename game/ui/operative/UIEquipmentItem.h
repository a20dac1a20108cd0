/*
 * UIEquipmentItem.h: one kind of campaign item on the deployment's
 * equipment page: a card with the item's icon, title, picture, description,
 * weight marks, price and severity marks, and a quantity control under it
 * whose plus buys one more for the squad ("sim outfit") and whose minus
 * sells one back ("sim refund"). The item keeps no game state: it reads the
 * definition, the squad's count and weights and the funds every frame and
 * snaps its number to the squad's count after each command. It fades in by
 * itself, flips in from edge-on, pops when the number changes and greys
 * out when no more can be taken. With no squad being prepared it counts 0
 * and cannot buy. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CDrawBase;
class CSimItem;
class CSimSquad;
class UIQuantityCtrl;

class UIEquipmentItem : public IUICtrl, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// Always this wide; the card is WIDTH / CARD_ASPECT high.
	static constexpr float WIDTH = 256.0f;
	static constexpr float CARD_ASPECT = 0.7f;
	// Edge-on, the angle a reveal starts from.
	static constexpr float EDGE_ON = 1.57075f;
	// The quantity control's upper bound.
	static constexpr I32 MAX_QUANTITY = 8;

	UIEquipmentItem(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIEquipmentItem() override;

	// A tap on the card buys one when plus is allowed.
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void OnResize(const Rect& frame) override;
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// The card alone, at the rectangle on screen: saturation 1 keeps the
	// colours, 0 greys them.
	void DrawCard(CDrawBase* pDraw, const Rect& rect, bool bShowCount, bool bShowWeights, float saturation,
		float alpha) const;

	void SetFlipAngle(float angle) { m_fFlipAngle = angle; }
	float GetFlipAngle() const { return m_fFlipAngle; }
	float GetPopScale() const { return m_fPopScale; }
	float GetPopVelocity() const { return m_fPopVelocity; }
	bool CanBuy() const { return m_bCanBuy; }
	bool CanAdd() const { return m_bCanAdd; }
	UI32 GetSeverityMarks() const { return m_uiSeverityMarks; }
	const Rect& GetCardRect() const { return m_CardRect; }
	const Rect& GetQuantityArea() const { return m_QuantityArea; }
	UIQuantityCtrl* GetQuantityCtrl() const { return m_spQuantity; }
	const SUIImage& GetPicture() const { return m_Picture; }
	const SUISound& GetIncreaseSound() const { return m_SndIncrease; }
	// The squad's count of the item; 0 with no squad being prepared.
	UI32 GetSquadCount() const;
	// The weight marks' colour: white, "text_negative" when it cannot be
	// carried.
	Color4 GetWeightColor() const;
	// The title as drawn: the translation, or the unknown-item text.
	StringW GetTitleText() const;

private:
	CSimItem* FindDefinition() const;

	TSmartPtr<UIQuantityCtrl> m_spQuantity;
	TArray<SUIImage> m_aNumbers;
	Rect m_CardRect;
	Rect m_QuantityArea;
	float m_fPopScale = 1.0f;
	float m_fPopTarget = 1.0f;
	float m_fPopVelocity = 0.0f;
	float m_fFlipAngle = EDGE_ON;
	SUIImage m_Picture;
	String m_sPictureName;
	Color4 m_ColHasItems {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ColNoItems {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ColUnavailable {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ColDescBg {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ColDescTextA {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ColDescTextB {1.0f, 1.0f, 1.0f, 1.0f};
	SUISound m_SndIncrease;
	UI32 m_uiSeverityMarks = 0;
	bool m_bCanBuy = true;
	bool m_bCanAdd = true;
};

// The squad being outfitted: null unless the campaign is preparing a
// deployment at a drop point.
CSimSquad* GetPreparedSquad();

} // namespace vorn
