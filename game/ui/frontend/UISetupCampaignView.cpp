/*
 * Lets the player pick a campaign name from two spinners and turns the picks into a create
 * command. CreateContent fills the spinners with random picks and moves on from a name a save
 * already carries, OnUpdate keeps the first spinner's texts in step with the second, and
 * OnCtrlEvent builds the id and closes the view. A spinner's index is also the child index in its
 * part node, so items must stay one per child and in the same order.
 */
#include "game/sim/SimRandom.h"
#include "game/ui/frontend/UISetupCampaignView.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UISetupCampaignView, IUIFramedView);

namespace {

StringW PartName(const DBRef& part) {
	const String key = part.GetString("name", EmptyString());
	return key.IsEmpty() ? StringW() : SLocString(key).GetString();
}

StringW SubText(const StringW& text, I32 first, I32 end) {
	StringW out;
	// The end is exclusive; an empty or reversed range gives an empty text.
	if (end > first)
		out.Assign(text.GetText() + first, end - first);
	return out;
}

I32 FindFirst(const StringW& text, char16_t c) {
	for (I32 i = 0; i < text.GetLength(); ++i)
		if (text[i] == c)
			return i;
	return -1;
}

I32 FindLast(const StringW& text, char16_t c) {
	for (I32 i = text.GetLength() - 1; i >= 0; --i)
		if (text[i] == c)
			return i;
	return -1;
}

// The first two pieces of a campaign id ("wolf_red_0429": "wolf", "red").
bool IdNameParts(const String& id, String& first, String& second) {
	// Only the first two pieces count, so a part's node name must hold no "_" itself to be
	// recognised in a save's id.
	const TArray<String> pieces = id.Split("_");
	if (pieces.GetCount() < 2)
		return false;
	first = pieces[0];
	second = pieces[1];
	return true;
}

Rect SetupShrunk(const Rect& r, float by) {
	// The size stops at 0: a height of 30 shrunk by 20 would otherwise become -10.
	return Rect(r.x + by, r.y + by, std::max(r.w - 2.0f * by, 0.0f), std::max(r.h - 2.0f * by, 0.0f));
}

} // namespace

StringW SpinnerPartText(const StringW& text) {
	// In "('s) Pack" the last ")" is at 3, the blank at 4 is skipped and the text from 5 on is
	// "Pack". A text ending in ")" gives an empty one.
	const I32 close = FindLast(text, u')');
	if (close < 0)
		return text;
	I32 start = close + 1;
	while (start < text.GetLength() && text[start] == u' ')
		++start;
	return SubText(text, start, text.GetLength());
}

StringW BracketPartText(const StringW& text) {
	// In "('s) Pack" the brackets are at 0 and 3, so the characters 1 and 2, "'s", are returned.
	const I32 open = FindFirst(text, u'(');
	const I32 close = FindLast(text, u')');
	if (open < 0 || close < 0 || open >= close)
		return StringW();
	return SubText(text, open + 1, close);
}

UISetupCampaignView::UISetupCampaignView()
	: IUIFramedView(GetUIStyle("view_setup_campaign"), String("title_choose_name")) {}

UISetupCampaignView::~UISetupCampaignView() {}

void UISetupCampaignView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x, frame.y, WIDTH, HEIGHT));
	const String easy("easy");
	m_Difficulty = CEngineGameApp::GetDBRef("/ui_temp").GetString("campaign_mode", easy);
	const DBRef spinnerStyle = GetStyleChild("spinner", DBRef());
	m_spSpinnerA = MakeRef<UISpinnerCtrl>(this, spinnerStyle);
	AddChild(m_spSpinnerA, String("spinner_a"), Rect());
	FillNameSpinner(*m_spSpinnerA, m_PartA);
	m_spSpinnerB = MakeRef<UISpinnerCtrl>(this, spinnerStyle);
	AddChild(m_spSpinnerB, String("spinner_b"), Rect());
	FillNameSpinner(*m_spSpinnerB, m_PartB);
	// No real index equals this value, so the first OnUpdate always sees a change and adds the
	// ending to the first parts.
	m_iLastPartB = NO_PART_B;
	SkipUsedNames();
	m_spCreateButton = MakeRef<UIButtonCtrl>(this, GetUIStyle("default.btn_std"), String("title_create"));
	AddChild(m_spCreateButton, String("create_campaign"), Rect());
	// OnParentResize places the button by the bottom of the screen area, where it can lie outside
	// the view's own rectangle.
	m_spCreateButton->SetFlags(m_spCreateButton->GetFlags() | UI_ITEM_UNCLIPPED);
}

void UISetupCampaignView::FillNameSpinner(UISpinnerCtrl& spinner, const DBRef& part) {
	const I32 count = part.GetChildCount();
	if (count <= 0)
		return;
	for (I32 i = 0; i < count; ++i)
		spinner.AddItem(SpinnerPartText(PartName(part.GetChild(i))));
	CMathDevice* pMath = CampaignRandom();
	// Each filled spinner takes one draw, the first spinner before the second; without a generator
	// the first entry is picked.
	spinner.SetIndex(pMath ? I32(pMath->RandomInt(UI32(spinner.GetCount()))) : 0);
}

bool UISetupCampaignView::IsNameUsed(I32 partA, I32 partB) const {
	const String a = m_PartA.GetChild(partA).GetName();
	const String b = m_PartB.GetChild(partB).GetName();
	String first, second;
	for (const SSaveSlotInfo& slot : GetSaveSlots())
		if (IdNameParts(slot.m_strName, first, second) && first.Equals(a, true) && second.Equals(b, true))
			return true;
	return false;
}

bool UISetupCampaignView::IsIdUsed(const String& id) const {
	for (const SSaveSlotInfo& slot : GetSaveSlots())
		if (slot.m_strName.Equals(id, true))
			return true;
	return false;
}

void UISetupCampaignView::SkipUsedNames() {
	// The random picks stand unless a save already carries that name: then
	// the next name no save carries, in the parts' order, so a player's
	// next campaign is offered a name of its own. Nothing more is drawn,
	// and the draws stay those a fixed seed gives.
	if (!m_spSpinnerA || !m_spSpinnerB)
		return;
	const I32 countA = m_spSpinnerA->GetCount(), countB = m_spSpinnerB->GetCount();
	if (countA <= 0 || countB <= 0)
		return;
	const I32 startA = m_spSpinnerA->GetIndex(), startB = m_spSpinnerB->GetIndex();
	for (I32 step = 0; step < countA * countB; ++step) {
		// The second part runs fastest and carries into the first. With 3 and 4 entries starting
		// at (2, 3), the next pair is (0, 0), and 12 steps visit each pair once. If all are used,
		// the random picks stay.
		const I32 a = (startA + (startB + step) / countB) % countA;
		const I32 b = (startB + step) % countB;
		if (!IsNameUsed(a, b)) {
			m_spSpinnerA->SetIndex(a);
			m_spSpinnerB->SetIndex(b);
			return;
		}
	}
}

void UISetupCampaignView::OnUpdate(SUIUpdateContext& ctx) {
	IUIFramedView::OnUpdate(ctx);
	if (!m_spSpinnerA || !m_spSpinnerB)
		return;
	const I32 index = m_spSpinnerB->GetIndex();
	if (index == m_iLastPartB)
		return;
	m_iLastPartB = index;
	const StringW ending = BracketPartText(PartName(m_PartB.GetChild(index)));
	for (I32 i = 0; i < m_spSpinnerA->GetCount(); ++i) {
		// The text is built afresh from the part node, not from the spinner, so endings of earlier
		// choices do not pile up.
		StringW text = PartName(m_PartA.GetChild(i));
		text.Append(ending);
		m_spSpinnerA->SetItemText(i, text);
	}
}

void UISetupCampaignView::OnParentResize(const Rect& r) {
	const Rect a = UIIntersectRects(SetupShrunk(r, 20.0f), GetViewportRect());
	// The view is centred between 190 below the top and the button's 60 at the bottom. For a 1920
	// by 1080 parent inside the viewport, this area is (20, 190, 1880, 870) and a 920 by 460 view
	// lands at (500, 365).
	const Rect c = UIIntersectRects(Rect(r.x, r.y + 190.0f, r.w, r.h - 200.0f), a);
	const Rect& f = GetFrame();
	SetRect(Rect(c.x + c.w * 0.5f - f.w * 0.5f, c.y + (c.h - 60.0f) * 0.5f - f.h * 0.5f, f.w, f.h));
	const Rect& content = GetContentRect();
	// The spinners leave a gap of 16 between them: content 880 wide gives 432 each, the second
	// starting at 448.
	const float k = UIRound(content.w * 0.5f) - 8.0f;
	if (m_spSpinnerA)
		m_spSpinnerA->SetRect(Rect(0.0f, 0.0f, k, content.h));
	if (m_spSpinnerB)
		m_spSpinnerB->SetRect(Rect(k + 16.0f, 0.0f, content.w - (k + 16.0f), content.h));
	if (m_spCreateButton) {
		const Rect screen(UIRound(a.x + a.w * 0.5f - BUTTON_WIDTH * 0.5f), UIRound(a.y + a.h - BUTTON_HEIGHT),
			BUTTON_WIDTH, BUTTON_HEIGHT);
		// The rectangle was worked out in screen coordinates, while the button is a child of this
		// view.
		m_spCreateButton->SetRect(ScreenToLocal(screen, true));
	}
}

String UISetupCampaignView::MakeCampaignId() const {
	String id;
	if (m_spSpinnerA)
		id.Append(m_PartA.GetChild(m_spSpinnerA->GetIndex()).GetName());
	id.Append("_");
	if (m_spSpinnerB)
		id.Append(m_PartB.GetChild(m_spSpinnerB->GetIndex()).GetName());
	id.Append("_");
	CMathDevice* pMath = CampaignRandom();
	I32 digits = 0;
	// Each call draws four new digits and so moves the generator on; two calls give different ids
	// as a rule. Draws 0, 4, 2, 9 make 429, written as "0429".
	for (int i = 0; i < 4; ++i)
		digits = digits * 10 + (pMath ? I32(pMath->RandomInt(10)) : 0);
	// Every name taken: the drawn number counts on to one no save has, or
	// the new campaign would be refused for a name it was offered.
	for (I32 step = 0; step < 10000; ++step) {
		String numbered;
		// The count wraps, so 9999 is followed by 0000 and all 10000 numbers are tried.
		numbered.Format("%s%04d", id.GetText(), (digits + step) % 10000);
		if (!IsIdUsed(numbered))
			return numbered;
	}
	String numbered;
	numbered.Format("%s%04d", id.GetText(), digits);
	return numbered;
}

I32 UISetupCampaignView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	const String name = pSender ? pSender->GetName() : String();
	if (name == String("create_campaign")) {
		// Both words quoted: a name part or a stored difficulty holding a
		// blank or a ";" stays one argument and never starts a command.
		SCommandLine line("create_campaign");
		line.AddQuoted(MakeCampaignId().GetText());
		// A null text becomes an empty quoted word, so the command still gets its second argument.
		line.AddQuoted(m_Difficulty.GetText() ? m_Difficulty.GetText() : "");
		CloseWithCommand(line);
		return 1;
	}
	if (name.IsEmpty())
		return 0;
	// Any other named control closes the view with its own name as the command.
	CloseWithCommand(name);
	return 1;
}

} // namespace vorn
