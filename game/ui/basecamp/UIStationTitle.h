/*
 * UIStationTitle.h: the controls a station screen places around itself:
 * UIStationTitleCtrl, the station's title and upgrade button in the top
 * bar, always 430 x 60 pixels (the station's icon, name and level; while
 * the next level can be bought it cross-fades every 4 s, over 1 s, to the
 * upgrade icon and the next level's number); and UIInfoBox, a translucent
 * strip with an information icon and a wrapped text that slides in from
 * the screen's right edge in 2/3 s and always reaches that edge.
 * Translated level texts take the level as data ("Level %d"): a
 * translation whose format does not fit one integer is drawn as it stands.
 * The title is enabled while an upgrade is offered and no popup is open;
 * disabled it is drawn without its frame. The title's name is the command
 * it runs (its station screen executes it). Main thread only.
 */
#pragma once

#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class UIStationTitleCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	static constexpr float WIDTH = 430.0f;
	static constexpr float HEIGHT = 60.0f;
	// Seconds each phase shows before the next decision.
	static constexpr float PHASE_SECONDS = 4.0f;

	UIStationTitleCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIStationTitleCtrl() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;

	// What the station screen fills in.
	void SetLevelIcon(const SUIImage& icon) { m_imgLevelIcon = icon; }
	void SetName(const String& textKey) { m_sName = textKey; }
	void SetLevel(I32 level) { m_iLevel = level; }
	void SetAffordable(bool bAffordable) { m_bAffordable = bAffordable; }
	void SetOffered(bool bOffered) { m_bOffered = bOffered; }

	I32 GetPhase() const { return m_iPhase; }
	float GetPhaseTimer() const { return m_fPhaseTimer; }
	float GetPhaseBlend() const { return m_fPhaseBlend; }
	I32 GetLevel() const { return m_iLevel; }

private:
	I32 m_iPhase = 0;
	float m_fPhaseTimer = PHASE_SECONDS;
	float m_fPhaseBlend = 0.0f;
	SUIImage m_imgLevelIcon;
	String m_sName;
	I32 m_iLevel = 0;
	bool m_bAffordable = false;
	bool m_bOffered = false;
};

class UIInfoBox : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The style becomes the item's; the label is the key's text.
	UIInfoBox(const DBRef& style, const String& textKey);
	~UIInfoBox() override;

	// Keeps the frame it is given.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;

	float GetSlide() const { return m_fSlide; }

private:
	float m_fSlide = 0.0f;
};

// The translated key used as a format of one integer; a translation that
// does not fit is the text as it stands.
StringW FormatLevelText(const char* key, I32 level);

} // namespace vorn
