/*
 * Draws a campaign's name with an icon and text as one centred line, and puts the save slots in
 * display order. The line is laid out anew at each draw: both parts are measured first, because
 * the left end depends on their joint width, and then drawn from there. The helper fetches the
 * slots once, on construction, and sorts them by the current campaign in the host's profile.
 */
#include "game/ui/frontend/UICampaignName.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UICampaignName, IUIItem);

namespace {

const Color4 kNameWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

UICampaignName::UICampaignName(const DBRef& style, const StringW& name) : m_Name(name) { SetStyleNode(style); }

UICampaignName::~UICampaignName() {}

void UICampaignName::ApplyStyle(const DBRef& style) {
	IUIItem::ApplyStyle(style);
	m_NameColor = GetStyleColor(style, "col_name", kNameWhite);
	m_NameFont.ReadFromStyle(style, "font_name", "medium");
	m_ItemColor = GetStyleColor(style, "col_item", kNameWhite);
	m_ItemFont.ReadFromStyle(style, "font_text", "medium");
	m_ItemIcon.ReadFromStyle(style, "box_icon", SUIImage());
	m_ItemTextKey = style.GetString("str_text", EmptyString());
}

void UICampaignName::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * GetAlpha());
	const Rect& f = GetFrame();
	const float x = f.x + ctx.m_vOrigin.x;
	const float y = f.y + ctx.m_vOrigin.y;
	const Vec2f centre(x + f.w * 0.5f, y + f.h * 0.5f);
	const StringW itemText = m_ItemTextKey.IsEmpty() ? StringW() : SLocString(m_ItemTextKey).GetString();
	// An icon without a text takes no gap after it: the line stays centred.
	const float gap = itemText.IsEmpty() ? 0.0f : 12.0f;
	// Drawn at alpha 0 just for its width. The gap, font and 0.8 must match the visible call
	// below, or the line would be off centre.
	const float wi =
		DrawIconText(pDraw, centre, 18, m_ItemIcon, m_ItemFont, itemText, m_ItemColor, m_ItemColor, gap, 0.0f, 0.8f);
	// Selected after the measuring call, which works with the item's font, and before the name is
	// measured.
	m_NameFont.Apply(pDraw);
	const float wn = float(pDraw->GetTextWidthF(u"%s", m_Name.GetText() ? m_Name.GetText() : u""));
	const float total = wn + 20.0f + wi;
	// With a name 200 wide and an item of 80, total is 300: the name starts 150 left of the centre
	// and the icon 70 right of it.
	const float left = centre.x - total * 0.5f;
	pDraw->m_uiAlign = 17;
	SetDrawColor(m_NameColor, pDraw, a);
	pDraw->DrawTextPos(Vec2f(left, centre.y), u"%s", m_Name.GetText() ? m_Name.GetText() : u"");
	DrawIconText(pDraw, Vec2f(left + wn + 20.0f, centre.y), 17, m_ItemIcon, m_ItemFont, itemText, m_ItemColor,
		m_ItemColor, gap, a, 0.8f);
	pDraw->m_uiAlign = 0;
}

// ---- the save-slot list -------------------------------------------------------------

void SortSaveSlots(TArray<SSaveSlotInfo>& slots, const String& currentId) {
	const UI32 n = slots.GetCount();
	// The current campaign is tested before the dates, so its own date does not matter. The strict
	// comparison leaves equal dates in their order.
	auto follows = [&](const SSaveSlotInfo& a, const SSaveSlotInfo& b) {
		if (a.m_strName == currentId)
			return true;
		if (b.m_strName == currentId)
			return false;
		return ParseSimMetaInfo(a.m_strInfo).date > ParseSimMetaInfo(b.m_strInfo).date;
	};
	// Each pass runs from the back and brings the earliest remaining record to slot i. Dates 3, 1,
	// 2 with 1 as the current campaign become 3, 2, 1 and then 2, 3, 1. With no slots the outer
	// loop does not start, so n - 1 cannot wrap.
	for (UI32 i = 0; i < n; ++i)
		for (UI32 j = n - 1; j > i; --j)
			if (follows(slots[j - 1], slots[j])) {
				const SSaveSlotInfo held = slots[j - 1];
				slots[j - 1] = slots[j];
				slots[j] = held;
			}
}

UISaveGameHelper::UISaveGameHelper() {
	IUIAppHost* pHost = GetUIAppHost();
	// Without a host the list stays empty, but the two part nodes are still looked up.
	if (pHost) {
		pHost->GetSaveSlots(m_aSlots);
		SortSaveSlots(m_aSlots, pHost->GetProfile().GetString("current_campaign", EmptyString()));
	}
	m_PartA = CEngineGameApp::GetDBRef("/game.ui.campaign_names.part_a");
	m_PartB = CEngineGameApp::GetDBRef("/game.ui.campaign_names.part_b");
}

UISaveGameHelper::~UISaveGameHelper() { m_aSlots.RemoveAll(); }

} // namespace vorn
