/*
 * OnUpdate turns the wanted state or a live drag into m_fPanelOffset, and from it
 * m_fPanelFraction, which fades the panel's children, drives pause and resume and is read again by
 * OnDraw. OnTouch, OnKey and OnBack mostly just set m_bPanelWanted; the slide itself follows in
 * the next updates. UpdateLayout runs first in each update and leaves rectangles in the bar's own
 * space, which drawing and hit tests convert with LocalToScreen. Stocks, colours and required
 * amounts share one index order: funds, research, technology, samples.
 */
#include "game/ui/frontend/UITopBar.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/SimScenario.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UITopBar, IUIView);

namespace {

constexpr I32 kTextFont = 12;
// A station's title panel slides in over this many pixels.
constexpr float kTitleSlideDistance = 200.0f;

float BarNearest(float x) { return std::round(x); }

// The share of the way an eased value moves in a frame of dt seconds, as
// far as rate^(60 dt) of it is left.
float BarEase(float rate, float dt) { return 1.0f - std::pow(rate, 60.0f * dt); }

void BarRunLine(const char* pszLine) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(pszLine);
}

CSimulation* BarSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

Vec2f BarBoxSize(const char* pszName) { return SUIImage(String(pszName)).GetSize(); }

// The colour's alpha is the cover, counted once.
void BarFill(CDrawBase* pDraw, const Rect& rect, const Color4& color) {
	SetDrawColor(Color4(1.0f, color.r, color.g, color.b), pDraw, color.a);
	pDraw->DrawRect(rect, 0, 0);
}

// Funds, research documents, experimental technology, biological samples:
// the squad's carried amounts in the field, else the campaign's.
void BarStock(CSimulation* pSim, bool bField, I32 out[4]) {
	// Generic, so one body reads both the squad's and the campaign's resources. Its index order
	// must match m_aiRequired and m_aColors.
	const auto read = [&](const auto& r) {
		out[0] = r.GetFunds();
		out[1] = r.GetResearchDocuments();
		out[2] = r.GetExperimentalTechnology();
		out[3] = r.GetBiologicalSamples();
	};
	// Zeroed first, so callers can use the numbers even without a simulation.
	out[0] = out[1] = out[2] = out[3] = 0;
	if (!pSim)
		return;
	// In the field without a squad the campaign's amounts are read instead.
	if (bField && pSim->GetSquad())
		read(pSim->GetSquad()->GetResources());
	else
		read(pSim->GetResources());
}

// With bSigned, 5 gives "+5" and 0 gives "+0"; a negative amount brings its own minus from
// AppendInt. The digits are plain ASCII, so each char widens directly to UTF-16.
StringW BarAmount(I32 amount, bool bSigned) {
	StringW text;
	if (bSigned && amount >= 0)
		text.Append(u"+");
	String digits;
	digits.AppendInt(amount);
	for (I32 i = 0; i < digits.GetLength(); ++i) {
		const char16_t c[2] = {char16_t(digits.GetText()[i]), 0};
		text.Append(c);
	}
	return text;
}

// The bar's small font has a space of three pixels, which the boxes of the
// letters beside it all but fill ("Day 1" read "Day1"): the bar's titles
// space their words twice.
StringW BarReadableSpaces(const StringW& text) {
	StringW out;
	const char16_t* p = text.GetText();
	for (; p && *p; ++p) {
		const char16_t c[2] = {*p, 0};
		out.Append(c);
		if (*p == u' ')
			out.Append(c);
	}
	return out;
}

} // namespace

// Each period starts lit: with the defaults a value is on for 1/6 s and off for 1/6 s. True is
// returned as a period ends and the next begins, so the very first lit phase makes no sound.
bool SUIBlinker::Step(float dt) {
	if (!m_bActive)
		return false;
	m_fTimer += dt;
	if (m_fTimer < m_fPeriod) {
		m_bOn = m_fTimer < m_fPeriod * m_fDuty;
		return false;
	}
	// The remainder is carried over to keep the rhythm at uneven frame times. One call ends at
	// most one period, so a very long frame is caught up over the next ones.
	m_fTimer -= m_fPeriod;
	++m_uiCount;
	m_bOn = m_fTimer < m_fPeriod * m_fDuty;
	// The sixth completed period, after 2 seconds by default, leaves the value on for good. This
	// comes after m_bOn is worked out, because SetSteady must have the last word.
	if (m_uiCount > 5)
		SetSteady();
	return true;
}

UITopBar::UITopBar() : IUIView(GetUIStyle("top_bar")) {}

UITopBar::~UITopBar() {
	m_SndBlink.Stop();
	m_SndShow.Stop();
	m_SndHide.Stop();
}

void UITopBar::ApplyStyle(const DBRef& style) {
	IUIView::ApplyStyle(style);
	const Color4 white;
	m_ColText = GetStyleColor(style, "col_text_res", white);
	m_ColInsufficient = GetStyleColor(style, "col_text_res_insufficient", white);
	m_SndBlink.ReadFromStyle(style, "snd_blink", "");
	m_SndShow.ReadFromStyle(style, "snd_show_menu", "");
	m_SndHide.ReadFromStyle(style, "snd_hide_menu", "");
}

void UITopBar::Place(const Rect& frame, const String& placement) {
	(void)placement;
	m_spSettings = new UISettingsView;
	AddChild(m_spSettings, EmptyString(), frame);
	m_spSummary = new UIPauseSummary;
	AddChild(m_spSummary, "summary", frame);
	SetRect(Rect(0.0f, 0.0f, frame.w, HEIGHT));
	m_spSummary->SetRect(frame);
	m_spSummary->SetAlpha(0.0f);
	CSimulation* pSim = BarSimulation();
	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	// What the campaign has already revealed is shown steady from the start; otherwise
	// UpdateResources would take the flag for a new reveal and blink it.
	if (ui.GetBool("show_funds", false)) {
		m_FundsBlinker.SetSteady();
		m_bFundsShown = true;
	}
	if (ui.GetBool("show_resources", false)) {
		m_ResourcesBlinker.SetSteady();
		m_bResourcesShown = true;
	}
	// Starts the shown colours at the text colour, so the first frames do not ease in from the
	// Color4 default.
	for (Color4& c : m_aColors)
		c = m_ColText;
}

void UITopBar::OnParentResize(const Rect& parentFrame) {
	// Keeps the current y, so a resize while the panel is out does not snap the bar back to the
	// top.
	SetRect(Rect(0.0f, m_Frame.y, parentFrame.w, HEIGHT));
	if (m_spSummary)
		m_spSummary->SetRect(parentFrame);
	if (m_spSettings)
		m_spSettings->OnParentResize(m_Frame);
}

// Asked again each frame, so the slide follows a page that changes height. A page of 400 gives
// 540; with no settings view it is 140, still past PANEL_FULL, so the panel can open fully.
float UITopBar::GetMaxOffset() const { return (m_spSettings ? m_spSettings->GetPageHeight() : 0.0f) + PANEL_EXTRA; }

void UITopBar::AttachTitleItem(IUIItem* pItem, const String& name) {
	if (!pItem || pItem == m_TitleItem.Get())
		return;
	if (IUIItem* pOld = m_TitleItem.Get())
		RemoveChild(pOld);
	// Held weakly: if the item goes away elsewhere, Get gives null and OnUpdate and OnDraw skip
	// it.
	m_TitleItem = pItem;
	AddChild(pItem, name, Rect());
	const Rect& f = pItem->GetFrame();
	// The item keeps the size it has after AddChild. This is its resting place, from which
	// OnUpdate offsets the slide each frame, so the moved rectangle must not be written back here.
	m_TitleItemRect = Rect(m_TitleArea.x, m_TitleArea.y, f.w, f.h);
	pItem->SetRect(m_TitleItemRect);
	// Hidden until OnUpdate sets its alpha from the slide. It needs the unclipped flag because the
	// title area is 94 high and the bar only 34.
	pItem->SetAlpha(0.0f);
	pItem->SetFlags(pItem->GetFlags() | UI_ITEM_UNCLIPPED);
}

void UITopBar::UpdateLayout() {
	const Rect V = GetViewportRect();
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	const float sx = pDraw ? float(pDraw->GetViewport().x) : V.x;
	const float sw = pDraw ? float(pDraw->GetViewport().w) : V.w;
	const float W = m_Content.w, H = m_Content.h;
	const float left = std::max(V.x + 10.0f, 18.0f);
	// The same rule as on the left, taken from the gap between the viewport's right edge and the
	// screen's: 10 beyond the gap, but at least 18.
	const float right = std::max(sx + sw - (V.x + V.w) + 10.0f, 18.0f);
	const float avail = W - left - right;
	const float h = H - 4.0f;
	// Three columns with gaps of 4. For a width of 1000 and margins of 18, avail is 964: the day
	// gets 321 - 2 = 319, the funds 319 and the rest 318, so the menu button's right edge falls at
	// 982.
	m_DayRect = Rect(left, 2.0f, BarNearest(avail * 0.333f) - 2.0f, h);
	m_FundsRect =
		Rect(m_DayRect.x + m_DayRect.w + 4.0f, 2.0f, BarNearest((avail - m_DayRect.w - 4.0f) * 0.5f) - 2.0f, h);
	const float rest = avail - (m_DayRect.w + 4.0f) - (m_FundsRect.w + 4.0f);
	const Vec2f button = BarBoxSize("BUTTON_PAUSE_MENU");
	m_MenuRect = Rect(m_FundsRect.x + m_FundsRect.w + 4.0f + rest - button.x, 0.0f, button.x, button.y);
	// The button with its gap of 4 and the two gaps between the entries come off before the
	// division: a rest of 318 and a button 40 wide leave about 88.7 for each entry.
	const float r = (rest - (button.x + 4.0f) - 8.0f) / 3.0f;
	// While the funds are hidden the resources start in their place; at full alpha they start
	// where the funds column ends. The alpha is the last frame's, as UpdateResources runs after
	// the layout.
	const float x0 = m_FundsRect.x + m_fFundsAlpha * m_FundsRect.w;
	for (UI32 i = 0; i < 3; ++i)
		m_aResourceRects[i] = Rect(x0 + float(i) * (r + 4.0f), 2.0f, r, h);
	m_TitleArea = Rect(left, 0.0f, avail, 94.0f);
}

void UITopBar::UpdateResources(float dt, bool& bShown, SUIBlinker& blinker, float& alpha, const char* pszFlag) {
	if (!bShown) {
		// The campaign's flag is read only until it is first seen set. From then on bShown stays
		// true, even if the flag is cleared.
		CSimulation* pSim = BarSimulation();
		if (pSim && pSim->GetUINode().GetBool(pszFlag, false)) {
			bShown = true;
			blinker.Restart();
		}
	}
	if (!bShown) {
		alpha = 0.0f;
		return;
	}
	if (blinker.Step(dt))
		m_SndBlink.Play(1.0f);
	// The dark half of a blink is faint, not gone. OnDraw leaves out amounts whose alpha is not
	// above 0.005.
	alpha = blinker.m_bOn ? 1.0f : 0.2f;
}

void UITopBar::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	const float dt = float(ctx.m_fDt);
	UpdateLayout();

	// The panel's slide: a live drag owns the offset.
	if (!(m_bDragging && m_DragTouch.Get())) {
		// Also reached when the touch object is gone: the weak reference is null then, so a drag
		// whose finger vanished ends here and the slide takes over.
		m_bDragging = false;
		m_DragTouch.Reset();
		const float target = m_bPanelWanted ? GetMaxOffset() : 0.0f;
		// At 60 frames a second a tenth of the remaining way is covered each frame: towards 540
		// the first step is 54.
		m_fPanelOffset += (target - m_fPanelOffset) * BarEase(0.9f, dt);
		// Only the frame is rounded. m_fPanelOffset keeps its fraction, as steps under half a
		// pixel would otherwise be lost and the slide would stop short.
		SetRect(Rect(m_Frame.x, BarNearest(m_fPanelOffset), m_Frame.w, m_Frame.h));
	}
	// Full at 120 pixels, long before the largest pull. The open threshold of 0.1 is thus passed
	// beyond 12 pixels.
	m_fPanelFraction = std::clamp(m_fPanelOffset / PANEL_FULL, 0.0f, 1.0f);
	if (m_spSettings) {
		m_spSettings->SetAlpha(m_fPanelFraction);
		if (m_fPanelFraction < 0.001f)
			m_spSettings->ClosePage();
		else
			m_spSettings->SetExitButtonShown(m_iMode != 4);
	}
	if (m_spSummary)
		m_spSummary->SetAlpha(m_iMode == 4 ? 0.0f : m_fPanelFraction);

	// Pause while the panel is out, except on the title.
	if (m_fPanelFraction > OPEN_FRACTION && !m_bPanelOpen) {
		// Remembers which side of the threshold the panel is on, so pause and resume each run once
		// per crossing and not every frame.
		m_bPanelOpen = true;
		if (m_iMode != 4) {
			BarRunLine("pause");
			m_SndShow.Play(1.0f);
			if (m_spSummary)
				m_spSummary->Refresh(m_LinkedWorld.Get());
		}
	} else if (m_fPanelFraction <= OPEN_FRACTION && m_bPanelOpen) {
		m_bPanelOpen = false;
		if (m_iMode != 4) {
			BarRunLine("resume");
			m_SndHide.Play(1.0f);
			if (m_spSummary)
				m_spSummary->DropCards();
		}
	}

	// The station's title panel.
	m_fTitleSlide += ((m_iMode == 3 ? 1.0f : 0.0f) - m_fTitleSlide) * BarEase(0.8f, dt);
	if (IUIItem* pTitle = m_TitleItem.Get()) {
		Rect f = m_TitleItemRect;
		// At half the slide the panel stands 100 pixels left of its resting place.
		f.x -= kTitleSlideDistance * (1.0f - m_fTitleSlide);
		pTitle->SetRect(f);
		pTitle->SetAlpha(std::clamp(m_fTitleSlide * (1.0f - m_fPanelFraction), 0.0f, 1.0f));
		// The item stays a child while it slides out. From a full slide at 60 frames a second this
		// takes 14 frames, as 0.8^14 is about 0.04.
		if (m_iMode != 3 && m_fTitleSlide < 0.05f) {
			RemoveChild(pTitle);
			m_TitleItem.Reset();
		}
	}
	const float H = m_Content.h;
	// The strip grows with the title panel from the content height to 60: a height of 34 at half
	// the slide gives 47.
	m_BgRect = Rect(0.0f, 0.0f, m_Content.w, H + (60.0f - H) * m_fTitleSlide);
	// On the title the blinkers, the required time and the colours stand still, and no edge is
	// reserved.
	if (m_iMode == 4)
		return;

	UpdateResources(dt, m_bFundsShown, m_FundsBlinker, m_fFundsAlpha, "show_funds");
	m_fRequiredTime = std::max(m_fRequiredTime - dt, 0.0f);
	Color4 targets[4] = {m_ColText, m_ColText, m_ColText, m_ColText};
	CSimulation* pSim = BarSimulation();
	// A shortfall is measured against the campaign's own stock, hence the false passed to
	// BarStock, and is not marked in the field, where the bar shows the squad's amounts.
	if (m_fRequiredTime > 0.0f && m_iMode != 2 && pSim) {
		I32 have[4];
		BarStock(pSim, false, have);
		for (UI32 i = 0; i < 4; ++i)
			if (have[i] < m_aiRequired[i])
				targets[i] = m_ColInsufficient;
	}
	// One share for all channels, so a colour returns smoothly once the time runs out: 0.1 for a
	// frame of 1/60 s, 0.19 for one of 1/30 s.
	const float t = BarEase(0.9f, dt);
	for (UI32 i = 0; i < 4; ++i) {
		Color4& c = m_aColors[i];
		c = Color4(c.a + (targets[i].a - c.a) * t, c.r + (targets[i].r - c.r) * t, c.g + (targets[i].g - c.g) * t,
			c.b + (targets[i].b - c.b) * t);
	}
	UpdateResources(dt, m_bResourcesShown, m_ResourcesBlinker, m_fResourcesAlpha, "show_resources");
	// Uses the strip's height after the title slide, so the reserved space grows along with it.
	ReserveEdge(UI_EDGE_TOP, m_BgRect.h);
}

bool UITopBar::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	// The children come first, except during a drag, which must keep its touch even when the
	// finger passes over the settings page.
	if (!m_bDragging && IUIView::OnTouch(ctx))
		return true;
	if (!pTouch)
		return false;
	const Rect menu = LocalToScreen(m_MenuRect, true);
	const float sx = float(pTouch->m_Start.m_fX), sy = float(pTouch->m_Start.m_fY);
	// Tests where the touch began, not where it is now. The check against m_DragTouch lets a touch
	// start only one drag; otherwise m_fDragStart would be taken anew on each call and the bar
	// would run away from the finger.
	if (pTouch != m_DragTouch.Get() && sx >= menu.x && sx <= menu.x + menu.w && sy >= menu.y &&
		sy <= menu.y + menu.h) {
		m_DragTouch = pTouch;
		m_bDragging = true;
		m_fDragStart = m_Frame.y;
		m_iDragDirection = 0;
	}
	if (!m_bDragging) {
		// A touch that began above the pulled-down bar is swallowed. Elsewhere a closed panel lets
		// it pass to what lies below, and an open one takes it as the wish to close.
		const float top = LocalToScreen(m_Frame, false).y;
		if (sy < top)
			return true;
		if (!m_bPanelOpen)
			return false;
		m_bPanelWanted = false;
		return true;
	}
	// A second finger does not steer the drag.
	if (pTouch != m_DragTouch.Get())
		return false;
	if (pTouch->m_iState == GESTURE_TAP) {
		m_bDragging = false;
		m_bPanelWanted = !m_bPanelWanted;
		return true;
	}
	const float maxOffset = GetMaxOffset();
	// The offset at the start plus the finger's way: from 0, a touch that began at y 20 and is now
	// at 150 gives 130.
	m_fPanelOffset =
		std::clamp(BarNearest(m_fDragStart + float(pTouch->m_Current.m_fY) - sy), 0.0f, maxOffset);
	SetRect(Rect(m_Frame.x, m_fPanelOffset, m_Frame.w, m_Frame.h));
	// The direction of the last movement decides; a frame in which the
	// finger rests (the release's) must not forget it.
	if (pTouch->m_Current.m_fY != pTouch->m_Previous.m_fY)
		m_iDragDirection = pTouch->m_Current.m_fY > pTouch->m_Previous.m_fY ? 1 : -1;
	// With no movement yet, the nearer end wins: of a largest pull of 540, anything from 270 up
	// stays open.
	m_bPanelWanted = m_iDragDirection != 0 ? m_iDragDirection > 0 : m_fPanelOffset >= maxOffset / 2.0f;
	return true;
}

bool UITopBar::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	if (!pTracker || !pTracker->IsAction(UI_ACTION_BACK, key) || !m_bPanelOpen)
		return false;
	// Only the wish changes here. The game resumes later, when the slide falls back to the
	// threshold in OnUpdate.
	m_bPanelWanted = false;
	return true;
}

bool UITopBar::OnBack() {
	// False leaves the back action to others while the panel is closed.
	if (!m_bPanelOpen)
		return false;
	m_bPanelWanted = false;
	return true;
}

void UITopBar::DrawResourceEntry(CDrawBase* pDraw, const Rect& rect, const char* pszIcon, I32 amount,
	bool bSigned, const Color4& color, float alpha) {
	const SUIImage icon{String(pszIcon)};
	const float cy = rect.y + rect.h / 2.0f;
	// The icon is drawn in the default colour; only the amount takes the shortfall colour.
	SetDrawColor(Color4(), pDraw, alpha);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	icon.Draw(pDraw, Vec2f(rect.x, cy), 0, 0);
	pDraw->SelectFont(kTextFont);
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(color, pDraw, alpha);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	DrawUILabel(pDraw, rect.x + icon.GetSize().x + 10.0f, cy, 0, BarAmount(amount, bSigned));
}

bool UITopBar::GetPanelBackdrop(const CDrawBase& draw, Rect& rect) const {
	// 0.004 is about half a pixel of pull, so the tail of the closing slide draws no backdrop.
	if (!(m_fPanelFraction > 0.004f) || m_iMode == 4)
		return false;
	// From the bar's top to the bottom of the screen.
	const Rect bg = LocalToScreen(m_BgRect, true);
	const float bottom = float(draw.GetViewport().y + draw.GetViewport().h);
	rect = Rect(bg.x, bg.y, bg.w, bottom - bg.y);
	return true;
}

// Runs from 8 to 24: at full alpha, half a panel gives 16.
I32 UITopBar::PanelBlurStrength(float a) const { return I32(16.0f * a * m_fPanelFraction + 8.0f); }

// Twelve times the fraction, so at full alpha the tint is opaque after about 10 pixels of pull.
float UITopBar::PanelTintAlpha(float a) const { return std::clamp(12.0f * a * m_fPanelFraction, 0.0f, 1.0f); }

// The bar's own alpha must be full as well, because the strip above the backdrop is drawn with it.
bool UITopBar::HidesScreen(float a) const { return a >= 1.0f && PanelTintAlpha(a) >= 1.0f; }

bool UITopBar::GetOpaqueBackdrop(const CDrawBase& draw, Rect& rect, I32& iStrength) const {
	const float a = std::clamp(GetDrawnAlpha(), 0.0f, 1.0f);
	// Uses the same tests as OnDraw, so both agree on when the screen is hidden. The rectangle may
	// be written even when this returns false; the strength is not.
	if (!GetPanelBackdrop(draw, rect) || !HidesScreen(a))
		return false;
	iStrength = PanelBlurStrength(a);
	return true;
}

void UITopBar::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = std::clamp(float(ctx.m_fAlpha), 0.0f, 1.0f);
	const float f = m_fPanelFraction;
	const auto screen = [&](const Rect& r) { return LocalToScreen(r, true); };
	const Rect bg = screen(m_BgRect);
	IUIAppHost* pHost = GetUIAppHost();

	Rect backdrop;
	if (GetPanelBackdrop(*pDraw, backdrop)) {
		pDraw->m_fSaturation = 1.0f - 0.6f * f;
		const Color4 tint(PanelTintAlpha(a), 1.0f - 0.3f * f, 1.0f - 0.3f * f, 1.0f - 0.3f * f);
		const Color4 flat(0.8f, 0.1f, 0.1f, 0.1f);
		// Opaque, and with the bar's strip above it, it hides the screen.
		if (pHost && HidesScreen(a))
			pHost->DrawBackdropPanel(*pDraw, backdrop, PanelBlurStrength(a), tint, flat);
		else if (pHost)
			pHost->DrawBlurPanel(*pDraw, backdrop, PanelBlurStrength(a), tint, flat);
		// Saturation belongs to the draw object, so it is restored before the fills and texts that
		// follow.
		pDraw->m_fSaturation = 1.0f;
		BarFill(pDraw, backdrop, Color4(0.4f * a * f, 0.3f, 0.3f, 0.3f));
	}
	// The dark strip fades out as the panel comes out and its backdrop takes over.
	if (m_iMode != 4)
		BarFill(pDraw, bg, Color4(0.7f * (1.0f - f) * a, 0.0f, 0.0f, 0.0f));
	// Covers the part of the screen that the bar uncovers above itself when it is pulled down.
	if (bg.y > 0.0f)
		BarFill(pDraw, Rect(bg.x, 0.0f, bg.w, bg.y), Color4(a, 0.1f, 0.1f, 0.1f));

	CSimulation* pSim = BarSimulation();
	const bool bMission = pSim && pSim->GetState() == SIMSTATE_SCENARIO;
	const Rect day = screen(m_DayRect);
	StringW dayText;
	if (bMission) {
		// Only a running mission names itself; its card may be gone already.
		CRefObject* pWorld = m_LinkedWorld.Get();
		CSimScenario* pCard = pSim->GetScenario();
		if (pWorld && IsKindOf(pWorld, &CGameWorldScenario::s_ClassDesc) && pSim->GetCurrentEvent() && pCard)
			dayText = SLocString(pCard->GetTitle()).GetString();
	} else if (pSim && (m_iMode == 1 || m_iMode == 2)) {
		// The progress is cut to whole rounds and counted from 1: 0.6 is day 1, 2.3 is day 3.
		dayText = FormatDayText(I32(pSim->RoundProgress()) + 1);
		if (pSim->IsExploreMode()) {
			dayText.Append(u" (");
			dayText.Append(SLocString("ui_explore_mode").GetString());
			dayText.Append(u")");
		}
	}
	if (!dayText.IsEmpty()) {
		pDraw->SelectFont(kTextFont);
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(Color4(), pDraw, (1.0f - f) * a);
		pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
		DrawUILabel(pDraw, day.x, day.y + day.h / 2.0f, 0, BarReadableSpaces(dayText));
	}

	if (!bMission) {
		// The plain text stands in only while no title item is attached, so a station shows one or
		// the other.
		if (m_fTitleSlide > 0.05f && !m_TitleItem.Get() && !m_sTitleText.IsEmpty()) {
			const Rect area = screen(m_TitleArea);
			StringW title;
			title.AssignUTF8(m_sTitleText.GetText());
			pDraw->SelectFont(kTextFont);
			pDraw->m_fDrawScale = 1.0f;
			SetDrawColor(Color4(), pDraw, a * m_fTitleSlide);
			pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_BOTTOM;
			DrawUILabel(pDraw, area.x,
				BarNearest(area.y + area.h / 2.0f + BarBoxSize("TITLE_BAR").y / 2.0f) - 8.0f, 0, BarReadableSpaces(title));
		}
		const bool bField = m_iMode == 2;
		I32 stock[4];
		BarStock(pSim, bField, stock);
		if (pSim && m_fFundsAlpha > 0.005f && m_iMode != 4) {
			StringW text;
			CGlobalization* pGlobal = CGlobalization::Get();
			// Lets the amount be formatted even before a CGlobalization exists.
			globalization::CCurrencyConverter fallback;
			const globalization::CCurrencyConverter* pConverter =
				pGlobal ? pGlobal->GetCurrencyConverter() : &fallback;
			pConverter->FormatIntW(stock[0], text,
				globalization::CCurrencyConverter::FLAG_NO_SYMBOL | (bField ? globalization::CCurrencyConverter::FLAG_PLUS : 0));
			pDraw->SelectFont(kTextFont);
			pDraw->m_fDrawScale = 1.0f;
			// Measured after the font and scale are set, as the centring below depends on this
			// width.
			const float tw = MeasureUILabel(pDraw, text);
			const Vec2f icon = BarBoxSize("ICON_CURRENCY");
			const Rect funds = screen(m_FundsRect);
			// Icon and text are centred as one: for a column at 341, 319 wide, with a text of 60
			// and an icon of 20, they start at 460.5. The icon is drawn at 0.7 in the middle of
			// its full-size box.
			const float start = funds.x + funds.w / 2.0f - (tw + icon.x) / 2.0f;
			const float cy = funds.y + funds.h / 2.0f;
			const float e = (1.0f - f) * a * m_fFundsAlpha;
			SetDrawColor(Color4(), pDraw, e);
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_fDrawScale = 0.7f;
			SUIImage(String("ICON_CURRENCY")).Draw(pDraw, Vec2f(start + icon.x / 2.0f, cy), DRAW_SCALE, 0);
			pDraw->m_fDrawScale = 1.0f;
			SetDrawColor(m_aColors[0], pDraw, e);
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			DrawUILabel(pDraw, start + icon.x + tw / 2.0f, cy, 0, text);
		}
		if (pSim && m_fResourcesAlpha > 0.005f && m_iMode != 4) {
			const float e = std::clamp(a * (1.0f - f), 0.0f, 1.0f) * m_fResourcesAlpha;
			// The order on screen is samples, research, technology, so the indices 3, 1, 2 must
			// stay the same for amount and colour.
			DrawResourceEntry(pDraw, screen(m_aResourceRects[0]), "ICON_RESOURCE_BIO_SMALL",
				stock[3], bField, m_aColors[3], e);
			DrawResourceEntry(pDraw, screen(m_aResourceRects[1]), "ICON_RESOURCE_RESEARCH_SMALL",
				stock[1], bField, m_aColors[1], e);
			DrawResourceEntry(pDraw, screen(m_aResourceRects[2]), "ICON_RESOURCE_TECH_SMALL",
				stock[2], bField, m_aColors[2], e);
		}
	}

	// Drawn in every mode and without the panel's fade, as it is also the handle that closes the
	// panel.
	const Rect menu = screen(m_MenuRect);
	SetDrawColor(Color4(), pDraw, a);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
	pDraw->m_fDrawScale = 1.0f;
	SUIImage(String("BUTTON_PAUSE_MENU")).Draw(pDraw, Vec2f(menu.x + menu.w / 2.0f, menu.y), 0, 0);
}

} // namespace vorn
