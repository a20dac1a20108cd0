// The list view: entries laid out in a column, a row or wrapping rows (a
// nearly clear entry keeps its place without making room, an over-wide
// entry wraps even first in its row, the flow block aligned), eased when
// laid out with a time step except new entries; one selection told to the
// owner (code 0 for every tap, code 1 when a drag start moves it, an owner's
// refusal restoring the old one); and drags started by holding an entry or
// pulling it away, never by holding once the list scrolls; the selected and
// pressed looks in the rig.
#include "engine/db/Database.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// An entry of its own size, draggable when asked.
class CEntry : public IUIListViewItem {
public:
	CEntry(const DBRef& style, float w, float h, bool bDraggable = false)
		: IUIListViewItem(style, EmptyString()), m_fW(w), m_fH(h), m_bDraggable(bDraggable) {}
	float GetItemWidth() const override { return m_fW; }
	float GetItemHeight() const override { return m_fH; }
	bool IsDraggable() const override { return m_bDraggable; }
	float m_fW, m_fH;
	bool m_bDraggable;
};

// A list that drags its entries out: it takes every drag start and writes
// down the selection at that moment.
class CDragList : public UIListView {
public:
	using UIListView::UIListView;
	bool OnDragStart(CGameTouchInput& touch) override {
		(void)touch;
		IUIListViewItem* pItem = GetSelectedItem();
		m_aDrags.push_back(pItem ? std::string(pItem->GetName().GetText()) : std::string());
		return true;
	}
	std::vector<std::string> m_aDrags;
};

// Writes down each event; answers as told.
class CListOwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		m_aEvents.push_back({pSender, code});
		return m_iAnswer;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	struct SEvent {
		IUICtrl* pSender;
		I32 code;
	};
	std::vector<SEvent> m_aEvents;
	I32 m_iAnswer = 1;
};

int g_iStyles = 0;

DBRef Style(CDatabase& db, std::initializer_list<std::pair<const char*, float>> numbers) {
	const std::string name = "list_test_" + std::to_string(g_iStyles++);
	DBRef style = DBRef(&db).CreateChild("node", name.c_str());
	for (const auto& n : numbers) {
		if (n.second == std::trunc(n.second))
			style.SetI32(n.first, I32(n.second));
		else
			style.SetReal(n.first, n.second);
	}
	return style;
}

// A list at the screen's origin, 300 x 400, under a plain root.
struct SList {
	explicit SList(const DBRef& style, IUICtrlDelegate* pOwner = nullptr, const Rect& frame = Rect(0, 0, 300, 400)) {
		m_spRoot = new IUIItem;
		m_pList = static_cast<CDragList*>(m_spRoot->AddChild(new CDragList(pOwner, style), "list", frame));
	}
	CEntry* Add(float w, float h, bool bDraggable = false, float alpha = 1.0f) {
		CEntry* pEntry = new CEntry(DBRef(), w, h, bDraggable);
		pEntry->SetAlpha(alpha);
		m_pList->AddItem(pEntry, String(("e" + std::to_string(m_pList->GetChildCount())).c_str()), true);
		return pEntry;
	}
	void Step(int count = 1) {
		for (int i = 0; i < count; ++i) {
			SUIUpdateContext ctx;
			ctx.m_fDt = 1.0f / 60.0f;
			m_spRoot->Update(ctx);
		}
	}
	TSmartPtr<IUIItem> m_spRoot;
	CDragList* m_pList;
};

// One finger as the touch manager reports it, frame by frame.
struct SListTouch {
	SListTouch(float x, float y, I32 state) : m_spInput(new CGameTouchInput(1, nullptr)) {
		m_spInput->m_Start.m_fX = m_spInput->m_Current.m_fX = m_spInput->m_Previous.m_fX = x;
		m_spInput->m_Start.m_fY = m_spInput->m_Current.m_fY = m_spInput->m_Previous.m_fY = y;
		m_spInput->m_iState = state;
		m_Ctx.m_pTouch = m_spInput;
	}
	// Reports the finger at (x, y) to the list, then one update.
	void Frame(SList& list, float x, float y, bool bDown = true, I32 state = -1) {
		m_spInput->m_Previous = m_spInput->m_Current;
		m_spInput->m_Current.m_fX = x;
		m_spInput->m_Current.m_fY = y;
		m_spInput->m_bDown = bDown;
		if (state >= 0)
			m_spInput->m_iState = state;
		list.m_pList->OnTouch(m_Ctx);
		m_spInput->m_bNew = false;
		list.Step();
	}
	TSmartPtr<CGameTouchInput> m_spInput;
	SUIInputContext m_Ctx;
};

void ExpectRect(const Rect& got, const Rect& want) {
	EXPECT_EQ(got.x, want.x);
	EXPECT_EQ(got.y, want.y);
	EXPECT_EQ(got.w, want.w);
	EXPECT_EQ(got.h, want.h);
}

TEST(UIListView, EntriesArePlacedInAColumnARowOrWrappingRows) {
	struct SEntry {
		float w, h, alpha;
	};
	struct SCase {
		const char* name;
		std::vector<std::pair<const char*, float>> style;
		std::vector<SEntry> entries;
		std::vector<Rect> rects;
	};
	// The area is 300 x 400, entries 10 apart.
	const SCase cases[] = {
		{"column: a nearly clear entry makes no room", {},
			{{100, 50, 1}, {100, 30, 0.04f}, {100, 40, 1}, {100, 20, 0.05f}},
			{Rect(0, 0, 300, 50), Rect(0, 60, 300, 30), Rect(0, 60, 300, 40), Rect(0, 110, 300, 20)}},
		{"row", {{"orientation", 1}}, {{100, 50, 1}, {80, 50, 0.04f}, {60, 50, 1}},
			{Rect(0, 0, 100, 400), Rect(110, 0, 80, 400), Rect(110, 0, 60, 400)}},
		{"flow", {{"layout", 1}}, {{100, 50, 1}, {100, 50, 1}, {100, 50, 1}, {50, 20, 1}},
			{Rect(0, 0, 100, 50), Rect(110, 0, 100, 50), Rect(0, 60, 100, 50), Rect(110, 60, 50, 20)}},
		// Down by the height of the entry that wraps.
		{"flow: an over-wide first entry still wraps", {{"layout", 1}}, {{400, 50, 1}, {100, 30, 1}},
			{Rect(0, 60, 400, 50), Rect(0, 100, 100, 30)}},
		{"flow: a hidden entry wraps but makes no room", {{"layout", 1}}, {{250, 50, 1}, {100, 30, 0.0f}, {30, 30, 1}},
			{Rect(0, 0, 250, 50), Rect(0, 40, 100, 30), Rect(0, 40, 30, 30)}},
		{"flow centred", {{"layout", 1}, {"content_align_h", 1}}, {{100, 50, 1}, {100, 50, 1}},
			{Rect(45, 0, 100, 50), Rect(155, 0, 100, 50)}},
		{"flow at the end", {{"layout", 1}, {"content_align_h", 2}}, {{100, 50, 1}, {100, 50, 1}},
			{Rect(90, 0, 100, 50), Rect(200, 0, 100, 50)}},
		{"flow in a row list aligns the same way", {{"layout", 1}, {"orientation", 1}, {"content_align_h", 2}},
			{{100, 50, 1}}, {Rect(200, 0, 100, 50)}},
	};
	CDatabase db;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		DBRef style = Style(db, {{"item_spacing", 10}});
		for (const auto& kv : c.style)
			style.SetI32(kv.first, I32(kv.second));
		SList list(style);
		std::vector<CEntry*> entries;
		for (const SEntry& e : c.entries)
			entries.push_back(list.Add(e.w, e.h, false, e.alpha));
		for (size_t i = 0; i < entries.size(); ++i) {
			SCOPED_TRACE(i);
			ExpectRect(entries[i]->GetFrame(), c.rects[i]);
		}
	}
	// A child that is no entry keeps its frame and makes no room.
	SList list(Style(db, {{"item_spacing", 10}}));
	CEntry* pFirst = list.Add(100, 50);
	IUIItem* pPlain = list.m_pList->AddChild(new IUIItem, "plain", Rect(5, 6, 7, 8));
	CEntry* pLast = list.Add(100, 40);
	ExpectRect(pFirst->GetFrame(), Rect(0, 0, 300, 50));
	ExpectRect(pPlain->GetFrame(), Rect(5, 6, 7, 8));
	ExpectRect(pLast->GetFrame(), Rect(0, 60, 300, 40));
}

TEST(UIListView, ALayoutWithATimeStepEasesPlacedEntriesAndNewOnesJump) {
	CDatabase db;
	SList list(Style(db, {{"item_spacing", 10}}));
	CEntry* pFirst = list.Add(100, 50);
	CEntry* pSecond = list.Add(100, 50);
	ExpectRect(pSecond->GetFrame(), Rect(0, 60, 300, 50));
	pFirst->SetAlpha(0.0f);
	list.m_pList->Layout(1.0f / 60.0f);
	EXPECT_NEAR(pSecond->GetFrame().y, 48.0f, 1e-3f);
	CEntry* pThird = new CEntry(DBRef(), 100, 30);
	list.m_pList->AddItem(pThird, String("late"), false);
	list.m_pList->Layout(1.0f / 60.0f);
	EXPECT_NEAR(pSecond->GetFrame().y, 38.4f, 1e-3f);
	ExpectRect(pThird->GetFrame(), Rect(0, 60, 300, 30));
	list.m_pList->Layout(0.0f);
	ExpectRect(pSecond->GetFrame(), Rect(0, 0, 300, 50));
	// A resize lays out at once.
	list.m_pList->SetRect(Rect(0, 0, 200, 400));
	ExpectRect(pThird->GetFrame(), Rect(0, 60, 200, 30));
}

TEST(UIListView, EveryTapTellsTheOwnerAndARefusedSelectionKeepsTheOldOne) {
	CDatabase db;
	CListOwner owner;
	SList list(Style(db, {{"item_spacing", 10}}), &owner);
	CEntry* pA = list.Add(100, 50);
	CEntry* pB = list.Add(100, 50);
	for (int tap = 0; tap < 2; ++tap) {
		SListTouch touch(50, 25, GESTURE_TAP);
		touch.Frame(list, 50, 25, false);
		list.Step(20);
		ASSERT_EQ(owner.m_aEvents.size(), size_t(tap + 1));
		EXPECT_EQ(owner.m_aEvents.back().pSender, list.m_pList);
		EXPECT_EQ(owner.m_aEvents.back().code, 0);
		EXPECT_EQ(list.m_pList->GetSelectedItem(), pA);
		EXPECT_TRUE(pA->IsSelected());
	}
	owner.m_iAnswer = 0;
	list.m_pList->SelectItem(pB, false);
	ASSERT_EQ(owner.m_aEvents.size(), size_t(3));
	EXPECT_EQ(owner.m_aEvents.back().code, 1);
	EXPECT_EQ(list.m_pList->GetSelectedItem(), pA);
	EXPECT_TRUE(pA->IsSelected());
	EXPECT_FALSE(pB->IsSelected());
	// By name: only entries; the unknown name and a null entry do nothing.
	owner.m_iAnswer = 1;
	list.m_pList->SelectItemByName(String("nobody"), true);
	list.m_pList->SelectItem(nullptr, true);
	EXPECT_EQ(owner.m_aEvents.size(), size_t(3));
	list.m_pList->SelectItemByName(String("e1"), false);
	EXPECT_EQ(list.m_pList->GetSelectedItem(), pB);
	list.m_pList->ClearSelection();
	EXPECT_EQ(list.m_pList->GetSelectedItem(), nullptr);
	EXPECT_FALSE(pB->IsSelected());
	EXPECT_EQ(owner.m_aEvents.size(), size_t(4));
}

TEST(UIListView, ADragStartSelectsTheEntryUnlessTheOwnerRefuses) {
	struct SCase {
		const char* name;
		bool bPreselected;
		I32 answer;
		size_t events; // code 1 each
		bool bMoved;
	};
	const SCase cases[] = {
		{"already selected: no event", true, 1, 0, true},
		{"another entry: code 1", false, 1, 1, true},
		{"the owner refuses: the old one stays", false, 0, 1, false},
	};
	CDatabase db;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		CListOwner owner;
		SList list(Style(db, {{"item_spacing", 10}}), &owner);
		CEntry* pA = list.Add(100, 50, true);
		CEntry* pB = list.Add(100, 50, true);
		list.m_pList->SelectItem(c.bPreselected ? pB : pA, false);
		owner.m_aEvents.clear();
		owner.m_iAnswer = c.answer;
		// Pressed on B, pulled 160 pixels across the list.
		SListTouch touch(20, 85, GESTURE_UNDECIDED);
		touch.Frame(list, 20, 85);
		touch.Frame(list, 100, 85, true, GESTURE_DRAG_X);
		EXPECT_TRUE(list.m_pList->m_aDrags.empty());
		touch.Frame(list, 180, 85);
		ASSERT_EQ(owner.m_aEvents.size(), c.events);
		for (const auto& e : owner.m_aEvents)
			EXPECT_EQ(e.code, 1);
		EXPECT_EQ(list.m_pList->GetSelectedItem(), c.bMoved ? pB : pA);
		EXPECT_EQ(pB->IsSelected(), c.bMoved);
		EXPECT_EQ(pA->IsSelected(), !c.bMoved);
		ASSERT_EQ(list.m_pList->m_aDrags.size(), size_t(1));
		// The touch was put back as it came.
		EXPECT_EQ(touch.m_spInput->m_iState, GESTURE_DRAG_X);
		touch.Frame(list, 250, 85);
		EXPECT_EQ(list.m_pList->m_aDrags.size(), size_t(1));
	}
}

TEST(UIListView, HoldingStartsADragButNotOnceTheListScrolls) {
	struct SCase {
		const char* name;
		std::vector<std::pair<float, float>> moves; // after the press at (50, 25)
		int heldFrames;								// then still
		std::vector<std::pair<float, float>> after;
		size_t drags;
	};
	const SCase cases[] = {
		{"held 0.8 s", {}, 50, {}, 1},
		{"a scroll, then held", {{50, 35}, {50, 50}, {50, 60}}, 60, {}, 0},
		{"a scroll, then pulled across", {{50, 35}, {50, 50}, {50, 60}}, 60, {{230, 60}}, 1},
		{"a scroll, then out of the frame", {{50, 35}, {50, 50}, {50, 60}}, 60, {{320, 60}}, 1},
	};
	CDatabase db;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SList list(Style(db, {{"item_spacing", 10}}));
		for (int i = 0; i < 20; ++i)
			list.Add(100, 50, true);
		list.Step();
		SListTouch touch(50, 25, GESTURE_UNDECIDED);
		touch.Frame(list, 50, 25);
		EXPECT_EQ(list.m_pList->GetPressCandidate(), list.m_pList->GetChild(0));
		for (const auto& m : c.moves)
			touch.Frame(list, m.first, m.second, true, GESTURE_DRAG_Y);
		IUIListViewItem* pEntry = static_cast<IUIListViewItem*>(list.m_pList->GetChild(0));
		for (int i = 0; i < c.heldFrames && list.m_pList->m_aDrags.empty(); ++i) {
			const float x = touch.m_spInput->m_Current.m_fX, y = touch.m_spInput->m_Current.m_fY;
			touch.Frame(list, x, y, true, c.moves.empty() ? GESTURE_HOLD : GESTURE_DRAG_Y);
			// Held from 0.2 s on, while the list does not scroll.
			if (c.moves.empty() && i == 15) {
				EXPECT_TRUE(pEntry->IsHeld());
			}
			if (!c.moves.empty()) {
				EXPECT_FALSE(pEntry->IsHeld());
			}
		}
		for (const auto& m : c.after)
			touch.Frame(list, m.first, m.second, true, GESTURE_DRAG_Y);
		EXPECT_EQ(list.m_pList->m_aDrags.size(), c.drags);
		if (c.drags) {
			EXPECT_EQ(list.m_pList->m_aDrags[0], "e0");
			EXPECT_EQ(list.m_pList->GetPressCandidate(), nullptr);
			EXPECT_FALSE(pEntry->IsHeld());
		}
		touch.Frame(list, 50, 60, false);
		EXPECT_EQ(list.m_pList->GetPressCandidate(), nullptr);
		EXPECT_EQ(list.m_pList->GetHoldTimer(), 0.0f);
	}
}

TEST(UIListView, TheSelectedAndPressedEntriesDrawTheirOwnColours) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef entryStyle = GetUIStyle("test_values.entry");
	ASSERT_TRUE(entryStyle.IsValid());
	TSmartPtr<UIListView> spList = new UIListView(nullptr, GetUIStyle("test_values.list"));
	rig.Root().AddChild(spList, "list", Rect(100, 100, 300, 400));
	IUIListViewItem* pA = new IUIListViewItem(entryStyle, EmptyString());
	IUIListViewItem* pB = new IUIListViewItem(entryStyle, EmptyString());
	spList->AddItem(pA, String("a"), true);
	spList->AddItem(pB, String("b"), true);
	spList->SelectItem(pB, false);
	rig.TouchDown(150, 125);
	rig.RunFrames(20);
	// Red normal, green pressed, blue selected; plain boxes over the frames.
	UI32 colorA = 0, colorB = 0;
	for (const auto& q : rig.Quads()) {
		if (q.x0 == 100 && q.y0 == 100 && q.x1 == 400 && q.y1 == 150)
			colorA = q.color;
		if (q.x0 == 100 && q.y0 == 160 && q.x1 == 400 && q.y1 == 210)
			colorB = q.color;
	}
	EXPECT_EQ(colorA, 0xFF00FF00u);
	EXPECT_EQ(colorB, 0xFFFF0000u);
	rig.TouchUp(150, 125);
	rig.RunFrames(20);
	EXPECT_EQ(spList->GetSelectedItem(), pA);
	rig.Root().RemoveChild(spList);
}

} // namespace
