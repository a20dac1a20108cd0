/*
 * UISettingsPages.h: the pages of the settings panel. The language page
 * lists the languages' flags, the graphics page the detail options of the
 * style data, the volume pages one slider each, bound to the profile's
 * settings; the game page holds a row of three buttons (graphics level and
 * the two pause switches) with an inner page control above it for the
 * graphics options. The pages change nothing themselves except through the
 * bound sliders: every choice goes to the delegate they are built with (the
 * settings panel), which stores and applies it. Each page builds its
 * controls anew every time it is shown and holds them only weakly, except
 * the game page's row and inner page control. Main thread only.
 */
#pragma once

#include "game/ui/controls/UIListView.h"
#include "game/ui/controls/UISliderCtrl.h"
#include "game/ui/frontend/UIMenuButton.h"
#include "game/ui/frontend/UIPageCtrl.h"

namespace vorn {

class UISettingsPage_Language : public IUIPage {
	VORN_DECLARE_CLASS()
public:
	static constexpr float HEIGHT = 80.0f;

	explicit UISettingsPage_Language(const String& name) : IUIPage(name) {}
	~UISettingsPage_Language() override;

	void Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) override;
	void Layout(Rect& rect) override;

	UIListView* GetList() const { return m_List.Get(); }

private:
	TWeakRef<UIListView> m_List;
};

class UISettingsPage_Gfx : public IUIPage {
	VORN_DECLARE_CLASS()
public:
	static constexpr float HEIGHT = 80.0f;

	explicit UISettingsPage_Gfx(const String& name) : IUIPage(name) {}
	~UISettingsPage_Gfx() override;

	void Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) override;
	void Layout(Rect& rect) override;

	UIListView* GetList() const { return m_List.Get(); }

private:
	TWeakRef<UIListView> m_List;
};

class UISettingsPage_Game : public IUIPage, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// The button row's height; the graphics options sit above it.
	static constexpr float ROW_HEIGHT = 60.0f;

	explicit UISettingsPage_Game(const String& name) : IUIPage(name) {}
	~UISettingsPage_Game() override;

	void Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) override;
	void Layout(Rect& rect) override;
	// The buttons' value texts and the switches' looks from the stored
	// settings.
	void Update(float dt) override;

	// The row's choices: a switch goes on to the panel and never stays
	// selected; the graphics button opens or closes the options.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	UIMenuButton* GetGfxButton() const { return m_GfxButton.Get(); }
	UIMenuButton* GetPauseHealthButton() const { return m_PauseHealthButton.Get(); }
	UIMenuButton* GetPauseFriendlyButton() const { return m_PauseFriendlyButton.Get(); }
	UIListView* GetRow() const { return m_spRow; }
	UIPageCtrl* GetInnerPageCtrl() const { return m_spInner; }

private:
	TWeakRef<UIMenuButton> m_GfxButton;
	TWeakRef<UIMenuButton> m_PauseHealthButton;
	TWeakRef<UIMenuButton> m_PauseFriendlyButton;
	TSmartPtr<UIListView> m_spRow;
	TSmartPtr<UIPageCtrl> m_spInner;
};

// A volume page: one continuous slider bound to the profile's settings
// value of that name.
class UISettingsPage_Volume : public IUIPage {
	VORN_DECLARE_CLASS()
public:
	UISettingsPage_Volume(const String& name, const char* pszValue, const char* pszTextKey)
		: IUIPage(name), m_pszValue(pszValue), m_pszTextKey(pszTextKey) {}
	~UISettingsPage_Volume() override;

	void Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) override;
	void Layout(Rect& rect) override;

	UISliderCtrl* GetSlider() const { return m_Slider.Get(); }

private:
	const char* m_pszValue;
	const char* m_pszTextKey;
	TWeakRef<UISliderCtrl> m_Slider;
};

class UISettingsPage_Music : public UISettingsPage_Volume {
	VORN_DECLARE_CLASS()
public:
	explicit UISettingsPage_Music(const String& name)
		: UISettingsPage_Volume(name, "music_volume", "settings_music_vol") {}
	~UISettingsPage_Music() override;
};

class UISettingsPage_SFX : public UISettingsPage_Volume {
	VORN_DECLARE_CLASS()
public:
	explicit UISettingsPage_SFX(const String& name) : UISettingsPage_Volume(name, "sfx_volume", "settings_sfx_vol") {}
	~UISettingsPage_SFX() override;
};

// The profile's "settings" child, made when the profile has none, so that
// what the player sets is never written past it; null without a profile.
DBRef GetOrCreateProfileSettings();
// The style's detail options ("settings_menu.gfx_settings.options").
DBRef GetGfxOptionsStyle();

} // namespace vorn
