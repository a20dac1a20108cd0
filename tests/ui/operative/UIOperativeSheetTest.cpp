// The operative sheet on the interface rig, opened by "ui_show_op_sheet"
// over a campaign whose barracks hold the operatives of
// tests/fixtures/ui/ui_operatives.hxx: one sheet at a time, switched and
// closed by name, its groups, the taps and the back action that close it,
// a hostile name kept as one word; and its info panel's layout, pulse,
// rows, stamp and paper clip as drawn quads.
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/db/console/CommandLine.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeInfoPanel.h"
#include "game/ui/operative/UIOperativeSheet.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kSheetOpenFrames = 40;

// The words after the command word of each "ui_show_op_sheet" line, heard
// beside the interface.
class CSheetLineSpy {
public:
	explicit CSheetLineSpy(CDatabase* pDb) : m_pDb(pDb) {
		m_pDb->RegisterCommand(UI_CMD_SHOW_OP_SHEET, "ui_show_op_sheet", "", m_Listener, this, &CSheetLineSpy::OnCommand);
	}
	~CSheetLineSpy() { m_pDb->RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		std::vector<std::string> words;
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i)
			words.push_back((*e.args)[i].text.GetText());
		m_Lines.push_back(words);
	}
	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
	std::vector<std::vector<std::string>> m_Lines;
};

class OperativeSheet : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_pSim = test::StartStationsCampaign(m_Rig);
		ASSERT_NE(m_pSim, nullptr);
		const DBRef ops = m_Rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives");
		const DBRef barracks(m_pSim->GetBarracksStation());
		for (I32 i = 0; i < ops.GetChildCount(); ++i)
			barracks.AddChild(ops.GetChild(i).Clone(), true);
		ASSERT_NE(m_pSim->FindOperative("op_vet"), nullptr);
	}
	UIOperativeSheet* Sheet() const {
		IUIItem* pChild = m_Rig.Root().FindChild(String("op_sheet"));
		return pChild && IsKindOf(pChild, &UIOperativeSheet::s_ClassDesc) ? static_cast<UIOperativeSheet*>(pChild) : nullptr;
	}
	UI32 SheetCount() const {
		UI32 n = 0;
		for (UI32 i = 0; i < m_Rig.Root().GetChildCount(); ++i)
			n += m_Rig.Root().GetChild(i)->GetName().Equals(String("op_sheet")) ? 1 : 0;
		return n;
	}
	UIOperativeSheet* Show(const char* line) {
		m_Rig.Console(line);
		m_Rig.RunFrames(kSheetOpenFrames);
		return Sheet();
	}
	static std::vector<std::string> Groups(const UIOperativeSheet* pSheet) {
		std::vector<std::string> names;
		const UIOpSheetCards* pRow = pSheet->GetInfoPanel() ? pSheet->GetInfoPanel()->GetCards() : nullptr;
		for (UI32 i = 0; pRow && i < pRow->GetChildCount(); ++i)
			names.push_back(pRow->GetChild(i)->GetName().GetText());
		return names;
	}
	static std::string CardName(const UIOperativeSheet* pSheet) {
		return pSheet->GetCard() ? pSheet->GetCard()->GetName().GetText() : "";
	}
	void CloseAll() {
		if (UIOperativeSheet* pSheet = Sheet())
			pSheet->BeginClose(true);
		m_Rig.RunFrames(kSheetOpenFrames);
		ASSERT_EQ(Sheet(), nullptr);
	}

	test::CUIRig m_Rig;
	CSimulation* m_pSim = nullptr;
};

TEST_F(OperativeSheet, OneSheetCentredThatTheSameNameClosesAndAnotherSwitches) {
	UIOperativeSheet* pSheet = Show("ui_show_op_sheet op_vet");
	ASSERT_NE(pSheet, nullptr);
	EXPECT_EQ(SheetCount(), 1u);
	const Rect safe = pSheet->GetSafeRect();
	EXPECT_EQ(pSheet->GetFrame(),
		Rect(UIRound(safe.x + safe.w / 2.0f - 500.0f), UIRound(safe.y + safe.h / 2.0f - 340.0f), 1000.0f, 680.0f));
	ASSERT_NE(pSheet->GetInfoPanel(), nullptr);
	EXPECT_EQ(pSheet->GetInfoPanel()->GetFrame(), Rect(0, 0, 980, 590));
	EXPECT_EQ(pSheet->GetInfoPanel()->GetCard(), pSheet->GetCard());
	EXPECT_EQ(CardName(pSheet), "op_vet");
	EXPECT_EQ(Groups(pSheet), (std::vector<std::string> {"skills", "traits", "gear"}));

	// Another name switches in place.
	ASSERT_EQ(Show("ui_show_op_sheet op_hurt"), pSheet);
	EXPECT_EQ(SheetCount(), 1u);
	EXPECT_FALSE(pSheet->IsClosing());
	EXPECT_EQ(CardName(pSheet), "op_hurt");
	EXPECT_EQ(Groups(pSheet), (std::vector<std::string> {"afflictions", "skills", "gear"}));

	// A name the campaign does not know releases the card only.
	Show("ui_show_op_sheet nobody");
	EXPECT_FALSE(pSheet->IsClosing());
	EXPECT_EQ(pSheet->GetCard(), nullptr);
	EXPECT_EQ(pSheet->GetInfoPanel()->GetCard(), nullptr);
	EXPECT_EQ(Groups(pSheet), (std::vector<std::string> {"afflictions", "skills", "gear"}));

	// The shown name again closes; the sheet leaves the root.
	Show("ui_show_op_sheet op_hurt");
	m_Rig.Console("ui_show_op_sheet op_hurt");
	EXPECT_TRUE(pSheet->IsClosing());
	m_Rig.RunFrames(kSheetOpenFrames);
	EXPECT_EQ(Sheet(), nullptr);

	// Without a name: an empty sheet.
	pSheet = Show("ui_show_op_sheet");
	ASSERT_NE(pSheet, nullptr);
	EXPECT_EQ(pSheet->GetCard(), nullptr);
	EXPECT_TRUE(Groups(pSheet).empty());
	m_Rig.Console("ui_show_op_sheet");
	EXPECT_FALSE(pSheet->IsClosing()) << "nobody shown: asking for nobody again does not close";
}

// The groups follow the operative's snapshot; the skills cover takes its
// class's title (none without class properties) and its class's style.
TEST_F(OperativeSheet, GroupsTitlesAndStylesFollowTheOperative) {
	struct Case {
		const char* id;
		std::vector<std::string> groups;
		const char* skillsTitle;
		const char* skillsStyle; // the child of the row's "skills" style
	};
	const Case cases[] = {
		{"op_sick", {"afflictions", "skills", "gear"}, "class_marine", "marine"},
		{"op_mutant", {"skills", "mutations", "gear"}, "", nullptr},
		{"op_vet", {"skills", "traits", "gear"}, "class_marine", nullptr},
	};
	const DBRef skills = GetUIStyle("operative_sheet").FindChild("op_info").FindChild("card_view").FindChild("skills");
	ASSERT_TRUE(skills.IsValid());
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		UIOperativeSheet* pSheet = Show((std::string("ui_show_op_sheet ") + c.id).c_str());
		ASSERT_NE(pSheet, nullptr);
		EXPECT_EQ(Groups(pSheet), c.groups);
		const UIOpSheetCards* pRow = pSheet->GetInfoPanel()->GetCards();
		const IUIItem* pSkills = pRow->FindChild(String("skills"));
		ASSERT_NE(pSkills, nullptr);
		const UIOpSheetCover* pCover = static_cast<const UIOpSheetCover*>(pSkills);
		EXPECT_EQ(std::string(pCover->GetTitleKey().GetText()), c.skillsTitle);
		const DBRef expected = c.skillsStyle ? skills.FindChild(c.skillsStyle) : DBRef();
		EXPECT_EQ(pCover->GetStyleNode().GetNode(), expected.GetNode());
		EXPECT_FLOAT_EQ(pCover->GetFrame().h, pRow->GetContentRect().h);
	}
	CloseAll();
}

TEST_F(OperativeSheet, ATapOutsideTheRowAndTheBackActionCloseIt) {
	UIOperativeSheet* pSheet = Show("ui_show_op_sheet op_vet");
	ASSERT_NE(pSheet, nullptr);
	const UIOpSheetCards* pRow = pSheet->GetInfoPanel()->GetCards();
	const Rect row = pRow->LocalToScreen(pRow->GetFrame(), false);
	// Inside the row, right of the covers: taken by the row.
	m_Rig.Tap(row.x + row.w - 4.0f, row.y + row.h / 2.0f);
	m_Rig.RunFrames(2);
	EXPECT_FALSE(pSheet->IsClosing());
	// On the sheet above the row.
	const Rect sheet = pSheet->LocalToScreen(pSheet->GetFrame(), false);
	m_Rig.Tap(sheet.x + sheet.w / 2.0f, row.y - 6.0f);
	m_Rig.RunFrames(2);
	EXPECT_TRUE(pSheet->IsClosing());
	m_Rig.RunFrames(kSheetOpenFrames);

	pSheet = Show("ui_show_op_sheet op_vet");
	ASSERT_NE(pSheet, nullptr);
	ASSERT_FALSE(pSheet->IsClosing());
	m_Rig.GameKey(0x40, true);
	m_Rig.RunFrame();
	m_Rig.GameKey(0x40, false);
	m_Rig.RunFrame();
	EXPECT_TRUE(pSheet->IsClosing());
}

// A name from a save can hold quotes, ";" and line ends: the callers
// quote it, so the command gets it as one word and runs nothing else.
TEST_F(OperativeSheet, AHostileNameStaysOneWordAndOpensNothingElse) {
	CSheetLineSpy spy(m_Rig.App().GetDatabase());
	const char* name = "op_vet\"; ui_show_station armory; ui_show_op_sheet \"op_hurt\nui_show_op_sheet op_hurt";
	m_Rig.Console(SCommandLine("ui_show_op_sheet").AddQuoted(name).GetText());
	m_Rig.RunFrames(kSheetOpenFrames);
	ASSERT_EQ(spy.m_Lines.size(), 1u);
	EXPECT_EQ(spy.m_Lines[0], std::vector<std::string> {name});
	EXPECT_EQ(SheetCount(), 1u);
	ASSERT_NE(Sheet(), nullptr);
	EXPECT_EQ(Sheet()->GetCard(), nullptr) << "no operative has that name";
	EXPECT_EQ(m_Rig.Gameplay().GetStationView(), nullptr);
}

// ---- the info panel, drawn on the rig's root ----------------------------------------------

class InfoPanel : public OperativeSheet {
protected:
	UIOperativeInfo* MakePanel(const Rect& frame) {
		UIOperativeInfo* pPanel = new UIOperativeInfo(DBRef());
		m_Rig.Root().AddChild(pPanel, String("panel"), frame);
		return pPanel;
	}
	TSmartPtr<UIOperative> Card(const char* id) {
		return CreateOperativeCard(m_pSim->FindOperative(id), UIOperativeSheet::CARD_FLAGS, String());
	}
	// Quads of the last frame whose corners lie within the rectangle.
	std::vector<test::SRigQuad> QuadsIn(const Rect& r) const {
		std::vector<test::SRigQuad> in;
		for (const test::SRigQuad& q : m_Rig.Quads())
			if (q.x0 >= r.x - 0.5f && q.y0 >= r.y - 0.5f && q.x1 <= r.x + r.w + 0.5f && q.y1 <= r.y + r.h + 0.5f)
				in.push_back(q);
		return in;
	}
	// The panel's own quads: those in its frame above its group row.
	std::vector<test::SRigQuad> PanelQuads(const UIOperativeInfo* pPanel) const {
		const Rect f = pPanel->GetFrame(), row = pPanel->GetCardsRect();
		return QuadsIn(Rect(f.x, f.y, f.w, row.y));
	}
	bool HasQuad(float x0, float y0, float x1, float y1) const {
		for (const test::SRigQuad& q : m_Rig.Quads())
			if (std::fabs(q.x0 - x0) < 0.6f && std::fabs(q.y0 - y0) < 0.6f && std::fabs(q.x1 - x1) < 0.6f &&
				std::fabs(q.y1 - y1) < 0.6f)
				return true;
		return false;
	}
};

TEST_F(InfoPanel, LaysOutFromItsContentSize) {
	struct Case {
		Rect frame;
		Rect portrait, meters, row;
	};
	const Case cases[] = {
		{Rect(0, 0, 980, 590), Rect(24, 44, 219, 156), Rect(289, 56, 344, 132), Rect(24, 216, 932, 374)},
		{Rect(10, 20, 700, 400), Rect(24, 44, 147, 99), Rect(217, 56, 229, 75), Rect(24, 159, 652, 241)},
	};
	for (const Case& c : cases) {
		UIOperativeInfo* pPanel = MakePanel(c.frame);
		EXPECT_EQ(pPanel->GetNameBarRect(), Rect(0, 0, c.frame.w, 38));
		EXPECT_EQ(pPanel->GetPortraitRect(), c.portrait);
		EXPECT_EQ(pPanel->GetMeterRect(), c.meters);
		EXPECT_EQ(pPanel->GetCardsRect(), c.row);
		ASSERT_NE(pPanel->GetCards(), nullptr);
		EXPECT_EQ(pPanel->GetCards()->GetName(), String("cards"));
		EXPECT_EQ(pPanel->GetCards()->GetFrame(), c.row);
		pPanel->RemoveFromParent();
		m_Rig.RunFrame();
	}
}

// The atlas's 48-pixel row icons would push three rows past the meter
// rectangle into the group row's headings: they shrink to fit it.
TEST_F(InfoPanel, TheThreeMeterRowsFitTheMeterRectangle) {
	ASSERT_TRUE(ICON_HEALTH);
	const float natural = float(ICON_HEALTH->GetHeight());
	TSmartPtr<UIOperative> spVet = Card("op_vet");
	for (const Rect& frame : {Rect(0, 0, 980, 590), Rect(10, 20, 700, 400)}) {
		UIOperativeInfo* pPanel = MakePanel(frame);
		pPanel->SetCard(spVet);
		m_Rig.RunFrame();
		const Rect M = pPanel->GetMeterRect();
		const float icon = std::floor((M.h - 32.0f) / 3.0f);
		ASSERT_LT(icon, natural) << "the case must shrink the icons";
		// Row icons: squares at the rectangle's left edge, one per row.
		std::vector<float> tops;
		for (const test::SRigQuad& q : QuadsIn(Rect(frame.x + M.x - 0.5f, frame.y + M.y - 0.5f, icon + 1.0f, M.h + 1.0f)))
			if (std::fabs(q.x1 - q.x0 - icon) < 0.6f && std::fabs(q.y1 - q.y0 - icon) < 0.6f)
				tops.push_back(q.y0 - frame.y - M.y);
		std::sort(tops.begin(), tops.end());
		ASSERT_EQ(tops.size(), 3u) << frame.w;
		for (UI32 i = 0; i < 3; ++i)
			EXPECT_NEAR(tops[i], float(i) * (icon + 16.0f), 0.6f) << frame.w << " row " << i;
		EXPECT_LE(tops[2] + icon, M.h);
		pPanel->RemoveFromParent();
		m_Rig.RunFrame();
	}
}

TEST_F(InfoPanel, TheExposureRowPulsesAndATouristShowsHappiness) {
	UIOperativeInfo* pPanel = MakePanel(Rect(0, 0, 980, 590));
	EXPECT_FLOAT_EQ(pPanel->GetPulse(), 0.7f);
	TSmartPtr<UIOperative> spVet = Card("op_vet");
	pPanel->SetCard(spVet);
	float lo = 1.0f, hi = 0.0f;
	for (int i = 0; i < 200; ++i) {
		m_Rig.RunFrame();
		const float p = pPanel->GetPulse();
		EXPECT_NEAR(p, 0.4f + (std::sin(pPanel->GetPulsePhase()) * 0.5f + 0.5f) * 0.6f, 1e-5f);
		EXPECT_GE(pPanel->GetPulsePhase(), 0.0f);
		EXPECT_LE(pPanel->GetPulsePhase(), 6.283f);
		lo = std::min(lo, p);
		hi = std::max(hi, p);
	}
	EXPECT_LT(lo, 0.41f);
	EXPECT_GT(hi, 0.99f);
	EXPECT_FALSE(pPanel->LastDrawnHappiness());
	TSmartPtr<UIOperative> spVisitor = Card("op_visitor");
	pPanel->SetCard(spVisitor);
	m_Rig.RunFrame();
	EXPECT_TRUE(pPanel->LastDrawnHappiness());
}

TEST_F(InfoPanel, TheStampTheClipAndWhatIsDrawnWithoutAnOperative) {
	ASSERT_TRUE(TEXT_MIA_LARGE && GFX_CHARSHEETCLIP && NAMEBAR_C);
	const Rect frame(20, 30, 980, 590);
	UIOperativeInfo* pPanel = MakePanel(frame);
	m_Rig.RunFrame();
	EXPECT_TRUE(PanelQuads(pPanel).empty()) << "no card, nothing drawn";

	// The paper clip overhangs the right edge and is not cut there.
	TSmartPtr<UIOperative> spVet = Card("op_vet");
	pPanel->SetCard(spVet);
	m_Rig.RunFrame();
	const float cw = float(GFX_CHARSHEETCLIP->GetWidth()), chh = float(GFX_CHARSHEETCLIP->GetHeight());
	const float cx = frame.x + frame.w - 44.0f, cy = frame.y + 20.0f;
	EXPECT_TRUE(HasQuad(cx, cy, cx + cw, cy + chh)) << "the clip, whole";


	// Missing in action: the stamp at 0.65 over the lowered portrait.
	TSmartPtr<UIOperative> spMia = Card("op_mia");
	pPanel->SetCard(spMia);
	m_Rig.RunFrame();
	const Rect P = pPanel->GetPortraitRect();
	const Rect Q(frame.x + P.x + 2.0f, frame.y + P.y + 2.0f + 12.0f, P.w - 4.0f, P.h - 4.0f - 12.0f);
	const float sw = 0.65f * float(TEXT_MIA_LARGE->GetWidth()), sh = 0.65f * float(TEXT_MIA_LARGE->GetHeight());
	const float sx = Q.x + Q.w / 2.0f, sy = Q.y + 0.65f * Q.h;
	EXPECT_TRUE(HasQuad(sx - sw / 2.0f, sy - sh / 2.0f, sx + sw / 2.0f, sy + sh / 2.0f));

	// An operative the campaign no longer knows: the name bar alone.
	DBRef(m_pSim->FindOperative("op_mia")).RemoveFromParent();
	ASSERT_EQ(m_pSim->FindOperative("op_mia"), nullptr);
	m_Rig.RunFrame();
	const std::vector<test::SRigQuad> drawn = PanelQuads(pPanel);
	EXPECT_FALSE(drawn.empty());
	const Rect bar(frame.x, frame.y, frame.w, 38.0f);
	EXPECT_EQ(QuadsIn(bar).size(), drawn.size()) << "only the name bar and the name";
}

} // namespace
