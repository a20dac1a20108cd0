/*
 * Builds the pages of the settings menu and keeps their controls in step with the profile and the
 * host. Create adds a page's controls to the page control under names by which events are later
 * told apart, and Layout returns the height the page takes through the rectangle it is given. The
 * language, graphics and volume pages send their events to the delegate passed in. The game page
 * listens to its own button row instead, opens the graphics page in an inner page control and
 * forwards just the pause switches.
 */
#include "game/ui/frontend/UISettingsPages.h"

#include "engine/db/DBUrl.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UISettingsPage_Language, IUIPage);
VORN_DEFINE_CLASS(UISettingsPage_Gfx, IUIPage);
VORN_DEFINE_CLASS(UISettingsPage_Game, IUIPage);
VORN_DEFINE_CLASS(UISettingsPage_Volume, IUIPage);
// Both pages have the volume page as parent, so a class test for it accepts them, and they inherit
// its Create and Layout.
VORN_DEFINE_CLASS(UISettingsPage_Music, UISettingsPage_Volume);
VORN_DEFINE_CLASS(UISettingsPage_SFX, UISettingsPage_Volume);

// Returns an empty reference when there is no host or profile, so test the result before use. The
// node is created only when the lookup finds none, which leaves existing settings as they are.
DBRef GetOrCreateProfileSettings() {
	IUIAppHost* pHost = GetUIAppHost();
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	if (!profile)
		return DBRef();
	const DBRef settings = profile.FindChild("settings");
	return settings ? settings : profile.GetOrCreateChild("settings");
}

DBRef GetGfxOptionsStyle() { return GetUIStyle("settings_menu.gfx_settings.options"); }

namespace {

// The list fills the page, which is a fixed height.
void LayoutSettingsList(UIListView* pList, Rect& rect, float height) {
	// Written even when the list is missing, so the caller still gets the page's height.
	rect.h = height;
	if (pList)
		pList->SetRect(rect);
}

} // namespace

// ---- language --------------------------------------------------------------------

UISettingsPage_Language::~UISettingsPage_Language() {}

void UISettingsPage_Language::Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) {
	const DBRef style = GetUIStyle("settings_menu.languages");
	TSmartPtr<UIListView> spList = new UIListView(pDelegate, style);
	m_List = spList.Get();
	pCtrl->AddChild(spList, "lang", Rect());
	const DBRef languages = CEngineGameApp::GetDBRef("/platform.language");
	const CLocaleManager* pLocale = CLocaleManager::Get();
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	const DBRef flagStyle = style ? style.FindChild("flag") : DBRef();
	const I32 n = languages.GetChildCount();
	// The database supplies just the number of languages. The id comes from the locale manager and
	// the node is found by that id, so a flag does not depend on both sides sharing one order.
	// Without a locale manager the list stays empty.
	for (I32 i = 0; i < n && pLocale; ++i) {
		const String id = pLocale->GetLanguageID(UI32(i));
		const DBRef node = languages.FindChild(id);
		const String box = node ? node.GetString("box", EmptyString()) : String();
		TSmartPtr<IUIListViewItem> spItem = new IUIListViewItem(flagStyle, EmptyString());
		// A language without a box, or whose box is not found, is still listed, only without a
		// flag.
		if (pDraw && !box.IsEmpty())
			if (TSmartPtr<SGenbox> spBox = pDraw->FindGenbox(box.GetText()))
				spItem->SetIcon(SUIIcon(spBox.Get()));
		// The item is named by the language id, which is what the selection below searches for.
		spList->AddItem(spItem, id, true);
	}
	// Not the player's choice: the panel writes the language again and
	// applies the settings.
	if (pLocale)
		spList->SelectItemByName(pLocale->GetCurrentLanguageID(), false);
}

void UISettingsPage_Language::Layout(Rect& rect) { LayoutSettingsList(m_List.Get(), rect, HEIGHT); }

// ---- graphics --------------------------------------------------------------------

UISettingsPage_Gfx::~UISettingsPage_Gfx() {}

void UISettingsPage_Gfx::Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) {
	IUIAppHost* pHost = GetUIAppHost();
	// Without a host the level is -1, so nothing is selected unless an option has that very value.
	// An option with no value counts as 0.
	const I32 level = pHost ? pHost->GetGfxDetailLevel() : -1;
	const DBRef style = GetUIStyle("settings_menu.gfx_settings");
	TSmartPtr<UIListView> spList = new UIListView(pDelegate, style);
	m_List = spList.Get();
	pCtrl->AddChild(spList, "gfx_level", Rect());
	const DBRef itemStyle = style ? style.FindChild("item") : DBRef();
	const DBRef options = style ? style.FindChild("options") : DBRef();
	// Collected during the loop and selected after it, so the list is complete by then and gets
	// one selection even when several options match.
	String current;
	const I32 n = options.GetChildCount();
	for (I32 i = 0; i < n; ++i) {
		const DBRef option = options.GetChild(i);
		TSmartPtr<IUIListViewItem> spItem = new IUIListViewItem(itemStyle, EmptyString());
		spItem->SetTextKey(option.GetString("display_name", EmptyString()));
		spList->AddItem(spItem, option.GetName(), true);
		// The later of two options with one value wins.
		if (option.GetI32("value", 0) == level)
			current = option.GetName();
	}
	// Not the player's choice: the panel stores the level in effect.
	if (!current.IsEmpty())
		spList->SelectItemByName(current, false);
}

void UISettingsPage_Gfx::Layout(Rect& rect) { LayoutSettingsList(m_List.Get(), rect, HEIGHT); }

// ---- game ------------------------------------------------------------------------

UISettingsPage_Game::~UISettingsPage_Game() {}

void UISettingsPage_Game::Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) {
	const DBRef style = GetUIStyle("settings_menu.main");
	const DBRef btnStyle = style ? style.FindChild("btn") : DBRef();
	TSmartPtr<UIMenuButton> spGfx =
		new UIMenuButton(btnStyle, "settings_gfx", SUIImage(), "gfx_level");
	TSmartPtr<UIMenuButton> spHealth = new UIMenuButton(btnStyle, "settings_pause_health", SUIImage(), "pause_health");
	TSmartPtr<UIMenuButton> spFriendly =
		new UIMenuButton(btnStyle, "settings_pause_friendly", SUIImage(), "pause_friendly");
	// Kept so that Update can refresh the value texts without searching the row.
	m_GfxButton = spGfx.Get();
	m_PauseHealthButton = spHealth.Get();
	m_PauseFriendlyButton = spFriendly.Get();
	// The row reports to this page, while the inner control and its graphics page report to the
	// panel's delegate. OnCtrlEvent below is the link between the two.
	m_spRow = new UIListView(this, style);
	pCtrl->AddChild(m_spRow, "game_settings_list", Rect());
	m_spRow->AddItem(spGfx, true);
	m_spRow->AddItem(spHealth, true);
	m_spRow->AddItem(spFriendly, true);
	m_spInner = new UIPageCtrl(pDelegate, DBRef());
	pCtrl->AddChild(m_spInner, EmptyString(), Rect());
	// The page name must equal the name of the graphics button, because OnCtrlEvent passes the
	// chosen button's name straight to ShowPage.
	m_spInner->AddPage(new UISettingsPage_Gfx("gfx_level"));
}

void UISettingsPage_Game::Layout(Rect& rect) {
	const float x = rect.x, y = rect.y, w = rect.w;
	float h = ROW_HEIGHT;
	if (m_spInner) {
		const Rect f = m_spInner->GetFrame();
		// Only the width is imposed. The height is read again afterwards, since the inner control
		// may take a different one at the new width.
		m_spInner->SetRect(Rect(f.x, f.y, w, f.h));
		h += m_spInner->GetFrame().h;
		m_spInner->SetAlpha(0.0f);
	}
	rect.h = h;
	if (m_spRow) {
		// The row is fitted to its buttons before it is measured, then centred: a content width of
		// 400 in a page 600 wide starts 100 in. Its y works out as the page's top plus the inner
		// height, so an open inner page of 200 pushes the row down by 200.
		m_spRow->FitToChildren(0.0f, 0.0f);
		const float L = m_spRow->GetContentRect().w;
		m_spRow->SetRect(Rect(x + w / 2.0f - L / 2.0f, y + h - ROW_HEIGHT, L, ROW_HEIGHT));
	}
}

// Reads the values anew on each call instead of waiting for an event, so the buttons also follow
// changes made elsewhere.
void UISettingsPage_Game::Update(float dt) {
	(void)dt;
	IUIAppHost* pHost = GetUIAppHost();
	if (UIMenuButton* pGfx = m_GfxButton.Get()) {
		const I32 level = pHost ? pHost->GetGfxDetailLevel() : -1;
		const DBRef options = GetGfxOptionsStyle();
		const I32 n = options.GetChildCount();
		for (I32 i = 0; i < n; ++i)
			if (options.GetChild(i).GetI32("value", 0) == level) {
				pGfx->m_ValueText = options.GetChild(i).GetString("display_name", EmptyString());
				break;
			}
	}
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	const auto showSwitch = [&](UIMenuButton* pButton, const char* pszKey) {
		if (!pButton)
			return;
		// A switch that the profile does not hold counts as on.
		const bool bOn = profile.GetBool(pszKey, true);
		pButton->m_ValueText = bOn ? "ui_on" : "ui_off";
		pButton->m_fFill = bOn ? 1.0f : 0.0f;
	};
	showSwitch(m_PauseHealthButton.Get(), "pause_on_low_health");
	showSwitch(m_PauseFriendlyButton.Get(), "pause_on_friendly_fire");
}

// Acts only on code 0 from this page's own row. Everything else is answered with 1 and has no
// effect here; the class test comes before the cast that depends on it.
I32 UISettingsPage_Game::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (!pSender || code != 0 || !(pSender->GetName() == String("game_settings_list")) ||
		!IsKindOf(pSender, &UIListView::s_ClassDesc))
		return 1;
	UIListView* pRow = static_cast<UIListView*>(pSender);
	TSmartPtr<IUIListViewItem> spChosen = pRow->GetSelectedItem();
	if (!spChosen || !m_spInner)
		return 1;
	// Held: the panel's answer may rebuild this page.
	TSmartPtr<UIPageCtrl> spInner = m_spInner;
	String page;
	const String& name = spChosen->GetName();
	if (name == String("pause_health") || name == String("pause_friendly")) {
		// A switch is an action and not a page: the panel is told, the button is released, and
		// page stays empty, so an open graphics page closes below.
		spInner->NotifyDelegate(spChosen, code);
		spChosen->SetSelected(false);
	} else {
		page = name;
	}
	// Choosing the button of the page already open closes it: the name becomes empty and the row
	// loses its selection, so the next press opens the page again.
	if (page == spInner->GetCurrentPageName()) {
		page = String();
		pRow->ClearSelection();
	}
	spInner->ShowPage(page);
	// The page's height includes the inner page, which has just changed, so the layout has to be
	// done again.
	SetDirty(true);
	return 1;
}

// ---- volumes ---------------------------------------------------------------------

UISettingsPage_Volume::~UISettingsPage_Volume() {}
UISettingsPage_Music::~UISettingsPage_Music() {}
UISettingsPage_SFX::~UISettingsPage_SFX() {}

void UISettingsPage_Volume::Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) {
	// Never a path past a missing settings node: the value would land on
	// the database root and the choice would be lost.
	const DBRef settings = GetOrCreateProfileSettings();
	// Joins the address of the settings node, a dot and the page's value name. The slider is given
	// this path and not a number, which ties it to the stored setting, with a range of 0 to 1.
	String path = settings ? DBUrl(settings).ToString() : String();
	path.Append(".");
	path.Append(m_pszValue);
	TSmartPtr<UISliderCtrl> spSlider = new UISliderCtrl(pDelegate, GetUIStyle("settings_menu.volume.slider"),
		m_pszTextKey, path, 0.0f, 1.0f, 0.0f);
	m_Slider = spSlider.Get();
	pCtrl->AddChild(spSlider, EmptyString(), Rect());
}

void UISettingsPage_Volume::Layout(Rect& rect) {
	UISliderCtrl* pSlider = m_Slider.Get();
	if (!pSlider)
		return;
	// The height comes from the slider's own frame and not from a constant. It is set first, so
	// the slider keeps it when it takes the rectangle; without a slider the caller's rectangle
	// stays unchanged.
	rect.h = pSlider->GetFrame().h;
	pSlider->SetRect(rect);
}

} // namespace vorn
