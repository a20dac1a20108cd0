/*
 * UISettingsView.h: the settings panel the top bar pulls down. A row of
 * menu buttons (language, game settings, music and sound-effects volumes,
 * and outside the title the exit from the campaign) under a page area that
 * shows the chosen button's page; choosing the button again closes it. It
 * is the one place that turns a choice into stored data: every control of
 * every page reports here, the profile is written and its settings applied
 * at once (storing to disk waits for the application's next save point).
 * It lies above its parent, the top bar, outside the bar's rectangle.
 * Main thread only; handling an event may nest, a page being built selects
 * its entry and reports here before the build returns.
 */
#pragma once

#include "game/ui/controls/UIListView.h"
#include "game/ui/frontend/UIMenuButton.h"
#include "game/ui/frontend/UIPageCtrl.h"

namespace vorn {

class UISettingsView : public IUIItem, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// The panel's height above its parent; the page area's width; a menu
	// button's width and the gap between two.
	static constexpr float HEIGHT = 500.0f;
	static constexpr float PAGE_WIDTH = 1274.0f;
	static constexpr float BUTTON_WIDTH = 220.0f;
	static constexpr float BUTTON_GAP = 20.0f;
	static constexpr float ROW_TOP = 420.0f;
	static constexpr float ROW_HEIGHT = 60.0f;
	static constexpr float PAGE_BOTTOM = 400.0f;

	UISettingsView();
	~UISettingsView() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The menu buttons refresh their own labels.
	void RefreshText() override {}
	void OnParentResize(const Rect& parentFrame) override;

	// Code 0: the player chose; code 1: the program selected or a slider
	// moved. Answers 1.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// Deselects the menu button and hides the page; nothing when none is
	// chosen.
	void ClosePage();
	// The page area's height; 0 without a page.
	float GetPageHeight() const { return m_spPageCtrl ? m_spPageCtrl->GetFrame().h : 0.0f; }
	// True the first time adds the exit button to the row for good; false
	// only clears the flag.
	void SetExitButtonShown(bool bShown);

	UIListView* GetMainList() const { return m_spMainList; }
	UIPageCtrl* GetPageCtrl() const { return m_spPageCtrl; }
	UIMenuButton* GetLanguageButton() const { return m_LanguageButton.Get(); }
	UIMenuButton* GetGameButton() const { return m_GameButton.Get(); }
	UIMenuButton* GetMusicButton() const { return m_MusicButton.Get(); }
	UIMenuButton* GetSfxButton() const { return m_SfxButton.Get(); }
	UIMenuButton* GetExitButton() const { return m_ExitButton.Get(); }
	bool IsExitButtonShown() const { return m_bExitShown; }
	const Rect& GetPageArea() const { return m_PageArea; }
	// A row button's width when count buttons share the given width: the
	// style's 220, or less so the row and a gap at either end fit.
	static float RowButtonWidth(UI32 count, float fSpace);

private:
	// The width the row and the page area may take: the panel's, within
	// the safe area.
	float RowSpace() const;
	void LayoutRow(float top, float height);
	void LayoutWithParent();
	// Writes nothing without a player profile.
	void ApplySettings();

	TWeakRef<UIMenuButton> m_LanguageButton;
	TWeakRef<UIMenuButton> m_GameButton;
	TWeakRef<UIMenuButton> m_MusicButton;
	TWeakRef<UIMenuButton> m_SfxButton;
	TWeakRef<UIMenuButton> m_ExitButton;
	// Keeps the exit button alive until it joins the row; the weak link
	// alone would let it die at once.
	TSmartPtr<UIMenuButton> m_spExitKeep;
	TSmartPtr<UIListView> m_spMainList;
	TSmartPtr<UIPageCtrl> m_spPageCtrl;
	Rect m_PageArea;
	bool m_bExitShown = false;
};

} // namespace vorn
