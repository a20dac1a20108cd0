// The text layer: its slot keywords and commands, the typing and the fades
// driven step by step, and through "hud_text" on the rig's interface the
// eleven drawn anchors, the "newline" line, attached points whose node
// dies, and a level's not-yet-localised texts.
#include "engine/draw/DrawBase.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/text/UIText.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// One command on a layer of its own, without world or camera.
std::string TextCmd(CUIText& text, const char* command, const char* slot, const char* a = "", const char* b = "") {
	// The command takes a fixed number of arguments, so unused places are filled with empty
	// strings. A command needing more than two values after its slot cannot go through this
	// helper.
	const String args[kUITextCommandArgs] = {String(command), String(slot), String(a), String(b), String(), String()};
	const String result = text.Command(nullptr, nullptr, args);
	// An empty result may have no text pointer at all, and a std::string must not be built from
	// null.
	return result.GetText() ? result.GetText() : "";
}

// Only the time step is set, in seconds; the rest of the context keeps its defaults. Tests can
// thus move the typing and the fades by exact amounts without drawing a frame.
void Step(CUIText& text, float dt) {
	SUIUpdateContext ctx;
	ctx.m_fDt = dt;
	text.Update(ctx);
}

TEST(UIText, SlotKeywordsIgnoreCaseAndTheFirstMatchWins) {
	// Long and short keywords lead to the same slot, as "topleft" and "tl" do to 2. A mere part of
	// a keyword, such as "left" or "BUBBLE", is no match and gives -1, as does an empty one.
	const struct {
		const char* keyword;
		I32 slot;
	} cases[] = {{"all", 0},	   {"topleft", 2},	 {"TOPLEFT", 2}, {"tl", 2},		 {"TR", 1},		 {"BC", 6},
				 {"bottomcenter", 6}, {"subtitle", 7}, {"c", 8},		 {"center", 8}, {"BUBBLE_C", 11}, {"bubble_a", 9},
				 {"BB", 10},	   {"", -1},		 {"left", -1},	 {"BUBBLE", -1}};
	for (const auto& c : cases)
		EXPECT_EQ(CUIText::FindSlot(String(c.keyword)), c.slot) << c.keyword;
}

TEST(UIText, CommandNamesMatchExactlyAndAnUnknownSlotOrStyleChangesNothing) {
	TSmartPtr<CUIText> spText = CUIText::Create();
	// Unlike the slot keyword, the command's name must match in case, so "Print" adds no line. The
	// later "print" with a lower-case "tl" does.
	EXPECT_EQ(TextCmd(*spText, "Print", "TL", "k"), "");
	EXPECT_EQ(TextCmd(*spText, "print", "nowhere", "k"), "");
	EXPECT_EQ(TextCmd(*spText, "style", "TL", "fancy", "10"), "");
	EXPECT_EQ(spText->GetSlot(2).m_aLines.GetCount(), 0u);
	EXPECT_EQ(spText->GetSlot(2).m_iStyle, UI_TEXT_NORMAL);
	EXPECT_EQ(TextCmd(*spText, "print", "tl", "k"), "");
	EXPECT_EQ(spText->GetSlot(2).m_aLines.GetCount(), 1u);
}

// A negative speed once made the typed count fall for ever, so a script
// waiting for "is_typing" to end hung.
TEST(UIText, ATypewriterWithoutAPositiveSpeedTypesFiftyCharactersASecond) {
	// Zero, a negative number, an empty argument and a word that is no number all fall back to 50;
	// a positive speed is kept, fractions included.
	const struct {
		const char* speed;
		float expected;
	} cases[] = {{"0", 50.0f}, {"", 50.0f}, {"-5", 50.0f}, {"none", 50.0f}, {"20", 20.0f}, {"2.5", 2.5f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.speed);
		TSmartPtr<CUIText> spText = CUIText::Create();
		TextCmd(*spText, "style", "ST", "TYPEWRITER", c.speed);
		EXPECT_EQ(spText->GetSlot(7).m_fTypingSpeed, c.expected);
		TextCmd(*spText, "print", "ST", "0123456789");
		EXPECT_EQ(TextCmd(*spText, "is_typing", "ST"), "1");
		// A tenth of a second types 5 characters at speed 50 and 0.25 at speed 2.5, so the count
		// has to keep fractions.
		Step(*spText, 0.1f);
		EXPECT_NEAR(spText->GetSlot(7).m_fTypedCount, 0.1f * c.expected, 1e-4f);
		// 200 steps of 0.05 are ten seconds. Even the slowest case, 2.5 a second, reaches 25 by
		// then, well past what the ten characters need.
		for (int i = 0; i < 200; ++i)
			Step(*spText, 0.05f);
		EXPECT_EQ(TextCmd(*spText, "is_typing", "ST"), "");
	}
}

TEST(UIText, ATenCharacterLineAdvancesWhenTheCountReachesElevenAndTheNextStartsFromNothing) {
	TSmartPtr<CUIText> spText = CUIText::Create();
	TextCmd(*spText, "style", "TL", "typewriter_no_bkg", "1");
	TextCmd(*spText, "print", "TL", "0123456789");
	TextCmd(*spText, "print", "TL", "second");
	// A reference, so the checks below see the slot as it stands after each step.
	const SUITextSlot& slot = spText->GetSlot(2);
	// 43 steps of 0.25 at one character a second give 10.75, still short of 11. Quarters are exact
	// in binary, which is why the count can be compared for equality.
	for (int i = 0; i < 43; ++i)
		Step(*spText, 0.25f);
	EXPECT_EQ(slot.m_iTypingLine, 0);
	EXPECT_EQ(slot.m_fTypedCount, 10.75f);
	EXPECT_EQ(slot.GetShownCount(), 1u);
	Step(*spText, 0.25f);
	// The 44th step reaches 11, one more than the line's length. The count then restarts at 0, and
	// the second line counts as shown although none of it has been typed yet.
	EXPECT_EQ(slot.m_iTypingLine, 1);
	EXPECT_EQ(slot.m_fTypedCount, 0.0f);
	EXPECT_EQ(slot.GetShownCount(), 2u);
	// "all" answers while any slot types.
	EXPECT_EQ(TextCmd(*spText, "is_typing", "all"), "1");
	EXPECT_EQ(TextCmd(*spText, "is_typing", "TR"), "");
}

TEST(UIText, LinesPrintedBeforeTheSwitchToATypewriterShowAtOnce) {
	TSmartPtr<CUIText> spText = CUIText::Create();
	TextCmd(*spText, "print", "BC", "one");
	TextCmd(*spText, "print", "BC", "two");
	TextCmd(*spText, "style", "BC", "typewriter");
	// Both lines were complete before the switch, so neither is typed again; only a line printed
	// afterwards starts the typing.
	EXPECT_EQ(spText->GetSlot(6).GetShownCount(), 2u);
	EXPECT_EQ(TextCmd(*spText, "is_typing", "BC"), "");
	TextCmd(*spText, "print", "BC", "three");
	EXPECT_EQ(TextCmd(*spText, "is_typing", "BC"), "1");
	EXPECT_EQ(spText->GetSlot(6).GetShownCount(), 3u);
	// Another typed style leaves the typing line where it is.
	TextCmd(*spText, "style", "BC", "normal_no_bkg");
	TextCmd(*spText, "style", "BC", "speech_bubble");
	// Index 2 is "three", the line still being typed. Changing styles neither restarts at the
	// first line nor skips this one.
	EXPECT_EQ(spText->GetSlot(6).m_iTypingLine, 2);
}

TEST(UIText, AnAlphaFadeStartsFromThePresentAlphaAndATimeOfZeroSetsItAtOnce) {
	TSmartPtr<CUIText> spText = CUIText::Create();
	TextCmd(*spText, "alpha", "C", "0.5", "0");
	EXPECT_EQ(spText->GetSlot(8).GetDisplayedAlpha(), 0.5f);
	// From 0.5 down to 0 in two seconds: after one second half of the way is done, leaving 0.25.
	TextCmd(*spText, "alpha", "C", "0", "2");
	Step(*spText, 1.0f);
	EXPECT_NEAR(spText->GetSlot(8).GetDisplayedAlpha(), 0.25f, 1e-6f);
	// A new fade midway starts where the old one had got to.
	TextCmd(*spText, "alpha", "C", "1", "1");
	EXPECT_NEAR(spText->GetSlot(8).GetDisplayedAlpha(), 0.25f, 1e-6f);
	Step(*spText, 0.5f);
	// Half of the one-second fade covers half of the 0.75 between 0.25 and 1, so 0.25 + 0.375 =
	// 0.625.
	EXPECT_NEAR(spText->GetSlot(8).GetDisplayedAlpha(), 0.625f, 1e-6f);
	// A step far longer than what remains of the fade must stop at the target and not run past it.
	Step(*spText, 5.0f);
	EXPECT_EQ(spText->GetSlot(8).GetDisplayedAlpha(), 1.0f);
}

TEST(UIText, ClearAllEmptiesTheLinesAndTheTypingAndKeepsEverythingElse) {
	TSmartPtr<CUIText> spText = CUIText::Create();
	TextCmd(*spText, "style", "all", "typewriter", "10");
	TextCmd(*spText, "alpha", "all", "0.3", "0");
	// Built by hand because print_argb takes four values and TextCmd passes only two. They come in
	// the order alpha, red, green, blue, as the Color4 compared below does.
	const String argb[kUITextCommandArgs] = {String("print_argb"), String("all"), String("1"), String("0.5"),
											 String("0.25"), String("0")};
	spText->Command(nullptr, nullptr, argb);
	TextCmd(*spText, "print", "all", "a line");
	// At ten characters a second this types about 3, so the clear has a count to reset.
	Step(*spText, 0.3f);
	TextCmd(*spText, "clear", "all");
	// Starts at slot 0, which is never drawn: "all" has to reach its state too.
	for (I32 i = 0; i < kUITextSlots; ++i) {
		const SUITextSlot& slot = spText->GetSlot(i);
		EXPECT_EQ(slot.m_aLines.GetCount(), 0u);
		EXPECT_EQ(slot.m_iTypingLine, 0);
		EXPECT_EQ(slot.m_fTypedCount, 0.0f);
		EXPECT_EQ(slot.m_iStyle, UI_TEXT_TYPEWRITER);
		EXPECT_EQ(slot.m_fTypingSpeed, 10.0f);
		EXPECT_EQ(slot.GetDisplayedAlpha(), 0.3f);
		EXPECT_EQ(slot.m_PrintColor, Color4(1.0f, 0.5f, 0.25f, 0.0f));
	}
}

// ---- through the rig's interface ----------------------------------------------------

// The layer's backgrounds of the last frame: black quads at half alpha.
std::vector<test::SRigQuad> Backgrounds(const CUIRig& rig) {
	// Quads are told apart by their packed colour alone, compared exactly, so this must be the
	// very colour the layer draws with. The order of drawing is kept, which lets a test take
	// boxes[0] as the first line's.
	const UI32 colour = PackUIColorOnce(Color4(0.5f, 0.0f, 0.0f, 0.0f), 1.0f);
	std::vector<test::SRigQuad> out;
	for (const test::SRigQuad& q : rig.Quads())
		if (q.color == colour)
			out.push_back(q);
	return out;
}

// Each test gets a fresh fixture and with it a rig of its own, so no texts or attached points
// carry over from one test to the next.
class UITextRig : public ::testing::Test {
protected:
	void SetUp() override { ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError(); }
	CUIText& Text() const { return *static_cast<CUIText*>(m_Rig.Gameplay().GetHUDText()); }
	CDrawBase* Draw() const { return GetUIAppHost()->GetUIDraw(); }
	// The font has to be selected before its height is asked for.
	float LineHeight(I32 font) const {
		Draw()->SelectFont(font);
		return float(Draw()->GetFontHeight(0));
	}
	// Works the point out from the slot's present state, so a test can check it right after a
	// command without running a frame. k picks the point within the slot, 0 unless given.
	Vec2f Point(I32 slot, I32 k = 0) const {
		return Text().GetPoint(slot, k, &m_Rig.World(), m_Rig.Gameplay().GetCamera(), Draw());
	}

	CUIRig m_Rig;
};

TEST_F(UITextRig, PrintAllDrawsTheKeyAtTheElevenAnchors) {
	m_Rig.Console("hud_text print all anchored");
	m_Rig.RunFrame();
	const float h = LineHeight(kUITextDefaultFont);
	ASSERT_GT(h, 0.0f);
	// Indexed by slot; the entry for slot 0 is only a filler that the loop skips. Bottom anchors
	// take the text's height off so that its lower edge ends 15 above the screen's, and slot 8
	// takes off half to be centred.
	const Vec2f expected[kUITextSlots] = {{0, 0},
										  {1024 - 18, 15},
										  {18, 15},
										  {18, 768 - 15 - h},
										  {1024 - 18, 768 - 15 - h},
										  {512, 15},
										  {512, 768 - 15 - h},
										  {512, 768 - 15 - h},
										  {512, 384 - h / 2},
										  {512, 384},
										  {512, 768 - 15 - h},
										  {512, 15}};
	for (I32 i = 1; i < kUITextSlots; ++i) {
		EXPECT_EQ(Point(i).x, expected[i].x) << i;
		EXPECT_EQ(Point(i).y, expected[i].y) << i;
	}
	// One background for each drawn slot; slot 0 is never drawn. Right-
	// aligned texts end 18 pixels from the right edge, their box 4 further.
	const std::vector<test::SRigQuad> boxes = Backgrounds(m_Rig);
	ASSERT_EQ(boxes.size(), 11u);
	int atTopRight = 0, atTopLeft = 0;
	for (const test::SRigQuad& q : boxes) {
		EXPECT_NEAR(q.y1 - q.y0, h, 0.5f);
		// Each true comparison adds one. The right box must end at 1010 and the left one begin at
		// 14; the centred boxes that share the top of 15 differ in x and are not counted.
		atTopRight += std::abs(q.x1 - (1024 - 18 + 4)) < 0.5f && std::abs(q.y0 - 15) < 0.5f;
		atTopLeft += std::abs(q.x0 - (18 - 4)) < 0.5f && std::abs(q.y0 - 15) < 0.5f;
	}
	EXPECT_EQ(atTopRight, 1);
	EXPECT_EQ(atTopLeft, 1);
	// A bottom anchor moves up as lines are added; a top anchor stays.
	m_Rig.Console("hud_text print all again");
	// Two lines now stand on the bottom margin, so the slot's start moves up by a second height.
	EXPECT_EQ(Point(3).y, 768 - 15 - 2 * h);
	EXPECT_EQ(Point(2).y, 15.0f);
}

TEST_F(UITextRig, ANewlineLineDrawsNothingAndMovesTheFollowingLinesDown) {
	m_Rig.Console("hud_text print TL first");
	m_Rig.Console("hud_text print TL second");
	m_Rig.RunFrame();
	std::vector<test::SRigQuad> boxes = Backgrounds(m_Rig);
	ASSERT_EQ(boxes.size(), 2u);
	EXPECT_EQ(boxes[0].y0, boxes[1].y0) << "plain lines share the pen";
	m_Rig.Console("hud_text clear TL");
	m_Rig.Console("hud_text print TL first");
	// The key only has to contain "newline", not equal it. The line gets no box of its own, so two
	// boxes are still expected.
	m_Rig.Console("hud_text print TL my_newline_here");
	m_Rig.Console("hud_text print TL second");
	m_Rig.RunFrame();
	boxes = Backgrounds(m_Rig);
	ASSERT_EQ(boxes.size(), 2u);
	EXPECT_NEAR(boxes[1].y0 - boxes[0].y0, LineHeight(kUITextDefaultFont), 0.5f);
}

TEST_F(UITextRig, APointAttachedToADestroyedNodeFallsBackToItsSnapshotElseItsAnchor) {
	CSGCamera* pCamera = m_Rig.Gameplay().GetCamera();
	ASSERT_NE(pCamera, nullptr);
	// Both markers must lie in view, since the expected places come from projecting them with this
	// camera.
	pCamera->LookAtPoint(Vec3f(0, 5, 20), Vec3f(0, 0, 0));
	// The names differ only in case and the commands use yet another spelling, so the lookup has
	// to ignore case. The second node joins the scene only once the first is gone, which leaves no
	// doubt about which one is found.
	TSmartPtr<CSGSpatial> spEarlier = new CSGSpatial("Marker");
	TSmartPtr<CSGSpatial> spLater = new CSGSpatial("marker");
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(2, 0, 0));
	spEarlier->SetTransform(at);
	at.SetRow(3, Vec3f(-3, 1, 0));
	spLater->SetTransform(at);
	CSGGroup* pRoot = m_Rig.World().GetSceneRoot();
	pRoot->AddChild(spEarlier);
	m_Rig.Console("hud_text print TC over_the_marker");
	// The point's index may be written in hexadecimal. Besides following the node, the point
	// remembers where the node was now, (2, 0, 0), for use after its end.
	m_Rig.Console("hud_text attach_snapshot TC MARKER 0x1");
	const float h = LineHeight(kUITextDefaultFont);
	float screen[2];
	ASSERT_TRUE(pCamera->ProjectToScreen(screen, Vec3f(2, 0, 0)));
	EXPECT_EQ(Point(5, 1).x, screen[0]);
	// The text sits on top of the projected point, so its start is one line height higher.
	EXPECT_EQ(Point(5, 1).y, screen[1] - h);
	EXPECT_EQ(Point(5, 0).y, 15.0f) << "point 0 stays at its anchor";

	// The scene and the test each hold a reference; the node is destroyed only when both have let
	// go.
	pRoot->RemoveChild(spEarlier);
	spEarlier.Release();
	pRoot->AddChild(spLater);
	m_Rig.Console("hud_text attach TC marker 1");
	// With an index of -1 point 0 follows the node as well, and it has no snapshot to fall back
	// to.
	m_Rig.Console("hud_text attach TC marker -1");
	ASSERT_TRUE(pCamera->ProjectToScreen(screen, Vec3f(-3, 1, 0)));
	EXPECT_EQ(Point(5, 1).x, screen[0]);
	EXPECT_EQ(Point(5, 0).x, screen[0]);
	pRoot->RemoveChild(spLater);
	spLater.Release();
	ASSERT_TRUE(pCamera->ProjectToScreen(screen, Vec3f(2, 0, 0)));
	// The plain attach to the second marker has not replaced the snapshot taken from the first, so
	// point 1 returns to (2, 0, 0) and not to the place where the second marker was last.
	EXPECT_EQ(Point(5, 1).x, screen[0]) << "the snapshot";
	EXPECT_EQ(Point(5, 0).x, 512.0f) << "the anchor";
	// Drawing must also cope with points whose nodes are gone.
	m_Rig.RunFrame();
}

TEST_F(UITextRig, ALevelsNotYetLocalisedTextShowsItsBytesAndAMissingOneStopsTheSlot) {
	const DBRef locale = m_Rig.World().GetLevel().GetOrCreateChild("script").GetOrCreateChild("locale");
	locale.SetBool("not_yet_localized", true);
	// The accented letter is two bytes in UTF-8. Each byte becomes a character of its own, so the
	// text has 5 characters and not 4.
	locale.GetOrCreateChild("mk_cafe").SetString("txt", String("caf\xc3\xa9"));
	SUITextLine line;
	line.m_Key = String("mk_cafe");
	line.m_Loc.SetKey(line.m_Key);
	// Starts as true so that the false checked below can only have come from GetLineText.
	bool bNone = true;
	const StringW text = CUIText::GetLineText(&m_Rig.World(), line, bNone);
	EXPECT_FALSE(bNone);
	ASSERT_EQ(text.GetLength(), 5);
	EXPECT_EQ(text.GetText()[3], char16_t(0xC3));
	EXPECT_EQ(text.GetText()[4], char16_t(0xA9));

	m_Rig.Console("hud_text print TL mk_cafe");
	m_Rig.Console("hud_text print BL mk_missing");
	m_Rig.Console("hud_text print BL mk_cafe");
	m_Rig.RunFrame();
	// Only the box in TL is drawn: in BL the missing text comes first and also keeps the valid
	// line after it from showing.
	EXPECT_EQ(Backgrounds(m_Rig).size(), 1u);
	// The layer's answer reaches the console.
	EXPECT_EQ(m_Rig.Console("hud_text is_typing all"), "");
	m_Rig.Console("hud_text style BL typewriter");
	// The lines already in BL count as typed after the switch, so it is this new one that makes
	// the slot answer, even though its text is missing.
	m_Rig.Console("hud_text print BL mk_missing");
	EXPECT_EQ(m_Rig.Console("hud_text is_typing all"), "1");
}

} // namespace
