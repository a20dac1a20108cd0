/*
 * Place adds the two lasting icon buttons and leaves m_bRebuild set, so the rest of the menu is
 * made by BuildMenu in the first OnUpdate that finds the cloud idle. A busy cloud sends OnUpdate
 * to TearDownMenu, which sets the flag again for a later build. OnParentResize does all the
 * placing, both for a real resize and at the end of a build. A click comes back through
 * OnCtrlEvent, which uses the sender's child name as the command, so the names given to AddChild
 * must stay valid command lines.
 */
#include "game/ui/frontend/UITitleView.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/frontend/UICampaignName.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UITitleView, IUIView);

namespace {

const Rect kTitleNoRect(0.0f, 0.0f, 0.0f, 0.0f);

TSmartPtr<UIButtonCtrl> MakeTitleIconButton(IUICtrlDelegate* pOwner, SGenbox* pIcon) {
	return MakeRef<UIButtonCtrl>(pOwner, GetUIStyle("default.btn_icon"), SUIIcon(pIcon));
}

} // namespace

UITitleView::~UITitleView() {}

void UITitleView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// Asked for before anything is built, because BuildMenu counts the entries of the host's local
	// and cloud lists to decide between continue and new game.
	if (IUIAppHost* pHost = GetUIAppHost())
		pHost->RefreshLists();
	m_spAchievementsButton = MakeTitleIconButton(this, ICON_ACHIEVEMENTS_IOS);
	AddChild(m_spAchievementsButton, String("show_achievement"), kTitleNoRect);
	m_spChangelogButton = MakeTitleIconButton(this, ICON_CHANGELOG);
	AddChild(m_spChangelogButton, String("show_changelog"), kTitleNoRect);
	m_bRebuild = true;
	OnParentResize(frame);
}

// The flag makes this run once per busy spell, since OnUpdate skips it while m_bRebuild is set.
// Achievements and change log are not touched and stay usable meanwhile.
void UITitleView::TearDownMenu() {
	m_bRebuild = true;
	for (IUIItem* pItem : {static_cast<IUIItem*>(m_spMenuButton.Get()), static_cast<IUIItem*>(m_spCampaignName.Get()),
			 static_cast<IUIItem*>(m_spSaveSlotsButton.Get())})
		if (pItem)
			RemoveChild(pItem);
	// Released only after RemoveChild, so each control is still held while it leaves the child
	// list. The null pointers then tell OnParentResize and RefreshText to skip it.
	m_spMenuButton.Release();
	m_spCampaignName.Release();
	m_spSaveSlotsButton.Release();
}

void UITitleView::BuildMenu() {
	IUIAppHost* pHost = GetUIAppHost();
	// Both lists count together: 2 local and 1 cloud entry give 3. With a sum of 0 the profile and
	// the slots are not read at all.
	const UI32 saves = pHost ? pHost->GetLocalList().GetParameterCount() + pHost->GetCloudList().GetParameterCount() : 0;
	bool bContinue = false;
	if (saves > 0 && pHost) {
		m_CurrentCampaign = pHost->GetProfile().GetString("current_campaign", EmptyString());
		TArray<SSaveSlotInfo> slots;
		pHost->GetSaveSlots(slots);
		for (const SSaveSlotInfo& slot : slots) {
			// Only the slot named by the profile's current_campaign can be continued. If no slot
			// matches, bContinue stays false and the new game button is made, even though saves
			// exist.
			if (!(slot.m_strName == m_CurrentCampaign))
				continue;
			const String difficulty = ParseSimMetaInfo(slot.m_strInfo).settings;
			// The id joins the line quoted: an id is never read as commands.
			SCommandLine line("load_campaign");
			line.AddQuoted(m_CurrentCampaign.GetText());
			m_spMenuButton = MakeRef<UIButtonCtrl>(this, GetUIStyle("default.btn_menu"), String("title_continue"));
			AddChild(m_spMenuButton, line, kTitleNoRect);
			const String styleName = String("title_difficulty_") + difficulty;
			const DBRef style = GetUIStyle(styleName.GetText());
			// A difficulty without a style of its own costs only the name line; the continue
			// button is already added by then.
			if (style.IsValid()) {
				m_spCampaignName = MakeRef<UICampaignName>(style, pHost->GetCampaignTitle(m_CurrentCampaign));
				AddChild(m_spCampaignName, String(), kTitleNoRect);
			}
			bContinue = true;
			break;
		}
	}
	if (!bContinue) {
		m_spMenuButton = MakeRef<UIButtonCtrl>(this, GetUIStyle("default.btn_menu"), String("title_new_game"));
		AddChild(m_spMenuButton, String("show_save_slots"), kTitleNoRect);
	}
	m_spSaveSlotsButton = MakeTitleIconButton(this, ICON_LOAD);
	AddChild(m_spSaveSlotsButton, String("show_save_slots"), kTitleNoRect);
	// Starts the fade: OnUpdate raises these three from 0. The two icon buttons made in Place are
	// left out and keep their alpha.
	for (IUIItem* pItem : {static_cast<IUIItem*>(m_spMenuButton.Get()), static_cast<IUIItem*>(m_spCampaignName.Get()),
			 static_cast<IUIItem*>(m_spSaveSlotsButton.Get())})
		if (pItem)
			pItem->SetAlpha(0.0f);
	IUIAppHost* pUIHost = GetUIAppHost();
	CDrawBase* pDraw = pUIHost ? pUIHost->GetUIDraw() : nullptr;
	if (pDraw) {
		const Rect& screen = pDraw->GetScreenRect();
		// The new controls were added with an empty rectangle, so they get their places here
		// instead of waiting for the next resize of the parent.
		OnParentResize(Rect(0.0f, 0.0f, screen.w, screen.h));
	}
	m_bRebuild = false;
}

void UITitleView::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	IUIAppHost* pHost = GetUIAppHost();
	// Tested before the build, so no menu is made from lists the cloud is still working on.
	if (pHost && pHost->IsCloudBusy()) {
		if (!m_bRebuild)
			TearDownMenu();
		return;
	}
	if (m_bRebuild)
		BuildMenu();
	// At a FADE_RATE of 8 the fade takes 1/8 second: a frame of 1/60 s adds about 0.13, and
	// Clamp01 holds the sum at 1.
	for (IUIItem* pItem : {static_cast<IUIItem*>(m_spMenuButton.Get()), static_cast<IUIItem*>(m_spCampaignName.Get()),
			 static_cast<IUIItem*>(m_spSaveSlotsButton.Get())})
		if (pItem)
			pItem->SetAlpha(Clamp01(pItem->GetAlpha() + FADE_RATE * ctx.m_fDt));
}

void UITitleView::OnParentResize(const Rect& r) {
	// A margin of 20 on each side; the max keeps a frame narrower than 40 from giving a negative
	// size. The cut with the viewport below then keeps the icon buttons inside it.
	const Rect inner(r.x + 20.0f, r.y + 20.0f, std::max(r.w - 40.0f, 0.0f), std::max(r.h - 40.0f, 0.0f));
	const Rect s = UIIntersectRects(inner, GetViewportRect());
	SetRect(r);
	// Centred at 72% of the height: in a 1280 x 720 frame the button lies at x 320, y 486.4.
	const Rect menu(r.x + r.w * 0.5f - 320.0f, r.y + r.h * 0.72f - 32.0f, 640.0f, 64.0f);
	if (m_spMenuButton) {
		m_spMenuButton->SetRect(menu);
		if (m_spCampaignName)
			m_spCampaignName->SetRect(Rect(menu.x, menu.y + 64.0f + 8.0f, 640.0f, 48.0f));
	}
	float nextLeft = s.x;
	if (m_spSaveSlotsButton) {
		const Vec2f size = m_spSaveSlotsButton->GetPreferredSize();
		m_spSaveSlotsButton->SetRect(Rect(UIRound(s.x), UIRound(s.y + s.h - size.y), size.x, size.y));
		// Achievements stands 40 pixels right of the save slots button, or moves into the left
		// corner while that button is torn down.
		nextLeft = s.x + size.x + 40.0f;
	}
	if (m_spAchievementsButton) {
		const Vec2f size = m_spAchievementsButton->GetPreferredSize();
		m_spAchievementsButton->SetRect(Rect(UIRound(nextLeft), UIRound(s.y + s.h - size.y), size.x, size.y));
	}
	if (m_spChangelogButton) {
		const Vec2f size = m_spChangelogButton->GetPreferredSize();
		m_spChangelogButton->SetRect(Rect(UIRound(s.x + s.w - size.x), UIRound(s.y + s.h - size.y), size.x, size.y));
	}
}

void UITitleView::OnDraw(SUIRenderContext& ctx) {
	IUIView::OnDraw(ctx);
	CDrawBase* pDraw = ctx.m_pDraw;
	CPlatform* pPlatform = Platform();
	if (!pDraw || !pPlatform)
		return;
	const String version = pPlatform->GetAppVersionString();
	pDraw->SelectFont(7);
	// Alpha goes into the top byte above the grey: 0.5 becomes 127, or 0x7FBFBFBF.
	const UI32 alpha = UI32(Clamp01(ctx.m_fAlpha) * 255.0f);
	pDraw->m_auiColors[0] = 0x00BFBFBFu | (alpha << 24);
	Vec2f point;
	if (m_spChangelogButton) {
		const Rect& b = m_spChangelogButton->GetFrame();
		pDraw->m_uiAlign = 12;
		point = Vec2f(b.x + ctx.m_vOrigin.x + b.w * 0.5f, b.y + ctx.m_vOrigin.y + b.h - 4.0f);
		// The button keeps only the screen's margin below it, less than the
		// font's line: the line is lifted so the screen's edge does not cut it.
		const Rect& view = pDraw->GetSafeRect();
		point.y = std::min(point.y, view.y + view.h - float(pDraw->GetFontHeight(0)));
	} else {
		const Rect& view = pDraw->GetSafeRect();
		pDraw->m_uiAlign = 34;
		point = Vec2f(view.x + view.w - 8.0f, view.y + view.h);
	}
	pDraw->DrawTextNarrowPos(point.x, point.y, "%s", version.GetText() ? version.GetText() : "");
	// The alignment is kept in the shared draw object, so it is set back for whatever is drawn
	// next.
	pDraw->m_uiAlign = 0;
}

void UITitleView::RefreshText() {
	IUIView::RefreshText();
	if (m_spCampaignName)
		if (IUIAppHost* pHost = GetUIAppHost())
			m_spCampaignName->SetName(pHost->GetCampaignTitle(m_CurrentCampaign));
}

I32 UITitleView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	const String name = pSender ? pSender->GetName() : String();
	// These two run at once and leave the view open, while every other name is handed to
	// CloseWithCommand.
	if (name == String("show_achievement") || name == String("show_changelog")) {
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(name.GetText());
		return 1;
	}
	CloseWithCommand(name);
	return 1;
}

} // namespace vorn
