// The operative card on the rig: its snapshot of the fixture's operatives
// (tests/fixtures/ui/ui_operatives.hxx), its counters, trauma blink and
// animation states at different frame rates, and the quads of its face.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace vorn;
using test::CUIRig;

namespace {

// Draws what the test gives it, with the interface's batcher.
class UIDrawProbe : public IUIItem {
public:
	explicit UIDrawProbe(std::function<void(CDrawBase*)> fn) : m_Fn(std::move(fn)) {}
	void OnDraw(SUIRenderContext& ctx) override {
		// An empty std::function would throw when called, and a frame may come without a batcher,
		// so both are checked before drawing.
		if (ctx.m_pDraw && m_Fn)
			m_Fn(ctx.m_pDraw);
	}
	std::function<void(CDrawBase*)> m_Fn;
};

// Starts a drag of the card it carries once its touch has moved.
class UICardSource : public IUICtrl {
public:
	explicit UICardSource(UIOperative* pCard) : m_spCard(pCard) {}
	bool OnDragStart(CGameTouchInput& touch) override {
		// The smart pointer keeps the new container alive until BeginDrag has been given it; the
		// weak reference taken next does not.
		TSmartPtr<IUIDragContainer> spDrag = new UIDragOperative(m_spCard);
		m_Drag = static_cast<UIDragOperative*>(spDrag.Get());
		return IUIDragContainer::BeginDrag(this, Vec2f(0, 0), &touch, Vec2f(10, 10), spDrag);
	}
	TSmartPtr<UIOperative> m_spCard;
	// Weak, so the source does not prolong the container's life: it reads null when no drag has
	// begun or the container is gone, and has to be checked before use.
	TWeakRef<UIDragOperative> m_Drag;
};

// Hands the interface's render context to the test.
class UIRenderProbe : public IUIItem {
public:
	explicit UIRenderProbe(std::function<void(SUIRenderContext&)> fn) : m_Fn(std::move(fn)) {}
	// Called without a check, so the probe must be given a function that is set.
	void OnDraw(SUIRenderContext& ctx) override { m_Fn(ctx); }
	std::function<void(SUIRenderContext&)> m_Fn;
};

// The card with its snapshot open to the test.
class UITestOperative : public UIOperative {
public:
	using UIOperative::UIOperative;
	// Handed out by reference, so a test can overwrite single fields of the snapshot without
	// touching the database node.
	SOperativeInfo& Info() { return m_Info; }
	SUIImage& Portrait() { return m_Portrait; }
};

// gtest builds a new fixture, and with it a new m_Rig, for each test. Cards are made by Card,
// stepped by Update without running a frame, and drawn through DrawOnce, which returns the quads
// to compare.
class OperativeCards : public ::testing::Test {
protected:
	void SetUp() override {
		// A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
		// rig that did not start.
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		// A fixed seed makes whatever draws from the math device repeat from run to run.
		GetMathDevice()->Seed(7);
	}
	CSimOperative* Op(const char* id) {
		CDBNode* pNode = m_Rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild(id).GetNode();
		// The class is checked first because static_cast checks nothing itself. A missing node or
		// one of another class gives null, which Card passes on, so a misspelt id ends up as a
		// card without an operative, not as an error here.
		return pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc) ? static_cast<CSimOperative*>(pNode) : nullptr;
	}
	// The bare node, for writing fields. A card works from its snapshot, so the tests follow such
	// a write with ReadOperative or make the card afterwards.
	DBRef OpNode(const char* id) { return m_Rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild(id); }
	static DBRef CardStyle() { return GetUIStyle("cardview_operative_hlist").FindChild("operative"); }
	// A card of the own-station style, styled as a list would style it.
	TSmartPtr<UIOperative> Card(const char* id, UI32 flags) {
		TSmartPtr<UIOperative> card = new UIOperative(id ? Op(id) : nullptr, CardStyle(), flags);
		card->ReapplyStyle();
		return card;
	}
	// The quads of one frame in which the probe draws.
	std::vector<test::SRigQuad> DrawOnce(std::function<void(CDrawBase*)> fn) {
		// The probe's 1 by 1 frame only gives it a place in the tree; the functions draw at
		// coordinates far outside it. The result holds the quads of the whole frame, so nothing
		// else under the root should be drawing.
		IUIItem* pProbe = m_Rig.Root().AddChild(new UIDrawProbe(std::move(fn)), String("probe"), Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		std::vector<test::SRigQuad> quads = m_Rig.Quads();
		// The functions passed in capture the test's locals by reference, so the probe must not
		// stay in the tree to be called by a later frame.
		pProbe->RemoveFromParent();
		return quads;
	}
	// Calls OnUpdate directly with a context in which only the time step is set, so a test picks
	// the step and the number of updates itself.
	static void Update(UIOperative& card, float dt) {
		SUIUpdateContext ctx;
		ctx.m_fDt = dt;
		card.OnUpdate(ctx);
	}
	CUIRig m_Rig;
};

// The default tolerance accepts a difference of half a pixel: an expected 35.5 matches a quad
// snapped to 35 or to 36.
bool Near(float a, float b, float tol = 0.51f) { return std::fabs(a - b) <= tol; }

// Quads of that colour.
std::vector<test::SRigQuad> OfColor(const std::vector<test::SRigQuad>& quads, UI32 color) {
	std::vector<test::SRigQuad> out;
	// The whole packed value has to match, alpha included, so a faded quad of the same hue is left
	// out.
	for (const test::SRigQuad& q : quads)
		if (q.color == color)
			out.push_back(q);
	return out;
}

bool HasQuad(const std::vector<test::SRigQuad>& quads, float x0, float y0, float x1, float y1, UI32 color) {
	// Corners are compared in order, so a mirrored quad, with x0 greater than x1, does not match
	// even where it covers the same area.
	for (const test::SRigQuad& q : quads)
		if (q.color == color && Near(q.x0, x0) && Near(q.y0, y0) && Near(q.x1, x1) && Near(q.y1, y1))
			return true;
	return false;
}

// ---- the snapshot ------------------------------------------------------------------------------

TEST_F(OperativeCards, TheSnapshotReadsTheOperativeAsTheScreensShowIt) {
	TSmartPtr<UIOperative> down = Card("op_down", 0);
	EXPECT_EQ(down->GetInfo().m_iHealth, 1) << "a stored 0 reads 1";
	EXPECT_EQ(down->GetInfo().m_iStatus, OPINFO_INCAPACITATED);
	EXPECT_EQ(down->GetShownHealth(), 1);

	TSmartPtr<UIOperative> vet = Card("op_vet", OPCARD_NAME_LABEL);
	const SOperativeInfo& info = vet->GetInfo();
	std::vector<std::string> skills;
	// Each skill becomes its name with "+" if owned and "-" if not, so a single comparison checks
	// order and ownership together.
	for (UI32 i = 0; i < info.m_aSkills.GetCount(); ++i)
		skills.push_back(std::string(info.m_aSkills[i].m_sName.GetText()) + (info.m_aSkills[i].m_bOwned ? "+" : "-"));
	EXPECT_EQ(skills, (std::vector<std::string> {"s2+", "s4+", "s1-", "s3-"})) << "owned first, each group in order";
	ASSERT_EQ(info.m_aTraits.GetCount(), 3u);
	EXPECT_EQ(info.m_aTraits[0].m_sName, String("brave"));
	EXPECT_TRUE(info.m_aTraits[0].m_bOwned);
	EXPECT_EQ(info.m_aTraits[0].m_iUnlockLevel, 1);
	// The list also holds slots without a trait: they have no name and are not owned, yet still
	// carry their unlock level.
	for (UI32 i = 1; i < 3; ++i) {
		EXPECT_TRUE(info.m_aTraits[i].m_sName.IsEmpty()) << i;
		EXPECT_FALSE(info.m_aTraits[i].m_bOwned) << i;
	}
	EXPECT_EQ(info.m_aTraits[1].m_iUnlockLevel, 3);
	EXPECT_EQ(info.m_aTraits[2].m_iUnlockLevel, 4);
	EXPECT_EQ(info.m_Weapon.m_iDamage, 30);
	EXPECT_EQ(info.m_sNameKey, String("Ada"));
	// The name is the node's id, while the label comes from the name key, "Ada", through the
	// localised strings.
	EXPECT_EQ(vet->GetName(), String("op_vet"));
	EXPECT_EQ(vet->GetLabel(), SLocString(String("Ada")).GetString()) << "flag 0x10 labels the card";
	EXPECT_TRUE(vet->GetClassIcon().IsValid()) << "the class card's icon";
	EXPECT_TRUE(down->GetLabel().IsEmpty());

	TSmartPtr<UIOperative> visitor = Card("op_visitor", 0);
	EXPECT_TRUE(visitor->GetInfo().m_bTourist);
	EXPECT_FALSE(visitor->GetInfo().m_bWeaponUpgradable) << "a tourist's gear is never upgraded";
	EXPECT_FALSE(visitor->GetInfo().m_bArmorUpgradable);
	EXPECT_EQ(visitor->GetStatusIcons().GetCount(), 0u);

	TSmartPtr<UIOperative> sick = Card("op_sick", 0);
	// Fatal, because the next lines index both icons.
	ASSERT_EQ(sick->GetStatusIcons().GetCount(), 2u);
	EXPECT_EQ(sick->GetStatusIcons()[0].GetLayerImage(0).GetBox(), ICON_EXPOSURE_SICKNESS_SMALL);
	EXPECT_EQ(sick->GetStatusIcons()[1].GetLayerImage(0).GetBox(), ICON_GEARLEVEL_GREEN);
}

TEST_F(OperativeCards, AnEmptyCardStillDrawsAPlusCardIsNotDraggedAndAListEntryDrawsNothing) {
	TSmartPtr<UIOperative> empty = new UIOperative(nullptr, CardStyle(), OPCARD_EMPTY_PLACE | OPCARD_HEALTH_BAR);
	EXPECT_TRUE(empty->GetInfo().m_sName.IsEmpty());
	EXPECT_EQ(empty->GetInfo().m_iHealth, 0);
	EXPECT_FALSE(empty->IsDraggable());
	TSmartPtr<UIOperative> card = Card("op_vet", 0);
	EXPECT_TRUE(card->IsDraggable());

	m_Rig.Root().AddChild(empty, String("empty"), Rect(100, 100, 200, 240));
	m_Rig.RunFrame();
	EXPECT_FALSE(m_Rig.Quads().empty()) << "viewed as a card, it draws its face";
	empty->RemoveFromParent();
	// Unstyled ("view_as_card" unset): nothing of its own.
	IUIItem* pPlain = m_Rig.Root().AddChild(new UIOperative(Op("op_vet"), DBRef(), 0xFFFFu), String("plain"),
		Rect(100, 100, 200, 240));
	// This card has sixteen flag bits set, so an empty frame comes from the missing style and not
	// from missing flags.
	m_Rig.RunFrame();
	EXPECT_TRUE(m_Rig.Quads().empty());
	pPlain->RemoveFromParent();
}

TEST_F(OperativeCards, AReadAfterAPromotionOrANewTraitTakesTheNewRows) {
	OpNode("op_vet").SetUI32("level", 2);
	TSmartPtr<UIOperative> card = Card("op_vet", 0);
	EXPECT_EQ(card->GetInfo().m_iHealthMax, 130) << "level 120 and armour 10";
	// Skills that are not owned stay in the list, so the count is 4 at level 2 as well; only the
	// owned marks and the order depend on the level.
	ASSERT_EQ(card->GetInfo().m_aSkills.GetCount(), 4u);
	EXPECT_EQ(card->GetInfo().m_aSkills[0].m_sName, String("s2"));
	EXPECT_FALSE(card->GetInfo().m_aSkills[1].m_bOwned) << "only s2 at level 2";
	// The node changes under a card that already exists; ReadOperative then has to replace the
	// rows the card took at level 2.
	OpNode("op_vet").SetUI32("level", 4);
	OpNode("op_vet").SetString("traits", "brave,calm");
	card->ReadOperative(Op("op_vet"));
	EXPECT_EQ(card->GetInfo().m_iHealthMax, 170);
	EXPECT_TRUE(card->GetInfo().m_aSkills[1].m_bOwned) << "s4 at level 4";
	EXPECT_EQ(card->GetInfo().m_aTraits[1].m_sName, String("calm"));
	OpNode("op_vet").SetString("traits", "brave");
}

// ---- animation ---------------------------------------------------------------------------------

TEST_F(OperativeCards, ShownCountersMoveOneUnitPerUpdateWhateverTheStep) {
	for (float dt : {1.0f / 60.0f, 0.1f}) {
		TSmartPtr<UIOperative> card = Card("op_vet", 0);
		OpNode("op_vet").SetUI32("health", 96);
		OpNode("op_vet").SetUI32("morale", 53);
		card->ReadOperative(Op("op_vet"));
		// Reading sets new targets but leaves the shown value alone; the updates below do the
		// moving.
		EXPECT_EQ(card->GetShownHealth(), 100);
		// Health goes 99, 98, 97, 96 and morale 51, 52, 53, 53: each counter moves by one towards
		// its own target, and the nearer one waits there.
		for (int i = 1; i <= 4; ++i) {
			Update(*card, dt);
			EXPECT_EQ(card->GetShownHealth(), 100 - i) << dt;
			EXPECT_EQ(card->GetShownMorale(), std::min(50 + i, 53)) << dt;
		}
		// A fifth update must change nothing, which shows that the counter stops at its target and
		// does not run past it.
		Update(*card, dt);
		EXPECT_EQ(card->GetShownHealth(), 96);
		// The next round of the loop makes a new card and expects it to start from 100 and 50
		// again.
		OpNode("op_vet").SetUI32("health", 100);
		OpNode("op_vet").SetUI32("morale", 50);
	}
}

TEST_F(OperativeCards, ARiseOfTraumaShowsAfterThreeBlinksAFallAtOnce) {
	// Set before the card is made, so that the shown trauma starts at 1 and the later 3 counts as
	// a rise.
	OpNode("op_vet").SetUI32("trauma", 1);
	TSmartPtr<UIOperative> card = Card("op_vet", 0);
	OpNode("op_vet").SetUI32("trauma", 3);
	card->ReadOperative(Op("op_vet"));
	int frames = 0;
	// The loop ends at the first change, so the 3 checked below also proves that 2 was never shown
	// on the way. The cap of 100 ends it if the value never moves. After 22 updates 0.367 s have
	// passed, short of 0.375; the 23rd brings 0.383.
	while (card->GetShownTrauma() == 1 && frames < 100) {
		Update(*card, 1.0f / 60.0f);
		++frames;
	}
	EXPECT_EQ(card->GetShownTrauma(), 3);
	// Three periods of 0.125 s: 22.5 frames.
	EXPECT_EQ(frames, 23);
	OpNode("op_vet").SetUI32("trauma", 0);
	card->ReadOperative(Op("op_vet"));
	Update(*card, 1.0f / 60.0f);
	EXPECT_EQ(card->GetShownTrauma(), 0);
}

TEST_F(OperativeCards, StatesReachTheSameValuesAtAnyFrameRateAndAFlashLastsOneUpdate) {
	for (I32 state : {OPANIM_NORMAL, OPANIM_DIMMED, OPANIM_FADE_OUT, OPANIM_COLLAPSE}) {
		TSmartPtr<UIOperative> fast = Card("op_vet", 0);
		TSmartPtr<UIOperative> slow = Card("op_vet", 0);
		// Both cards start from the same alpha and state, so a difference at the end can only come
		// from the step size.
		for (UIOperative* pCard : {fast.Get(), slow.Get()}) {
			pCard->SetAlpha(0.5f);
			pCard->SetAnimState(state);
		}
		// Sixty steps of 1/60 s and thirty of 1/30 s both make one second. A change applied per
		// update without regard to the step would run twice as often on the fast card and fail the
		// comparison.
		for (int i = 0; i < 60; ++i)
			Update(*fast, 1.0f / 60.0f);
		for (int i = 0; i < 30; ++i)
			Update(*slow, 1.0f / 30.0f);
		EXPECT_NEAR(fast->GetAlpha(), slow->GetAlpha(), 1e-4) << state;
		EXPECT_NEAR(fast->GetVisibility(), slow->GetVisibility(), 1e-4) << state;
		EXPECT_NEAR(fast->GetCollapse(), slow->GetCollapse(), 1e-4) << state;
	}
	TSmartPtr<UIOperative> card = Card("op_vet", 0);
	card->SetAnimState(OPANIM_FLASH);
	// The first update already returns the state to normal but leaves the flash at its full 1; the
	// fading starts with the second.
	Update(*card, 1.0f / 60.0f);
	EXPECT_EQ(card->GetAnimState(), OPANIM_NORMAL);
	EXPECT_FLOAT_EQ(card->GetFlash(), 1.0f);
	Update(*card, 1.0f / 60.0f);
	EXPECT_LT(card->GetFlash(), 1.0f);
}

TEST_F(OperativeCards, TiltAndPriceOffsetStayInTheirRanges) {
	bool bLeft = false, bRight = false;
	for (int i = 0; i < 64; ++i) {
		TSmartPtr<UIOperative> card = new UIOperative(nullptr, DBRef(), 0);
		const float t = std::fabs(card->GetTilt());
		// Only the size is bounded here, so either sign passes, but a tilt of 0 fails: no card may
		// stand exactly upright.
		EXPECT_GE(t, 0.031415f);
		EXPECT_LE(t, 0.094245f);
		(card->GetTilt() < 0 ? bLeft : bRight) = true;
		EXPECT_GE(card->GetPriceOffset().x, 6.0f);
		EXPECT_LE(card->GetPriceOffset().x, 12.0f);
		// Y grows downwards, so the negative range lifts the price by 15 to 18 pixels.
		EXPECT_GE(card->GetPriceOffset().y, -18.0f);
		EXPECT_LE(card->GetPriceOffset().y, -15.0f);
	}
	EXPECT_TRUE(bLeft && bRight) << "both ways";
}

// ---- the card face -------------------------------------------------------------------------------

TEST_F(OperativeCards, TheFaceLaysOutMetersAndStatusIconsByTheCardsSize) {
	// 200 x 240 at the origin: P (8, 6, 184, 176), meters (15, 214, 170, 16).
	TSmartPtr<UIOperative> card = Card("op_sick", OPCARD_HEALTH_BAR | OPCARD_STATUS_ICONS);
	const UI32 fill = PackUIColor(GetUIColor("health_bar_fill"), 1.0f);
	std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* p) { card->DrawCard(p, Rect(0, 0, 200, 240), 1.0f); });
	// A lone health row sits at the top, 4 high: 100 of 120 in 170 pixels.
	const SOperativeInfo& info = card->GetInfo();
	// 100 / 120 * 170 is 141.67, which rounds to 142, so the fill runs from x 15 to 157.
	const float healthW = std::round(float(info.m_iHealth) / float(info.m_iHealthMax) * 170.0f);
	EXPECT_TRUE(HasQuad(quads, 15, 214, 15 + healthW, 218, fill));
	// The two status icons centred at x 70 and 130 over y 182.
	int icons = 0;
	// 182 is the bottom edge of P, 6 + 176, and the centres lie 30 pixels either side of the
	// card's middle. The width test leaves out slivers. Any quad that fits is counted, hence a
	// lower bound and not an exact number.
	for (const test::SRigQuad& q : quads)
		if (Near(q.y1, 182.0f) && (Near((q.x0 + q.x1) / 2, 70.0f) || Near((q.x0 + q.x1) / 2, 130.0f)) && q.x1 - q.x0 > 2)
			++icons;
	EXPECT_GE(icons, 2);

	// Three meters spread over the 16 pixels: rows at 214, 220, 226.
	TSmartPtr<UIOperative> three =
		Card("op_sick", OPCARD_HEALTH_BAR | OPCARD_MORALE_BAR | OPCARD_EXPOSURE_BAR);
	// Three rows of 4 use 12 of the 16 pixels, and the remaining 4 make two gaps of 2: each row
	// starts 6 below the last, and the third ends at 230, the bottom of the meters.
	quads = DrawOnce([&](CDrawBase* p) { three->DrawCard(p, Rect(0, 0, 200, 240), 1.0f); });
	EXPECT_FALSE(OfColor(quads, fill).empty());
	EXPECT_TRUE(HasQuad(quads, 15, 220, 15 + std::round(float(info.m_iMorale) / float(info.m_iMoraleMax) * 170.0f), 224,
		PackUIColor(GetUIColor("morale_bar_fill"), 1.0f)));
	EXPECT_TRUE(HasQuad(quads, 15, 226, 185, 230, PackUIColor(GetUIColor("exposure_bar_fill"), 1.0f)));
}

TEST_F(OperativeCards, TheCareMarkDropsHealthAndExposure) {
	const UI32 flags = OPCARD_HEALTH_BAR | OPCARD_MORALE_BAR | OPCARD_EXPOSURE_BAR | OPCARD_OTHER_STATION;
	TSmartPtr<UIOperative> card = Card("op_care", flags);
	const UI32 health = PackUIColor(GetUIColor("health_bar_fill"), 1.0f);
	const UI32 morale = PackUIColor(GetUIColor("morale_bar_fill"), 1.0f);
	std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* p) { card->DrawCard(p, Rect(0, 0, 200, 240), 1.0f); });
	EXPECT_TRUE(OfColor(quads, health).empty());
	EXPECT_FALSE(OfColor(quads, morale).empty()) << "morale stays, alone at the top";
	// Morale takes the position a lone row has, 214 to 218, and not the middle row's 220. At 50 of
	// 50 it fills all 170 pixels, up to x 185.
	EXPECT_TRUE(HasQuad(quads, 15, 214, 15 + std::round(50.0f / 50.0f * 170.0f), 218, morale));
	// At its own station (no care image) nothing is dropped.
	TSmartPtr<UIOperative> own = Card("op_sick", flags);
	quads = DrawOnce([&](CDrawBase* p) { own->DrawCard(p, Rect(0, 0, 200, 240), 1.0f); });
	EXPECT_FALSE(OfColor(quads, health).empty());
}

TEST_F(OperativeCards, APreviewedTraumaChangeFillsTheQuartersItWouldChange) {
	TSmartPtr<UITestOperative> card = new UITestOperative(Op("op_vet"), CardStyle(), 0);
	// The trauma circle is drawn only on a card with a portrait, as the end of this test shows, so
	// one is set whatever the operative has.
	card->Portrait() = SUIImage(ICON_HEALTH);
	ASSERT_TRUE(card->GetPortrait().IsValid());
	// Color4 takes alpha first, so this is an opaque blue, easy to tell from the red of the
	// quarters already set.
	const Color4 quarter(1.0f, 0.0f, 0.0f, 1.0f);
	const UI32 blue = PackUIColor(quarter, 1.0f);
	const UI32 red = PackUIColor(Color4(1.0f, 0.93725f, 0.23529f, 0.25882f), 1.0f);
	const Rect rect(100, 100, 184, 176);
	const Vec2f box = SUIImage(TRAUMACIRCLE_BASE_TL).GetSize();
	// The circle is two boxes wide and is given 2.1 boxes of height; the smaller scale wins. For a
	// square box the height decides, since 176 / 2.1 = 83.8 is less than 184 / 2 = 92.
	const float q = std::min(rect.w / (2.0f * box.x), rect.h / (2.1f * box.y));
	// The centre lies one scaled box above the bottom edge, so the lower quarters end exactly on
	// it.
	const Vec2f c(rect.x + rect.w / 2.0f, rect.y + rect.h - q * box.y);
	struct SCase {
		I32 level, delta;
		const char* expected; // quarters TR BR BL TL: r red, q the quarter colour, - none
	} const cases[] = {{1, 2, "rqq-"}, {3, -1, "rrq-"}, {2, 0, "rr--"}, {0, 0, "----"}};
	// Quarters fill clockwise from the top right. Level 1 with +2 keeps one red and marks the next
	// two; level 3 with -1 keeps two red and marks the third, the one that would be lost. A change
	// of 0 marks none.
	for (const SCase& k : cases) {
		STraumaChange change;
		change.SetDelta(k.delta);
		const std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* p) {
			card->DrawPortrait(1.0f, 1.0f, 1.0f, p, rect, k.level, Color4(), false, &change, quarter);
		});
		std::string got = "----";
		for (const test::SRigQuad& qd : quads) {
			// The portrait and the circle's base have other colours and must not count as
			// quarters.
			if (qd.color != red && qd.color != blue)
				continue;
			// A quad belongs to the quarter in which its middle lies, so its exact size does not
			// matter. If two land in the same quarter, the one drawn later decides.
			const bool right = (qd.x0 + qd.x1) / 2 > c.x, below = (qd.y0 + qd.y1) / 2 > c.y;
			const int i = right ? (below ? 1 : 0) : (below ? 2 : 3);
			got[size_t(i)] = qd.color == red ? 'r' : 'q';
		}
		EXPECT_EQ(got, k.expected) << k.level << " " << k.delta;
	}
	// A portrait-less card draws no circle.
	card->Portrait() = SUIImage();
	// Level 3 would fill three quarters, so the empty result is due to the missing portrait alone.
	EXPECT_TRUE(DrawOnce([&](CDrawBase* p) {
		card->DrawPortrait(1.0f, 1.0f, 1.0f, p, rect, 3, Color4(), true, nullptr, quarter);
	}).empty());
}

TEST_F(OperativeCards, AMeterFillsBacksAndStripesByItsValueLimitAndMaximum) {
	// Alpha comes first: opaque red, green and blue, so that each part of the meter can be found
	// by its colour.
	const Color4 fill(1, 1, 0, 0), bg(1, 0, 1, 0), border(1, 0, 0, 1);
	const Color4 stripe(1.0f, 0.25f, 0.25f, 0.25f);
	// The 1 pixel border leaves an inside of 100 pixels, x 11 to 111, so at a maximum of 100 one
	// unit is one pixel: the value 57 ends at 68 and the limit 80 at 91.
	std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* p) {
		DrawMeter(1.0f, p, Rect(10, 20, 102, 10), fill, bg, stripe, 57, 80, 100, 4, 1.0f, border);
	});
	const UI32 f = PackUIColor(fill, 1.0f), b = PackUIColor(bg, 1.0f), e = PackUIColor(border, 1.0f);
	EXPECT_TRUE(HasQuad(quads, 11, 21, 68, 29, f)) << "57 filled";
	EXPECT_TRUE(HasQuad(quads, 68, 21, 91, 29, b)) << "23 backed up to the limit";
	// The striped part is found by the opaque black quad that spans it, not by the stripe colour
	// passed in.
	EXPECT_TRUE(HasQuad(quads, 91, 21, 111, 29, PackUIColor(Color4(1, 0, 0, 0), 1.0f))) << "the last 20 striped";
	EXPECT_TRUE(HasQuad(quads, 10, 20, 112, 30, e)) << "the border";
	// Four segments need three separators, at quarters of the outer width: 102 / 4 = 25.5, so the
	// first is at 10 + 25.5. They are 1 wide and as high as the border.
	for (float x : {35.5f, 61.0f, 86.5f})
		EXPECT_TRUE(HasQuad(quads, x, 20, x + 1, 30, e)) << "separator at " << x;
	// A maximum of 0 draws the meter empty: no fill, no stripes.
	quads = DrawOnce([&](CDrawBase* p) { DrawMeter(1.0f, p, Rect(10, 20, 102, 10), fill, bg, stripe, 5, 5, 0, 1, 0.0f, border); });
	EXPECT_TRUE(OfColor(quads, f).empty());
	// With a border of 0 the background reaches the outer edge, where above it started 1 pixel
	// inside.
	EXPECT_TRUE(HasQuad(quads, 10, 20, 112, 30, b));
}

TEST_F(OperativeCards, AMeterRowIsTwelveHighAndDropsItsLabelWhenNarrow) {
	const Color4 white;
	// Six letters, hence the six extra quads expected of the wide row.
	const StringW label = StringW(u"Health");
	float height = 0.0f;
	const std::vector<test::SRigQuad> wide = DrawOnce([&](CDrawBase* p) {
		height = DrawMeterRow(p, Vec2f(10, 40), SUIImage(), label, white, white, white, 57, 80, 100, 4, 300.0f, 1.0f, 0.0f);
	});
	EXPECT_FLOAT_EQ(height, 12.0f);
	const std::vector<test::SRigQuad> narrow = DrawOnce([&](CDrawBase* p) {
		DrawMeterRow(p, Vec2f(10, 40), SUIImage(), label, white, white, white, 57, 80, 100, 4, 60.0f, 1.0f, 0.0f);
	});
	// The same meter pieces; the narrow one lacks the label's glyphs.
	EXPECT_GE(wide.size(), narrow.size() + 6);
}

TEST_F(OperativeCards, ThePriceTagShowsFreeOrTheAmountAndFadesNearTheClipEdge) {
	EXPECT_EQ(FormatPriceTag(0), SLocString(String("ui_price_free")).GetString());
	StringW amount;
	amount.AssignUTF8("150");
	EXPECT_EQ(FormatPriceTag(150), amount);

	TSmartPtr<UIOperative> card = Card("op_vet", OPCARD_RECRUIT_PRICE);
	// A negative price is kept with its sign.
	card->SetPrice(-150);
	EXPECT_EQ(card->GetPrice(), -150);
	const Color4 bg = GetUIColor("price_tag_bg");
	const UI32 tag = PackUIColor(bg, 1.0f);
	// The weights add up to 1, so the grey keeps the tag's brightness. Either colour is accepted
	// below, as the tag may be drawn in its own or greyed.
	const float g = 0.3f * bg.r + 0.6f * bg.g + 0.1f * bg.b;
	const UI32 grey = PackUIColor(Color4(bg.a, g, g, g), 1.0f);
	// The middle of P's bottom edge, (8 + 92, 6 + 176), moved by the card's own offset. That
	// offset differs between cards, so it is read and not written out.
	const Vec2f p(8 + 92 + card->GetPriceOffset().x, 182 + card->GetPriceOffset().y);
	// The tag's quad at a clip whose right edge lies d pixels beyond the
	// tag's half width: its width (0 when not drawn) and colour.
	auto tagAt = [&](float d) {
		float width = 0.0f;
		UI32 alpha = 0;
		const std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* pDraw) {
			pDraw->PushClipRect(Rect(0, 0, p.x + 32.0f + d, 600), false);
			card->DrawCard(pDraw, Rect(0, 0, 200, 240), 1.0f);
			pDraw->PopClipRect();
		});
		// Only the lower 24 bits are compared, because the alpha in the top byte is what fading
		// changes. The widest match is taken as the tag, and width stays 0 if nothing matches.
		for (const test::SRigQuad& q : quads)
			if (((q.color & 0xFFFFFFu) == (tag & 0xFFFFFFu) || (q.color & 0xFFFFFFu) == (grey & 0xFFFFFFu)) &&
				q.x1 - q.x0 > width) {
				width = q.x1 - q.x0;
				alpha = q.color >> 24;
			}
		return std::make_pair(width, alpha);
	};
	// The clip edge lies 100, 12 and 0 pixels beyond the tag's half width of 32: far enough to
	// leave it whole, near enough to shrink it, and touching it.
	const auto full = tagAt(100.0f), half = tagAt(12.0f), gone = tagAt(0.0f);
	EXPECT_GT(full.first, 0.0f);
	EXPECT_LT(half.first, full.first) << "shrinks";
	EXPECT_LT(half.second, full.second) << "fades";
	EXPECT_EQ(gone.first, 0.0f) << "gone at the edge";
}

TEST_F(OperativeCards, ANameIsDrawnAsItsCharacters) {
	TSmartPtr<UITestOperative> card = new UITestOperative(Op("op_vet"), CardStyle(), 0);
	// Used as a format string, this text would make %s and %n read and write through arguments
	// that were never passed. Drawn as plain text it is eight characters.
	card->Info().m_sNameKey = String("%s%n%s%n");
	card->Refresh(nullptr);
	const std::vector<test::SRigQuad> quads = DrawOnce([&](CDrawBase* p) { card->DrawLabel(1.0f, 1.0f, p, Rect(0, 0, 300, 40)); });
	// Eight glyphs, no crash.
	EXPECT_GE(quads.size(), 8u);
}

// ---- the dragged card ------------------------------------------------------------------------------

TEST_F(OperativeCards, ADraggedCardIsDrawnAtLeast128Square) {
	TSmartPtr<UIOperative> card = Card("op_vet", OPCARD_HEALTH_BAR);
	// Both sides are below 128, so the minimum size has to apply to each.
	card->Place(Rect(0, 0, 100, 90), String());
	card->SetHeld(true);
	TSmartPtr<UIDragOperative> made = static_cast<UIDragOperative*>(card->CreateDragItem());
	EXPECT_EQ(made->GetItem(), card.Get());
	EXPECT_FALSE(card->IsHeld()) << "made from its snapshot again";

	UICardSource* pSource =
		static_cast<UICardSource*>(m_Rig.Root().AddChild(new UICardSource(card), String("source"), Rect(100, 300, 100, 90)));
	// Straight down: no sideways speed, no tilt.
	m_Rig.TouchDown(150, 340);
	m_Rig.RunFrame();
	// One frame for each 10 pixel move, so the drag sees a steady path down to y 420 and not a
	// single jump.
	for (int i = 1; i <= 8; ++i) {
		m_Rig.TouchMove(150, 340 + 10.0f * float(i));
		m_Rig.RunFrame();
	}
	m_Rig.RunFrames(30);
	// Null if the drag never began, so the next line stops the test before the pointer is used.
	UIDragOperative* pDrag = pSource->m_Drag.Get();
	ASSERT_NE(pDrag, nullptr);
	// The lift enlarges the square by up to a fifth at a lift of 1: 128 grows to 153.6.
	const float k = 128.0f * (1.0f + 0.2f * pDrag->GetLift());
	// The card's face spans the whole grown square.
	float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	// Bounds of everything drawn in the frame. The source draws nothing of its own, so they are
	// those of the dragged card. Both corners enter each minimum and maximum, as a quad may be
	// mirrored.
	for (const test::SRigQuad& q : m_Rig.Quads()) {
		x0 = std::min({x0, q.x0, q.x1});
		x1 = std::max({x1, q.x0, q.x1});
		y0 = std::min({y0, q.y0, q.y1});
		y1 = std::max({y1, q.y0, q.y1});
	}
	EXPECT_NEAR(x1 - x0, k, 1.0f);
	EXPECT_NEAR(y1 - y0, k, 1.0f);
	m_Rig.TouchUp(150, 420);
	// Gives the released drag time to end, since the check below expects a frame with no quads at
	// all.
	m_Rig.RunFrames(120);

	// Without a card nothing is drawn.
	TSmartPtr<UIDragOperative> none = new UIDragOperative(nullptr);
	EXPECT_EQ(none->GetItem(), nullptr);
	// OnDraw needs a real render context, which exists only during a frame, so the probe passes
	// its own on.
	IUIItem* pProbe = m_Rig.Root().AddChild(new UIRenderProbe([&](SUIRenderContext& ctx) { none->OnDraw(ctx); }),
		String("probe"), Rect(0, 0, 1, 1));
	pSource->RemoveFromParent();
	m_Rig.RunFrame();
	EXPECT_TRUE(m_Rig.Quads().empty());
	// The probe's function refers to a local of this test and must not outlive it in the tree.
	pProbe->RemoveFromParent();
}

} // namespace
