// The settings panel and what it is built from: the page control (unknown
// names collapse it, the same name neither rebuilds nor restarts the fade, a
// dirty page grows it upwards, the fade-in), the panel's row and page area,
// choosing and closing pages, the exit button joining the row, the pages'
// initial selections reaching the profile, the game page's options and
// switches, the bound sliders, and settings kept when the profile had no
// "settings" node, and the volume in the saved profile file.
#include "engine/db/Database.h"
#include "engine/draw/locale/LocaleManager.h"
#include "game/app/App.h"
#include "game/app/RegisterTypes.h"
#include "game/app/save/AppSave.h"
#include "game/ui/frontend/UISettingsPages.h"
#include "game/ui/frontend/UISettingsView.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SUIRigOptions;

namespace {

// A page of a fixed height that counts its builds.
class CFixedPage : public IUIPage {
public:
	CFixedPage(const char* name, float h) : IUIPage(String(name)), m_fH(h) {}
	void Create(UIPageCtrl*, IUICtrlDelegate*) override { ++m_iCreates; }
	void Layout(Rect& rect) override { rect.h = m_fH; }
	float m_fH;
	int m_iCreates = 0;
};

SUIRigOptions PanelScreen() {
	SUIRigOptions options;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	return options;
}

// The panel under a stand-in for the top bar, as the bar places it.
struct SPanel {
	explicit SPanel(CUIRig& rig) {
		spBar = new IUIItem;
		rig.Root().AddChild(spBar, "bar", Rect(0, 0, 2048, 34));
		spView = new UISettingsView;
		spBar->AddChild(spView, EmptyString(), Rect(0, 0, 2048, 34));
	}
	IUIListViewItem* Button(const char* name) const {
		IUIItem* pItem = spView->GetMainList()->FindChild(String(name));
		return static_cast<IUIListViewItem*>(pItem);
	}
	// As a tap on the button does once its press delay has run.
	void Choose(const char* name) const { spView->GetMainList()->OnCtrlEvent(Button(name), 0); }
	TSmartPtr<IUIItem> spBar;
	TSmartPtr<UISettingsView> spView;
};

int PanelCount(const std::vector<std::string>& lines, const std::string& line) {
	return int(std::count(lines.begin(), lines.end(), line));
}

DBRef Profile() { return GetUIAppHost()->GetProfile(); }

} // namespace

TEST(SettingsPanel, PageControlShowsByNameFadesInAndGrowsUpwards) {
	CUIRig rig(PanelScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<UIPageCtrl> spCtrl = new UIPageCtrl(nullptr, DBRef());
	rig.Root().AddChild(spCtrl, "pages", Rect(0, 300, 1274, 100));
	CFixedPage* pPage = new CFixedPage("a", 80.0f);
	spCtrl->AddPage(pPage);

	// Unknown and empty names show nothing and leave no content height.
	for (const char* name : {"nope", ""}) {
		spCtrl->ShowPage(String(name));
		EXPECT_TRUE(spCtrl->GetCurrentPageName().IsEmpty()) << name;
		EXPECT_EQ(spCtrl->GetContentRect().h, 0.0f) << name;
	}

	spCtrl->ShowPage(String("a"));
	EXPECT_EQ(pPage->m_iCreates, 1);
	EXPECT_EQ(spCtrl->GetContentRect().h, 80.0f);
	EXPECT_EQ(spCtrl->GetAlpha(), 0.0f);
	rig.RunFrame();
	EXPECT_EQ(spCtrl->GetAlpha(), 0.0f) << "the first update only counts the delay down";
	rig.RunFrame();
	EXPECT_NEAR(spCtrl->GetAlpha(), 8.0f / 60.0f, 1e-4f);
	// The same name again: no rebuild, the fade goes on.
	spCtrl->ShowPage(String("a"));
	EXPECT_EQ(pPage->m_iCreates, 1);
	EXPECT_NEAR(spCtrl->GetAlpha(), 8.0f / 60.0f, 1e-4f);
	rig.RunFrames(10);
	EXPECT_EQ(spCtrl->GetAlpha(), 1.0f);

	// A dirty page is laid out again, the bottom edge staying put.
	spCtrl->SetRect(Rect(0, 320, 1274, 80));
	pPage->m_fH = 120.0f;
	rig.RunFrame();
	EXPECT_EQ(spCtrl->GetContentRect().y, 320.0f) << "not dirty: not laid out";
	pPage->SetDirty(true);
	rig.RunFrame();
	EXPECT_EQ(spCtrl->GetContentRect().y, 280.0f);
	EXPECT_EQ(spCtrl->GetContentRect().h, 120.0f);
	EXPECT_FALSE(pPage->IsDirty());
}

TEST(SettingsPanel, RowPageAreaAndTheExitButton) {
	CUIRig rig(PanelScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SPanel p(rig);
	UISettingsView& v = *p.spView;
	const float C = v.GetContentRect().w;
	EXPECT_EQ(v.GetFrame().y, -500.0f);
	const Rect row = v.GetMainList()->GetFrame();
	EXPECT_EQ(row.w, 940.0f);
	EXPECT_EQ(row.y, 420.0f);
	EXPECT_EQ(row.h, 60.0f);
	EXPECT_EQ(row.x, C / 2 - 470.0f);
	const Rect area = v.GetPageCtrl()->GetFrame();
	EXPECT_EQ(area.x, C / 2 - 637.0f);
	EXPECT_EQ(area.y, 400.0f);
	EXPECT_EQ(area.w, 1274.0f);
	EXPECT_EQ(area.h, 0.0f);
	EXPECT_EQ(v.GetPageHeight(), 0.0f);

	// Kept alive until it joins, even many frames later.
	rig.RunFrames(3);
	ASSERT_NE(v.GetExitButton(), nullptr);
	v.SetExitButtonShown(true);
	EXPECT_EQ(v.GetMainList()->GetFrame().w, 1180.0f);
	EXPECT_EQ(v.GetMainList()->GetFrame().x, C / 2 - 590.0f);
	v.SetExitButtonShown(false);
	v.SetExitButtonShown(true);
	EXPECT_EQ(v.GetMainList()->GetFrame().w, 1180.0f) << "joins once and stays";
	EXPECT_EQ(v.GetMainList()->FindChild(String("exit")), v.GetExitButton());
}

// On a screen narrower than the five buttons' 1180 (1024 x 768) the row
// and the page area fit inside the safe area with a gap at either end; the
// buttons narrow and their entries still follow one another 20 apart.
TEST(SettingsPanel, OnANarrowScreenTheRowAndPageAreaFitTheSafeArea) {
	SUIRigOptions options;
	options.m_iWidth = 1024;
	options.m_iHeight = 768;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<IUIItem> spBar = new IUIItem;
	rig.Root().AddChild(spBar, "bar", Rect(0, 0, 1024, 34));
	TSmartPtr<UISettingsView> spView = new UISettingsView;
	spBar->AddChild(spView, EmptyString(), Rect(0, 0, 1024, 34));
	rig.RunFrames(2);
	spView->SetExitButtonShown(true);
	rig.RunFrames(2);
	const Rect safe = spView->GetSafeRect();
	ASSERT_GT(safe.w, 0.0f);
	const UIListView& list = *spView->GetMainList();
	const Rect row = list.LocalToScreen(list.GetFrame(), false);
	EXPECT_GE(row.x, safe.x + 20.0f);
	EXPECT_LE(row.x + row.w, safe.x + safe.w - 20.0f);
	float right = row.x;
	for (const char* name : {"lang", "game_settings", "vol_music", "vol_sfx", "exit"}) {
		SCOPED_TRACE(name);
		const IUIItem* pButton = list.FindChild(String(name));
		ASSERT_NE(pButton, nullptr);
		const Rect f = list.LocalToScreen(pButton->GetFrame(), true);
		EXPECT_EQ(f.w, UISettingsView::RowButtonWidth(5, 1024.0f));
		EXPECT_GE(f.x, right);
		EXPECT_LE(f.x + f.w, row.x + row.w);
		right = f.x + f.w;
	}
	const Rect area = spView->LocalToScreen(spView->GetPageArea(), true);
	EXPECT_GE(area.x, safe.x);
	EXPECT_LE(area.x + area.w, safe.x + safe.w);
	// A screen wide enough keeps the 220 of the style.
	EXPECT_EQ(UISettingsView::RowButtonWidth(5, 2048.0f), 220.0f);
	EXPECT_EQ(UISettingsView::RowButtonWidth(4, 1024.0f), 220.0f);
	EXPECT_EQ(UISettingsView::RowButtonWidth(5, 1024.0f), 180.0f);
}

TEST(SettingsPanel, ChoosingPagesLanguageAndExit) {
	CUIRig rig(PanelScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SPanel p(rig);
	UISettingsView& v = *p.spView;
	rig.CommandsRun().clear();

	// Showing the language page writes the current language again.
	p.Choose("lang");
	EXPECT_EQ(std::string(v.GetPageCtrl()->GetCurrentPageName().GetText()), "lang");
	const CLocaleManager* pLocale = CLocaleManager::Get();
	ASSERT_NE(pLocale, nullptr);
	UISettingsPage_Language* pLangPage = static_cast<UISettingsPage_Language*>(v.GetPageCtrl()->GetPage(0));
	ASSERT_NE(pLangPage->GetList(), nullptr);
	EXPECT_EQ(pLangPage->GetList()->GetChildCount(), pLocale->GetLanguageCount());
	for (UI32 i = 0; i < pLocale->GetLanguageCount(); ++i)
		EXPECT_NE(pLangPage->GetList()->FindChild(pLocale->GetLanguageID(i)), nullptr);
	IUIListViewItem* pSel = pLangPage->GetList()->GetSelectedItem();
	ASSERT_NE(pSel, nullptr);
	EXPECT_TRUE(pSel->GetName() == pLocale->GetCurrentLanguageID());
	EXPECT_TRUE(Profile().FindChild("settings").GetString("language", EmptyString()) == pLocale->GetCurrentLanguageID());
	EXPECT_EQ(PanelCount(rig.CommandsRun(), "ui_refresh_all"), 1);
	EXPECT_EQ(v.GetPageHeight(), 80.0f);
	EXPECT_EQ(v.GetPageCtrl()->GetFrame().y, 320.0f);

	// German chosen reaches the saved profile file: a profile made from the
	// defaults saved the defaults' empty language, and the next start was in
	// English.
	pLangPage->GetList()->SelectItemByName(String("de"), true);
	EXPECT_STREQ(pLocale->GetCurrentLanguageID().GetText(), "de");
	rig.Console("game_save");
	{
		TSmartPtr<CDatabase> spOther = MakeRef<CDatabase>();
		RegisterAppNodeTypes(*spOther);
		TSmartPtr<CAppSave> spReload = MakeRef<CAppSave>(spOther->GetRoot());
		ASSERT_TRUE(spReload->LoadProfile());
		EXPECT_STREQ(spReload->GetProfile().FindChild("settings").GetString("language", EmptyString()).GetText(), "de");
	}
	pLangPage->GetList()->SelectItemByName(String("en"), true);

	// The same button again closes the page and deselects it.
	p.Choose("lang");
	EXPECT_TRUE(v.GetPageCtrl()->GetCurrentPageName().IsEmpty());
	EXPECT_EQ(v.GetMainList()->GetSelectedItem(), nullptr);
	EXPECT_EQ(v.GetPageHeight(), 0.0f);

	// Exit runs its line and leaves the game page shown.
	v.SetExitButtonShown(true);
	p.Choose("game_settings");
	EXPECT_EQ(std::string(v.GetPageCtrl()->GetCurrentPageName().GetText()), "game_settings");
	rig.CommandsRun().clear();
	p.Choose("exit");
	EXPECT_EQ(PanelCount(rig.CommandsRun(), "exit_campaign"), 1);
	EXPECT_EQ(std::string(v.GetPageCtrl()->GetCurrentPageName().GetText()), "game_settings");
}

TEST(SettingsPanel, GamePageOptionsAndSwitches) {
	CUIRig rig(PanelScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SPanel p(rig);
	UISettingsView& v = *p.spView;
	p.Choose("game_settings");
	UISettingsPage_Game* pGame = static_cast<UISettingsPage_Game*>(v.GetPageCtrl()->GetPage(1));
	EXPECT_EQ(v.GetPageHeight(), 60.0f);
	UIListView* pRow = pGame->GetRow();
	ASSERT_NE(pRow, nullptr);

	// The graphics button opens the options above the row.
	pRow->OnCtrlEvent(pGame->GetGfxButton(), 0);
	rig.RunFrames(2);
	EXPECT_EQ(std::string(pGame->GetInnerPageCtrl()->GetCurrentPageName().GetText()), "gfx_level");
	EXPECT_EQ(v.GetPageHeight(), 140.0f);
	EXPECT_EQ(v.GetPageCtrl()->GetFrame().y + v.GetPageHeight(), 400.0f) << "grows upwards";

	// A switch toggles, closes the options and does not stay selected;
	// twice restores it.
	const DBRef profile = Profile();
	const bool bBefore = profile.GetBool("pause_on_low_health", true);
	rig.CommandsRun().clear();
	pRow->OnCtrlEvent(pGame->GetPauseHealthButton(), 0);
	rig.RunFrames(2);
	EXPECT_EQ(profile.GetBool("pause_on_low_health", true), !bBefore);
	EXPECT_TRUE(pGame->GetInnerPageCtrl()->GetCurrentPageName().IsEmpty());
	EXPECT_FALSE(pGame->GetPauseHealthButton()->IsSelected());
	EXPECT_EQ(v.GetPageHeight(), 60.0f);
	EXPECT_EQ(pGame->GetPauseHealthButton()->m_fFill, bBefore ? 0.0f : 1.0f);
	EXPECT_EQ(std::string(pGame->GetPauseHealthButton()->m_ValueText.GetText()), bBefore ? "ui_off" : "ui_on");
	pRow->OnCtrlEvent(pGame->GetPauseHealthButton(), 0);
	EXPECT_EQ(profile.GetBool("pause_on_low_health", true), bBefore);
	EXPECT_EQ(PanelCount(rig.CommandsRun(), "ui_refresh_all"), 2);
}

TEST(SettingsPanel, SlidersWriteTheProfileAndApplyOnceEachEvenWithoutSettings) {
	CUIRig rig(PanelScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// A profile that has no "settings" node yet.
	Profile().RemoveChild("settings");
	ASSERT_FALSE(Profile().FindChild("settings"));
	SPanel p(rig);
	UISettingsView& v = *p.spView;
	p.Choose("vol_music");
	UISettingsPage_Volume* pMusic = static_cast<UISettingsPage_Volume*>(v.GetPageCtrl()->GetPage(2));
	ASSERT_NE(pMusic->GetSlider(), nullptr);
	const DBRef settings = Profile().FindChild("settings");
	ASSERT_TRUE(settings) << "made before the slider binds";
	EXPECT_FALSE(DBRef(rig.App().GetMainDatabase()).FindChild("music_volume").IsValid());
	rig.CommandsRun().clear();
	pMusic->GetSlider()->SetPosition(0.5f);
	pMusic->GetSlider()->SetPosition(0.5f);
	pMusic->GetSlider()->SetPosition(0.25f);
	EXPECT_EQ(PanelCount(rig.CommandsRun(), "ui_refresh_all"), 2) << "once per change";
	pMusic->GetSlider()->SetPosition(0.5f);
	EXPECT_FLOAT_EQ(float(settings.GetReal("music_volume", -1.0f)), 0.5f);
	rig.RunFrame();
	EXPECT_FLOAT_EQ(v.GetMusicButton()->m_fFill, 0.5f);

	// Saved, the profile file holds the volume: read back by a manager of
	// its own.
	rig.Console("game_save");
	TSmartPtr<CDatabase> spOther = MakeRef<CDatabase>();
	RegisterAppNodeTypes(*spOther);
	TSmartPtr<CAppSave> spReload = MakeRef<CAppSave>(spOther->GetRoot());
	ASSERT_TRUE(spReload->LoadProfile());
	EXPECT_FLOAT_EQ(
		float(spReload->GetProfile().FindChild("settings").GetReal("music_volume", -1.0f)), 0.5f);

	// The language choice is kept as well.
	Profile().RemoveChild("settings");
	p.Choose("lang");
	EXPECT_TRUE(Profile().FindChild("settings").GetString("language", EmptyString()) ==
		CLocaleManager::Get()->GetCurrentLanguageID());
}

namespace {

enum class EMenuQuad { Frame, Border, Text, Other };

// By the settings menu's colours: the frame box dark blue-grey, the border
// light grey, the label white.
EMenuQuad MenuQuadKind(const vorn::test::SRigQuad& q) {
	const int r = int(q.color & 0xFF), g = int((q.color >> 8) & 0xFF), b = int((q.color >> 16) & 0xFF);
	const auto near = [](int v, float want) { return std::abs(v - int(want * 255.0f + 0.5f)) <= 3; };
	if (near(r, 0.25f) && near(g, 0.27f) && near(b, 0.3f))
		return EMenuQuad::Frame;
	if (near(r, 0.6f) && near(g, 0.58f) && near(b, 0.55f))
		return EMenuQuad::Border;
	if (r == 255 && g == 255 && b == 255)
		return EMenuQuad::Text;
	return EMenuQuad::Other;
}

} // namespace

TEST(SettingsPanel, AMenuButtonClipsItsFrameByItsFillAndPlacesItsTexts) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef btn = GetUIStyle("settings_menu.main").FindChild("btn");
	ASSERT_TRUE(btn);
	const float X = 500.0f, Y = 500.0f, W = 220.0f, H = 60.0f;
	struct SCase {
		float fill;
		bool bIcon;
		const char* value;
		float frameRight; // < 0: no frame box
		float textLeft, textCentre; // < 0: not checked
	};
	const SCase cases[] = {
		{0.5f, true, "", X + 110.0f, X + 16.0f, -1.0f},
		{0.0f, true, "", -1.0f, -1.0f, -1.0f},
		{1.0f, true, "", X + W, X + 16.0f, -1.0f},
		{1.5f, false, "ui_on", X + W, -1.0f, X + W / 2.0f},
		{1.0f, false, "", X + W, -1.0f, X + 16.0f},
	};
	for (const SCase& c : cases) {
		const SUIImage icon = c.bIcon ? SUIImage("ICON_MUSIC") : SUIImage();
		TSmartPtr<UIMenuButton> spButton = new UIMenuButton(btn, "settings_music_vol", icon, "probe");
		rig.Root().AddChild(spButton, "probe", Rect(X, Y, W, H));
		spButton->m_fFill = c.fill;
		spButton->m_ValueText = String(c.value);
		rig.RunFrame();
		float frameRight = -1.0f, borderRight = -1.0f;
		float textLeft = 1e9f, textRight = -1e9f;
		for (const vorn::test::SRigQuad& q : rig.Quads()) {
			// A label centred on the left inset reaches out of the button.
			if (q.x0 < X - W || q.x1 > X + 2.0f * W || q.y0 < Y - 4.0f || q.y1 > Y + H + 4.0f)
				continue;
			switch (MenuQuadKind(q)) {
			case EMenuQuad::Frame: frameRight = std::max(frameRight, q.x1); break;
			case EMenuQuad::Border: borderRight = std::max(borderRight, q.x1); break;
			case EMenuQuad::Text:
				// The icon is white as well; it sits in its own box at the right.
				if (!c.bIcon || q.x1 < X + W - 62.0f) {
					textLeft = std::min(textLeft, q.x0);
					textRight = std::max(textRight, q.x1);
				}
				break;
			case EMenuQuad::Other: break;
			}
		}
		const std::string label = std::to_string(c.fill) + (c.bIcon ? " icon " : " no icon ") + c.value;
		EXPECT_NEAR(frameRight, c.frameRight, 1.0f) << label;
		EXPECT_NEAR(borderRight, X + W, 1.0f) << label << ": the border always";
		if (c.textLeft >= 0.0f) {
			EXPECT_NEAR(textLeft, c.textLeft, 2.0f) << label;
		}
		if (c.textCentre >= 0.0f) {
			EXPECT_NEAR((textLeft + textRight) / 2.0f, c.textCentre, 2.0f) << label;
		}
		rig.Root().RemoveChild(spButton);
	}
}
