/*
 * Builds the settings row and its pages, and turns what their controls report into profile values
 * and console commands. Place must run first: it creates the buttons and pages and ties them
 * together by name, a button's name being that of the page it opens. OnCtrlEvent switches pages
 * for the main row and stores or applies the other choices. Layout starts in OnParentResize and is
 * repeated from OnUpdate when the page control's size no longer matches m_PageArea.
 */
#include "game/ui/frontend/UISettingsView.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/frontend/UISettingsPages.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UISettingsView, IUIItem);

namespace {

void SettingsRunLine(const char* pszLine) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(pszLine);
}

// The flag box named for the language by "/platform.language"; empty when
// the language or its box is missing.
SUIImage SettingsLanguageFlag(const String& id) {
	const DBRef node = CEngineGameApp::GetDBRef("/platform.language").FindChild(id);
	const String box = node ? node.GetString("box", EmptyString()) : String();
	return box.IsEmpty() ? SUIImage() : SUIImage(box);
}

// The row's menu buttons; the list may hold other children of its own.
UI32 SettingsRowCount(const UIListView& list) {
	UI32 n = 0;
	for (UI32 i = 0; i < list.GetChildCount(); ++i)
		if (IsKindOf(list.GetChild(i), &UIMenuButton::s_ClassDesc))
			++n;
	return n;
}

} // namespace

UISettingsView::UISettingsView() {}

UISettingsView::~UISettingsView() {}

void UISettingsView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	const DBRef style = GetUIStyle("settings_menu.main");
	const DBRef btn = style ? style.FindChild("btn") : DBRef();
	const CLocaleManager* pLocale = CLocaleManager::Get();
	const SUIImage flag = SettingsLanguageFlag(pLocale ? pLocale->GetCurrentLanguageID() : String());

	// These locals keep the buttons alive until AddItem puts them in the row; the members set
	// below are weak links and would not.
	TSmartPtr<UIMenuButton> spLang = new UIMenuButton(btn, "settings_language", flag, "lang");
	TSmartPtr<UIMenuButton> spGame = new UIMenuButton(btn, "settings_game", SUIImage("ICON_COG"), "game_settings");
	TSmartPtr<UIMenuButton> spMusic = new UIMenuButton(btn, "settings_music_vol", SUIImage("ICON_MUSIC"), "vol_music");
	TSmartPtr<UIMenuButton> spSfx = new UIMenuButton(btn, "settings_sfx_vol", SUIImage("ICON_SFX"), "vol_sfx");
	m_spExitKeep = new UIMenuButton(btn, "settings_exit", SUIImage("ICON_EXIT_CAMPAIGN"), "exit");
	m_LanguageButton = spLang.Get();
	m_GameButton = spGame.Get();
	m_MusicButton = spMusic.Get();
	m_SfxButton = spSfx.Get();
	m_ExitButton = m_spExitKeep.Get();

	m_spMainList = new UIListView(this, style);
	AddChild(m_spMainList, "main", Rect());
	m_spMainList->AddItem(spLang, true);
	m_spMainList->AddItem(spGame, true);
	m_spMainList->AddItem(spMusic, true);
	m_spMainList->AddItem(spSfx, true);

	m_spPageCtrl = new UIPageCtrl(this, DBRef());
	AddChild(m_spPageCtrl, EmptyString(), Rect());
	m_spPageCtrl->AddPage(new UISettingsPage_Language("lang"));
	m_spPageCtrl->AddPage(new UISettingsPage_Game("game_settings"));
	m_spPageCtrl->AddPage(new UISettingsPage_Music("vol_music"));
	m_spPageCtrl->AddPage(new UISettingsPage_SFX("vol_sfx"));

	// Drawn and touched above the top bar, outside its rectangle.
	SetFlags(1);
	OnParentResize(frame);
}

void UISettingsView::OnParentResize(const Rect& parentFrame) {
	// The negative y puts the whole panel above the parent's origin, so its height never pushes
	// the bar down.
	SetRect(Rect(parentFrame.x, -HEIGHT, parentFrame.w, HEIGHT));
	const float C = m_Content.w;
	if (m_spMainList)
		LayoutRow(ROW_TOP, ROW_HEIGHT);
	if (m_spPageCtrl) {
		// The page area narrows with the row on a narrow screen.
		const float H = m_spPageCtrl->GetFrame().h;
		// With 1000 units of room the page area is 960 wide, with 1400 it stays at 1274. Its
		// bottom is fixed at 400, so a page 80 high starts at 320 and a higher one grows upwards.
		const float P = std::min(PAGE_WIDTH, std::max(RowSpace() - 2.0f * BUTTON_GAP, 0.0f));
		m_PageArea = Rect(C / 2.0f - P / 2.0f, PAGE_BOTTOM - H, P, H);
		m_spPageCtrl->SetRect(m_PageArea);
	}
}

float UISettingsView::RowButtonWidth(UI32 count, float fSpace) {
	if (count == 0)
		return BUTTON_WIDTH;
	// One gap is kept at either end and one between neighbours. Five buttons in 1000 units get
	// floor((1000 - 40 - 80) / 5) = 176; four would get 225 and are held to 220. Rounding down
	// keeps the sum within the space, and the final max stops a tiny space from giving a negative
	// width.
	const float fit = std::floor((fSpace - 2.0f * BUTTON_GAP - BUTTON_GAP * float(count - 1)) / float(count));
	return std::max(std::min(BUTTON_WIDTH, fit), 0.0f);
}

float UISettingsView::RowSpace() const {
	const float C = m_Content.w;
	const Rect safe = GetSafeRect();
	// A safe rectangle without width sets no limit; the panel's own width counts then.
	return safe.w > 0.0f ? std::min(C, safe.w) : C;
}

void UISettingsView::LayoutRow(float top, float height) {
	// The row is centred on the panel; on a screen narrower than the row
	// the buttons narrow (their labels shrink to fit) so the row stays
	// inside the safe area with a gap at either end.
	const float C = m_Content.w;
	const float space = RowSpace();
	const UI32 n = SettingsRowCount(*m_spMainList);
	const float w = RowButtonWidth(n, space);
	for (UI32 i = 0; i < m_spMainList->GetChildCount(); ++i)
		if (IsKindOf(m_spMainList->GetChild(i), &UIMenuButton::s_ClassDesc))
			static_cast<UIMenuButton*>(m_spMainList->GetChild(i))->SetFitWidth(w);
	// Five buttons of 176 and four gaps make 960. An empty row needs its own case, as the formula
	// would give -20.
	const float W = n > 0 ? w * float(n) + BUTTON_GAP * (float(n) - 1.0f) : 0.0f;
	m_spMainList->SetRect(Rect(C / 2.0f - W / 2.0f, top, W, height));
}

void UISettingsView::LayoutWithParent() {
	const IUIItem* pParent = GetParent();
	// Without a parent the panel keeps its present width and starts at x 0.
	OnParentResize(pParent ? pParent->GetFrame() : Rect(0.0f, 0.0f, m_Frame.w, 0.0f));
}

void UISettingsView::OnUpdate(SUIUpdateContext& ctx) {
	(void)ctx;
	IUIAppHost* pHost = GetUIAppHost();
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	const DBRef settings = profile ? profile.FindChild("settings") : DBRef();
	// Out-of-range or broken stored volumes show as an empty or full bar.
	const auto level = [&](const char* pszKey) {
		const float v = float(settings.GetReal(pszKey, 0.0f));
		// v == v is false only for NaN, which std::clamp would hand back unchanged.
		return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
	};
	if (UIMenuButton* pSfx = m_SfxButton.Get())
		pSfx->m_fFill = level("sfx_volume");
	if (UIMenuButton* pMusic = m_MusicButton.Get())
		pMusic->m_fFill = level("music_volume");
	if (m_spPageCtrl) {
		const Rect& f = m_spPageCtrl->GetFrame();
		// The page control's size can change without a parent resize. Comparing it with the area
		// last laid out catches that, and an unchanged size costs no layout.
		if (f.w != m_PageArea.w || f.h != m_PageArea.h)
			LayoutWithParent();
	}
}

void UISettingsView::ClosePage() {
	if (!m_spMainList || !m_spMainList->GetSelectedItem())
		return;
	m_spMainList->ClearSelection();
	if (m_spPageCtrl)
		m_spPageCtrl->ShowPage(String());
	// Hiding the page can change the area's height, so the layout follows at once instead of
	// waiting for the next OnUpdate.
	LayoutWithParent();
}

void UISettingsView::SetExitButtonShown(bool bShown) {
	if (bShown == m_bExitShown)
		return;
	UIMenuButton* pExit = m_ExitButton.Get();
	// Shown again after a false, it is already in the row: added once.
	if (bShown && pExit && m_spMainList && pExit->GetParent() != m_spMainList.Get()) {
		m_spMainList->AddItem(pExit, true);
		// The row holds the button from here on, so the extra reference can go. The row keeps its
		// top and height, but one more button changes its width and perhaps that of every button.
		m_spExitKeep = nullptr;
		const Rect f = m_spMainList->GetFrame();
		LayoutRow(f.y, f.h);
	}
	m_bExitShown = bShown;
}

void UISettingsView::ApplySettings() {
	IUIAppHost* pHost = GetUIAppHost();
	if (pHost && pHost->ApplyProfileSettings())
		SettingsRunLine("ui_refresh_all");
}

I32 UISettingsView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	// Held: the handling below may rebuild the page the sender belongs to.
	TSmartPtr<IUICtrl> spSender = pSender;
	const String name = pSender ? pSender->GetName() : String();
	const bool bList = pSender && IsKindOf(pSender, &UIListView::s_ClassDesc);
	IUIListViewItem* pChosen = bList ? static_cast<UIListView*>(pSender)->GetSelectedItem() : nullptr;

	// Only code 0 moves between pages; another code from the main row falls through to
	// ApplySettings and leaves the page as it is.
	if (name == String("main") && code == 0 && m_spPageCtrl) {
		// The order of the tests matters: "exit" has no page and must be caught before its name
		// could reach ShowPage, and the open page's own button must be caught before the page
		// would be shown again.
		TSmartPtr<IUIListViewItem> spSelected = m_spMainList ? m_spMainList->GetSelectedItem() : nullptr;
		if (!spSelected)
			m_spPageCtrl->ShowPage(String());
		else if (spSelected->GetName() == String("exit"))
			SettingsRunLine("exit_campaign");
		else if (spSelected->GetName() == m_spPageCtrl->GetCurrentPageName())
			ClosePage();
		else {
			m_spPageCtrl->ShowPage(spSelected->GetName());
			LayoutWithParent();
		}
		return 1;
	}
	if (name == String("lang")) {
		if (pChosen) {
			const DBRef settings = GetOrCreateProfileSettings();
			if (settings)
				settings.SetString("language", pChosen->GetName());
			// The button got its flag once, in Place, so a new choice has to replace it here.
			if (UIMenuButton* pLang = m_LanguageButton.Get())
				pLang->SetIcon(SUIIcon(SettingsLanguageFlag(pChosen->GetName())));
		}
	} else if (name == String("gfx_level")) {
		// The entry's name finds the option and the option's value becomes the argument: a value
		// of 2 runs "set_detaillevel 2". Without a selection or a matching option no command runs.
		const DBRef option = pChosen ? GetGfxOptionsStyle().FindChild(pChosen->GetName()) : DBRef();
		if (option) {
			String value;
			value.AppendInt(option.GetI32("value", 0));
			SCommandLine line("set_detaillevel");
			line.AddWord(value.GetText());
			SettingsRunLine(line.GetText());
		}
	} else if (name == String("pause_health") || name == String("pause_friendly")) {
		// A switch with no stored value counts as on, so its first press stores false. Both keys
		// lie on the profile itself, not in its "settings" child.
		IUIAppHost* pHost = GetUIAppHost();
		const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
		const char* pszKey = name == String("pause_health") ? "pause_on_low_health" : "pause_on_friendly_fire";
		if (profile)
			profile.SetBool(pszKey, !profile.GetBool(pszKey, true));
	}
	// A volume slider matches no name above: it writes its bound value itself, so only applying is
	// left. This is reached even when a branch above stored nothing.
	ApplySettings();
	return 1;
}

} // namespace vorn
