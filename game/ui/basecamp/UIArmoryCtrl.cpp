/*
 * Runs the box that holds one operative's card and offers its weapon and armor upgrades. A drop or
 * SetHeldCard stores the card, and Refresh then finds the operative by name in the barracks to
 * fill the headers, gear boxes and buttons. Place makes these children once and OnResize sets them
 * in two columns beside the slot picture. OnUpdate eases m_fOpen towards 1 while a card is held
 * and towards 0 otherwise; it fades the children and lets OnDraw grow the background from the slot
 * to the whole frame. Button presses go to the box's delegate, not to the box.
 */
#include "game/ui/basecamp/UIArmoryCtrl.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UIVertexFx.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIUpgradeCtrl, UIButtonCtrl);
VORN_DEFINE_CLASS(UIUpgradeWeaponCtrl, IUIUpgradeCtrl);
VORN_DEFINE_CLASS(UIUpgradeArmorCtrl, IUIUpgradeCtrl);
VORN_DEFINE_CLASS(UIArmoryCtrl, IUICtrl);

namespace {

// Fonts of the application's list.
constexpr int kDropFont = 5;
constexpr int kLabelFont = 6;
constexpr int kUnavailableFont = 8;
constexpr int kMaxFont = 10;
constexpr float kSmallText = 0.75f;
constexpr float kPriceScale = 0.8f;
// The drop area and the card's place: the slot picture less its rim.
constexpr float kSlotRimW = 74.0f, kSlotRimH = 24.0f;

CSimulation* ArmorySimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// Draw state the controls change and give back.
struct SArmoryDrawState {
	// Takes the alignment, scale and font, and the destructor puts them back on every way out of a
	// draw method. The pointer is read at once, so callers test it for null first. Colour and
	// vertex callback are not covered.
	explicit SArmoryDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), scale(p->m_fDrawScale), font(p->GetCurrentFontIndex()) {}
	~SArmoryDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_fDrawScale = scale;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	float scale;
	int font;
};

StringW Text(const char* key) { return SLocString(String(key)).GetString(); }

} // namespace

// Matches by the card's name on each call, so no pointer into the simulation is kept between
// calls. Null without a card, a simulation or a barracks, or when the barracks has no such
// operative.
CSimOperative* FindBarracksOperative(const UIOperative* pCard) {
	CSimulation* pSim = ArmorySimulation();
	CSimStation* pBarracks = pSim && pCard ? pSim->GetBarracksStation() : nullptr;
	return pBarracks ? pBarracks->FindOperative(pCard->GetName().GetText()) : nullptr;
}

// ---- the upgrade buttons -----------------------------------------------------------------------

IUIUpgradeCtrl::IUIUpgradeCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : UIButtonCtrl(pOwner, style) {
	SetAlpha(0.0f);
}

IUIUpgradeCtrl::~IUIUpgradeCtrl() {}

// The operative's cost is negated before it is kept: -500 becomes 500, the positive price that
// OnDraw compares with the funds. An operative not found costs 0.
void UIUpgradeWeaponCtrl::SetOperative(const UIOperative* pCard) {
	const CSimOperative* pOperative = FindBarracksOperative(pCard);
	m_iCost = pOperative ? -pOperative->GetWeaponUpgradeCost() : 0;
}

void UIUpgradeArmorCtrl::SetOperative(const UIOperative* pCard) {
	const CSimOperative* pOperative = FindBarracksOperative(pCard);
	m_iCost = pOperative ? -pOperative->GetArmorUpgradeCost() : 0;
}

void IUIUpgradeCtrl::OnDraw(SUIRenderContext& ctx) {
	UIButtonCtrl::OnDraw(ctx);
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const SArmoryDrawState saved(pDraw);
	// The inner area in screen pixels, 16 in from each side and 8 from top and bottom: a content
	// of 300 by 60 leaves 268 by 44.
	const Rect i(m_Content.x + ctx.m_vOrigin.x + 16.0f, m_Content.y + ctx.m_vOrigin.y + 8.0f, m_Content.w - 32.0f,
		m_Content.h - 16.0f);
	SetDrawColor(GetColor(COL_TEXT), pDraw, a);
	switch (m_iState) {
	case OPCHECK_OK:
	case OPCHECK_FUNDS: {
		// Both states show the price; missing funds only change the flag passed to the price tag.
		// The label takes the left half and the price is centred in the right, with 16 pixels
		// between: for a width of 268 the label gets 126 and the price is centred at 205.
		const float half = UIRound(i.w / 2.0f);
		pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
		pDraw->SelectFont(kLabelFont);
		DrawUILabelFit(pDraw, i.x, i.y + i.h / 2.0f, 0, std::max(half - 8.0f, 0.0f), Text("armory_upgrade"));
		CSimulation* pSim = ArmorySimulation();
		const I32 funds = pSim ? static_cast<const ISimulation*>(pSim)->GetResources().GetFunds() : 0;
		const float left = i.x + half + 8.0f;
		DrawPriceTag(pDraw, Vec2f(left + (i.x + i.w - left) / 2.0f, i.y + i.h / 2.0f), GetCost(), funds >= GetCost(), a,
			kPriceScale, 0.0f);
		break;
	}
	case OPCHECK_MAXED:
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->SelectFont(kMaxFont);
		pDraw->m_fDrawScale = kSmallText;
		DrawUILabelFit(pDraw, i.x + i.w / 2.0f, i.y + i.h / 2.0f, 0, i.w, Text("armory_max_level"));
		break;
	case OPCHECK_STATION_LEVEL:
	case OPCHECK_LEVEL: {
		// The upper 60 percent says that the upgrade is unavailable, the rest says why. The
		// smaller scale is set after the first label so that it touches only the reason.
		const float band = UIRound(0.6f * i.h);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->SelectFont(kUnavailableFont);
		DrawUILabelFit(pDraw, i.x + i.w / 2.0f, i.y + band / 2.0f, 0, i.w, Text("armory_upgrade_unavailable"));
		pDraw->SelectFont(kLabelFont);
		pDraw->m_fDrawScale = kSmallText;
		DrawUILabelFit(pDraw, i.x + i.w / 2.0f, i.y + band + (i.h - band) / 2.0f, 0, i.w,
			Text(m_iState == OPCHECK_STATION_LEVEL ? "armory_station_level" : "armory_op_level"));
		break;
	}
	default:
		break;
	}
}

// ---- the box -------------------------------------------------------------------------------------------

UIArmoryCtrl::UIArmoryCtrl(IUICtrlDelegate* pOwner, const DBRef& style)
	: IUICtrl(pOwner, EmptyString()), m_colBgA(1.0f, 1.0f, 1.0f, 1.0f), m_colBgB(1.0f, 1.0f, 1.0f, 1.0f) {
	SetStyleNode(style);
}

UIArmoryCtrl::~UIArmoryCtrl() {}

void UIArmoryCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_colBgA = GetStyleColor(style, "col_bg_a", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_colBgB = GetStyleColor(style, "col_bg_b", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_Bg.ReadFromStyle(style, "bg");
	m_SndDrop.ReadFromStyle(style, "snd_drop", "");
}

// The clamp keeps a picture smaller than its rim from giving a negative size. A picture of 374 by
// 324 leaves 300 by 300.
Vec2f UIArmoryCtrl::GetSlotSize() {
	const Vec2f size = SUIImage(GFX_ARMORY_CHARSLOT).GetSize();
	return Vec2f(std::max(size.x - kSlotRimW, 0.0f), std::max(size.y - kSlotRimH, 0.0f));
}

// Only the slot in the middle counts, not the whole frame: in a frame of 950 by 350, a slot of 300
// by 300 starts 325 from the left and 25 from the top.
Rect UIArmoryCtrl::GetTouchRect() const {
	const Vec2f s = GetSlotSize();
	return Rect(m_Frame.x + (m_Frame.w - s.x) / 2.0f, m_Frame.y + (m_Frame.h - s.y) / 2.0f, s.x, s.y);
}

void UIArmoryCtrl::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(frame);
	if (m_bMade)
		return;
	// Later calls only move the box; making the children again would double them.
	m_bMade = true;
	const DBRef header = GetStyleChild("btn_dark_header", DBRef());
	const DBRef gear = GetStyleChild("gear_box", DBRef());
	const DBRef button = GetUIStyle("default.btn_std");
	// The children get the box's own delegate, so their events reach the screen directly. The
	// screen knows the upgrade buttons by their kind and by having the box as parent.
	TSmartPtr<UIButtonCtrl> spWeaponHeader = MakeRef<UIButtonCtrl>(m_pDelegate, header, String("Weapon"));
	TSmartPtr<UIButtonCtrl> spArmorHeader = MakeRef<UIButtonCtrl>(m_pDelegate, header, String("Armor"));
	TSmartPtr<UIOperativeGearBox> spWeaponBox = MakeRef<UIOperativeGearBox>(m_pDelegate, gear);
	TSmartPtr<UIOperativeGearBox> spArmorBox = MakeRef<UIOperativeGearBox>(m_pDelegate, gear);
	TSmartPtr<IUIUpgradeCtrl> spWeapon = MakeRef<UIUpgradeWeaponCtrl>(m_pDelegate, button);
	TSmartPtr<IUIUpgradeCtrl> spArmor = MakeRef<UIUpgradeArmorCtrl>(m_pDelegate, button);
	AddChild(spWeaponHeader, EmptyString(), Rect());
	AddChild(spArmorHeader, EmptyString(), Rect());
	AddChild(spWeaponBox, EmptyString(), Rect());
	AddChild(spArmorBox, EmptyString(), Rect());
	// The name doubles as the command the screen runs on a press, with <op> replaced by the held
	// operative's name. Renaming the child changes the command.
	AddChild(spWeapon, String("sim upgrade_weapon <op>"), Rect());
	AddChild(spArmor, String("sim upgrade_armor <op>"), Rect());
	m_WeaponHeader = spWeaponHeader.Get();
	m_ArmorHeader = spArmorHeader.Get();
	m_WeaponBox = spWeaponBox.Get();
	m_ArmorBox = spArmorBox.Get();
	m_WeaponUpgrade = spWeapon.Get();
	m_ArmorUpgrade = spArmor.Get();
	// The headers take no taps.
	spWeaponHeader->SetEnabled(false);
	spArmorHeader->SetEnabled(false);
	// Hidden until OnUpdate first sets their alpha, so they do not flash up in an empty box.
	for (UI32 c = 0; c < GetChildCount(); ++c)
		GetChild(c)->SetAlpha(0.0f);
	// Needed although SetRect ran above: at that time there were no children to lay out.
	OnResize(m_Frame);
}

// Stacks the header at its own height, the gear box at about 80 percent of the rest, and the
// button in what remains. For a column 332 high and a header of 40, the box starts at 46 and is
// 225 high, and the button starts at 279 and is 53 high. A missing item is skipped, and heights
// are held at 0 in a column too short.
void UIArmoryCtrl::LayoutColumn(const Rect& column, IUIItem* pHeader, IUIItem* pBox, IUIItem* pButton) {
	float y = column.y;
	float h0 = 0.0f;
	if (pHeader) {
		h0 = pHeader->GetFrame().h;
		pHeader->SetRect(Rect(column.x, y, column.w, h0));
	}
	y += h0 + 6.0f;
	const float boxHeight = UIRound(0.8f * (column.h - h0 - 6.0f)) - 4.0f;
	if (pBox)
		pBox->SetRect(Rect(column.x, y, column.w, std::max(boxHeight, 0.0f)));
	y += boxHeight + 8.0f;
	if (pButton)
		pButton->SetRect(Rect(column.x, y, column.w, std::max(column.y + column.h - y, 0.0f)));
}

void UIArmoryCtrl::OnResize(const Rect& frame) {
	(void)frame;
	const float w = m_Content.w, h = m_Content.h;
	const float s = SUIImage(GFX_ARMORY_CHARSLOT).GetSize().x;
	// The left edge of the slot picture, rim included, so that the columns keep clear of it. With
	// a content width of 950 and a picture of 374 this is 288: the weapon column runs from 28 to
	// 280 and the armor column from 670 to 922, each 252 wide.
	const float cx = UIRound(w / 2.0f) - s / 2.0f;
	m_rcWeaponColumn = Rect(28.0f, 6.0f, cx - 36.0f, h - 18.0f);
	m_rcArmorColumn = Rect(cx + s + 8.0f, 6.0f, w - cx - s - 36.0f, h - 18.0f);
	LayoutColumn(m_rcWeaponColumn, m_WeaponHeader.Get(), m_WeaponBox.Get(), m_WeaponUpgrade.Get());
	LayoutColumn(m_rcArmorColumn, m_ArmorHeader.Get(), m_ArmorBox.Get(), m_ArmorUpgrade.Get());
}

void UIArmoryCtrl::OnActivate(I32 reason) {
	IUICtrl::OnActivate(reason);
	UIOperative* pCard = m_spHeldCard;
	if (!pCard)
		return;
	SCommandLine line("ui_show_op_sheet");
	// Quoted, so that a name with a blank in it stays one argument.
	line.AddQuoted(pCard->GetName().GetText());
	String text(line);
	// The line's last piece leaves a blank behind it.
	if (text.GetLength() > 0 && text.GetText()[text.GetLength() - 1] == ' ')
		text.Assign(text.GetText(), text.GetLength() - 1);
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(text.GetText());
}

// Without bCommit this only answers whether the item would be accepted and changes nothing. Any
// dragged operative card is accepted; if its operative is not in the barracks, Refresh disables
// the buttons.
bool UIArmoryCtrl::OnDrop(IUIItem* pDragged, bool bCommit) {
	if (!pDragged || !IsKindOf(pDragged, &UIDragOperative::s_ClassDesc))
		return false;
	UIOperative* pCard = static_cast<UIDragOperative*>(pDragged)->GetItem();
	if (!pCard)
		return false;
	if (!bCommit)
		return true;
	m_spHeldCard = pCard;
	// Refreshed before the delegate hears of it, so the delegate finds the box already showing the
	// new card.
	Refresh();
	NotifyDelegate(this, EVENT_CARD);
	m_SndDrop.Play(1.0f);
	return true;
}

// Null empties the box. Refresh then returns early, so the children keep their last contents while
// OnUpdate fades them out. The delegate is not told here; the caller does that.
void UIArmoryCtrl::SetHeldCard(UIOperative* pCard) {
	m_spHeldCard = pCard;
	Refresh();
}

void UIArmoryCtrl::RefreshText() {
	IUICtrl::RefreshText();
	Refresh();
}

void UIArmoryCtrl::Refresh() {
	UIOperative* pCard = m_spHeldCard;
	if (!pCard)
		return;
	// If the operative is not found, the headers and gear boxes keep what they showed, but the
	// buttons below still get their state and a cost of 0.
	const CSimOperative* pOperative = FindBarracksOperative(pCard);
	if (pOperative) {
		const SSimOperativeStats stats = pOperative->GetCurrentStats();
		if (UIButtonCtrl* pHeader = m_WeaponHeader.Get())
			pHeader->SetTextKey(stats.weapon_title);
		if (UIButtonCtrl* pHeader = m_ArmorHeader.Get())
			pHeader->SetTextKey(stats.armor_title);
		if (UIOperativeGearBox* pBox = m_WeaponBox.Get())
			pBox->SetWeapon(I32(pOperative->GetWeaponLevel()), ReadOpWeaponInfo(stats));
		if (UIOperativeGearBox* pBox = m_ArmorBox.Get())
			pBox->SetArmor(I32(pOperative->GetArmorLevel()), ReadOpArmorInfo(pOperative->GetArmorStats()));
	}
	struct {
		IUIUpgradeCtrl* pButton;
		bool bWeapon;
	} const buttons[] = {{m_WeaponUpgrade.Get(), true}, {m_ArmorUpgrade.Get(), false}};
	for (const auto& b : buttons) {
		if (!b.pButton)
			continue;
		I32 state = IUIUpgradeCtrl::STATE_NOT_IN_BARRACKS;
		if (pOperative)
			state = I32(b.bWeapon ? pOperative->CheckWeaponUpgrade(false) : pOperative->CheckArmorUpgrade(false));
		b.pButton->SetState(state);
		// Only a passed check can be pressed; with OPCHECK_FUNDS the price is shown but the button
		// stays disabled.
		b.pButton->SetEnabled(state == OPCHECK_OK);
		b.pButton->SetOperative(pCard);
	}
	pCard->SetAnimState(OPANIM_COLLAPSE);
}

void UIArmoryCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float target = m_spHeldCard ? 1.0f : 0.0f;
	// OPEN_KEEP is the share of the gap left after a sixtieth of a second. Raising it to the
	// elapsed time makes the speed independent of the frame rate: a share of 0.9 leaves 0.81 after
	// two such steps or after one twice as long.
	m_fOpen += (target - m_fOpen) * (1.0f - std::pow(OPEN_KEEP, 60.0f * ctx.m_fDt));
	// Squared, so the children come in later than the background grows: half open gives them an
	// alpha of 0.25. This overwrites their alpha on every update.
	const float alpha = std::min(std::max(m_fOpen * m_fOpen, 0.0f), 1.0f);
	for (UI32 c = 0; c < GetChildCount(); ++c)
		GetChild(c)->SetAlpha(alpha);
}

void UIArmoryCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SArmoryDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const Vec2f s = GetSlotSize();
	const Rect slot(f.x + (f.w - s.x) / 2.0f, f.y + (f.h - s.y) / 2.0f, s.x, s.y);
	const float o = m_fOpen;
	// Blends from the slot at 0 to the whole frame at 1: half open, a slot 300 wide in a frame of
	// 950 gives a background 625 wide.
	const Rect bg(slot.x + (f.x - slot.x) * o, slot.y + (f.y - slot.y) * o, slot.w + (f.w - slot.w) * o,
		slot.h + (f.h - slot.h) * o);
	if (a * o > 0.0f) {
		SUIGradient gradient;
		InitLinearGradient(gradient, Vec2f(bg.x, bg.y), Vec2f(bg.x, bg.y + bg.h), m_colBgA, m_colBgB);
		pDraw->SetVertexCallback(LinearGradientVertex, &gradient);
		m_Bg.Draw(pDraw, bg, Color4(1.0f, 1.0f, 1.0f, 1.0f), a * o);
		// The callback holds a pointer to the local gradient, so it must be cleared before this
		// block ends.
		pDraw->ClearVertexCallback();
	}
	const float tint = m_fGlow;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(Color4(1.0f, tint, tint, tint), pDraw, a);
	SUIImage(GFX_ARMORY_CHARSLOT).Draw(pDraw, Vec2f(f.x + f.w / 2.0f, f.y + f.h / 2.0f), 0, 0);
	if (UIOperative* pCard = m_spHeldCard) {
		pDraw->m_uiAlign = 0;
		// Drawn at the card's own size from the slot's top left corner. The return leaves out the
		// hint for an empty slot.
		pCard->DrawCard(pDraw, Rect(slot.x, slot.y, pCard->GetFrame().w, pCard->GetFrame().h), a);
		return;
	}
	// Picture and hint meet around 60 percent of the slot's height, each kept 6 percent away: in a
	// slot 300 high the picture ends at 162 and the text starts at 198.
	const float split = UIRound(0.6f * s.y);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_BOTTOM;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a);
	SUIImage(UPGRADE_GEAR).Draw(pDraw, Vec2f(slot.x + slot.w / 2.0f, slot.y + split - 0.06f * s.y), 0, 0);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
	pDraw->SelectFont(kDropFont);
	SetDrawColor(Color4(1.0f, 0.5f, 0.5f, 0.5f), pDraw, a);
	// The sentence is itself the key of the text, so editing it here changes which entry is looked
	// up.
	DrawUILabelWrapped(pDraw, slot.x + slot.w / 2.0f, slot.y + split + 0.06f * s.y, s.x, 0,
		Text("Drop an operative here to upgrade his/her gear"));
}

} // namespace vorn
