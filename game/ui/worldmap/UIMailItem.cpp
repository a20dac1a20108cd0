/*
 * Turns one mail, looked up by name in the simulation, into a control drawn either as a closed
 * card or as an open page. Refresh copies the mail's fields, derives the state, applies the
 * matching style and, once there is a width, calls Layout, which measures the texts and fixes both
 * sizes. OnUpdate then takes on the size and runs the hop and blink timers, while OnDraw paints
 * from the stored values without finding the mail again. A tap goes through OnTouch to OnActivate,
 * which tells the owner to open or close. Font, scale, alignment and colour are state left on the
 * draw object, so the order of calls matters when measuring and drawing.
 */
#include "game/ui/worldmap/UIMailItem.h"

#include "engine/core/math/Math.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIMailItem, IUICtrl);

namespace {

// Font indexes of the application's collection, which the data orders.
constexpr I32 kMailFontLabel = 5;
constexpr I32 kMailFontValue = 7;
constexpr I32 kMailFontSmall = 9;
constexpr I32 kMailFontStatus = 10;
constexpr I32 kMailFontCard = 11;
// The body's colour toggle between the batcher's two draw colours.
constexpr UI32 kMailTextColorToggle = TEXT_BRACES;
// Layout repeats these band heights as plain numbers: 8 + 84 is its 92, the status band's 50 makes
// that 142, and the reward band is its 42. Changing one here without changing Layout makes the
// open mail too tall or too short for its text.
constexpr float kMailStatusBand = 50.0f;
constexpr float kMailRewardBand = 42.0f;
constexpr float kMailHeaderBand = 84.0f;
constexpr float kMailTopStrip = 8.0f;
// Negative is up. A hop at 150 pixels per second against a gravity of 650 rises about 150 * 150 /
// (2 * 650) = 17 pixels and lands after about 0.46 seconds. The rebounds, each at half the speed,
// die out before the next hop is due at 1.5 seconds.
constexpr float kMailHopSpeed = -150.0f;
constexpr float kMailHopEvery = 1.5f;
constexpr float kMailGravity = 650.0f;

CSimulation* MailItemSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// Null without a simulation or with an empty name, so callers need only the one test. The pointer
// is looked up afresh for each use and not kept in the item.
ISimMail* FindItemMail(const String& name) {
	CSimulation* pSim = MailItemSimulation();
	if (!pSim || name.IsEmpty())
		return nullptr;
	return pSim->FindMail(name.GetText());
}

StringW MailItemText(const String& key) {
	if (key.IsEmpty())
		return StringW();
	SLocString text(key);
	return text.GetString();
}

CDrawBase* MailItemDraw() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetUIDraw() : nullptr;
}

// The campaign's display name, upper-cased.
StringW MailCampaignTitle() {
	IUIAppHost* pHost = GetUIAppHost();
	if (!pHost)
		return StringW();
	// The campaign the mail belongs to; the save's when there is no
	// simulation.
	CSimulation* pSim = pHost->GetSimulation();
	const DBRef campaign = pSim ? pSim->GetCampaignNode() : pHost->GetCampaign();
	StringW title = pHost->GetCampaignTitle(String(campaign.GetString("campaign_name", EmptyString())));
	ToUpperAsciiW(title);
	return title;
}

// Plain linear mix of all four channels, alpha included; t is not clamped here, so the caller
// keeps it within 0 to 1.
Color4 BlendMailColour(const Color4& from, const Color4& to, float t) {
	return Color4(from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
		from.b + (to.b - from.b) * t);
}

void RunMailLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// A command line's text without the blank its last piece left.
String MailLineText(const SCommandLine& line) {
	String text(line);
	if (text.GetLength() > 0 && text.GetText()[text.GetLength() - 1] == ' ')
		text.Assign(text.GetText(), text.GetLength() - 1);
	return text;
}

} // namespace

// Only the order of the weights matters to the list, which puts the larger first. Claimed, failed
// and read mails share a weight, so they are not sorted among themselves.
I32 GetMailStateWeight(I32 state) {
	switch (state) {
	case MailEndgame:
		return 10000;
	case MailUnread:
		return 1000;
	case MailClaimable:
		return 100;
	case MailUnclaimable:
		return 10;
	case MailClaimed:
	case MailFailed:
	case MailRead:
		return 1;
	default:
		return 0;
	}
}

// The names are indexed by the state's value, so they must stay in the enum's order, and a state
// added after MailEndgame needs both a name here and a new upper bound.
const char* GetMailStateStyleName(I32 state) {
	static const char* const kNames[] = {"unread", "claimable", "unclaimable", "claimed", "failed", "read", "endgame"};
	return state >= 0 && state <= MailEndgame ? kNames[state] : "";
}

UIMailItem::UIMailItem(IUICtrlDelegate* pOwner, const DBRef& style, const String& mailName, bool bOpen)
	: IUICtrl(pOwner, EmptyString()), m_sMailName(mailName), m_bOpen(bOpen) {
	// The style node must be set before Refresh, which takes the state's and the sender's style
	// children from it. The body font gets its default first as well, because ApplyStyle leaves
	// the font alone when the state has no style.
	SetStyleNode(style);
	m_fontBody.Set(0, 1.0f);
	Refresh();
}

UIMailItem::~UIMailItem() { m_pDismissButton = nullptr; }

// Nests one console line in another: for a mail m1 the inner text is sim dismiss
// "m1";ui_refresh_mail, handed to the popup as its third quoted argument. The mail is therefore
// dismissed, and the display refreshed, by the popup's line and not by the button press itself.
String UIMailItem::MakeDismissLine(const String& mailName) {
	SCommandLine dismiss("sim");
	dismiss.AddWord("dismiss").AddQuoted(mailName.GetText());
	const String inner = MailLineText(dismiss) + ";ui_refresh_mail";
	SCommandLine line("popup_yes_no");
	line.AddQuoted("Headquarter").AddQuoted("Really dismiss mission?").AddQuoted(inner.GetText()).AddQuoted("");
	return MailLineText(line);
}

bool UIMailItem::Refresh() {
	ISimMail* pMail = FindItemMail(m_sMailName);
	if (!pMail)
		return false;

	// The sender's name and picture come from the contact whose node is named like the mail's
	// sender. An unknown contact leaves both empty, and the picture is reset first so that none
	// from an earlier read stays.
	const DBRef contact = CEngineGameApp::GetDBRef("/game.sim.basecamp.mail_contacts").FindChild(pMail->GetFrom());
	m_sSender = contact.IsValid() ? String(contact.GetString("display_name", EmptyString())) : String();
	m_imgSender.Reset();
	if (contact.IsValid()) {
		const String icon(contact.GetString("box_icon", EmptyString()));
		if (!icon.IsEmpty())
			m_imgSender.SetFromName(icon, SUIImage());
	}
	m_sSubject = pMail->GetSubject();
	m_sObjective = pMail->GetObjective();
	SetBody(pMail->GetBody());

	// The order of the tests decides. Kind 3 wins even over unread, so such a mail never leaves
	// the endgame state by being read. Unread comes before the claim tests, so a task that could
	// already be claimed still shows as unread until it is opened. Kind 1 ends at read and never
	// reaches the tests for success, failure or claiming.
	const UI32 kind = pMail->GetKind();
	if (kind == 3)
		m_eMailState = MailEndgame;
	else if (!pMail->IsRead())
		m_eMailState = MailUnread;
	else if (kind == 1)
		m_eMailState = MailRead;
	else if (pMail->IsSucceeded())
		m_eMailState = MailClaimed;
	else if (pMail->IsFailed())
		m_eMailState = MailFailed;
	else if (!pMail->CanClaim() || pMail->IsImpossible())
		m_eMailState = MailUnclaimable;
	else
		m_eMailState = MailClaimable;

	m_bImpossible = pMail->IsImpossible();
	m_bDismissable = pMail->IsOptional() && !pMail->IsClosed();
	m_bPriority = kind == 2;
	m_bHasStatus = m_bHasRewards = false;
	m_nRoundsLeft = 0;
	// The status band has two uses: the rounds left while a mail with a timeout is not closed, or
	// the result once it is claimed or failed. The rounds stay 0 in the second case.
	if (pMail->GetTimeout() != 0 && !pMail->IsClosed()) {
		m_bHasStatus = true;
		m_nRoundsLeft = pMail->GetRoundsLeft();
	} else if (m_eMailState == MailClaimed || m_eMailState == MailFailed) {
		m_bHasStatus = true;
	}

	m_aRequirements = pMail->GetClaimRequirements();
	m_aRewards = pMail->GetClaimRewards();
	// Only cash and funding are drawn in the reward band. Other kinds stay in the reward list for
	// callers but do not open the band, which would otherwise be empty.
	for (const SMailClaim& reward : m_aRewards)
		if (reward.kind == MAILCLAIM_CASH || reward.kind == MAILCLAIM_FUNDING)
			m_bHasRewards = true;

	UI32 met = 0, needed = 0;
	pMail->GetClaimProgress(met, needed);
	m_nProgressDone = I32(met);
	m_nProgressTotal = I32(needed);

	// The state's style goes first because it sets every colour anew; the sender's colours are
	// then laid over it. Each falls back to the value just set, so a sender may override one of
	// the five colours and keep the rest of the state's look.
	ApplyStyle(GetStyleChild(GetMailStateStyleName(m_eMailState), DBRef()));
	const DBRef sender = GetStyleChild("sender", DBRef()).FindChild(pMail->GetFrom());
	if (sender.IsValid()) {
		m_colBgOpenSubject = GetStyleColor(sender, "col_bg_open_subject", m_colBgOpenSubject);
		m_colBgOpenBody = GetStyleColor(sender, "col_bg_open_body", m_colBgOpenBody);
		m_colTextOpenHeader = GetStyleColor(sender, "col_text_open_header", m_colTextOpenHeader);
		m_colTextBodyA = GetStyleColor(sender, "col_text_body_a", m_colTextBodyA);
		m_colTextBodyB = GetStyleColor(sender, "col_text_body_b", m_colTextBodyB);
	}
	// Stops the hopping after every successful read. The timer runs only above 0, so the list has
	// to set it again once its cards are refreshed. The offset is left alone, and gravity brings
	// an icon caught in the air back down.
	m_fBounceTimer = 0.0f;
	m_fBounceSpeed = 0.0f;
	if (m_Frame.w > 0.0f)
		Layout();
	return true;
}

// The body is kept as finished text, unlike the subject and objective, which are kept as keys and
// looked up when drawn. The placeholder is replaced after the lookup because it stands in the
// localized text, not in the key.
void UIMailItem::SetBody(const String& bodyKey) {
	m_sBody = MailItemText(bodyKey);
	ReplaceAllW(m_sBody, StringW(u"<operation_name>"), MailCampaignTitle());
}

// A colour the style lacks goes back to white, so nothing from an earlier state shows through. The
// priority background is the exception and falls back to the normal closed background, which is
// why that one is read first.
void UIMailItem::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	const Color4 white;
	m_colBgClosed = GetStyleColor(style, "col_bg_closed", white);
	m_colBgClosedPrio = GetStyleColor(style, "col_bg_closed_prio", m_colBgClosed);
	m_colBgOpenBody = GetStyleColor(style, "col_bg_open_body", white);
	m_colBgOpenSubject = GetStyleColor(style, "col_bg_open_subject", white);
	m_colBgOpenStatus = GetStyleColor(style, "col_bg_open_status", white);
	m_colBgOpenReward = GetStyleColor(style, "col_bg_open_reward", white);
	m_colTextHeader = GetStyleColor(style, "col_text_header", white);
	m_colTextOpenHeader = GetStyleColor(style, "col_text_open_header", white);
	m_colTextStatus = GetStyleColor(style, "col_text_status", white);
	m_colTextReward = GetStyleColor(style, "col_text_reward", white);
	m_colTextBodyA = GetStyleColor(style, "col_text_body_a", white);
	m_colTextBodyB = GetStyleColor(style, "col_text_body_b", white);
	m_iconHeader.ReadFromStyle(style, "icon_header");
	m_iconHeaderPrio.ReadFromStyle(style, "icon_header_prio");
	if (style.IsValid())
		m_fontBody.ReadFromStyle(style, "font_body", "medium");
}

void UIMailItem::Place(const Rect& frame, const String& placement) {
	(void)frame;
	(void)placement;
	// The given frame is ignored: the width starts at 0 and is left to the list or view that holds
	// the item. Layout does nothing until there is one.
	SetRect(Rect(0.0f, 0.0f, 0.0f, CLOSED_HEIGHT));
	// Relies on the constructor's Refresh having set m_bDismissable. The button is created nowhere
	// else, so a closed card has none. Its child name is the console line it stands for, which the
	// owner can read from the sender of the event.
	if (m_bOpen && FindItemMail(m_sMailName) && m_bDismissable) {
		m_pDismissButton = new UIButtonCtrl(this, GetStyleChild("btn_delete", DBRef()));
		AddChild(m_pDismissButton, MakeDismissLine(m_sMailName), Rect());
	}
	Refresh();
}

// Refresh is needed because the body is stored already localized. The Layout after it is not
// redundant: when the mail has left the mailbox, Refresh returns early, yet the texts still looked
// up by key may have new heights.
void UIMailItem::RefreshText() {
	IUICtrl::RefreshText();
	Refresh();
	Layout();
}

void UIMailItem::OnResize(const Rect& frame) {
	(void)frame;
	// The view stretches an open mail each frame: only a new width changes
	// the text's lines.
	if (m_Frame.w != m_fLayoutWidth)
		Layout();
}

void UIMailItem::Layout() {
	const float w = m_Frame.w;
	if (w <= 0.0f)
		return;
	m_fLayoutWidth = w;
	CDrawBase* pDraw = MailItemDraw();
	float body = 0.0f;
	if (pDraw) {
		m_fontBody.Apply(pDraw);
		pDraw->m_fDrawScale = 1.0f;
		body = MeasureUILabelHeight(pDraw, m_sBody, w - 72.0f);
	}
	// The fixed parts around the body text: 92 for strip and header, or 142 with the status band,
	// 42 for rewards, and 114 of space around the text. A body of 200 pixels with both bands gives
	// 200 + 142 + 42 + 114 = 498.
	const float status = m_bHasStatus ? 142.0f : 92.0f;
	const float rewards = m_bHasRewards ? 42.0f : 0.0f;
	m_rcOpen = Rect(0.0f, 0.0f, w, body + status + rewards + 12.0f + 12.0f + 90.0f);
	m_rcClosed = Rect(0.0f, 0.0f, w, CLOSED_HEIGHT);
	// Has to come before the measuring below, which wraps the objective to the width of
	// m_rcSubject.
	LayoutClosed(CLOSED_HEIGHT);

	m_fTextHeight = 0.0f;
	if (pDraw) {
		pDraw->SelectFont(kMailFontCard);
		pDraw->m_fDrawScale = m_fSubjectScale;
		float text = float(pDraw->GetFontHeight(DRAW_SCALE));
		if (!m_sObjective.IsEmpty()) {
			pDraw->m_fDrawScale = m_fObjectiveScale;
			const StringW objective = UILabelText(MailItemText(m_sObjective));
			text += pDraw->GetTextHeightFlags(DRAW_SCALE, objective.GetText(), m_rcSubject.w);
		}
		pDraw->m_fDrawScale = 1.0f;
		m_fTextHeight = std::ceil(text);
	}
	// Grows the card for a long objective. A text height of 75.2 is rounded up to 76, and 12 + 76
	// = 88 exceeds the 80 of a closed card, so the card becomes 88. The second LayoutClosed
	// changes heights only; the column widths, and with them the measured lines, stay valid.
	if (12.0f + m_fTextHeight > m_rcClosed.h) {
		m_rcClosed.h = 12.0f + m_fTextHeight;
		LayoutClosed(m_rcClosed.h);
	}
}

// Splits the card into icon, sender and subject columns. For a width of 1016, m is 0.46 * 1000 -
// 10 = 450: the sender runs from 100 to 450 and the subject from 470 to 1000. With a status the
// icon cell takes 960 to 1000 and the subject ends at 952, 8 pixels before it.
void UIMailItem::LayoutClosed(float h) {
	const float w = m_Frame.w;
	m_rcCard = Rect(0.0f, 0.0f, w, h);
	const float m = UIRound(0.46f * (w - 16.0f)) - 10.0f;
	m_rcIcon = Rect(0.0f, 0.0f, 80.0f, h);
	m_rcSender = Rect(100.0f, 0.0f, m - 100.0f, h);
	m_rcSubject = Rect(m + 20.0f, 0.0f, w - 16.0f - m - 20.0f, h);
	m_rcStatusIcon = Rect();
	if (m_bHasStatus) {
		m_rcStatusIcon = Rect(w - 16.0f - 40.0f, 0.0f, 40.0f, h);
		m_rcSubject.w -= 48.0f;
	}
}

void UIMailItem::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// Takes on the size Layout worked out, at the current position. This is how a card that grew
	// for its objective gets its real height, which the list then reads when it stacks the cards.
	const Rect& size = m_bOpen ? m_rcOpen : m_rcClosed;
	if (m_Frame.w != size.w || m_Frame.h != size.h)
		SetRect(Rect(m_Frame.x, m_Frame.y, size.w, size.h));
	// Keeps the button 20 pixels from the right edge, whatever the width: at 1000 it covers 900 to
	// 980. Its 10 to 90 vertically fits in the 92 pixels of strip and header.
	if (m_pDismissButton)
		m_pDismissButton->SetRect(Rect(UIRound(m_rcOpen.x + m_rcOpen.w - 80.0f) - 20.0f, UIRound(m_rcOpen.y) + 10.0f, 80.0f, 80.0f));

	// A timer of 0 means no hopping. When it runs out, only unread and claimable mails start
	// another hop; in any other state it stays at 0 until someone sets it again.
	if (m_fBounceTimer > 0.0f) {
		m_fBounceTimer -= dt;
		if (m_fBounceTimer <= 0.0f) {
			if (m_eMailState == MailUnread || m_eMailState == MailClaimable) {
				m_fBounceTimer = kMailHopEvery;
				m_fBounceSpeed = kMailHopSpeed;
			} else {
				m_fBounceTimer = 0.0f;
			}
		}
	}
	// Speed is updated before position. Gravity acts on a resting icon too, but pushes the offset
	// above 0, where it is clamped; the same clamp halves and turns the speed on landing, which
	// makes the rebounds smaller each time.
	m_fBounceSpeed += kMailGravity * dt;
	m_fBounceOffset += m_fBounceSpeed * dt;
	if (m_fBounceOffset > 0.0f) {
		m_fBounceOffset = 0.0f;
		m_fBounceSpeed *= -0.5f;
	}

	if (m_fBlinkTimer > 0.0f) {
		m_fBlinkTimer -= dt;
		// The phase is brought back into 0 to 2 pi so that it does not grow and lose precision,
		// and a value that is not finite restarts at 0 because fmod could not repair it. The sine
		// is then mapped from -1..1 to the range from m_fBlinkMin to m_fBlinkMax: a phase of 0
		// gives 0.5 with the limits 0 and 1.
		m_fBlinkPhase += m_fBlinkSpeed * dt;
		if (!std::isfinite(m_fBlinkPhase))
			m_fBlinkPhase = 0.0f;
		m_fBlinkPhase = std::fmod(m_fBlinkPhase, UI_TWO_PI);
		if (m_fBlinkPhase < 0.0f)
			m_fBlinkPhase += UI_TWO_PI;
		m_fBlinkPulse = m_fBlinkMin + (std::sin(m_fBlinkPhase) * 0.5f + 0.5f) * (m_fBlinkMax - m_fBlinkMin);
	}
}

bool UIMailItem::OnTouch(SUIInputContext& ctx) {
	// A mail never takes the focus, yet a tap on it opens or closes it.
	if (!IsVisible())
		return false;
	// Calls IUIItem's version directly, passing over IUICtrl's. A touch taken there goes no
	// further, so it does not also count as a tap on the mail.
	if (IUIItem::OnTouch(ctx))
		return true;
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	Rect area = GetTouchRect();
	area.x += ctx.m_vOrigin.x;
	area.y += ctx.m_vOrigin.y;
	const STouchSnapshot& start = pTouch->m_Start;
	const STouchSnapshot& current = pTouch->m_Current;
	// Left and top edges count as inside, right and bottom do not, so a point on the border of two
	// touching areas belongs to one of them only.
	const auto inside = [&area](float x, float y) {
		return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
	};
	// The start point decides whose touch it is: a finger that slides in from elsewhere is not
	// taken. One that began here and slid out, or whose gesture was taken by something else, is
	// still answered with true but drops the pressed look and activates nothing.
	if (!inside(start.m_fX, start.m_fY))
		return false;
	if (pTouch->m_iState == GESTURE_TAKEN || !inside(current.m_fX, current.m_fY)) {
		m_bPressed = false;
		return true;
	}
	// While the finger is down the mail only looks pressed, and not before the gesture is decided.
	// The activation waits for the finger to lift inside the area.
	if (pTouch->m_bDown) {
		m_bPressed = pTouch->m_iState != GESTURE_UNDECIDED;
		return true;
	}
	m_bPressed = false;
	OnActivate(UI_ACTIVATED_BY_TAP);
	return true;
}

void UIMailItem::OnActivate(I32 reason) {
	IUICtrl::OnActivate(reason);
	if (m_bOpen) {
		NotifyDelegate(this, EVENT_CLOSE);
		return;
	}
	// The read line is run and the mail read again before EVENT_OPEN, so the owner meets the
	// refreshed item. An endgame mail keeps its state after reading, so this line runs at each
	// opening.
	if (m_eMailState == MailUnread || m_eMailState == MailEndgame) {
		SCommandLine line("sim");
		line.AddWord("read").AddQuoted(m_sMailName.GetText());
		RunMailLine(MailLineText(line));
		Refresh();
	}
	NotifyDelegate(this, EVENT_OPEN);
}

I32 UIMailItem::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	// Passes the child on as the sender, not this item, so that the owner sees the button's own
	// name. The mail is read again only afterwards, as handling the event may have changed it; the
	// owner's answer is returned unchanged.
	const I32 answer = NotifyDelegate(pSender, code);
	Refresh();
	return answer;
}

// ---- drawing ---------------------------------------------------------------------------------

void UIMailItem::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float alpha = Clamp01(ctx.m_fAlpha);
	if (m_bOpen) {
		const Rect rc(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
		DrawOpen(pDraw, alpha, rc);
	} else {
		DrawClosed(pDraw, alpha);
	}
	// Scale and alignment belong to the shared draw object, so they are put back for whatever is
	// drawn next.
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = 0;
}

// Leaves the colour white and the alignment as passed in; only the scale is restored. Text drawn
// after it must set its colour and alignment again.
void UIMailItem::DrawTimeLimitIcon(CDrawBase* pDraw, float scale, float alpha, const Vec2f& at, UI32 align) const {
	const SUIImage icon = GetTimeLimitIcon(m_nRoundsLeft);
	pDraw->m_uiAlign = align;
	pDraw->m_fDrawScale = scale;
	SetDrawColor(Color4(), pDraw, alpha);
	icon.Draw(pDraw, at, DRAW_SCALE, 0);
	pDraw->m_fDrawScale = 1.0f;
}

void UIMailItem::DrawClosed(CDrawBase* pDraw, float alpha) {
	const Rect card = LocalToScreen(m_rcCard, true);
	Color4 bg = m_bPriority ? m_colBgClosedPrio : m_colBgClosed;
	if (m_fBlinkTimer > 0.0f) {
		// The arguments are alpha, red, green, blue, so the pulse swings between orange and
		// yellow. The factor 6 holds it at full strength until the last sixth of a second and then
		// fades it out: at 0.1 seconds left the mix is 0.6.
		const Color4 pulse(1.0f, 1.0f, 0.5f + 0.5f * m_fBlinkPulse, 0.0f);
		bg = BlendMailColour(m_colBgClosed, pulse, std::clamp(6.0f * m_fBlinkTimer, 0.0f, 1.0f));
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(bg, pDraw, alpha);
	const Rect grown(card.x - 1.0f, card.y - 1.0f, card.w + 2.0f, card.h + 2.0f);
	pDraw->DrawBox(grown, FLATBOX_SET_TL, FLATBOX_SET_T, FLATBOX_SET_L, 1, 15, 0);
	SetDrawColor(Color4(), pDraw, alpha * 0.5f);
	pDraw->DrawBar(Vec2f(grown.x, grown.y), HLINE_L, HLINE_C, HLINE_R, 0, 0, 0, grown.w);

	SetDrawColor(m_colTextHeader, pDraw, alpha);
	pDraw->SelectFont(kMailFontCard);
	const Rect sender = LocalToScreen(m_rcSender, true);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	DrawUILabelFit(pDraw, sender.x, sender.y + sender.h / 2.0f, 0, sender.w, MailItemText(m_sSender));

	const Rect subject = LocalToScreen(m_rcSubject, true);
	// Centres subject and objective as one block, using the height measured by Layout. The
	// objective then starts one subject line lower, which is why the line height is taken at the
	// subject's scale.
	const float top = subject.y + subject.h / 2.0f - UIRound(m_fTextHeight / 2.0f);
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = m_fSubjectScale;
	const float line = float(pDraw->GetFontHeight(DRAW_SCALE));
	DrawUILabelFit(pDraw, subject.x, top, DRAW_SCALE, subject.w, MailItemText(m_sSubject));
	if (!m_sObjective.IsEmpty()) {
		pDraw->SelectFont(kMailFontSmall);
		pDraw->m_fDrawScale = m_fObjectiveScale;
		DrawUILabelWrapped(pDraw, subject.x, top + line, subject.w, DRAW_SCALE, MailItemText(m_sObjective));
	}
	pDraw->m_fDrawScale = 1.0f;

	// A claimed or failed mail has a status too, and LayoutClosed keeps the cell free for it, but
	// the card draws no time limit there.
	if (m_bHasStatus && m_eMailState != MailClaimed && m_eMailState != MailFailed) {
		const Rect cell = LocalToScreen(m_rcStatusIcon, true);
		DrawTimeLimitIcon(pDraw, 0.9f, alpha, Vec2f(cell.x + cell.w / 2.0f, cell.y + cell.h / 2.0f), ALIGN_HCENTER | ALIGN_VCENTER);
	}

	// A priority mail whose style gives no layers for its own icon uses the normal one. The hop
	// offset is 0 or negative, so adding it moves the icon up.
	const SUIIcon& icon = m_bPriority && !m_iconHeaderPrio.m_aLayers.IsEmpty() ? m_iconHeaderPrio : m_iconHeader;
	const Rect cell = LocalToScreen(m_rcIcon, true);
	icon.Draw(pDraw, Vec2f(cell.x + cell.w / 2.0f, cell.y + cell.h / 2.0f + m_fBounceOffset), ALIGN_HCENTER | ALIGN_VCENTER,
		Color4(), alpha, 1.0f);
}

// Stacks strip, header and the optional bands from the top and gives the body whatever height is
// left, so a mail stretched by its view has a longer body. The clamp covers a rectangle shorter
// than the bands.
void UIMailItem::DrawOpen(CDrawBase* pDraw, float alpha, const Rect& rc) {
	const float x = rc.x, w = rc.w;
	float y = rc.y;
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(m_colBgOpenBody, pDraw, alpha);
	pDraw->DrawRect(Rect(x, y, w, kMailTopStrip), 0, 0);
	y += kMailTopStrip;
	const Rect header(x, y, w, kMailHeaderBand);
	SetDrawColor(m_colBgOpenSubject, pDraw, alpha);
	pDraw->DrawRect(header, 0, 0);
	y += kMailHeaderBand;
	Rect status, reward;
	if (m_bHasStatus) {
		status = Rect(x, y, w, kMailStatusBand);
		SetDrawColor(m_colBgOpenStatus, pDraw, alpha);
		pDraw->DrawRect(status, 0, 0);
		y += kMailStatusBand;
	}
	if (m_bHasRewards) {
		reward = Rect(x, y, w, kMailRewardBand);
		SetDrawColor(m_colBgOpenReward, pDraw, alpha);
		pDraw->DrawRect(reward, 0, 0);
		y += kMailRewardBand;
	}
	const Rect body(x, y, w, std::max(rc.y + rc.h - y, 0.0f));
	SetDrawColor(m_colBgOpenBody, pDraw, alpha);
	pDraw->DrawRect(body, 0, 0);

	// The header: the sender's picture, then "from" and "subject" rows.
	const Rect inner(header.x + 30.0f, header.y + 12.0f, header.w - 60.0f, header.h - 24.0f);
	if (m_imgSender.IsValid()) {
		SetDrawColor(Color4(), pDraw, alpha);
		// Undoes the inner margin so that the picture fills the header's full 84 pixels. It ends
		// at 110 from the left edge, 8 before the texts, which start at 30 + 88 = 118.
		m_imgSender.DrawFitted(pDraw, Rect(inner.x - 20.0f, inner.y - 12.0f, 100.0f, 84.0f), 0);
		pDraw->m_fDrawScale = 1.0f;
	}
	const float tx = inner.x + 88.0f;
	const float rows[2] = {inner.y + 12.5f, inner.y + 47.5f};
	const char* const labels[2] = {"hq_mail_from", "hq_mail_subject"};
	const String* const values[2] = {&m_sSender, &m_sSubject};
	SetDrawColor(m_colTextOpenHeader, pDraw, alpha);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	for (int i = 0; i < 2; ++i) {
		pDraw->SelectFont(kMailFontLabel);
		DrawUILabelFit(pDraw, tx, rows[i], 0, 112.0f, MailItemText(String(labels[i])));
		pDraw->SelectFont(kMailFontValue);
		DrawUILabelFit(pDraw, tx + 120.0f, rows[i], 0, std::max(inner.w - 88.0f - 120.0f, 0.0f), MailItemText(*values[i]));
	}

	if (m_bHasStatus) {
		const float mid = status.y + status.h / 2.0f;
		if (m_eMailState == MailFailed || m_eMailState == MailClaimed) {
			pDraw->SelectFont(kMailFontStatus);
			SetDrawColor(m_colTextStatus, pDraw, alpha);
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			DrawUILabelFit(pDraw, status.x + status.w / 2.0f, mid, 0, status.w,
				MailItemText(String(m_eMailState == MailFailed ? "hq_mail_failed" : "hq_mail_complete")));
		} else {
			const float c = status.x + 110.0f;
			pDraw->SelectFont(kMailFontLabel);
			SetDrawColor(m_colTextStatus, pDraw, alpha);
			pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
			DrawUILabelFit(pDraw, c, mid, 0, 108.0f, MailItemText(String("hq_mail_time_limit")));
			DrawTimeLimitIcon(pDraw, 0.9f, alpha, Vec2f(c + 116.0f, mid), ALIGN_LEFT | ALIGN_VCENTER);
			// The unit text is placed by the width of one fixed icon, so it does not shift with
			// the rounds left. With an icon 40 pixels wide it starts at c + 116 + 36 + 4 = c +
			// 156.
			const float iconW = SUIImage(ICON_TIMELIMIT_0).GetSize().x;
			SetDrawColor(m_colTextStatus, pDraw, alpha);
			pDraw->SelectFont(kMailFontLabel);
			pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
			DrawUILabel(pDraw, c + 116.0f + 0.9f * iconW + 4.0f, mid, 0, MailItemText(String("hq_mail_days")));
		}
	}

	if (m_bHasRewards) {
		const float mid = reward.y + reward.h / 2.0f;
		pDraw->SelectFont(kMailFontLabel);
		SetDrawColor(m_colTextOpenHeader, pDraw, alpha);
		pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
		DrawUILabelFit(pDraw, reward.x + 110.0f, mid, 0, 112.0f, MailItemText(String("hq_mail_rewards")));
		CGlobalization* pGlobal = CGlobalization::Get();
		// Used for formatting the amounts when there is no CGlobalization object. It is declared
		// outside the loop because the pointer refers to it throughout.
		globalization::CCurrencyConverter fallback;
		const globalization::CCurrencyConverter* pConverter = pGlobal ? pGlobal->GetCurrencyConverter() : &fallback;
		float cx = reward.x + 230.0f;
		for (const SMailClaim& item : m_aRewards) {
			if (item.kind != MAILCLAIM_CASH && item.kind != MAILCLAIM_FUNDING)
				continue;
			StringW amount;
			pConverter->FormatIntW(item.amount, amount,
				globalization::CCurrencyConverter::FLAG_PLUS | globalization::CCurrencyConverter::FLAG_NO_SYMBOL);
			if (item.kind == MAILCLAIM_FUNDING) {
				amount.Append(u"/");
				amount.Append(MailItemText(String("hq_funding_day")));
			}
			const SUIImage image(item.kind == MAILCLAIM_CASH ? ICON_CURRENCY : ICON_FUNDING);
			pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
			pDraw->m_fDrawScale = 0.7f;
			SetDrawColor(Color4(), pDraw, alpha);
			image.Draw(pDraw, Vec2f(cx, mid), DRAW_SCALE, 0);
			pDraw->m_fDrawScale = 1.0f;
			// Moves on by the scaled icon and a gap of 8, then by the drawn amount and a gap of
			// 32. With a 50 pixel icon and a 60 pixel amount the next reward starts at 230 + 35 +
			// 8 + 60 + 32 = 365.
			cx += 0.7f * image.GetSize().x + 8.0f;
			pDraw->SelectFont(kMailFontSmall);
			SetDrawColor(m_colTextReward, pDraw, alpha);
			cx += DrawUILabel(pDraw, cx, mid, 0, amount) + 32.0f;
		}
	}

	pDraw->m_uiAlign = 0;
	m_fontBody.Apply(pDraw);
	// Both colours are set because the body text can switch between them. The wrap width of 72
	// less than the band must stay the one Layout measured with, or the text breaks into other
	// lines than the height allows for.
	SetDrawColor(m_colTextBodyA, pDraw, alpha);
	SetDrawColor2(m_colTextBodyB, pDraw, alpha);
	DrawUILabelWrapped(pDraw, body.x + 36.0f, body.y + 20.0f, std::max(body.w - 72.0f, 0.0f), kMailTextColorToggle, m_sBody);
	pDraw->m_fDrawScale = 1.0f;
}

} // namespace vorn
