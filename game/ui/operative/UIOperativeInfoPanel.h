/*
 * UIOperativeInfoPanel.h: UIOperativeInfo, the upper part of the operative
 * sheet: a name bar across the top, the portrait with its level badge and
 * class icon, the health, morale and happiness or exposure rows (a full
 * exposure pulses), and a paper clip over the top-right corner that the
 * panel's clip does not cut. Below them it hosts the sheet's group row,
 * which it makes when it is placed. Everything is read from the operative
 * card the sheet made; without a card nothing is drawn, and an operative
 * the campaign no longer knows gets only its name bar. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/object/Object.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UIOperative;
class UIOpSheetCards;

class UIOperativeInfo : public IUIItem, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	static constexpr float NAME_BAR_HEIGHT = 38.0f;
	// The exposure row's pulse: radians a second, and its range.
	static constexpr float PULSE_SPEED = 3.0f;
	static constexpr float PULSE_MIN = 0.4f;
	static constexpr float PULSE_MAX = 1.0f;
	static constexpr float METER_GAP = 16.0f;
	// The tallest meter-row icon that lets three rows and their two gaps
	// fit a meter rectangle of that height (whole pixels, at least 12).
	static float MeterIconHeight(float meterHeight) {
		const float h = static_cast<float>(static_cast<I32>((meterHeight - 2.0f * METER_GAP) / 3.0f));
		return h < 12.0f ? 12.0f : h;
	}
	// The paper clip's distance from the panel's right edge and its top.
	static constexpr float CLIP_RIGHT = 44.0f;
	static constexpr float CLIP_TOP = 20.0f;

	explicit UIOperativeInfo(const DBRef& style);
	~UIOperativeInfo() override;

	// Makes the group row ("cards") and lays the panel out.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void OnResize(const Rect& frame) override;
	void ApplyStyle(const DBRef& style) override;
	// The panel's controls report nothing it acts on.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		(void)pSender;
		(void)code;
		return 0;
	}
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	void SetCard(UIOperative* pCard);
	UIOperative* GetCard() const;
	UIOpSheetCards* GetCards() const;

	// In the panel's content space.
	const Rect& GetNameBarRect() const { return m_NameBar; }
	const Rect& GetPortraitRect() const { return m_Portrait; }
	const Rect& GetMeterRect() const { return m_Meters; }
	const Rect& GetCardsRect() const { return m_CardsRect; }
	float GetPulse() const { return m_fPulse; }
	float GetPulsePhase() const { return m_fPulsePhase; }
	// The third meter row is happiness (tourists) or the pulsing exposure.
	bool LastDrawnHappiness() const { return m_bDrewHappiness; }

private:
	TWeakRef<UIOperative> m_Card;
	TWeakRef<UIOpSheetCards> m_Cards;
	Rect m_NameBar;
	Rect m_Portrait;
	Rect m_Meters;
	Rect m_CardsRect;
	float m_fPulsePhase = 0.0f;
	float m_fPulse = 0.7f;
	Color4 m_TitleBg {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_TitleText {1.0f, 1.0f, 1.0f, 1.0f};
	bool m_bDrewHappiness = false;
};

} // namespace vorn
