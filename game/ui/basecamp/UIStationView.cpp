/*
 * Runs the screen of one station, from building its controls to sending their commands to the
 * console. CreateContent builds the pages and hangs the title button in the top bar, after which
 * the refresh methods copy the simulation's state into lists, button and title. Control events
 * come in through OnCtrlEvent, which runs a command line and then refreshes again, since the
 * controls keep no link to the simulation's changes here. OnUpdate carries what takes time: zoom,
 * page fades and the drag tutorial. Lists, cards and the title button are held by weak references,
 * so each use has to check for null.
 */
#include "game/ui/basecamp/UIStationView.h"

#include "engine/core/text/StringUtil.h"
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(IUIStationView, IUIFramedView);

namespace {

constexpr float kBackgroundAlpha = 0.4f;
constexpr float kZoomGrowKeep = 0.9f;
constexpr float kZoomShrinkKeep = 0.05f;
// A page fades in or out in a sixth of a second.
constexpr float kPageFadeRate = 6.0f;
// The leading semicolon lets this be appended to another command, so that the refresh follows it
// on the same line.
const char* const kRefreshStation = ";ui_refresh_station";

CSimulation* StationSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

void RunStationLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// A command line's text without the blank its last piece left.
String Trimmed(const SCommandLine& line) {
	String text(line);
	// Takes off one blank at most. ReplaceOperativeToken needs this because it sets the result in
	// the middle of a line that has its own spacing.
	if (text.GetLength() > 0 && text.GetText()[text.GetLength() - 1] == ' ')
		text.Assign(text.GetText(), text.GetLength() - 1);
	return text;
}

void WriteActiveStation(const String& text) {
	if (CSimulation* pSim = StationSimulation())
		pSim->GetUINode().SetString("active_station_view", text.GetText());
}

DBRef FindStationConfig(const CSimStation* pStation) {
	// Without a station the result is an empty reference, and the constructor's reads then fall
	// back on their defaults.
	if (!pStation)
		return DBRef();
	return CEngineGameApp::GetDBRef("/game.ui.basecamp_stations").FindChild(pStation->GetName().GetText());
}


} // namespace

IUIStationView::IUIStationView(CSimStation* pStation, const DBRef& style)
	: IUIFramedView(style, String()), m_pStation(pStation), m_Config(FindStationConfig(pStation)) {
	m_imgLevelIcon.ReadFromStyle(m_Config, "icon_s", SUIImage());
	m_sDisplayName = m_Config.GetString("display_name", EmptyString());
	const String levelType = m_Config.GetString("level_type", EmptyString());
	// Another value, or none, leaves UPGRADE_NONE: the title shows no level and the button gets no
	// upgrade command.
	if (levelType.Equals(String("capacity"), true))
		m_eUpgradeKind = UPGRADE_CAPACITY;
	else if (levelType.Equals(String("efficiency"), true))
		m_eUpgradeKind = UPGRADE_EFFICIENCY;
}

IUIStationView::~IUIStationView() {}

const String& IUIStationView::GetStationName() const { return m_pStation ? m_pStation->GetName() : EmptyString(); }

void IUIStationView::ApplyStyle(const DBRef& style) {
	IUIFramedView::ApplyStyle(style);
	m_sndIdleLoop.ReadFromStyle(style, "snd_idle_loop", "");
}

// ---- building -----------------------------------------------------------------------------------

void IUIStationView::Place(const Rect& frame, const String& placement) {
	// Stored before the base class does its placing, because CreateContent reads it for
	// "active_station_view".
	m_sArgument = placement;
	IUIFramedView::Place(frame, placement);
}

void IUIStationView::CreateContent(const Rect& frame) {
	m_spBackground = GetUIBackgrounds().GetTexture("station_bg");
	m_nPage = m_nRequestedPage = 0;
	// With a single page the controls stay direct children of the screen and m_aPages stays empty,
	// so GetPage returns null and no page fade applies.
	if (GetPageCount() < 2) {
		CreatePage(0);
		CreateBottomBar(0);
	} else {
		// CreatePage and CreateBottomBar add to the screen itself, and the children are then moved
		// into a page item. The finished pages are attached only in the second loop: attached
		// here, page 0 would be moved into page 1 along with its controls.
		for (UI32 p = 0; p < GetPageCount(); ++p) {
			CreatePage(p);
			CreateBottomBar(p);
			TSmartPtr<IUIItem> spPage(new IUIItem);
			while (GetChildCount() > 0)
				MoveChildTo(GetChild(0), spPage);
			m_aPages.Add(spPage);
		}
		for (UI32 p = 0; p < m_aPages.GetCount(); ++p) {
			String name("page_");
			name.AppendInt(I32(p));
			AddChild(m_aPages[p], name, Rect(0.0f, 0.0f, frame.w, frame.h));
			// Page 0 starts opaque and the others invisible, which matches m_nPage being 0, so
			// opening shows no page fade.
			m_aPages[p]->SetAlpha(p == 0 ? 1.0f : 0.0f);
		}
	}
	// The button has to exist before RefreshUpgradeButton and RefreshTitle, which do nothing to it
	// while the weak reference is null.
	CreateUpgradeButton();
	RefreshLists();
	RefreshUpgradeButton();
	RefreshTitle();
	m_sndIdleLoop.Play(0.0f);
	// Station name, a blank, then the opening argument: "barracks" opened with "2" gives "barracks
	// 2".
	String active(GetStationName());
	active.Append(" ");
	active.Append(m_sArgument);
	WriteActiveStation(active);
}

TSmartPtr<UIOperativeList> IUIStationView::AddOperativeList(CSimStation* pSource, IUICtrlDelegate* pOwner,
	const DBRef& style, UI32 cardFlags, UIOperativeList::Filter pfnFilter, bool bEmptyPlaces, CSimStation* pPriceSource) {
	TSmartPtr<UIOperativeList> spList(
		new UIOperativeList(pSource, pOwner, style, cardFlags, pfnFilter, bEmptyPlaces, pPriceSource));
	// Only a weak reference is kept, so the list lives as long as the caller's pointer or its
	// parent holds it. The order of calls matters: the first list added decides the selection in
	// RefreshLists.
	m_aLists.Add(TWeakRef<UIOperativeList>(spList.Get()));
	return spList;
}

// ---- layout -------------------------------------------------------------------------------------

void IUIStationView::OnParentResize(const Rect& parentFrame) {
	SetRect(parentFrame);
	const float w = m_Frame.w, h = m_Frame.h;
	// Pages are placed relative to the screen, hence the origin of 0, 0.
	for (const TSmartPtr<IUIItem>& spPage : m_aPages)
		spPage->SetRect(Rect(0.0f, 0.0f, w, h));
	// Margins are 32 at the sides, 92 at the top and 20 at the bottom. A 1920 x 1080 screen that
	// the viewport does not cut gives content at 32, 92 of 1856 x 968.
	Rect content = UIIntersectRects(Rect(32.0f, 92.0f, w - 64.0f, h - 112.0f), GetViewportRect());
	if (content.w <= 0.0f || content.h <= 0.0f)
		content = Rect(0.0f, 0.0f, 0.0f, 0.0f);
	// The bottom 76 pixels are kept for the bar: 60 for the bar itself and a gap of 16 above it.
	// In the 1080 example the content ends at 984 and the bar runs from 1000 to 1060.
	LayoutContent(Rect(content.x, content.y, content.w, content.h - 76.0f));
	LayoutBottomBar(Rect(content.x, content.y + content.h - 60.0f, content.w, 60.0f));
}

// ---- the frame's work ----------------------------------------------------------------------------

void IUIStationView::OnUpdate(SUIUpdateContext& ctx) {
	IUIFramedView::OnUpdate(ctx);
	const float dt = ctx.m_fDt;
	const float target = 1.0f + 0.04f * GetCurveEaseOut3()->Evaluate(Clamp01(GetWipeProgress()));
	// Growing and shrinking use different constants, picked by which side of the target the zoom
	// is on.
	m_fZoom = UIStepToward(m_fZoom, target, target > m_fZoom ? kZoomGrowKeep : kZoomShrinkKeep, dt);

	const float step = kPageFadeRate * dt;
	// Page changes have two stages. While the numbers agree, the current page fades in and the
	// rest fade out. When SetPage asks for another, all pages fade out first. Asking for the old
	// page again before the switch simply fades it back in.
	if (m_nPage == m_nRequestedPage) {
		for (UI32 p = 0; p < m_aPages.GetCount(); ++p) {
			IUIItem* pPage = m_aPages[p];
			pPage->SetAlpha(Clamp01(pPage->GetAlpha() + (p == m_nPage ? step : -step)));
		}
	} else {
		for (const TSmartPtr<IUIItem>& spPage : m_aPages)
			spPage->SetAlpha(Clamp01(spPage->GetAlpha() - step));
		// The first test covers screens without page items: the index lies past the empty array,
		// so the change happens at once.
		const bool bFaded = m_nPage >= m_aPages.GetCount() || m_aPages[m_nPage]->GetAlpha() <= 0.0f;
		if (bFaded) {
			m_nPage = m_nRequestedPage;
			// Called while the old page is at alpha 0, so an override can rearrange things unseen.
			// RefreshTitle comes after it to pick up a display name set there.
			OnPageChanged(m_nPage);
			RefreshTitle();
		}
	}

	if (UIViewController* pRoot = GetViewController()) {
		// The tutorial belongs to the view controller and is found by name, so an existing one is
		// reused instead of a second being added. The kind check guards the cast.
		IUIItem* pFound = pRoot->FindChild(String("drag_tutorial"));
		UIDragTutorial* pTutorial =
			pFound && IsKindOf(pFound, &UIDragTutorial::s_ClassDesc) ? static_cast<UIDragTutorial*>(pFound) : nullptr;
		// Open and BeginClose are repeated on each update for as long as the wish holds or an
		// unwanted tutorial is still found.
		if (m_bDragTutorial) {
			if (!pTutorial) {
				TSmartPtr<UIDragTutorial> spMade(new UIDragTutorial);
				const Rect& f = pRoot->GetFrame();
				pRoot->AddChild(spMade, String("drag_tutorial"), Rect(0.0f, 0.0f, f.w, f.h));
				// The raw pointer outlives spMade because the controller now holds the item as its
				// child.
				pTutorial = spMade;
			}
			pTutorial->Open();
		} else if (pTutorial) {
			pTutorial->BeginClose(false);
		}
		m_DragTutorial = pTutorial;
		// The hand shows the gesture only over the page that holds both
		// items: over another page it would point at what is not drawn.
		IUIItem* pSource = m_DragSource.Get();
		IUIItem* pTarget = m_DragTarget.Get();
		// Both ends must be shown; a null or destroyed item counts as not shown, and then neither
		// is passed on.
		const bool bShown = IsOnShownPage(pSource) && IsOnShownPage(pTarget);
		if (pTutorial)
			pTutorial->SetItems(0, bShown ? pSource : nullptr, bShown ? pTarget : nullptr);
	}

	// The key holds the name of a control, which for command controls is the command line itself.
	// It is looked up on each update, so a control made later gets the hint as well.
	const String hint = m_Config.GetString("button_hint", EmptyString());
	if (!hint.IsEmpty()) {
		IUIItem* pButton = FindDescendant(hint);
		if (pButton && IsKindOf(pButton, &UIButtonCtrl::s_ClassDesc))
			static_cast<UIButtonCtrl*>(pButton)->SetHint(true);
	}
	// The loop's loudness follows the screen's fade.
	m_sndIdleLoop.SetVolume(GetAlpha());
}

bool IUIStationView::IsOnShownPage(const IUIItem* pItem) const {
	if (!pItem)
		return false;
	// Climbs from the item through its parents until one is a page. During a change, say from 0 to
	// 1, items of either page give false until the old page has faded and m_nPage has moved on.
	// Reaching the top without meeting a page means the item belongs to the screen as a whole.
	for (const IUIItem* pUp = pItem; pUp; pUp = pUp->GetParent())
		for (UI32 p = 0; p < m_aPages.GetCount(); ++p)
			if (m_aPages[p].Get() == pUp)
				return p == m_nPage && m_nPage == m_nRequestedPage;
	return true;
}

void IUIStationView::SetDragTutorial(IUIItem* pSource, IUIItem* pTarget) {
	m_DragSource = pSource;
	m_DragTarget = pTarget;
	// Set even when both items are null; OnClose takes the wish back.
	m_bDragTutorial = true;
}

// ---- drawing -------------------------------------------------------------------------------------

Rect IUIStationView::CoverRect(const Rect& frame, float tw, float th, float zoom) {
	Rect r = frame;
	if (tw > 0.0f && th > 0.0f) {
		// The width the picture would have at the frame's full height. If that is wider than the
		// frame, the sides hang over; otherwise the width is fitted and top and bottom hang over.
		// An 800 x 600 picture in a 1000 x 500 frame at 0, 0 gives 667, so it becomes 1000 x 750
		// at y -125.
		const float wide = frame.h * tw / th;
		if (wide > frame.w)
			r = Rect(frame.x + frame.w / 2.0f - wide / 2.0f, frame.y, wide, frame.h);
		else {
			const float high = frame.w * th / tw;
			r = Rect(frame.x, frame.y + frame.h / 2.0f - high / 2.0f, frame.w, high);
		}
	}
	// Half of the growth goes to each side, which keeps the centre fixed. At zoom 1.04 the 1000 x
	// 750 example becomes 1040 x 780 at -20, -140. A texture size of 0 skips the fitting and
	// scales the frame itself.
	const float dw = r.w * (zoom - 1.0f) / 2.0f, dh = r.h * (zoom - 1.0f) / 2.0f;
	return Rect(r.x - dw, r.y - dh, std::max(r.w + 2.0f * dw, 0.0f), std::max(r.h + 2.0f * dh, 0.0f));
}

void IUIStationView::OnDraw(SUIRenderContext& ctx) {
	DrawFrame(ctx, Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h));
}

void IUIStationView::DrawFrame(SUIRenderContext& ctx, const Rect& frame) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || !m_spBackground)
		return;
	// The screen's own alpha multiplies the one handed down, and the picture then gets 0.4 of the
	// product.
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	I32 tw = 0, th = 0;
	m_spBackground->GetPixelSize(tw, th);
	const UI32 align = pDraw->m_uiAlign;
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, kBackgroundAlpha * a);
	pDraw->DrawTexture(CoverRect(frame, float(tw), float(th), m_fZoom), m_spBackground, 0);
	pDraw->m_uiAlign = align;
}

// ---- lists, selection and commands -------------------------------------------------------------------

void IUIStationView::RefreshLists() {
	++m_uiListRefreshes;
	for (const TWeakRef<UIOperativeList>& list : m_aLists)
		if (UIOperativeList* pList = list.Get())
			pList->Refresh();
	// Without lists the selection stays as it is and OnOperativeSelected is not called.
	if (m_aLists.IsEmpty())
		return;
	// Only the first list decides the selection here, even if OnCtrlEvent last took a card from
	// another one. The hook runs on each refresh, also for an unchanged card, so overrides must
	// bear repeated calls and null.
	UIOperativeList* pFirst = m_aLists[0].Get();
	IUIListViewItem* pItem = pFirst ? pFirst->GetSelectedItem() : nullptr;
	if (pItem && IsKindOf(pItem, &UIOperative::s_ClassDesc)) {
		m_SelectedOperative = static_cast<UIOperative*>(pItem);
		OnOperativeSelected(static_cast<UIOperative*>(pItem));
	} else {
		m_SelectedOperative.Reset();
		OnOperativeSelected(nullptr);
	}
}

UIOperative* IUIStationView::FindOperativeItem(const String& name) const {
	for (const TWeakRef<UIOperativeList>& list : m_aLists)
		if (UIOperativeList* pList = list.Get())
			if (UIOperative* pCard = pList->FindCard(name))
				return pCard;
	return nullptr;
}

void IUIStationView::SetOperativeAnimState(const String& name, I32 state) {
	// Unlike FindOperativeItem this does not stop at the first match: an operative can have cards
	// in several lists, and all of them should show the same state.
	for (const TWeakRef<UIOperativeList>& list : m_aLists) {
		UIOperativeList* pList = list.Get();
		for (UI32 i = 0; pList && i < pList->GetChildCount(); ++i) {
			IUIItem* pChild = pList->GetChild(i);
			if (IsKindOf(pChild, &UIOperative::s_ClassDesc) && pChild->GetName().Equals(name))
				static_cast<UIOperative*>(pChild)->SetAnimState(state);
		}
	}
}

bool IUIStationView::ReplaceOperativeToken(String& line, const String& id) {
	const char* token = "<op>";
	const char* text = line.GetText();
	const char* found = std::strstr(text, token);
	if (!found)
		return false;
	SCommandLine quoted;
	quoted.AddQuoted(id.GetText());
	// The quotes keep an id with blanks together as one argument; the trailing blank is dropped so
	// that the text after the token follows directly.
	const String value = Trimmed(quoted);
	String out;
	while (found) {
		String part;
		part.Assign(text, I32(found - text));
		out.Append(part);
		out.Append(value);
		// Skips the four characters of the token. The search goes on in the old text, not in the
		// inserted id, so an id that contains "<op>" cannot make the loop run on.
		text = found + 4;
		found = std::strstr(text, token);
	}
	out.Append(text);
	// Assigned only now, because text and found point into the line's own buffer until the last
	// piece is copied.
	line = out;
	return true;
}

void IUIStationView::ShowStationHint(const String& text) {
	// The hint goes through the console as a command, with both arguments quoted so that blanks in
	// the text do not split it.
	SCommandLine line("set_station_hint");
	line.AddQuoted(GetStationName().GetText()).AddQuoted(text.GetText());
	RunStationLine(line);
}

I32 IUIStationView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (!pSender)
		return 0;
	for (const TWeakRef<UIOperativeList>& list : m_aLists) {
		// A destroyed list reads as null and cannot match, since the sender was checked above.
		if (list.Get() != pSender)
			continue;
		UIOperativeList* pList = list.Get();
		if (code == UIOperativeList::EVENT_DROPPED) {
			// A drop can change more than the list that reports it, so all lists are read again.
			RefreshLists();
			return 1;
		}
		IUIListViewItem* pItem = pList->GetSelectedItem();
		if (!pItem || !IsKindOf(pItem, &UIOperative::s_ClassDesc))
			return 0;
		UIOperative* pCard = static_cast<UIOperative*>(pItem);
		// Any event other than a drop selects the card; code 0, the activation, also opens its
		// sheet.
		if (!pCard->IsEmptyPlace()) {
			m_SelectedOperative = pCard;
			OnOperativeSelected(pCard);
			if (code == 0) {
				SCommandLine line("ui_show_op_sheet");
				line.AddQuoted(pCard->GetName().GetText());
				RunStationLine(line);
			}
			return 1;
		}
		// Activating an empty place in the barracks leads to recruitment, with this screen closing
		// on the way. Other stations ignore empty places.
		if (code == 0 && GetStationName().Equals(String("barracks")))
			CloseWithCommand(String("ui_show_station recruitment"), false);
		return 0;
	}
	const String& name = pSender->GetName();
	// "back" is a reserved name: it closes the screen and is not run as a command.
	if (name.Equals(String("back"))) {
		BeginClose(false);
		return 1;
	}
	if (name.IsEmpty())
		return 0;
	if (code == 0) {
		// Works on a copy, so the control's name keeps its "<op>" for the next activation with
		// another card.
		String line(name);
		if (UIOperative* pCard = m_SelectedOperative.Get())
			ReplaceOperativeToken(line, pCard->GetName());
		RunStationLine(line);
	}
	// The command may have changed cards, prices or levels. The refresh also follows events other
	// than activation.
	RefreshLists();
	RefreshUpgradeButton();
	RefreshTitle();
	return 1;
}

void IUIStationView::OnUICommand(Event_UserCommand& e) {
	// An override that handles further commands has to call this one, or the station refresh is
	// lost.
	if (e.id != UI_CMD_REFRESH_STATION)
		return;
	RefreshLists();
	RefreshUpgradeButton();
	RefreshTitle();
}

// ---- title and upgrade ---------------------------------------------------------------------------------

UITopBar* IUIStationView::FindTopBar() const {
	UIViewController* pRoot = GetViewController();
	// Looked up at each call instead of being kept. The result is null while the screen has no
	// view controller or the controller has no such bar, so callers must check.
	IUIItem* pBar = pRoot ? pRoot->FindChild(String("top_bar")) : nullptr;
	return pBar && IsKindOf(pBar, &UITopBar::s_ClassDesc) ? static_cast<UITopBar*>(pBar) : nullptr;
}

void IUIStationView::CreateUpgradeButton() {
	TSmartPtr<UIStationTitleCtrl> spButton(new UIStationTitleCtrl(this, GetStyleChild("btn_upgrade", DBRef())));
	// Held weakly, so this reference does not keep the button alive. If there is no top bar to
	// attach it to, the button goes at the end of this method and the later refreshes find null.
	m_TitleButton = spButton.Get();
	String popup;
	if (m_eUpgradeKind == UPGRADE_CAPACITY || m_eUpgradeKind == UPGRADE_EFFICIENCY) {
		// Two commands are nested: the upgrade with its refresh is one quoted argument of the
		// popup command. The quotes keep the semicolon from ending the popup line early. Without
		// an upgrade kind the popup text stays empty.
		SCommandLine upgrade("sim");
		upgrade.AddRaw(m_eUpgradeKind == UPGRADE_CAPACITY ? "upgrade_capacity " : "upgrade_efficiency ");
		upgrade.AddRaw(GetStationName().GetText()).AddRaw(kRefreshStation);
		SCommandLine line("popup_upgrade_station");
		line.AddWord(GetStationName().GetText()).AddQuoted(upgrade.GetText());
		popup = Trimmed(line);
	}
	if (UITopBar* pBar = FindTopBar()) {
		// Mode 3 lasts while the station screen is open; OnClose sets mode 1.
		pBar->SetMode(3);
		pBar->AttachTitleItem(spButton, popup);
	}
	RefreshUpgradeButton();
}

void IUIStationView::RefreshUpgradeButton() {
	UIStationTitleCtrl* pButton = m_TitleButton.Get();
	if (!pButton)
		return;
	// A configuration without the key counts as upgradable.
	const bool bUpgradable = m_Config.GetBool("user_upgradable", true);
	bool bOffered = bUpgradable, bAffordable = false;
	if (m_pStation && (m_eUpgradeKind == UPGRADE_CAPACITY || m_eUpgradeKind == UPGRADE_EFFICIENCY)) {
		const ESimOpCheck state =
			m_eUpgradeKind == UPGRADE_CAPACITY ? m_pStation->CanUpgradeCapacity() : m_pStation->CanUpgradeEfficiency();
		// Offered and affordable differ on purpose: a check that is neither OK nor maxed leaves
		// the button enabled, but the title does not alternate to the next level.
		bOffered = bUpgradable && state != OPCHECK_MAXED;
		bAffordable = state == OPCHECK_OK;
	}
	// Comes after the check so that it overrides its result: the headquarter can be offered an
	// upgrade, yet its title stays on the current level.
	if (GetStationName().Equals(String(CSimStation::HEADQUARTER)))
		bAffordable = false;
	pButton->SetAffordable(bAffordable);
	pButton->SetOffered(bOffered);
}

void IUIStationView::RefreshTitle() {
	// Stays 0 without a station or an upgrade kind, and the title then draws no level line.
	I32 level = 0;
	if (m_pStation && m_eUpgradeKind == UPGRADE_CAPACITY)
		level = I32(m_pStation->GetCapacityLevel());
	else if (m_pStation && m_eUpgradeKind == UPGRADE_EFFICIENCY)
		level = I32(m_pStation->GetEfficiencyLevel());
	// The top bar receives text already translated and turned into UTF-8, while the title button
	// below receives the key and translates it as it draws.
	if (UITopBar* pBar = FindTopBar()) {
		char utf8[1024];
		WideToUTF8(utf8, I32(sizeof(utf8)), SLocString(m_sDisplayName).GetString().GetText(), -1);
		pBar->SetTitleText(String(utf8));
	}
	if (UIStationTitleCtrl* pButton = m_TitleButton.Get()) {
		pButton->SetLevelIcon(m_imgLevelIcon);
		pButton->SetName(m_sDisplayName);
		pButton->SetLevel(level);
	}
}

// ---- open and close --------------------------------------------------------------------------------------

bool IUIStationView::OnBack() {
	BeginClose(false);
	return true;
}

void IUIStationView::OnClose(bool bSilent) {
	IUIFramedView::OnClose(bSilent);
	if (UITopBar* pBar = FindTopBar())
		pBar->SetMode(1);
	// With the wish gone, a further OnUpdate starts closing the tutorial instead of opening it
	// again.
	m_bDragTutorial = false;
	// An empty text marks that no station screen is open.
	WriteActiveStation(String());
}

} // namespace vorn
