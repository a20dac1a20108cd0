// The summary list's rows as the interface draws them (the rig's quads): a
// list 936 wide at the screen's left edge, its rows from left = 200, drawn
// by a test summary that runs the rows the case gives. The boxes are found
// by their colours, the icons by their white quads; the campaign flags come
// from a new campaign of the rig's simulation.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/ui/mission/UIListSummary.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vorn;
using test::CUIRig;

namespace list_summary_test {

constexpr UI32 kDarkBox = 0xFF1C1C1Cu; // 28, 28, 28
constexpr UI32 kFactionBox = 0xFF554513u; // 19, 69, 85
// Icons and plain text are both drawn in this colour, so tests tell them apart by position or
// size.
constexpr UI32 kWhite = 0xFFFFFFFFu;
// With 200 kept free on both sides, a row is 936 - 400 = 536 wide.
constexpr float kListWidth = 936.0f;
constexpr float kLeft = 200.0f;
constexpr float kTop = 60.0f;

using FRows = std::function<void(IUIListSummaryCtrl&, CDrawBase*, SSummaryCursor&)>;

// Lets a test put its own rows into the list: DrawSummary sets up a cursor, runs the function in
// m_Rows and keeps the cursor as the rows left it.
class CTestSummary : public IUIListSummaryCtrl {
public:
	CTestSummary() : IUIListSummaryCtrl(DBRef()) {}
	// The control sits at the screen's origin, so these offsets make the rows start at kLeft and
	// kTop, the values the checks count from. Changing one means changing the other.
	void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) override {
		SSummaryCursor cur;
		cur.left = screen.x + 200.0f;
		cur.right = screen.x + screen.w - 200.0f;
		cur.y = screen.y + 60.0f;
		cur.alpha = alpha;
		// Calling an empty std::function would throw, and the test of an empty report sets none.
		if (m_Rows)
			m_Rows(*this, pDraw, cur);
		// Copied after the rows have moved it, so that a test can read where the next row would
		// begin.
		m_End = cur;
	}
	FRows m_Rows;
	SSummaryCursor m_End;
};

// The rectangle around the quads added to it. It starts inside out, so the first quad sets all
// four sides and a box that got none reports itself empty.
struct SBounds {
	float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	bool Empty() const { return x1 < x0; }
	float W() const { return x1 - x0; }
	float H() const { return y1 - y0; }
	float CX() const { return (x0 + x1) / 2.0f; }
	float CY() const { return (y0 + y1) / 2.0f; }
	void Add(const test::SRigQuad& q) {
		x0 = std::fmin(x0, q.x0);
		y0 = std::fmin(y0, q.y0);
		x1 = std::fmax(x1, q.x1);
		y1 = std::fmax(y1, q.y1);
	}
};

// Gives each test a rig, a new campaign and a list in the rig's root. A test calls Draw with its
// rows and then looks through the quads of that frame.
struct UIListSummary : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = rig.App().GetSimulation();
		ASSERT_NE(pSim, nullptr);
		// The campaign is needed for the rows that read its flags from the simulation's UI node.
		ASSERT_TRUE(pSim->Init(rig.App().GetDatabase()->GetRoot().GetOrCreateChild("summary_campaign")));
		spList = MakeRef<CTestSummary>();
		rig.Root().AddChild(spList, String("summary"), Rect(0.0f, 0.0f, kListWidth, 600.0f));
	}
	// One frame with the rows; the quads of the colour in the band of
	// screen rows [y0, y1).
	void Draw(FRows rows) {
		// The function stays set after the frame and runs again on any later RunFrame.
		spList->m_Rows = std::move(rows);
		rig.RunFrame();
	}
	// Quads of one colour are merged into a single rectangle, so two boxes of the same colour come
	// back as one. A quad must lie wholly within the band; without limits the whole screen counts.
	SBounds Colored(UI32 color, float y0 = -1e9f, float y1 = 1e9f) const {
		SBounds b;
		for (const test::SRigQuad& q : rig.Quads())
			if (q.color == color && q.y0 >= y0 && q.y1 <= y1)
				b.Add(q);
		return b;
	}
	// Chooses by the quad's centre, not its edges, with both limits excluded. Quads come in the
	// order they were drawn.
	std::vector<test::SRigQuad> WhiteIn(float x0, float x1) const {
		std::vector<test::SRigQuad> out;
		for (const test::SRigQuad& q : rig.Quads())
			if (q.color == kWhite && (q.x0 + q.x1) / 2.0f > x0 && (q.x0 + q.x1) / 2.0f < x1)
				out.push_back(q);
		return out;
	}

	// Declared before the list, so it is destroyed after it.
	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CTestSummary> spList;
};

TEST_F(UIListSummary, AnEmptyReportIsThePaddingAloneAndTheNextUpdateSizesTheControl) {
	Draw(nullptr);
	// With no row drawn the 60 above the first row does not count either, and only the 40 of
	// padding remains.
	EXPECT_FLOAT_EQ(spList->GetContentHeight(), 40.0f);
	// The height measured while drawing reaches the control's frame one frame later, hence the
	// second run.
	rig.RunFrame();
	EXPECT_FLOAT_EQ(spList->GetFrame().h, 40.0f);
	EXPECT_FLOAT_EQ(spList->GetFrame().w, kListWidth);
}

TEST_F(UIListSummary, RowsTakeTheirHeightsAndMoveTheCursor) {
	// The difference between next and bottom is the gap after a row, 20 for a title and 8 for a
	// number row. A block's box is its lines of 28, 2 between them and 8 above and below: 44 for
	// one line, and 3 * 28 + 2 * 2 + 16 = 104 for three. The 36 before it is the part of the block
	// above the box.
	const struct {
		const char* what;
		FRows rows;
		float bottom; // below the first row's top
		float next;
		float box; // the dark box's height, 0 for none
	} kCases[] = {
		{"title", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) { l.DrawTitleRow(d, c, StringW(u"T")); },
			60, 80, 60},
		{"sub-title", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) { l.DrawSubtitleRow(d, c, StringW(u"S")); },
			50, 54, 0},
		{"number", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
			 l.DrawNumberRow(d, c, StringW(u"n"), SUIImage(), 0, true);
		 }, 44, 52, 44},
		{"funds", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) { l.DrawFundsRow(d, c, StringW(u"F"), 250); },
			100, 120, 100},
		{"block of one line", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
			 TArray<SSummaryLine> lines;
			 lines.Add(SSummaryLine());
			 l.DrawOperativeBlock(d, c, nullptr, lines, 0);
		 }, 36 + 44, 36 + 54, 44},
		{"block of three lines", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
			 TArray<SSummaryLine> lines;
			 for (int i = 0; i < 3; ++i)
				 lines.Add(SSummaryLine());
			 l.DrawOperativeBlock(d, c, nullptr, lines, 0);
		 }, 36 + 104, 36 + 114, 104},
		{"short notice", [](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
			 l.DrawNoticeRow(d, c, StringW(u"{Careful}"));
		 }, 20 + 80, 20 + 100, 80},
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.what);
		Draw(c.rows);
		EXPECT_FLOAT_EQ(spList->GetRowBottom(), kTop + c.bottom);
		EXPECT_FLOAT_EQ(spList->m_End.y, kTop + c.next);
		// The content ends 40 below the last row's bottom, not below the cursor: for the title
		// that is 60 + 60 + 40 = 160.
		EXPECT_FLOAT_EQ(spList->GetContentHeight(), kTop + c.bottom + 40.0f);
		const SBounds box = Colored(kDarkBox);
		if (c.box == 0.0f) {
			EXPECT_TRUE(box.Empty());
			continue;
		}
		ASSERT_FALSE(box.Empty());
		EXPECT_NEAR(box.H(), c.box, 0.5f);
		// The box ends at the row's bottom, so together with its height this fixes its top as
		// well.
		EXPECT_NEAR(box.y1, kTop + c.bottom, 0.5f);
	}
}

TEST_F(UIListSummary, ABlocksLinesAreRowsOf28TwoPixelsApart) {
	Draw([](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
		TArray<SSummaryLine> lines;
		for (int i = 0; i < 3; ++i) {
			SSummaryLine line;
			line.icon = SUIImage(ICON_TRAIT);
			lines.Add(line);
		}
		l.DrawOperativeBlock(d, c, nullptr, lines, 0);
	});
	// The icon column starts at left + 80 + 100 and is 30 wide.
	const std::vector<test::SRigQuad> icons = WhiteIn(kLeft + 180.0f, kLeft + 210.0f);
	ASSERT_EQ(icons.size(), 3u);
	// The part above the box is 36 and the padding inside it 8. A line of 28 has its centre 14
	// down and the next line is 30 further, so the icons stand at 118, 148 and 178.
	const float contentTop = kTop + 36.0f + 8.0f;
	for (size_t i = 0; i < icons.size(); ++i) {
		EXPECT_NEAR((icons[i].y0 + icons[i].y1) / 2.0f, contentTop + 14.0f + 30.0f * float(i), 0.5f) << i;
		EXPECT_NEAR((icons[i].x0 + icons[i].x1) / 2.0f, kLeft + 195.0f, 0.5f) << i;
	}
}

TEST_F(UIListSummary, ALongNoticeGrowsItsBoxByItsWrappedHeight) {
	StringW text;
	// Ten repeats are long enough to wrap, and each has a part in braces as notices may have.
	for (int i = 0; i < 10; ++i)
		text.Append(u"{warning} words that wrap ");
	Draw([&](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) { l.DrawNoticeRow(d, c, text); });
	const SBounds box = Colored(kDarkBox);
	ASSERT_FALSE(box.Empty());
	// A short notice keeps a box of 80, so anything above that is growth from the wrapped lines.
	EXPECT_GT(box.H(), 80.0f);
	EXPECT_NEAR(box.y0, kTop + 20.0f, 0.5f);
	EXPECT_NEAR(box.y1, spList->GetRowBottom(), 0.5f);
	EXPECT_FLOAT_EQ(spList->m_End.y, spList->GetRowBottom() + 20.0f);
	// The wrapped text stays inside the box.
	for (const test::SRigQuad& q : rig.Quads())
		if (q.color != kDarkBox && q.x0 > kLeft + 60.0f) {
			EXPECT_GE(q.y0, box.y0 - 12.0f);
			// The box's top stays where it is and its bottom moves down, so text from a wrong
			// height would show here; this side gets only half a pixel.
			EXPECT_LE(q.y1, box.y1 + 0.5f);
		}
}

TEST_F(UIListSummary, AValueRowPlacesItsIconInTheColumnAtLeftPlus403) {
	Draw([](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
		// The label and the value are empty, so the icon is the only white thing drawn.
		l.DrawValueRow(d, c, StringW(), SUIImage(ICON_CURRENCY), StringW());
	});
	const SBounds box = Colored(kDarkBox);
	EXPECT_NEAR(box.x0, kLeft, 0.5f);
	EXPECT_NEAR(box.W(), kListWidth - 400.0f, 0.5f);
	SBounds icon;
	for (const test::SRigQuad& q : WhiteIn(0.0f, 2000.0f))
		icon.Add(q);
	ASSERT_FALSE(icon.Empty()) << "the currency icon";
	EXPECT_NEAR(icon.CX(), kLeft + 403.0f, 0.5f);
	// The middle of a row 44 high.
	EXPECT_NEAR(icon.CY(), kTop + 22.0f, 0.5f);
	EXPECT_LE(icon.H(), 34.5f);
}

// The pause page at 1024 points gives its rows 424: the icon's column then
// lies over the value's last digits, so the icon stands just left of the
// value; a value short of the column keeps the icon there.
TEST_F(UIListSummary, AValueRowsIconStandsClearOfItsValue) {
	const struct {
		float width;
		const char16_t* value;
		bool bMoved;
	} kCases[] = {{424.0f, u"1,245", true}, {kListWidth - 400.0f, u"1,245", true}, {kListWidth - 400.0f, u"7", false}};
	for (const auto& c : kCases) {
		const auto row = [&c](const char16_t* value) {
			return [&c, value](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& cur) {
				cur.right = cur.left + c.width;
				l.DrawValueRow(d, cur, StringW(), SUIImage(ICON_CURRENCY), StringW(value));
			};
		};
		// Drawn first without a value, to learn the icon's size and its place in the column.
		Draw(row(u""));
		const std::vector<test::SRigQuad> alone = WhiteIn(0.0f, 2000.0f);
		ASSERT_EQ(alone.size(), 1u) << "the currency icon alone";
		const float iw = alone[0].x1 - alone[0].x0, ih = alone[0].y1 - alone[0].y0;
		Draw(row(c.value));
		SBounds icon, value;
		for (const test::SRigQuad& q : WhiteIn(0.0f, 2000.0f)) {
			// Among the white quads the icon is known by its size. Only the first match is taken
			// as the icon; a later one of the same size counts with the digits.
			const bool bIcon = std::fabs(q.x1 - q.x0 - iw) < 0.01f && std::fabs(q.y1 - q.y0 - ih) < 0.01f;
			(bIcon && icon.Empty() ? icon : value).Add(q);
		}
		ASSERT_FALSE(icon.Empty());
		ASSERT_FALSE(value.Empty()) << "the value's digits";
		// A row keeps 80 free on either side, so the value of a row 536 wide ends at 200 + 80 +
		// 376 = 656.
		EXPECT_NEAR(value.x1, kLeft + 80.0f + (c.width - 160.0f), 2.0f) << "the value ends at the inner width";
		EXPECT_LE(icon.x1, value.x0) << "row " << c.width;
		if (c.bMoved)
			EXPECT_NEAR(icon.x1, value.x0 - 8.0f, 1.0f) << "row " << c.width << ": the icon just left of the value";
		else
			EXPECT_NEAR(icon.CX(), (alone[0].x0 + alone[0].x1) / 2.0f, 0.01f) << "the icon keeps its column";
	}
}

TEST_F(UIListSummary, AStatsRowCentresItsIconsAtLeftPlus418OnItsTwoLines) {
	Draw([](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
		l.DrawOperativeStatsRow(d, c, nullptr, SUIImage(), 5, -3);
	});
	// Between the labels (ending at left + 399) and the values.
	const std::vector<test::SRigQuad> icons = WhiteIn(kLeft + 405.0f, kLeft + 431.0f);
	ASSERT_EQ(icons.size(), 2u) << "the experience and the morale icon";
	for (size_t i = 0; i < 2; ++i) {
		EXPECT_NEAR((icons[i].x0 + icons[i].x1) / 2.0f, kLeft + 418.0f, 0.5f);
		// The two lines have their centres 31 apart, and the icon of the upper one is drawn first.
		EXPECT_NEAR((icons[i].y0 + icons[i].y1) / 2.0f, kTop + (i == 0 ? 21.5f : 52.5f), 0.5f);
	}
	// The negative morale value is drawn in "text_negative", not white.
	const Color4 negative = GetUIColor("text_negative");
	// Checked first because the count below means nothing if the style's negative colour is white
	// as well.
	EXPECT_FALSE(negative.r == 1.0f && negative.g == 1.0f && negative.b == 1.0f);
	size_t colouredGlyphs = 0;
	for (const test::SRigQuad& q : rig.Quads())
		colouredGlyphs += q.color != kWhite && q.color != kDarkBox && q.y0 > kTop + 37.0f ? 1 : 0;
	EXPECT_GE(colouredGlyphs, 2u) << "the minus and the 3";
	// Every white glyph of the labels ends by left + 399.
	for (const test::SRigQuad& q : WhiteIn(kLeft + 80.0f, kLeft + 400.0f))
		EXPECT_LE(q.x1, kLeft + 400.5f);
	// Nothing drawn past the row's right margin, left + 470: a value whose
	// icon would cover it moves right into the margin (a glyph's quad may
	// overhang its advance by a pixel).
	for (const test::SRigQuad& q : rig.Quads())
		if (q.color != kDarkBox) {
			EXPECT_LE(q.x1, kLeft + 471.5f);
		}
}

// Texts are data: conversions in a translation or a name are drawn as the
// characters they are, and a lone percent sign shows itself.
TEST_F(UIListSummary, RowTextsAreDrawnAsTheyStand) {
	const struct {
		const char16_t* text;
		size_t glyphs; // one quad a character, the blank included
	} kCases[] = {{u"50%s %n", 7}, {u"%s %d", 5}, {u"+5% ", 4}, {u"100%%", 4}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(testing::Message() << c.glyphs);
		Draw([&](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& cur) {
			// With no icon and no value, every white quad comes from the text under test.
			l.DrawValueRow(d, cur, StringW(c.text), SUIImage(), StringW());
		});
		EXPECT_EQ(WhiteIn(0.0f, 2000.0f).size(), c.glyphs);
	}
}

TEST_F(UIListSummary, TheResourceRowsFollowTheCampaignsFlags) {
	// Funds of 250 and three resources, the second of them 0, so that leaving out zero amounts
	// takes away exactly one row.
	const CSummaryResources some(250, 3, 0, 2);
	const struct {
		bool funds, resources, nonZero;
		int rows;
	} kCases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 3}, {true, true, false, 4},
		{true, true, true, 3}, {false, true, true, 2}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(testing::Message() << "funds " << c.funds << " resources " << c.resources << " non-zero "
										<< c.nonZero);
		// Written before each frame, since the rows follow these flags as they are when drawn.
		pSim->GetUINode().SetBool("show_funds", c.funds);
		pSim->GetUINode().SetBool("show_resources", c.resources);
		Draw([&](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& cur) {
			l.DrawResourceRows(d, cur, some, true, c.nonZero);
		});
		// A row takes 44 and a gap of 8, so four rows leave the cursor at 60 + 4 * 52 = 268. When
		// no flag is set it does not move.
		EXPECT_FLOAT_EQ(spList->m_End.y, kTop + 52.0f * float(c.rows));
	}
}

TEST_F(UIListSummary, AFactionTheCampaignDoesNotKnowDrawsNothing) {
	Draw([](IUIListSummaryCtrl& l, CDrawBase* d, SSummaryCursor& c) {
		TArray<SFactionLine> lines;
		// One line is given, so it is the unknown faction and not an empty list that draws
		// nothing.
		lines.Add(SFactionLine());
		l.DrawFactionBlock(d, c, String("no_such_faction"), lines);
	});
	EXPECT_FLOAT_EQ(spList->m_End.y, kTop);
	EXPECT_TRUE(Colored(kFactionBox).Empty());
	EXPECT_TRUE(Colored(kDarkBox).Empty());
}

TEST_F(UIListSummary, ThePulsePhaseStaysInItsTurnForAnyStep) {
	// The phase carries over from step to step. NaN comes last, and a phase that had become NaN
	// would fail here, because no comparison with it is true.
	for (float step : {1000.0f, -1000.0f, 0.3f, -0.3f, 1e30f, -1e30f, NAN}) {
		SCOPED_TRACE(step);
		spList->StepPulse(step);
		EXPECT_GE(spList->GetPulsePhase(), 0.0f);
		EXPECT_LE(spList->GetPulsePhase(), 6.283f);
		EXPECT_GE(spList->GetPulseValue(), 0.0f);
		EXPECT_LE(spList->GetPulseValue(), 1.0f);
	}
}

TEST(SplitRectRows, NoneForZeroTheRectangleForOneAndEqualRowsOtherwise) {
	const Rect r(10.0f, 20.0f, 30.0f, 88.0f);
	EXPECT_EQ(SplitRectRows(r, 0, 2.0f).GetCount(), 0u);
	// No rows means an empty array, with no height to divide.
	const TArray<Rect> one = SplitRectRows(r, 1, 50.0f);
	// A single row has no neighbour, so even a gap of 50 takes nothing from it.
	ASSERT_EQ(one.GetCount(), 1u);
	EXPECT_EQ(one[0], r);
	// Two gaps of 2 leave 88 - 4 = 84, or 28 a row, and each row starts 30 below the last.
	const TArray<Rect> three = SplitRectRows(r, 3, 2.0f);
	ASSERT_EQ(three.GetCount(), 3u);
	for (UI32 i = 0; i < 3; ++i) {
		EXPECT_FLOAT_EQ(three[i].y, 20.0f + 30.0f * float(i));
		EXPECT_FLOAT_EQ(three[i].h, 28.0f);
		EXPECT_FLOAT_EQ(three[i].x, 10.0f);
		EXPECT_FLOAT_EQ(three[i].w, 30.0f);
	}
}

} // namespace list_summary_test
