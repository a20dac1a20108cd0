// Style nodes from untrusted text (a developer's edited uigame.hxx, later
// downloaded styles): the input runs as a text source into one style node,
// which is read into the interface's value types (boxes under several keys,
// images, icons, fonts, sounds, colours) and drawn by a small 2D batcher on
// the plain device over a page of boxes, one of them of no height; the same
// node styles static text and image controls and a scroll view that a
// finger drags and lets go; value controls, claim lists and the claim
// button; and a card stack of that style, dragged, tapped, shuffled and
// drawn; and the station screens' parts: an operative list with empty
// places, a card drawn and eased through its states, the station title and
// info box, the character with its bubble and the trash can, the harmony
// bar (one too small for its insets), a row of station slots from the
// node's margins, spacing, band colours and texts (one tapped to shake),
// and the barracks grid from the style's card size and spacing; the
// armory's box (its gradient, slot and columns) and a gear box; the
// quantity control, an equipment card, the weights bar, the sheet's
// group row with a cover and its info panel (one too small for its insets). Every vertex the device is handed must be
// finite, a box that reads kind 0 writes no quad, and the scroller's value,
// target and velocity and the stack's position and speed stay finite.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/render/Render.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"
#include "game/draw/Draw2D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/round/SimResources.h"
#include "game/ui/basecamp/UIArmoryCtrl.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UIGroupHarmonyCtrl.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIOperativeInfoPanel.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIQuantityCtrl.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UISliderCtrl.h"
#include "game/ui/controls/UISpinnerCtrl.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/style/UISound.h"
#include "game/ui/style/UIStyles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vorn;

namespace {

// The device checks what it is handed: nine floats and a colour per vertex.
class CCheckingRender : public CRender {
public:
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		const auto* p = static_cast<const unsigned char*>(LockVertexBuffer(pBuffer, 0, uiWritten));
		for (UI32 i = 0; p && i < uiWritten; ++i) {
			float f[9];
			std::memcpy(f, p + size_t(i) * CDrawBase::VERTEX_SIZE, 3 * sizeof(float));
			std::memcpy(f + 3, p + size_t(i) * CDrawBase::VERTEX_SIZE + 16, 5 * sizeof(float));
			for (int k = 0; k < 8; ++k)
				if (!std::isfinite(f[k]))
					std::abort();
		}
		CRender::UnlockVertexBuffer(pBuffer, uiWritten);
	}
};

struct SFixture {
	CCheckingRender m_Render;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDraw2D> m_spDraw;
	TSmartPtr<CDatabase> m_spDatabase;
	CGenboxResolver m_Resolver;

	SFixture() : m_spBoxes(new CGenboxCollection()), m_Resolver(nullptr) {
		CRender::Install(&m_Render);
		const struct {
			const char* name;
			UI16 w, h;
			UI32 flags;
		} boxes[] = {{"a", 16, 16, 0}, {"b", 40, 8, 0}, {"c", 8, 40, 0x8000}, {"flat", 12, 0, 0}, {"VIGNETTE", 64, 64, 0}};
		for (const auto& b : boxes) {
			TSmartPtr<SGenbox> spBox(new SGenbox());
			spBox->m_uiWidth = b.w;
			spBox->m_uiHeight = b.h;
			spBox->m_fDrawWidth = b.w;
			spBox->m_fDrawHeight = b.h;
			spBox->m_uiFlags = b.flags;
			spBox->m_fUWidth = spBox->m_fVHeight = 0.1f;
			m_spBoxes->Add(b.name, spBox);
		}
		SetDefaultGenboxCollection(m_spBoxes);
		SetDBBoxResolver(&m_Resolver);
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
		m_spDraw = new CDraw2D(16, true);
		m_spDraw->Init(nullptr, m_spBoxes, false);
	}
};

void DrawBox(CDrawBase& d, const DBRef& style, const char* key, const Rect& rect, const Color4& color) {
	SUIBox box;
	box.ReadFromStyle(style, key);
	const UI32 before = d.GetQuadsWritten();
	const UI32 batches = d.GetBatchCount();
	box.Draw(&d, rect, color, 1.0f);
	if (box.m_iKind == SUIBox::KIND_NONE && (d.GetQuadsWritten() != before || d.GetBatchCount() != batches))
		std::abort();
	box.GetBarHeight();
}

void CheckScroller(const CScroller& scroller) {
	if (!std::isfinite(scroller.GetPosition()) || !std::isfinite(scroller.GetTarget()) ||
		!std::isfinite(scroller.GetVelocity()))
		std::abort();
}

// Static controls over each box of the page and a scroll view of them,
// updated, dragged 60 pixels, let go and drawn.
void DrawControls(SFixture& f, CDrawBase& d, const DBRef& style) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	spRoot->AddChild(new UIStaticTextCtrl(nullptr, style, StringW(u"%s 50%% %n")), "text", Rect(5, 5, 200, 40));
	UIScrollView* pScroll =
		static_cast<UIScrollView*>(spRoot->AddChild(new UIScrollView(nullptr, style), "scroll", Rect(0, 60, 200, 100)));
	float y = 0;
	for (const char* name : {"a", "b", "c", "flat"}) {
		const SUIImage image(f.m_spBoxes->Find(name).Get());
		spRoot->AddChild(new UIStaticImageCtrl(nullptr, style, image), name, Rect(220, y, 0, 0));
		pScroll->AddChild(new UIStaticImageCtrl(nullptr, style, image), name, Rect(0, y, 200, 40));
		y += 45;
	}
	TSmartPtr<CGameTouchInput> spTouch = new CGameTouchInput(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = spTouch->m_Previous.m_fX = 100;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = spTouch->m_Previous.m_fY = 100;
	SUIInputContext input;
	input.m_pTouch = spTouch;
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	SUIRenderContext render;
	render.m_pDraw = &d;
	for (int frame = 0; frame < 8; ++frame) {
		spTouch->m_Previous = spTouch->m_Current;
		if (frame < 6)
			spTouch->m_Current.m_fX = spTouch->m_Current.m_fY = 100.0f + 12.0f * float(frame);
		spTouch->m_bDown = frame < 6;
		spRoot->OnTouch(input);
		spRoot->Update(update);
		CheckScroller(pScroll->GetScrollState().m_Scroller);
		spRoot->Render(render, Rect(0, 0, 1024, 768));
	}
	pScroll->EnsureRectVisible(Rect(0, -50, 200, 400));
	spRoot->Update(update);
	CheckScroller(pScroll->GetScrollState().m_Scroller);
	spRoot->Render(render, Rect(0, 0, 1024, 768));
}

// The value controls styled by the node: a list of entries of the node's
// look laid out and eased, a slider (unbound: this database is not the
// application's) and a spinner a finger drags and lets go, all drawn. The
// drum's position and velocity stay finite.
void DrawValueControls(CDrawBase& d, const DBRef& style) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	UIListView* pList = static_cast<UIListView*>(spRoot->AddChild(new UIListView(nullptr, style), "list", Rect(0, 0, 300, 200)));
	for (int i = 0; i < 6; ++i)
		pList->AddItem(new IUIListViewItem(style, EmptyString()), String("entry"), true);
	pList->SelectItem(static_cast<IUIListViewItem*>(pList->GetChild(1)), true);
	spRoot->AddChild(new UISliderCtrl(nullptr, style, EmptyString(), String("/none.value"), 0.0f, 1.0f, 0.1f), "slider",
		Rect(0, 220, 0, 0));
	UISpinnerCtrl* pSpinner =
		static_cast<UISpinnerCtrl*>(spRoot->AddChild(new UISpinnerCtrl(nullptr, style), "spinner", Rect(320, 0, 200, 200)));
	for (int i = 0; i < 5; ++i)
		pSpinner->AddItem(StringW(u"%s %n"));
	TSmartPtr<CGameTouchInput> spTouch = new CGameTouchInput(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 400;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 100;
	spTouch->m_iState = GESTURE_DRAG_Y;
	SUIInputContext input;
	input.m_pTouch = spTouch;
	SUIUpdateContext update;
	SUIRenderContext render;
	render.m_pDraw = &d;
	for (int frame = 0; frame < 8; ++frame) {
		if (frame < 5) {
			spTouch->m_Current.m_fY = 100.0f - 30.0f * float(frame);
			pSpinner->OnTouch(input);
		} else {
			// Lifted: the record goes and the drum coasts.
			input.m_pTouch = nullptr;
			spTouch = nullptr;
		}
		// One frame of no length among them.
		update.m_fDt = frame == 3 ? 0.0f : 1.0f / 60.0f;
		pList->Layout(update.m_fDt);
		spRoot->Update(update);
		if (!std::isfinite(pSpinner->GetPosition()) || !std::isfinite(pSpinner->GetVelocity()))
			std::abort();
		spRoot->Render(render, Rect(0, 0, 1024, 768));
	}
}
} // namespace

// ---- the card stack --------------------------------------------------------------

namespace {

// A card of the style that fills its rectangle.
class CStyledCard : public IUICardStackItem {
public:
	explicit CStyledCard(const DBRef& style) : IUICardStackItem(style) {}
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override {
		SetDrawColor(Color4(), pDraw, alpha);
		pDraw->DrawRect(rect, 0, 0);
	}
	Vec2f GetCardSize() const override { return Vec2f(280.0f, 400.0f); }
};

// Touches are offered only inside the viewport.
class CScreenRoot : public IUIItem {
public:
	Rect GetViewportRect() const override { return Rect(0, 0, 1024, 768); }
};

void CheckStack(const UICardStackCtrl& stack) {
	if (!std::isfinite(stack.GetPosition()) || !std::isfinite(stack.GetVelocity()))
		std::abort();
}

// Five cards dealt in, dragged past the end, let go, tapped on the current
// card, shuffled and drawn each frame, over the stack's own card
// background.
void DrawCardStack(CDrawBase& d, const DBRef& style) {
	TSmartPtr<SGenbox> spCardBg = new SGenbox();
	spCardBg->m_uiWidth = spCardBg->m_uiHeight = 300;
	spCardBg->m_fDrawWidth = spCardBg->m_fDrawHeight = 300;
	SGenbox* const pSaved = ACTIVE_CARD_BG;
	ACTIVE_CARD_BG = spCardBg;
	{
		TSmartPtr<IUIItem> spRoot = new CScreenRoot;
		UICardStackCtrl* pStack =
			static_cast<UICardStackCtrl*>(spRoot->AddChild(new UICardStackCtrl(nullptr, style), "stack", Rect(100, 100, 600, 500)));
		for (int i = 0; i < 5; ++i)
			pStack->AddCard(new CStyledCard(style), "card");
		pStack->SnapToCard(4);
		TSmartPtr<CGameTouchInput> spTouch;
		SUIInputContext input;
		SUIUpdateContext update;
		update.m_fDt = 1.0f / 60.0f;
		SUIRenderContext render;
		render.m_pDraw = &d;
		for (int frame = 0; frame < 90; ++frame) {
			if (frame == 40 || frame == 60) {
				// A drag from the middle, then a tap there.
				spTouch = new CGameTouchInput(1, nullptr);
				spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 400;
				spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 350;
				input.m_pTouch = spTouch;
			}
			if (frame > 40 && frame < 50)
				spTouch->m_Current.m_fX = 400.0f + 150.0f * float(frame - 40);
			if (input.m_pTouch) {
				spTouch->m_bDown = frame != 50 && frame != 62;
				spRoot->OnTouch(input);
			}
			if (frame == 50 || frame == 62) {
				input.m_pTouch = nullptr;
				spTouch.Release();
			}
			if (frame == 70)
				pStack->SendCardToBack(1);
			update.m_fDt = frame == 45 ? 0.0f : 1.0f / 60.0f;
			spRoot->Update(update);
			CheckStack(*pStack);
			spRoot->Render(render, Rect(0, 0, 1024, 768));
		}
	}
	ACTIVE_CARD_BG = pSaved;
}

// ---- claim controls ----------------------------------------------------------------
// The node (or its "rewards", "requirements" and "button" children) styles
// the claim lists and the claim button: a list of every claim kind with
// amounts of the page's boxes, placed small and large, a cost read from the
// node's resource keys, and the button enabled, disabled and claimed with
// cost entries, updated and drawn.
void DrawClaimControls(SFixture& f, CDrawBase& d, const DBRef& style) {
	const auto child = [&](const char* name) {
		const DBRef node = style.FindChild(name);
		return node.IsValid() ? node : style;
	};
	MailClaimList claims;
	for (I32 kind = -1; kind <= 16; ++kind) {
		SMailClaim claim;
		claim.kind = EMailClaim(kind);
		claim.amount = kind * 977 - 3000;
		claims.Add(claim);
	}
	SMailClaim lowest;
	lowest.amount = INT32_MIN;
	claims.Add(lowest);
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	TSmartPtr<UIRewardCtrl> spRewards = new UIRewardCtrl(child("rewards"), claims);
	for (const char* name : {"a", "b", "c", "flat"}) {
		SClaimAmount amount;
		amount.m_Icon = SUIImage(f.m_spBoxes->Find(name).Get());
		amount.m_fIconScale = GetStyleReal(style, "icon_scale", 1.0f);
		amount.m_Text = StringW(u"12%%");
		amount.m_uiColor = 9;
		spRewards->AddAmount(amount);
	}
	spRoot->AddChild(spRewards, "rewards", Rect(0, 0, 30, 10));
	spRoot->AddChild(new UIRequirementCtrl(child("requirements"), StringW(u"{a}%s"), claims), "cost", Rect(0, 50, 600, 400));
	spRoot->AddChild(new UICostCtrl(style, TSimResources<DBConstRef>(DBConstRef(style))), "upgrade", Rect(-5, -5, 0, 0));
	UIClaimButtonCtrl* pButton = new UIClaimButtonCtrl(nullptr, child("button"), String("claim_title"));
	spRoot->AddChild(pButton, "claim", Rect(10, 300, 120, 20));
	pButton->SetCost(claims);
	pButton->SetProgress(UI32(-1), 7);
	SUIUpdateContext update;
	update.m_fDt = GetStyleReal(style, "dt", 1.0f / 60.0f);
	SUIRenderContext render;
	render.m_pDraw = &d;
	for (int frame = 0; frame < 4; ++frame) {
		pButton->SetEnabled(frame != 1);
		pButton->SetClaimed(frame == 3);
		spRoot->Update(update);
		if (!std::isfinite(pButton->GetPulseValue()) || !std::isfinite(pButton->GetPulsePhase()))
			std::abort();
		spRoot->Render(render, Rect(0, 0, 1024, 768));
	}
}

// The station screens' parts styled by the node, updated and drawn; the
// grid's counts from the node's card size and spacing stay in range.
void DrawStationControls(CDrawBase& d, const DBRef& style) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	UIOperativeList* pList = static_cast<UIOperativeList*>(
		spRoot->AddChild(new UIOperativeList(nullptr, nullptr, style, 0x7278, nullptr, true, nullptr), "list", Rect(0, 0, 400, 300)));
	pList->SetSideLabel(true, String("k"));
	pList->Refresh();
	pList->SetHighlight(true);
	for (int state = 0; state < 5; ++state) {
		TSmartPtr<UIOperative> spCard = new UIOperative(nullptr, style, state == 0 ? 0x10000u : 0x8200u);
		pList->AddItem(spCard, String("card"), true);
		spCard->SetPrice(state * 100 - 100);
		spCard->SetAnimState(state);
		spCard->DrawCard(&d, Rect(-5, 5, 200, 0), 0.5f);
	}
	UIStationCharacter* pChar =
		static_cast<UIStationCharacter*>(spRoot->AddChild(new UIStationCharacter(style, style), "char", Rect(10, 10, 0, 0)));
	pChar->SetHint(String("k"), false, 1.0f / 60.0f);
	spRoot->AddChild(new UITrashCan(nullptr, style), "can", Rect(0, 0, 0, 0))->SetRect(Rect(300, 300, 120, 120));
	spRoot->AddChild(new UIStationTitleCtrl(nullptr, style), "title", Rect(0, 0, 0, 0));
	spRoot->AddChild(new UIInfoBox(style, String("k")), "info", Rect(0, 700, 1024, 68));
	spRoot->AddChild(new UIArmoryCtrl(nullptr, style), "ac", Rect(40, 40, 950, 350));
	UIOperativeGearBox* pGear =
		static_cast<UIOperativeGearBox*>(spRoot->AddChild(new UIOperativeGearBox(nullptr, style), "", Rect(600, 420, 200, 160)));
	SOpWeaponInfo gear;
	gear.m_Icon = SUIImage(String("UPGRADE_GEAR"));
	gear.m_fInterval = 0.0f;
	pGear->SetWeapon(3, gear);
	SOpArmorInfo armor;
	armor.m_iWeightCapacity = -1;
	static_cast<UIOperativeGearBox*>(spRoot->AddChild(new UIOperativeGearBox(nullptr, style), "", Rect(0, 0, 0, 0)))
		->SetArmor(-1, armor);
	// No simulation here: the bar keeps its start and draws its cells.
	spRoot->AddChild(new UIGroupHarmonyCtrl(style), "", Rect(0, 0, 40, 8));
	// Without a station every slot is locked, the first one purchasable.
	UISlotGroup* pSlots = static_cast<UISlotGroup*>(spRoot->AddChild(new UISlotGroup(style), "slots", Rect(0, 320, 600, 350)));
	pSlots->CreateOperativeSlots(nullptr, nullptr, 3, 0x9280, nullptr);
	if (IUISlotCtrl* pFirst = pSlots->GetSlot(0))
		pFirst->OnActivate(0);
	spRoot->AddChild(new UISlotGroup(style), "tiny", Rect(0, 0, 0, 0));
	// The gear-up page's parts (no campaign: nothing to buy) and the sheet's
	// group row with a cover of the node's style.
	UIQuantityCtrl* pQuantity =
		static_cast<UIQuantityCtrl*>(spRoot->AddChild(new UIQuantityCtrl(nullptr, style, 0, 0, 8), "q", Rect(0, 0, 100, 40)));
	pQuantity->OnCtrlEvent(pQuantity->GetPlusButton(), 0);
	spRoot->AddChild(new UIEquipmentItem(nullptr, style), "item", Rect(500, 0, 0, 600));
	spRoot->AddChild(new UIEquipmentWeightsCtrl(style), "weights", Rect(200, 700, 500, 60));
	UIOpSheetCards* pRow =
		static_cast<UIOpSheetCards*>(spRoot->AddChild(new UIOpSheetCards(nullptr, style), "row", Rect(0, 400, 600, 300)));
	TSmartPtr<IUIOpPropertyContainer> spCards = new IUIOpPropertyContainer(style);
	SOpPropertySource prop;
	prop.m_sId = String("p");
	spCards->AddProperty(prop, style);
	pRow->AddChild(new UIOpSheetCover(spCards, pRow, style, String("k"), 280.0f), "cover", Rect());
	// The sheet's info panel of the node's style (no card: it lays out and
	// pulses, and draws nothing), its own group row from "card_view".
	spRoot->AddChild(new UIOperativeInfo(style), "info", Rect(0, 0, 980, 590));
	spRoot->AddChild(new UIOperativeInfo(style), "info_small", Rect(0, 0, 10, 10));
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	SUIRenderContext render;
	render.m_pDraw = &d;
	for (int frame = 0; frame < 4; ++frame) {
		spRoot->Update(update);
		spRoot->Render(render, Rect(0, 0, 1024, 768));
		pChar->DrawBubble(render);
	}
	I32 columns = 0, rows = 0;
	const DBRef card = style.FindChild("operative");
	BarracksGrid(400, 300, GetStyleReal(card, "width", 0.0f), GetStyleReal(card, "height", 0.0f),
		GetStyleReal(style, "item_spacing", 0.0f), 12, columns, rows);
	if (columns < 0 || columns > 12 || rows < 0 || rows > 100000)
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SFixture s_Fixture;
	if (size > 0x4000)
		return 0;
	const std::string text(reinterpret_cast<const char*>(data), size);
	const DBRef root = s_Fixture.m_spDatabase->GetRoot();
	DBRef style = root.GetOrCreateChild("s");
	{
		CDBConsole console(s_Fixture.m_spDatabase, 0);
		console.SetCurrent(style);
		console.SetTarget(style);
		console.Execute(text.c_str());
	}
	style = root.FindChild("s");
	CDrawBase& d = *s_Fixture.m_spDraw;
	d.DrawBeginUntracked();
	const Color4 color = GetStyleColor(style, "col_bg", Color4());
	PackUIColor(color, 1.0f);
	for (const char* key : {"bg", "bar", "frame", "k"})
		DrawBox(d, style, key, Rect(-10, 5, 300, 40), color);
	DrawBox(d, style, "bg", Rect(1e30f, -1e30f, 1e30f, 1e30f), Color4());
	SUIImage image;
	image.ReadFromStyle(style, "image", SUIImage());
	image.Draw(&d, Vec2f(3, 4), DRAW_SCALE, 0);
	image.DrawStretched(&d, Rect(0, 0, 50, 50), 0, 0);
	image.DrawFitted(&d, Rect(0, 0, 20, 0), 0);
	SUIIcon icon;
	if (icon.ReadFromStyle(style, "icon"))
		icon.Draw(&d, Vec2f(100, 100), 20, color, 1.0f, 1.0f);
	SUIFont font;
	font.ReadFromStyle(style, "font", "medium");
	font.Apply(&d);
	SUISound sound;
	sound.ReadFromStyle(style, "snd", "x");
	sound.PlayIfIdle(1.0f);
	DrawControls(s_Fixture, d, style);
	DrawValueControls(d, style);
	DrawCardStack(d, style);
	DrawClaimControls(s_Fixture, d, style);
	DrawStationControls(d, style);
	d.m_fDrawScale = 1.0f;
	d.m_uiAlign = 0;
	d.DrawEndUntracked(0);
	root.FindChild("s").RemoveFromParent();
	return 0;
}
