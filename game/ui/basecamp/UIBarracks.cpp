/*
 * Builds the barracks screen and the trash can through which the player parts with an operative.
 * CreatePage makes the card list, the can and the character; LayoutContent then sizes the list and
 * derives the can's place from the list's grid. A drop on the can does not change the simulation
 * directly: the can composes a console line and hands it to a yes/no popup, which runs it once
 * confirmed. The simulation is fetched through the app host whenever it is needed and may be null.
 */
#include "game/ui/basecamp/UIBarracks.h"

#include "engine/core/text/StringUtil.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UITrashCan, IUICtrl);
VORN_DEFINE_CLASS(UIBarracks, IUIStationView);

namespace {

// Far more cells than any screen holds, and inside an I32.
constexpr float kMostCells = 100000.0f;

CSimulation* BarracksSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* BarracksStation() {
	CSimulation* pSim = BarracksSimulation();
	return pSim ? pSim->GetBarracksStation() : nullptr;
}

// floor((length + spacing) / (size + spacing)), at least 0 and at most
// kMostCells; a divisor that is not positive (or not a number) gives 1.
I32 CellCount(float length, float size, float spacing) {
	// The spacing is added to the length because n cards need only n - 1 gaps. A length of 1000
	// with cards of 180 and a spacing of 20 gives 1020 / 200 = 5.1, so 5 cards, which take up 980.
	const float divisor = size + spacing;
	// The negated comparison also catches NaN, for which "greater than" is false; a plain "<= 0"
	// test would let it through to the division.
	if (!(divisor > 0.0f))
		return 1;
	const float cells = std::floor((length + spacing) / divisor);
	if (!(cells > 0.0f))
		return 0;
	// The clamp must come before the cast, since converting a float beyond the range of I32 is
	// undefined.
	return I32(std::min(cells, kMostCells));
}

// Saves the draw state that the can changes and restores it in the destructor, so that whatever is
// drawn next finds its alignment, first colour and scale untouched. The draw object must outlive
// it.
struct SCanDrawState {
	explicit SCanDrawState(CDrawBase* p) : pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale) {}
	~SCanDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
};

} // namespace

void BarracksGrid(float w, float h, float cardW, float cardH, float spacing, UI32 items, I32& columns, I32& rows) {
	// The item count is clamped while still unsigned, so a huge count cannot turn negative in the
	// cast. With room for 5 columns and 3 items the result is 3; without items it is 0.
	columns = std::min(CellCount(w, cardW, spacing), I32(std::min<UI32>(items, UI32(kMostCells))));
	rows = CellCount(h, cardH, spacing);
}

// ---- the trash can ----------------------------------------------------------------------------------

UITrashCan::UITrashCan(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) { SetStyleNode(style); }

UITrashCan::~UITrashCan() {}

void UITrashCan::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	const Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
	m_ColBg = GetStyleColor(style, "col_bg", white);
	m_ColIcon = GetStyleColor(style, "col_icon", white);
	m_ColIconHighlight = GetStyleColor(style, "col_icon_hl", white);
}

void UITrashCan::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SCanDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const float g = Clamp01(m_fGlow);
	const Rect r(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColBg, pDraw, a);
	pDraw->DrawBox(r, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, 15, 0);
	const Color4& i = m_ColIcon;
	const Color4& hl = m_ColIconHighlight;
	// Blends each channel from the plain to the highlight colour by the glow, alpha first to match
	// the constructor's order. A channel going from 0.2 to 1.0 is 0.6 at a glow of 0.5.
	const Color4 icon(i.a + (hl.a - i.a) * g, i.r + (hl.r - i.r) * g, i.g + (hl.g - i.g) * g, i.b + (hl.b - i.b) * g);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(icon, pDraw, a);
	pDraw->m_fDrawScale = 1.0f + 0.15f * g;
	SUIImage(String("GFX_TRASHBIN")).Draw(pDraw, Vec2f(r.x + r.w * 0.5f, r.y + r.h * 0.5f), 8, 0);
	// The frame fades in with the glow and is skipped while it would be practically invisible. The
	// icon's centring and scale are still set on the draw object, so both are reset before the box
	// is drawn.
	if (g > 0.005f) {
		pDraw->m_uiAlign = 0;
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(hl, pDraw, g * a);
		pDraw->DrawBox(r, BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T, BTNBOX_R10_MEDIUM_FRAME_L, 0, 15, 0);
	}
}

String TrashCanCommand(const String& id, bool bRecruitedThisRound) {
	SCommandLine line("sim");
	line.AddWord(bRecruitedThisRound ? "unrecruit" : "retire").AddQuoted(id.GetText()).AddRaw(";ui_refresh_station");
	return line;
}

StringW TrashCanQuestion(const StringW& displayName) {
	const StringW format = SLocString(String("retire_body")).GetString();
	return FormatDataW(format.GetText(), {displayName.GetText()});
}

bool UITrashCan::OnDrop(IUIItem* pDragged, bool bCommit) {
	if (!pDragged || !IsKindOf(pDragged, &UIDragOperative::s_ClassDesc))
		return false;
	UIOperative* pCard = static_cast<UIDragOperative*>(pDragged)->GetItem();
	if (!pCard)
		return false;
	// Without bCommit the caller only asks whether the can would take the card, so nothing may be
	// changed or opened before this point.
	if (!bCommit)
		return true;
	const String& id = pCard->GetName();
	CSimulation* pSim = BarracksSimulation();
	CSimOperative* pOperative = pSim ? pSim->FindOperative(id.GetText()) : nullptr;
	// An operative that cannot be found counts as not recent, so the confirmed line becomes
	// "retire".
	const bool bRecent = pOperative && pSim->CanUnrecruit(pOperative);
	const String& key = pCard->GetInfo().m_sNameKey;
	const StringW display = SLocString(key.IsEmpty() ? id : key).GetString();
	SCommandLine popup("popup_yes_no");
	// The popup's arguments go by position: title, question, the line for yes, the line for no.
	popup.AddQuoted("retire_title").AddQuotedW(TrashCanQuestion(display).GetText());
	// The card stays shrunk as the drop left it while the question is open;
	// declining refreshes the screen, which gives every card its normal
	// state again, so "no" leaves the barracks as it was.
	popup.AddQuoted(TrashCanCommand(id, bRecent).GetText()).AddQuoted("ui_refresh_station");
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(popup.GetText());
	return true;
}

// ---- the screen ----------------------------------------------------------------------------------------

UIBarracks::UIBarracks() : IUIStationView(BarracksStation(), GetUIStyle("view_barracks")) {}

UIBarracks::~UIBarracks() {}

void UIBarracks::CreatePage(UI32 page) {
	(void)page;
	m_spList = AddOperativeList(GetStation(), this, GetUIStyle("cardview_barracks"), CARD_FLAGS, nullptr, true, nullptr);
	AddChild(m_spList, String("operative_list"), Rect());
	// Added after the list because later children are drawn over earlier ones, and the can lies
	// inside the list's area.
	TSmartPtr<UITrashCan> spCan(new UITrashCan(this, GetUIStyle("cardview_barracks").FindChild("trash_can")));
	AddChild(spCan, String("trash_can"), Rect());
	m_TrashCan = spCan.Get();
	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());
}

void UIBarracks::LayoutContent(const Rect& content) {
	const float x = content.x, y = content.y, w = content.w, h = content.h;
	// Width of the left part. With w = 1000 it is 338: the list starts at x + 332, is 638 wide and
	// ends 30 short of the right edge.
	const float s = UIRound(w * 0.35f) - 12.0f;
	// The grid begins below where the character's bubble opens over it.
	const float top = StationControlsTop(m_spCharacter, y, y, h);
	if (m_spList) {
		m_spList->SetRect(Rect(x + s - 6.0f, top, w - s - 24.0f, y + h + 40.0f - top));
		const DBRef style = m_spList->GetStyleNode();
		const float spacing = GetStyleReal(style, "item_spacing", 0.0f);
		const DBRef card = style.FindChild("operative");
		const float cw = GetStyleReal(card, "width", 0.0f), ch = GetStyleReal(card, "height", 0.0f);
		// Read only after SetRect above, so that the grid is computed from the list's new size.
		const Rect& c = m_spList->GetContentRect();
		I32 columns = 0, rows = 0;
		BarracksGrid(c.w, c.h, cw, ch, spacing, m_spList->CountCards(), columns, rows);
		const float gridW = float(columns) * cw + float(std::max(columns - 1, 0)) * spacing;
		const float gridH = float(rows) * ch + float(std::max(rows - 1, 0)) * spacing;
		// The grid is centred in the content, so its last column starts one card width left of the
		// grid's right edge. With c.w = 1000 and 5 columns of 180 spaced by 20, gridW is 980, the
		// margin 10 and the can's offset 1000 - 10 - 180 = 810, the same as 10 + 4 * 200.
		if (UITrashCan* pCan = m_TrashCan.Get())
			pCan->SetRect(Rect(c.x + c.w - (c.w - gridW) / 2.0f - cw, c.y + gridH - ch, cw, ch));
	}
	if (m_spCharacter) {
		const Rect& f = m_spCharacter->GetFrame();
		m_spCharacter->SetRect(Rect(x + s - 6.0f - f.w, y, f.w, f.h));
	}
}

void UIBarracks::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBack = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBack, String("back"), Rect());
}

void UIBarracks::LayoutBottomBar(const Rect& bar) {
	if (m_spBack)
		m_spBack->SetRect(Rect(bar.x, bar.y, 200.0f, bar.h));
}

} // namespace vorn
