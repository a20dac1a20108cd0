/*
 * Shows one buyable item as a card and turns changes of its quantity control into console
 * commands. OnUpdate derives from the simulation whether one more can be paid for and carried, and
 * OnDraw and DrawCard then use the flags it left. Place must run first to create the control, so
 * the other methods check for null. A tap on the card and a press on the control meet in
 * OnCtrlEvent, which compares the control's number with the squad's count, sends one command and
 * reads the count back. The simulation's count therefore decides what is shown.
 */
#include "game/ui/operative/UIEquipmentItem.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/Draw3D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/operative/UIQuantityCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIFramedView.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorn {

VORN_DEFINE_CLASS(UIEquipmentItem, IUICtrl);

namespace {

const Color4 kItemWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr UI32 kItemCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kItemTopCentre = ALIGN_HCENTER | ALIGN_TOP;
constexpr UI32 kItemRightMiddle = ALIGN_RIGHT | ALIGN_VCENTER;
constexpr int kItemTitleFont = 8;
constexpr int kItemDescFont = 1;
// Images for the counts 0 to 20; a larger count has no image and is left undrawn.
constexpr I32 kItemNumbers = 21;
// The card's header band above the picture, the header line's height.
constexpr float kItemHeader = 44.0f;
constexpr float kItemHeaderLine = 27.0f;
constexpr float kItemControlInset = 6.0f;
constexpr float kItemWeightStep = 26.0f;
constexpr float kItemSkullScale = 0.725f;
constexpr float kItemSkullY = 58.0f;
// The two keep values are the share of the remaining distance left after a sixtieth of a second,
// so a smaller value moves faster.
constexpr float kItemRevealKeep = 0.8f;
constexpr float kItemFlipKeep = 0.9f;
constexpr float kItemPopStiffness = 0.1f;
constexpr float kItemPopDamping = 0.85f;
constexpr float kItemPopKick = 0.03f;
constexpr float kItemPriceTilt = -0.03f;

CSimulation* ItemSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// A missing box measures 0, so callers test one width for both a missing and an empty box.
float BoxWidth(const SGenbox* pBox) { return pBox ? float(pBox->GetWidth()) : 0.0f; }

void RunItemLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// A row of count marks centred on cx, step apart: only the marks whose
// centre lies across the batcher's screen are visited, so a count from
// content or a save of any size costs what the screen can show.
template <typename Fn>
void ForVisibleInRow(CDrawBase* pDraw, UI64 count, float first, float step, Fn&& fn) {
	// The step can be derived from a box width and so be 0; it must be refused before the
	// divisions below.
	if (count == 0 || step <= 0.0f)
		return;
	const Rect& s = pDraw->GetScreenRect();
	// Solves first + i * step for the screen's two edges. With a screen from 0 to 100, first -60,
	// step 26 and count 10, lo is 3 and hi is 6, which gives centres at 18, 44, 70 and 96.
	const double lo = std::ceil((double(s.x) - double(first)) / double(step));
	const double hi = std::floor((double(s.x) + double(s.w) - double(first)) / double(step));
	// The bounds are limited to count while still doubles, because converting a double outside the
	// range of UI64 is undefined. A row wholly left of the screen gives to = 0, and one wholly
	// right of it gives from = count, so neither runs the loop.
	const UI64 from = lo <= 0.0 ? 0 : UI64(std::min(lo, double(count)));
	const UI64 to = hi < 0.0 ? 0 : UI64(std::min(hi + 1.0, double(count)));
	for (UI64 i = from; i < to; ++i)
		fn(first + float(double(step) * double(i)));
}

} // namespace

CSimSquad* GetPreparedSquad() {
	CSimulation* pSim = ItemSimulation();
	if (!pSim)
		return nullptr;
	// Asking the campaign for its squad makes one: ask only while a
	// deployment is being prepared.
	if (pSim->GetCampaignNode().GetString("deploy_dp", EmptyString()).IsEmpty())
		return nullptr;
	// Callers take null as "nothing can be bought": the count, the capacity and the carried weight
	// then all read 0.
	return pSim->GetSquad();
}

UIEquipmentItem::UIEquipmentItem(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) {
	SetStyleNode(style);
	// Starts invisible; OnUpdate brings the alpha up to 1.
	m_fAlpha = 0.0f;
	// The array index is the count shown, so the image for zero has to go in first and the loop
	// carries on from 1.
	m_aNumbers.Add(SUIImage(NBR_GRAY_0));
	for (I32 i = 1; i < kItemNumbers; ++i) {
		char name[16];
		std::snprintf(name, sizeof(name), "NBR_G_%d", int(i));
		m_aNumbers.Add(SUIImage(String(name)));
	}
}

UIEquipmentItem::~UIEquipmentItem() {
	// The sound is stopped before the members go, and the control, which has this item as its
	// delegate, is released after it.
	m_SndIncrease.Stop();
	m_spQuantity = nullptr;
}

void UIEquipmentItem::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColHasItems = GetStyleColor(style, "col_bg_has_items", kItemWhite);
	m_ColNoItems = GetStyleColor(style, "col_bg_no_items", kItemWhite);
	m_ColUnavailable = GetStyleColor(style, "col_bg_unavailable", kItemWhite);
	m_ColDescBg = GetStyleColor(style, "col_desc_bg", kItemWhite);
	m_ColDescTextA = GetStyleColor(style, "col_desc_text_a", kItemWhite);
	m_ColDescTextB = GetStyleColor(style, "col_desc_text_b", kItemWhite);
	m_SndIncrease.ReadFromStyle(style, "snd_increase_quantity", "");
}

CSimItem* UIEquipmentItem::FindDefinition() const {
	CSimulation* pSim = ItemSimulation();
	// The pointer is looked up at each call and not kept. Null means either no simulation or a
	// name it does not know.
	return pSim ? pSim->FindItem(m_Name.GetText()) : nullptr;
}

UI32 UIEquipmentItem::GetSquadCount() const {
	const CSimSquad* pSquad = GetPreparedSquad();
	// A result of 0 does not tell an empty squad from no squad, which is why OnUpdate also tests
	// the squad pointer itself.
	return pSquad ? static_cast<const ISimSquad*>(pSquad)->GetItemCount(m_Name.GetText(), false) : 0;
}

// Follows the weight test of the last OnUpdate, not the state at the moment of the call.
Color4 UIEquipmentItem::GetWeightColor() const { return m_bCanAdd ? kItemWhite : GetUIColor("text_negative"); }

StringW UIEquipmentItem::GetTitleText() const {
	const CSimItem* pItem = FindDefinition();
	if (!pItem)
		return StringW(u"Unknown Equipment");
	return pItem->GetItemName().IsEmpty() ? StringW() : SLocString(pItem->GetItemName()).GetString();
}

void UIEquipmentItem::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// The width asked for is ignored in favour of WIDTH; only the position and the height are
	// taken from the caller.
	m_Frame = Rect(frame.x, frame.y, WIDTH, frame.h);
	// The count is unsigned and the control's number signed, so it is capped at the largest I32
	// instead of turning negative.
	const I32 count = I32(std::min<UI32>(GetSquadCount(), UI32(0x7fffffff)));
	m_spQuantity = new UIQuantityCtrl(this, GetStyleChild("quantity", DBRef()), count, 0, MAX_QUANTITY);
	// The name "q" is what OnCtrlEvent recognises the control by. The empty rectangle is replaced
	// by the OnResize call that follows, which needs m_spQuantity to be set already.
	AddChild(m_spQuantity, String("q"), Rect());
	OnResize(m_Frame);
}

void UIEquipmentItem::OnResize(const Rect& frame) {
	const float w = frame.w, h = frame.h;
	// The card's height comes from the width alone and the control gets what is left. A frame of
	// 256 by 430 gives a card about 365.7 high and a strip of 64.3, in which the control is 244 by
	// 52.3 after the insets.
	const float cardH = w / CARD_ASPECT;
	m_CardRect = Rect(0.0f, 0.0f, w, cardH);
	m_QuantityArea = Rect(0.0f, cardH, w, h - cardH);
	if (m_spQuantity)
		m_spQuantity->SetRect(Rect(m_QuantityArea.x + kItemControlInset, m_QuantityArea.y + kItemControlInset,
			std::max(m_QuantityArea.w - 2.0f * kItemControlInset, 0.0f),
			std::max(m_QuantityArea.h - 2.0f * kItemControlInset, 0.0f)));
}

void UIEquipmentItem::OnUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnUpdate(ctx);
	// The time step in sixtieths of a second, the unit the keep values are stated in; a negative
	// step counts as none.
	const float f = 60.0f * std::max(float(ctx.m_fDt), 0.0f);
	m_bCanBuy = true;
	m_bCanAdd = true;
	m_uiSeverityMarks = 0;
	bool bEnabled = true;
	CSimulation* pSim = ItemSimulation();
	const CSimSquad* pSquad = GetPreparedSquad();
	if (const CSimItem* pItem = FindDefinition()) {
		// A maximum of 0 means no limit. With a maximum of 4 a third item still leaves room for
		// one more, a fourth does not.
		const UI32 max = pItem->GetMaxCount();
		bEnabled = max == 0 || GetSquadCount() < max;
		const ISimSquad* pS = pSquad;
		// Signed 64-bit values let an overloaded squad show negative room: capacity 10 with 12
		// carried leaves -2, less than even a weightless item needs. Without a squad the room is
		// 0, so an item with any weight cannot be added.
		const I64 capacity = pS ? I64(pS->GetWeightCapacity()) : 0;
		const I64 carried = pS ? I64(pS->GetCarriedWeight()) : 0;
		if (capacity - carried < I64(pItem->GetWeight()))
			m_bCanAdd = false;
		// No null check is needed on pSim here, since a definition can only have come from a
		// simulation.
		const I64 funds = static_cast<const ISimulation*>(pSim)->GetResources().GetFunds();
		if (funds < I64(pItem->GetCost()))
			m_bCanBuy = false;
		if (pItem->IsCostFromSeverity())
			m_uiSeverityMarks = pSim->GetDeploySeverity();
		// Looked up again only when the definition names another picture.
		if (!m_sPictureName.Equals(pItem->GetIcon()) || m_sPictureName.IsEmpty()) {
			// An empty icon name is never taken as settled, so for such an item this runs on each
			// update.
			m_sPictureName = pItem->GetIcon();
			m_Picture.SetFromName(m_sPictureName, SUIImage());
		}
	} else {
		// Forgetting the name makes the picture load again if the definition returns with the same
		// icon.
		m_sPictureName = String();
		m_Picture.Reset();
	}
	bEnabled = bEnabled && m_bCanBuy && m_bCanAdd;
	if (m_spQuantity) {
		// Minus does not depend on funds, weight or the item's limit, so items can still be sold
		// back when plus is refused.
		m_spQuantity->SetMinusAllowed(true);
		// Nothing is bought for a squad that is not being prepared.
		m_spQuantity->SetPlusAllowed(bEnabled && pSquad);
		m_spQuantity->ApplyButtonStates();
	}
	SetEnabled(bEnabled && pSquad);

	// Raising the keep value to the power f makes the fade independent of the frame rate: two
	// steps of f = 1 go 0, 0.2, 0.36, and one step of f = 2 gives 1 - 0.64 = 0.36 as well.
	m_fAlpha += (1.0f - m_fAlpha) * (1.0f - std::pow(kItemRevealKeep, f));
	m_fFlipAngle += (0.0f - m_fFlipAngle) * (1.0f - std::pow(kItemFlipKeep, f));
	// A damped spring: the pull toward the target is added to the velocity, then the sum is
	// damped. After a kick of 0.03 at scale 1, the first step at f = 1 gives a velocity of 0.0255
	// and a scale of 1.0255, the second 0.0195 and 1.045, before the pull wins and the card
	// settles.
	m_fPopVelocity = std::pow(kItemPopDamping, f) *
		(m_fPopVelocity + (m_fPopTarget - m_fPopScale) * (1.0f - std::pow(1.0f - kItemPopStiffness, f)));
	m_fPopScale += m_fPopVelocity;
}

I32 UIEquipmentItem::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	// The class is checked as well as the name because the sender is cast below.
	if (!pSender || !pSender->GetName().Equals(String("q")) || !IsKindOf(pSender, &UIQuantityCtrl::s_ClassDesc))
		return 0;
	UIQuantityCtrl* pQuantity = static_cast<UIQuantityCtrl*>(pSender);
	// The control has already changed its number when it reports, so the direction is found by
	// comparison. With 3 in the squad, a control at 4 sends "outfit", one at 2 sends "refund", and
	// one at 3 sends nothing. The size of the difference does not matter; one command goes out per
	// event.
	const I64 carried = GetSquadCount();
	if (carried < I64(pQuantity->GetValue()))
		RunItemLine(SCommandLine("sim").AddWord("outfit").AddQuoted(m_Name.GetText()));
	else if (carried > 0 && I64(pQuantity->GetValue()) < carried)
		RunItemLine(SCommandLine("sim").AddWord("refund").AddQuoted(m_Name.GetText()));
	// The command may have been refused or may have added several at once.
	pQuantity->SetValue(I32(std::min<UI32>(GetSquadCount(), UI32(0x7fffffff))));
	pQuantity->ApplyButtonStates();
	// Sets a velocity and leaves the scale alone, so the spring in OnUpdate makes the card swell
	// and settle without a jump.
	m_fPopVelocity = kItemPopKick;
	return 1;
}

void UIEquipmentItem::OnActivate(I32 reason) {
	(void)reason;
	UIQuantityCtrl* pQuantity = m_spQuantity;
	if (!pQuantity || pQuantity->GetValue() >= pQuantity->GetMaximum() || !pQuantity->IsPlusAllowed())
		return;
	// The number must be raised before the delegate is told: OnCtrlEvent compares it with the
	// squad's count and would find them equal, and send nothing, if it were told first. It then
	// overwrites this number with the real count.
	pQuantity->SetValue(pQuantity->GetValue() + 1);
	pQuantity->NotifyDelegate(pQuantity, 0);
	pQuantity->ApplyButtonStates();
	if (m_SndIncrease.IsValid())
		m_SndIncrease.Play(1.0f);
}

void UIEquipmentItem::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect card = LocalToScreen(m_CardRect, true);
	const Rect area = LocalToScreen(m_QuantityArea, true);
	const CSimItem* pItem = FindDefinition();

	// The card turns about its vertical centre line and pops about its
	// centre on the plane the enclosing framed view draws its children on;
	// that plane is put back afterwards so the siblings draw as before.
	IUIView* pView = FindEnclosingView();
	// The class is checked before the cast; a card in any other kind of view is drawn flat.
	CDraw3D* pDraw3D = pView && IsKindOf(pView, &IUIFramedView::s_ClassDesc)
		? static_cast<IUIFramedView*>(pView)->GetDraw3D()
		: nullptr;
	// The plane is only worth changing on the drawer this call draws with. If the view's drawer is
	// another one, the card is drawn flat and that drawer is left alone.
	if (pDraw3D != pDraw)
		pDraw3D = nullptr;
	const UI32 plane = pDraw3D ? pDraw3D->GetPlane() : 0;
	const Vec3f U0 = pDraw3D ? pDraw3D->GetPlaneU(plane) : Vec3f(1.0f, 0.0f, 0.0f);
	const Vec3f V0 = pDraw3D ? pDraw3D->GetPlaneV(plane) : Vec3f(0.0f, 1.0f, 0.0f);
	const Vec2f offset0 = pDraw3D ? pDraw3D->GetOffset() : Vec2f(0.0f, 0.0f);
	const Vec3f origin0 = pDraw3D ? pDraw3D->GetOrigin() : Vec3f(0.0f, 0.0f, 0.0f);
	if (pDraw3D) {
		const float cx = card.x + card.w / 2.0f, cy = card.y + card.h / 2.0f;
		// The card's centre as a world point on the current plane. With it as the origin and -cx,
		// -cy as the offset, the centre falls on plane coordinate 0, so neither the turn nor the
		// scale moves it.
		const Vec3f centre = origin0 + U0 * (cx + offset0.x) + V0 * (cy + offset0.y);
		const float ux = U0.x, uy = U0.y, uz = U0.z;
		// The depth part of the turned axis is scaled by the length of U0, so the turn keeps the
		// card's size. At angle 0 the axis is U0 again; at EDGE_ON its cosine is almost 0 and the
		// card has next to no width.
		const float len = std::sqrt(ux * ux + uy * uy + uz * uz);
		// The screen's depth axis on this plane: -x on screen is +x in the
		// world, so a turn by alpha leans the right edge away.
		const float s = m_fPopScale, c = std::cos(m_fFlipAngle), n = std::sin(m_fFlipAngle);
		const Vec3f U = (U0 * c + Vec3f(0.0f, 0.0f, -len * n)) * s;
		const Vec3f V = V0 * s;
		pDraw3D->SetCustomPlane(U, V, Vec2f(-1.0f, -1.0f));
		pDraw3D->SetOffset(Vec2f(-cx, -cy));
		pDraw3D->SetOrigin(centre);
	}
	// The card's own small count is switched off because the number is drawn larger in the
	// quantity area below.
	DrawCard(pDraw, card, false, true, GetEnabledFade(), a);
	if (pItem) {
		const float cx = card.x + card.w / 2.0f;
		// Puts the tag's centre 20 above the picture's lower edge: for a card 365.7 high the
		// picture ends at 44 + 161 = 205, so the tag sits at 185.
		const float cy = card.y + kItemHeader + UIRound((card.h - kItemHeader) * 0.5f) - 20.0f;
		DrawPriceTag(pDraw, Vec2f(cx, cy), I64(pItem->GetCost()), m_bCanBuy, a, 1.0f, kItemPriceTilt);
	}
	// The plane goes back before the number is drawn, so the number neither turns nor pops with
	// the card.
	if (pDraw3D) {
		pDraw3D->SetCustomPlane(U0, V0, Vec2f(-1.0f, -1.0f));
		pDraw3D->SetPlane(plane);
		pDraw3D->SetOffset(offset0);
		pDraw3D->SetOrigin(origin0);
	}
	const UI32 count = GetSquadCount();
	if (count < UI32(m_aNumbers.GetCount())) {
		pDraw->m_uiAlign = kItemCentre;
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(kItemWhite, pDraw, a);
		m_aNumbers[count].Draw(pDraw, Vec2f(area.x + area.w / 2.0f, area.y + area.h / 2.0f), 0, 0);
	}
}

// Paints from back to front, so the order of the blocks is the order of the layers. It reads the
// count, the definition and the flags of the last OnUpdate but changes none of them, and takes its
// rectangle from the caller.
void UIEquipmentItem::DrawCard(CDrawBase* pDraw, const Rect& rect, bool bShowCount, bool bShowWeights,
	float saturation, float alpha) const {
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
	// The picture gets the rounded half of the space below the header and the lower band L gets
	// the rest, so the two meet without a gap. A height of 365.7 splits into 44, 161 and 160.7.
	const float r = UIRound(0.5f * (h - kItemHeader));
	const Rect L(x, y + kItemHeader + r, w, h - kItemHeader - r);
	const CSimItem* pItem = FindDefinition();
	const UI32 count = GetSquadCount();
	const Color4 C = Desaturate(count >= 1 ? m_ColHasItems : m_ColNoItems, saturation);
	pDraw->m_fSaturation = saturation;
	pDraw->m_fDrawScale = 1.0f;

	if (pItem) {
		pDraw->PushClipRect(Rect(x + 2.0f, y + kItemHeader, w - 4.0f, r), true);
		pDraw->m_uiAlign = kItemCentre;
		// The picture's background uses the card colour at twice its brightness, each channel
		// capped at 1: 0.3 becomes 0.6 and 0.7 becomes 1. Alpha is the first component and stays
		// as it is.
		const Color4 doubled(C.a, std::min(C.r * 2.0f, 1.0f), std::min(C.g * 2.0f, 1.0f), std::min(C.b * 2.0f, 1.0f));
		SetDrawColor(doubled, pDraw, alpha);
		const float pcx = x + w / 2.0f, pcy = y + kItemHeader + r / 2.0f;
		// Boxes of no width count as missing.
		const float bw = BoxWidth(BIOME_BG_ITEM);
		if (bw >= 0.0001f) {
			pDraw->m_fDrawScale = (w - 4.0f) / bw;
			pDraw->DrawGenboxAt(BIOME_BG_ITEM, DRAW_SCALE, 0, pcx, pcy);
			// The picture is drawn with DRAW_SCALE too, so the background's fitting scale has to
			// be undone first.
			pDraw->m_fDrawScale = 1.0f;
		}
		SetDrawColor(kItemWhite, pDraw, alpha);
		if (m_Picture.IsValid())
			m_Picture.Draw(pDraw, Vec2f(pcx, pcy), 0, DRAW_SCALE);
		pDraw->PopClipRect();
	}

	pDraw->m_uiAlign = 0;
	SetDrawColor(C, pDraw, alpha);
	if (BG_CARD_WORN)
		pDraw->DrawGenboxRect(rect, BG_CARD_WORN, 0, 0);

	// The drawn width of the icon, 0 without one; the title's place and width are worked out from
	// it.
	const float k = UIRound(0.75f * BoxWidth(ICON_ITEM));
	SetDrawColor(kItemWhite, pDraw, alpha);
	pDraw->m_uiAlign = kItemCentre;
	if (ICON_ITEM) {
		pDraw->m_fDrawScale = 0.75f;
		pDraw->DrawGenboxAt(ICON_ITEM, DRAW_SCALE, 0, x + 10.0f + k / 2.0f, y + kItemHeaderLine);
		pDraw->m_fDrawScale = 1.0f;
	}
	pDraw->SelectFont(kItemTitleFont);
	// Leaves the icon's margin and width free on the right as well. With w = 256 and k = 30 the
	// title is 168 wide and runs from 48 to 216.
	const float titleW = std::max(w - 28.0f - 2.0f * k, 0.0f);
	DrawUILabelFit(pDraw, x + 18.0f + k + titleW / 2.0f, y + kItemHeaderLine, 0, titleW, GetTitleText());

	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColDescBg, pDraw, alpha);
	if (CARD_TEXTFIELD)
		pDraw->DrawGenboxRect(Rect(x + 0.02f * w, L.y + 0.01f * w, w - 0.04f * w, L.h - 0.04f * w), CARD_TEXTFIELD, 0, 0);

	if (pItem && !pItem->GetDescription().IsEmpty()) {
		pDraw->m_uiAlign = kItemTopCentre;
		SetDrawColor(m_ColDescTextA, pDraw, alpha);
		SetDrawColor2(m_ColDescTextB, pDraw, alpha);
		pDraw->SelectFont(kItemDescFont);
		const float dw = std::max(w - 40.0f, 0.0f);
		DrawUILabelWrapped(pDraw, x + 20.0f + dw / 2.0f, L.y + 20.0f, dw, UI32(TEXT_BRACES),
			SLocString(pItem->GetDescription()).GetString());
	}

	if (bShowWeights && pItem && pItem->GetWeight() > 0 && ICON_WEIGHT) {
		// The weight is known to be above 0 here, so n - 1 cannot wrap round.
		const UI64 n = pItem->GetWeight();
		const float d = UIRound(0.7f * L.h);
		// Centres the marks in the lowest 30 percent of the band: for a height of 161, d is 113
		// and the marks sit 137 below its top.
		const float wy = L.y + d + (L.h - d) / 2.0f;
		pDraw->m_uiAlign = kItemCentre;
		SetDrawColor(GetWeightColor(), pDraw, alpha);
		// Half the row's length left of the middle: 3 marks start 26 to the left, 4 marks start
		// 39.
		const float first = x + w / 2.0f - kItemWeightStep * float(double(n - 1) / 2.0);
		ForVisibleInRow(pDraw, n, first, kItemWeightStep,
			[&](float wx) { pDraw->DrawGenboxAt(ICON_WEIGHT, 0, DRAW_SCALE, wx, wy); });
	}

	if (bShowCount && count < UI32(m_aNumbers.GetCount())) {
		pDraw->m_uiAlign = kItemRightMiddle;
		SetDrawColor(kItemWhite, pDraw, alpha);
		pDraw->m_fDrawScale = 0.75f;
		m_aNumbers[count].Draw(pDraw, Vec2f(x + w - 8.0f, L.y - 8.0f), DRAW_SCALE, 0);
		pDraw->m_fDrawScale = 1.0f;
	}
	// The severity marks below keep their full colour even on a greyed card.
	pDraw->m_fSaturation = 1.0f;

	const UI32 m = m_uiSeverityMarks;
	if (m > 0 && ICON_SKULL_LARGE) {
		// The spacing is 1.3 times the drawn width of a skull. A box without width gives a spacing
		// of 0, and ForVisibleInRow then draws nothing.
		const float S = UIRound(1.3f * kItemSkullScale * BoxWidth(ICON_SKULL_LARGE));
		pDraw->m_uiAlign = kItemTopCentre;
		SetDrawColor(kItemWhite, pDraw, alpha);
		pDraw->m_fDrawScale = kItemSkullScale;
		const float first = x + w / 2.0f - UIRound(float(double(S) * double(m - 1) / 2.0));
		ForVisibleInRow(pDraw, m, first, S,
			[&](float sx) { pDraw->DrawGenboxAt(ICON_SKULL_LARGE, DRAW_SCALE, 0, sx, y + kItemSkullY); });
		pDraw->m_fDrawScale = 1.0f;
	}
}

} // namespace vorn
