/*
 * Reads a station's definition and upgrade data in the constructors, so that the later layout and
 * drawing work on stored values. The shared base picks the capacity or the efficiency track and
 * draws the frame; the two derived views replace its level text and build their own content in
 * CreateContent. The confirm button is added under the command string as its name, and OnCtrlEvent
 * closes the view with the sender's name, which is how the command reaches the close call. Derived
 * constructors depend on the base having filled m_Def, m_iLevel and m_bExists first.
 */
#include "game/ui/basecamp/UIUpgradeViews.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/style/UIVertexFx.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cstdint>

namespace vorn {

VORN_DEFINE_CLASS(IUIUpgradeView, IUIFramedView);
VORN_DEFINE_CLASS(UIUpgradeStationView, IUIUpgradeView);
VORN_DEFINE_CLASS(UIUpgradeSlotView, IUIUpgradeView);

namespace {

constexpr float kStationWidth = 750.0f, kStationHeight = 450.0f;
constexpr float kSlotWidth = 750.0f, kSlotHeight = 420.0f;
// The station popup's rows from the content's bottom: the description ends
// 148 above it, the cost sits on the confirm button's row top.
constexpr float kDescriptionBottom = 148.0f;
// Measured up from the content's bottom: 60 of cost height on top of the 80-pixel button row. The
// button is 64 high, which leaves 16 pixels between it and the cost.
constexpr float kCostTop = 140.0f;
constexpr float kCostHeight = 60.0f;
constexpr float kButtonRow = 80.0f;
constexpr float kButtonHeight = 64.0f;
constexpr float kStationButtonInset = 140.0f;
constexpr float kSlotButtonInset = 160.0f;
constexpr float kSlotTextGap = 28.0f;
constexpr float kTextTop = 8.0f;
// The title strip: the inset of the icon and text band, the icon's centre
// and where the texts start, from the band's left edge.
constexpr float kStripInsetX = 20.0f, kStripInsetY = 16.0f;
constexpr float kIconCentre = 50.0f;
constexpr float kTextLeft = 116.0f;
constexpr float kNameBand = 0.6f;
// Fonts of the application's list: "title" and "small_bold".
constexpr int kNameFont = 14;
constexpr int kLevelFont = 10;
constexpr float kPatternTile = 1024.0f;
constexpr UI32 kAllCorners = 15;

CSimulation* UpgradeSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// An empty key gives empty text without a lookup, so a definition that lacks the key shows
// nothing.
StringW Localised(const String& key) { return key.IsEmpty() ? StringW() : SLocString(key).GetString(); }

// INT32_MIN has no positive counterpart and negating it would overflow, so it becomes INT32_MAX.
// The result is never negative and can itself be negated again, which CTakenCost relies on.
I32 Magnitude(I32 v) { return v == INT32_MIN ? INT32_MAX : v < 0 ? -v : v; }

// The campaign's level rows may write a cost either way round; the cost
// control shows what is taken, which it reads as negative amounts.
class CTakenCost : public ISimResources {
public:
	// Copies the four amounts, so the object does not depend on the cost it was made from. Both
	// 200 and -200 are stored as -200.
	explicit CTakenCost(const ISimResources& cost)
		: m_iFunds(-Magnitude(cost.GetFunds())), m_iBio(-Magnitude(cost.GetBiologicalSamples())),
		  m_iResearch(-Magnitude(cost.GetResearchDocuments())), m_iTech(-Magnitude(cost.GetExperimentalTechnology())) {}
	I32 GetFunds() const override { return m_iFunds; }
	I32 GetBiologicalSamples() const override { return m_iBio; }
	I32 GetResearchDocuments() const override { return m_iResearch; }
	I32 GetExperimentalTechnology() const override { return m_iTech; }
	bool Covers(const ISimResources& other) const override {
		return GetFunds() >= Magnitude(other.GetFunds()) && GetBiologicalSamples() >= Magnitude(other.GetBiologicalSamples()) &&
			GetResearchDocuments() >= Magnitude(other.GetResearchDocuments()) &&
			GetExperimentalTechnology() >= Magnitude(other.GetExperimentalTechnology());
	}

private:
	I32 m_iFunds, m_iBio, m_iResearch, m_iTech;
};

void DrawFrameBox(CDrawBase* pDraw, const Rect& rect, const SUIImage& corner, const SUIImage& top, const SUIImage& left,
	bool bFill) {
	pDraw->DrawBox(rect, corner.GetBox(), top.GetBox(), left.GetBox(), bFill ? 1 : 0, kAllCorners, 0);
}

} // namespace

// ---- the base ------------------------------------------------------------------------------------

IUIUpgradeView::IUIUpgradeView(IUIViewCloseListener* pListener, const DBRef& style, const String& station)
	: IUIFramedView(style, String(), pListener), m_sStation(station), m_colIconBg(1.0f, 1.0f, 1.0f, 1.0f),
	  m_colIconFg(1.0f, 1.0f, 1.0f, 1.0f) {
	// Without a station name m_Def stays a default reference, and the reads below fall back to
	// their defaults.
	if (!station.IsEmpty())
		m_Def = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations").FindChild(station);
	m_imgIcon.ReadFromStyle(m_Def, "icon_l", SUIImage());
	m_sDisplayName = Localised(m_Def.GetString("display_name", EmptyString()));
	CSimulation* pSim = UpgradeSimulation();
	// The pointer is used only inside this constructor; level, cost and state are copied out, so a
	// later change in the campaign does not show in an open popup.
	const CSimStation* pStation = pSim && !station.IsEmpty() ? pSim->FindStation(station.GetText()) : nullptr;
	if (pStation) {
		m_bExists = true;
		// Anything but "capacity" is the efficiency track, a missing
		// definition included.
		if (m_Def.GetString("level_type", EmptyString()).Equals(String("capacity"))) {
			m_iLevel = I32(pStation->GetCapacityLevel());
			m_cost = pStation->GetCapacityUpgradeCost();
			m_iUpgradeState = I32(pStation->CanUpgradeCapacity());
		} else {
			m_iLevel = I32(pStation->GetEfficiencyLevel());
			m_cost = pStation->GetEfficiencyUpgradeCost();
			m_iUpgradeState = I32(pStation->CanUpgradeEfficiency());
		}
	}
	// This is the present level. Both derived constructors overwrite the text with what their
	// offer is about.
	m_sLevelText = FormatLevelText("station_level", m_iLevel);
}

IUIUpgradeView::~IUIUpgradeView() {}

void IUIUpgradeView::ApplyStyle(const DBRef& style) {
	IUIFramedView::ApplyStyle(style);
	m_colIconBg = GetStyleColor(style, "col_icon_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_colIconFg = GetStyleColor(style, "col_icon_fg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
}

// The event code is ignored. A null sender closes the view with an empty command.
I32 IUIUpgradeView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	CloseWithCommand(pSender ? static_cast<IUIItem*>(pSender)->GetName() : EmptyString());
	return 1;
}

// Returns null, and leaves m_ScrollView unset, when the scroll view cannot be added. The member is
// a weak reference, so it does not keep the control alive.
UIScrollView* IUIUpgradeView::AddDescription(const Rect& rect, const StringW& text) {
	const DBRef none;
	TSmartPtr<UIScrollView> spScroll = MakeRef<UIScrollView>(this, GetStyleChild("scroll_view", none));
	IUIItem* pScroll = AddChild(spScroll, String("scroll_view"), rect);
	if (!pScroll)
		return nullptr;
	m_ScrollView = spScroll.Get();
	// Read after AddChild, once the scroll view has been given its rectangle. The text starts 8
	// pixels down and is 8 pixels shorter, so a content height of 100 leaves 92 for it.
	const Rect& inner = pScroll->GetContentRect();
	pScroll->AddChild(MakeRef<UIStaticTextCtrl>(nullptr, GetStyleChild("message", none), text), String("text"),
		Rect(0.0f, kTextTop, inner.w, std::max(inner.h - kTextTop, 0.0f)));
	return spScroll.Get();
}

// Paints the same full-size box twice, clipped first to the title strip and then to the body. Both
// colours therefore share one outline, and the corners fit without separate artwork for the two
// parts.
void IUIUpgradeView::DrawFrame(SUIRenderContext& ctx, const Rect& frame) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const float t = m_fTitleBarHeight;
	const Rect& f = frame;
	// The draw object is shared with whatever is drawn next, so alignment, scale and font are
	// saved here and put back at the end.
	const UI32 align = pDraw->m_uiAlign;
	const float scale = pDraw->m_fDrawScale;
	const int font = pDraw->GetCurrentFontIndex();

	pDraw->m_uiAlign = 0;
	pDraw->PushClipRect(Rect(f.x, f.y, f.w, t), true);
	SetDrawColor(m_TitleBarColor, pDraw, a);
	DrawFrameBox(pDraw, f, m_FrameCorner, m_FrameTop, m_FrameLeft, m_bFillFrame);
	pDraw->PopClipRect();

	// For a strip 100 high the band is 68 high. In a frame 750 wide it is 710 wide, with the
	// icon's centre 50 and the texts 116 from its left edge, leaving the texts 594.
	const Rect band(f.x + kStripInsetX, f.y + kStripInsetY, f.w - 2.0f * kStripInsetX, std::max(t - 2.0f * kStripInsetY, 0.0f));
	const Vec2f icon(band.x + kIconCentre, band.y + band.h / 2.0f);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(m_colIconBg, pDraw, a);
	SUIImage(String("ICON_STRUCTURE_L_BUTTON")).Draw(pDraw, icon, 0, 0);
	SetDrawColor(m_colIconFg, pDraw, a);
	m_imgIcon.Draw(pDraw, icon, 0, 0);

	// The name takes the upper 60 percent of the band and the level the rest. With a band of 68
	// that is 41 and 27, so the two lines are centred 20.5 and 54.5 below the band's top.
	const float nameHeight = UIRound(kNameBand * band.h);
	const float textX = band.x + kTextLeft;
	const float textWidth = std::max(band.x + band.w - textX, 0.0f);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a);
	pDraw->SelectFont(kNameFont);
	DrawUILabelFit(pDraw, textX, band.y + nameHeight / 2.0f, 0, textWidth, m_sDisplayName);
	pDraw->SelectFont(kLevelFont);
	DrawUILabelFit(pDraw, textX, band.y + nameHeight + (band.h - nameHeight) / 2.0f, 0, textWidth, m_sLevelText);

	pDraw->m_uiAlign = 0;
	pDraw->PushClipRect(Rect(f.x, f.y + t, f.w, std::max(f.h - t, 0.0f)), true);
	{
		// The inner block ends the pattern object's life straight after the box, before the clip
		// is popped and the state restored.
		const SUIPatternFill pattern(pDraw, GetUIPatterns().GetTexture("spatter"), Vec2f(0.0f, 0.0f),
			Vec2f(kPatternTile, kPatternTile));
		SetDrawColor(m_BackgroundColor, pDraw, a);
		DrawFrameBox(pDraw, f, m_FrameCorner, m_FrameTop, m_FrameLeft, m_bFillFrame);
	}
	pDraw->PopClipRect();

	pDraw->m_uiAlign = align;
	pDraw->m_fDrawScale = scale;
	pDraw->SelectFont(font);
}

// ---- the station's next level -------------------------------------------------------------------------

UIUpgradeStationView::UIUpgradeStationView(IUIViewCloseListener* pListener, const String& station,
	const String& command)
	: IUIUpgradeView(pListener, GetUIStyle("station_upgrade_dialog"), station), m_sCommand(command) {
	// The base constructor has already found m_Def and read the level. The offer is for the level
	// after the present one, so a station at level 2 shows 3.
	m_sDescription = Localised(m_Def.GetString("upgrade_desc", EmptyString()));
	m_sLevelText = FormatLevelText("station_level", m_iLevel + 1);
}

UIUpgradeStationView::~UIUpgradeStationView() {}

void UIUpgradeStationView::CreateContent(const Rect& frame) {
	// The size must be set before m_Content is read, as all the rectangles below derive from it.
	// Only the position is taken from the given frame.
	SetRect(Rect(frame.x, frame.y, kStationWidth, kStationHeight));
	const float w = m_Content.w, h = m_Content.h;
	const DBRef none;
	AddDescription(Rect(0.0f, 0.0f, w, std::max(h - kDescriptionBottom, 0.0f)), m_sDescription);

	// The extra lines go in before the cost control is added, so they are already there when its
	// height is read back. The headquarters' two lines take precedence over the line that names a
	// required headquarters level.
	const bool bHeadquarter = m_sStation.Equals(String(CSimStation::HEADQUARTER));
	TSmartPtr<UICostCtrl> spCost = MakeRef<UICostCtrl>(GetStyleChild("cost", none), CTakenCost(m_cost));
	if (bHeadquarter) {
		spCost->AddLine(SLocString(String("hq_upgrade_cost_1")).GetString(), 1, 2);
		spCost->AddLine(SLocString(String("hq_upgrade_cost_2")).GetString(), 3, 2);
	} else if (m_iUpgradeState == STATE_HEADQUARTER_LEVEL) {
		// The headquarters level asked for equals the level being bought: a station at level 2
		// asks for 3.
		spCost->AddLine(FormatLevelText("station_upgrade_req_hq", m_iLevel + 1), 1, 2);
	}
	if (IUIItem* pCost = AddChild(spCost, String("cost"), Rect(0.0f, h - kCostTop, w, kCostHeight))) {
		m_CostCtrl = spCost.Get();
		// The control's actual height may differ from the 60 asked for. It is moved so that its
		// bottom stays 80 above the content's bottom: at 60 its top is at h - 140, at 90 it is at
		// h - 170 and grows upward.
		const float ch = pCost->GetFrame().h;
		pCost->SetRect(Rect(0.0f, h - kButtonRow - ch, w, ch));
	}

	TSmartPtr<UIButtonCtrl> spButton =
		MakeRef<UIButtonCtrl>(this, GetStyleChild("button", none), String("station_upgrade_level_up"));
	spButton->SetIcon(SUIIcon(SUIImage(String("ICON_STRUCTURE_UPGRADE"))));
	// UIButtonCtrl::Place sets the enabled state from the style, so the SetEnabled call below has
	// to come after the button has been added; in the other order the style's value could win.
	AddChild(spButton, m_sCommand,
		Rect(kStationButtonInset, h - kButtonHeight, std::max(w - 2.0f * kStationButtonInset, 0.0f), kButtonHeight));
	// The headquarters' popup only informs: its levels come with the story.
	spButton->SetEnabled(m_iUpgradeState == STATE_UPGRADABLE && !bHeadquarter);
}

// ---- one more slot -------------------------------------------------------------------------------------

UIUpgradeSlotView::UIUpgradeSlotView(IUIViewCloseListener* pListener, const String& station,
	const String& slotCommand, const String& command)
	: IUIUpgradeView(pListener, GetUIStyle("slot_upgrade_dialog"), station), m_sSlotCommand(slotCommand),
	  m_sCommand(command) {
	// The slot's own node is looked up below the station's definition by its command name. With an
	// empty name the description and picture fall back to their defaults.
	DBRef slot;
	if (!slotCommand.IsEmpty())
		slot = m_Def.FindChild(slotCommand);
	m_sDescription = Localised(slot.GetString("upgrade_desc", EmptyString()));
	m_imgSlot.ReadFromStyle(slot, "box_icon", SUIImage());
	m_sLevelText = SLocString(String("station_upgrade_add_slot")).GetString();
	CSimulation* pSim = UpgradeSimulation();
	// When the station is not found the constructor stops early, and the price stays 0 and the
	// offer not affordable.
	const CSimStation* pStation = pSim && m_bExists ? pSim->FindStation(station.GetText()) : nullptr;
	if (!pStation)
		return;
	// A slot is always a capacity level.
	const TSimResources<DBConstRef> cost = pStation->GetCapacityUpgradeCost();
	const auto stock = pSim->GetResources();
	// The button shows the funds alone, but affordability needs all four resources. A cost of -200
	// funds and -1 sample gives a price of 200, and a stock of 250 funds without samples is still
	// not enough.
	m_iPrice = Magnitude(cost.GetFunds());
	m_bAffordable = stock.GetFunds() >= Magnitude(cost.GetFunds()) &&
		stock.GetBiologicalSamples() >= Magnitude(cost.GetBiologicalSamples()) &&
		stock.GetResearchDocuments() >= Magnitude(cost.GetResearchDocuments()) &&
		stock.GetExperimentalTechnology() >= Magnitude(cost.GetExperimentalTechnology());
}

UIUpgradeSlotView::~UIUpgradeSlotView() {}

void UIUpgradeSlotView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x, frame.y, kSlotWidth, kSlotHeight));
	const float w = m_Content.w, h = m_Content.h;
	const DBRef none;
	// The picture's own width sets its column. For a picture 200 wide in a content 700 wide the
	// text starts at 228 and is 472 wide. If the picture leaves no room, the text width becomes 0
	// and not negative.
	const float p = m_imgSlot.GetSize().x;
	AddChild(MakeRef<UIStaticImageCtrl>(nullptr, GetStyleChild("image", none), m_imgSlot), String("image"),
		Rect(0.0f, 0.0f, p, std::max(h - kButtonRow, 0.0f)));
	AddDescription(Rect(p + kSlotTextGap, 0.0f, std::max(w - p - kSlotTextGap, 0.0f), std::max(h - kButtonRow, 0.0f)),
		m_sDescription);
	// The command is the button's name, which OnCtrlEvent passes on when the button fires.
	AddChild(MakeRef<UIPriceButtonCtrl>(this, GetStyleChild("button", none), String("station_upgrade_upgrade"), m_iPrice,
		         m_bAffordable),
		m_sCommand,
		Rect(kSlotButtonInset, h - kButtonHeight, std::max(w - 2.0f * kSlotButtonInset, 0.0f), kButtonHeight));
}

} // namespace vorn
