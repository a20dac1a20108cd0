/*
 * UITopBar.h: the strip across the top of every in-game screen: the day
 * (or the mission's name), the funds, the three other resources and the
 * menu button. Tapping or dragging the menu button pulls the whole bar down
 * over the settings panel and the pause summary; outside the title the game
 * pauses while the panel is out. Funds and resources stay hidden until the
 * campaign reveals them, then blink in with a sound each. The screens drive
 * it every frame: the mode (1 the base camp, 2 the field, 3 a station
 * screen with its title panel sliding in from the left, 4 the title, which
 * draws only the menu button and reserves no screen edge), the required
 * amounts of a claim, the mission world. Everything shown is read from the
 * campaign each frame. It lies above every screen and popup (layer 500).
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/text/String.h"
#include "game/ui/frontend/UIPauseSummary.h"
#include "game/ui/frontend/UISettingsView.h"
#include "game/ui/style/UISound.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class CGameTouchInput;

// Makes a value blink six times, then stay on.
struct SUIBlinker {
	float m_fTimer = 0.0f;			 // seconds
	float m_fPeriod = 1.0f / 3.0f; // seconds
	float m_fDuty = 0.5f;
	UI32 m_uiCount = 0;
	bool m_bOn = false;
	bool m_bActive = true;

	void Restart() {
		m_fTimer = 0.0f;
		m_uiCount = 0;
		m_bActive = true;
		m_bOn = false;
	}
	void SetSteady() {
		m_bOn = true;
		m_bActive = false;
	}
	// True when a blink began (its sound is due).
	bool Step(float dt);
};

class UITopBar : public IUIView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float HEIGHT = 34.0f;
	// The pull beyond the settings page's height, and the offset at which
	// the panel counts as fully out.
	static constexpr float PANEL_EXTRA = 140.0f;
	static constexpr float PANEL_FULL = 120.0f;
	// Above this fraction the panel is open (paused).
	static constexpr float OPEN_FRACTION = 0.1f;

	// Styled by "top_bar".
	UITopBar();
	~UITopBar() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnParentResize(const Rect& parentFrame) override;
	void ApplyStyle(const DBRef& style) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// The open panel's backdrop once its tint is opaque.
	bool GetOpaqueBackdrop(const CDrawBase& draw, Rect& rect, I32& iStrength) const override;
	bool OnTouch(SUIInputContext& ctx) override;
	// The back action closes an open panel.
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override;
	bool OnBack() override;
	I32 GetLayer() const override { return 500; }

	// A controller's back that nothing took.
	void OpenPanel() { m_bPanelWanted = true; }
	// Kept only when it differs from the current mode.
	void SetMode(I32 mode) {
		if (mode != m_iMode)
			m_iMode = mode;
	}
	I32 GetMode() const { return m_iMode; }

	// Adds the item under the name at the title area's corner (drawn and
	// touched outside the bar); a live item attached before is removed.
	// Nothing for null or the item already attached.
	void AttachTitleItem(IUIItem* pItem, const String& name);
	IUIItem* GetTitleItem() const { return m_TitleItem.Get(); }
	// The open station's title (UTF-8).
	void SetTitleText(const String& text) { m_sTitleText = text; }
	const String& GetTitleText() const { return m_sTitleText; }
	// The mission world the pause summary reports on; null clears it.
	void SetLinkedWorld(CRefObject* pObject) { m_LinkedWorld = pObject; }
	// Amounts a claim needs, shown as a shortfall for the given seconds.
	void ShowRequiredResources(I32 funds, I32 research, I32 tech, I32 bio, float seconds) {
		m_aiRequired[0] = funds;
		m_aiRequired[1] = research;
		m_aiRequired[2] = tech;
		m_aiRequired[3] = bio;
		m_fRequiredTime = seconds;
	}
	// Funds, research, technology, samples (0..3) as last shown; 0 outside.
	I32 GetRequiredResource(I32 index) const { return index >= 0 && index < 4 ? m_aiRequired[index] : 0; }
	float GetRequiredTime() const { return m_fRequiredTime; }

	// The bar's lower edge on screen.
	float GetBottom() const {
		const Rect screen = LocalToScreen(GetFrame(), false);
		return screen.y + screen.h;
	}
	// The pull-down panel is out by more than a tenth.
	bool IsPanelOpen() const { return m_fPanelFraction > OPEN_FRACTION; }
	bool IsPanelWanted() const { return m_bPanelWanted; }
	bool IsDragging() const { return m_bDragging; }
	float GetPanelOffset() const { return m_fPanelOffset; }
	float GetPanelFraction() const { return m_fPanelFraction; }
	// The largest pull: the settings page's height + the extra.
	float GetMaxOffset() const;
	UISettingsView* GetSettingsView() const { return m_spSettings; }
	UIPauseSummary* GetPauseSummary() const { return m_spSummary; }
	float GetFundsAlpha() const { return m_fFundsAlpha; }
	float GetResourcesAlpha() const { return m_fResourcesAlpha; }
	float GetTitleSlide() const { return m_fTitleSlide; }
	// 0 funds, 1 research documents, 2 experimental technology, 3
	// biological samples.
	const Color4& GetDisplayedColor(UI32 index) const { return m_aColors[index < 4 ? index : 0]; }
	const Rect& GetDayRect() const { return m_DayRect; }
	const Rect& GetFundsRect() const { return m_FundsRect; }
	const Rect& GetMenuRect() const { return m_MenuRect; }
	const Rect& GetResourceRect(UI32 index) const { return m_aResourceRects[index < 3 ? index : 0]; }
	const Rect& GetBackgroundRect() const { return m_BgRect; }

private:
	void UpdateLayout();
	void UpdateResources(float dt, bool& bShown, SUIBlinker& blinker, float& alpha, const char* pszFlag);
	// The amount in the rectangle, with its icon, in the colour.
	void DrawResourceEntry(CDrawBase* pDraw, const Rect& rect, const char* pszIcon, I32 amount, bool bSigned,
		const Color4& color, float alpha);
	// The open panel's frosted backdrop: where it lies, how strongly it
	// blurs and how opaque its tint is at the alpha the bar is drawn at.
	bool GetPanelBackdrop(const CDrawBase& draw, Rect& rect) const;
	I32 PanelBlurStrength(float a) const;
	float PanelTintAlpha(float a) const;
	// The backdrop's opaque tint and the opaque strip above it.
	bool HidesScreen(float a) const;

	Rect m_DayRect;
	Rect m_FundsRect;
	Rect m_MenuRect;
	Rect m_aResourceRects[3];
	Rect m_TitleArea;
	Rect m_BgRect;
	I32 m_iMode = 0;
	TWeakRef<IUIItem> m_TitleItem;
	Rect m_TitleItemRect;
	String m_sTitleText;
	float m_fTitleSlide = 0.0f;
	float m_fFundsAlpha = 0.0f;
	float m_fResourcesAlpha = 0.0f;
	float m_fPanelOffset = 0.0f;
	float m_fPanelFraction = 0.0f;
	bool m_bPanelWanted = false;
	bool m_bPanelOpen = false;
	bool m_bFundsShown = false;
	bool m_bResourcesShown = false;
	SUIBlinker m_FundsBlinker;
	SUIBlinker m_ResourcesBlinker;
	Color4 m_aColors[4];
	TWeakRef<CRefObject> m_LinkedWorld;
	I32 m_aiRequired[4] = {0, 0, 0, 0};
	float m_fRequiredTime = 0.0f;
	TSmartPtr<UISettingsView> m_spSettings;
	TSmartPtr<UIPauseSummary> m_spSummary;
	TWeakRef<CGameTouchInput> m_DragTouch;
	float m_fDragStart = 0.0f;
	bool m_bDragging = false;
	I32 m_iDragDirection = 0; // 1 down, -1 up, 0 not moved yet
	Color4 m_ColText;
	Color4 m_ColInsufficient;
	SUISound m_SndBlink;
	SUISound m_SndShow;
	SUISound m_SndHide;
};

} // namespace vorn
