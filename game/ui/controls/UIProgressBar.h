/*
 * UIProgressBar.h: the command centre's two read-only gauges.
 * UIProgressBar shows a faction's standing (0 to 100 %) as a filled bar
 * with the faction's logo and the percentage; while the mail client's
 * selected, unfinished mail would change that standing it previews the
 * change as a coloured segment and a signed percentage, and a change of the
 * standing blinks the percentage five times with a sound. A bar tied to a
 * player tag shows only while the player holds the tag more than once; in
 * explore mode the faction bars fade out. UIFundingBar shows the
 * headquarters' daily funding with what the selected mail's claim would
 * add. Both read the campaign every update, fade in from nothing and keep
 * updating while invisible. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class UIMailClient;

class UIProgressBar : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// pOwner (null allowed) is linked weakly.
	UIProgressBar(const DBRef& style, const String& faction, UIMailClient* pOwner);
	~UIProgressBar() override;

	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	Vec2f GetPreferredSize() const override { return Vec2f(352.0f, 134.0f); }
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;

	float GetValue() const { return m_fValue; }
	float GetModifier() const { return m_fModifier; }
	float GetShownModifier() const { return m_fShownModifier; }
	bool IsBlinking() const { return m_bBlinking; }
	bool IsBlinkOn() const { return m_bBlinkOn; }
	UI32 GetBlinkCount() const { return m_uiBlinkCount; }
	const String& GetTitleKey() const { return m_TitleKey; }
	// The percentage as handed to the batcher (its sign written "%%"), its
	// colour and whether it shows now.
	StringW GetPercentText(bool* pVisible = nullptr, Color4* pColor = nullptr) const;

private:
	String m_Faction;
	String m_TitleKey;
	SUIImage m_Logo;
	float m_fValue = 0.0f;
	float m_fShownModifier = 0.0f;
	float m_fModifier = 0.0f;
	TWeakRef<UIMailClient> m_Owner;
	TWeakRef<IUIItem> m_PreviewedMail;
	bool m_bPreviewedFinished = false;
	float m_fBlinkTimer = 0.0f;
	float m_fBlinkPeriod = 0.125f;
	float m_fBlinkDuty = 0.5f;
	UI32 m_uiBlinkCount = 0;
	bool m_bBlinkOn = false;
	bool m_bBlinking = false;
	Color4 m_ColBg, m_ColValue, m_ColBarModNeg, m_ColBarModPos, m_ColValueModNeg, m_ColValueModPos, m_ColTitle;
	SUIFont m_FontTitle {0};
	SUISound m_SndBlink;
	String m_TagShow;
};

class UIFundingBar : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	UIFundingBar(const DBRef& style, UIMailClient* pOwner);
	~UIFundingBar() override;

	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	Vec2f GetPreferredSize() const override;
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;

	I32 GetFunding() const { return m_iFunding; }
	I32 GetBonus() const { return m_iBonus; }
	// The amount as drawn: money, "/" and the day's word.
	StringW GetAmountText() const;

private:
	I32 m_iFunding = 0;
	I32 m_iBonus = 0;
	TWeakRef<UIMailClient> m_Owner;
	TWeakRef<IUIItem> m_PreviewedMail;
	Color4 m_ColBg, m_ColTitle;
	SUIFont m_FontTitle {0};
	Color4 m_ColAmount;
	SUIFont m_FontAmount {0};
};

} // namespace vorn
