// Styles and colours: the colour rule (a name that is no colour is white
// whatever the default), the packing with alpha counted twice, the colour
// blends, the two definition node kinds through text, node streams and the
// compiled form, and reloading the styles' source: new look-ups see an
// edited copy, old nodes stay with whoever holds them, and a missing or
// broken source keeps the styles in force.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIDefNodes.h"
#include "game/ui/style/UIStyles.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vorn::test {
namespace {

// An application that owns one empty database with the engine's and the game's node kinds
// registered, so the styles' source can be parsed into it.
class CStylesApp : public CEngineGameApp {
public:
	CStylesApp() {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
	}
	// The name is ignored: whichever database is asked for, the answer is this one, which is also
	// where Root() looks for the results.
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	TSmartPtr<CDatabase> m_spDatabase;
};

// The application over a bundle whose "data/db/uigame.hxx" the test writes.
class UIStylesTest : public ::testing::Test {
protected:
	UIStylesTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		std::filesystem::create_directories(m_Roots.Bundle() + "/data/db");
	}
	void WriteSource(const std::string& text) {
		// The temporary stream closes at the end of the statement, so the text is on disk before a
		// reload reads it. Opening truncates, so each call replaces the former source whole.
		std::ofstream(m_Roots.Bundle() + "/" + kUIStylesSource, std::ios::binary) << text;
	}
	// Builds the source with bg spliced in as col_bg. The four numbers run alpha, red, green,
	// blue: "1 0 1 0" is opaque green. col_path names a colour inside a nested node by its dotted
	// path.
	static std::string Source(const char* bg) {
		return std::string("node game { node ui {\n"
						   "  node colors { argb ink = 1 0.25 0.5 0.75; node team { byte_argb red = 255 255 0 0; } }\n"
						   "  node styles { node view { argb col_bg = ") +
			bg +
			"; string col_named = \"ink\"; string col_path = \"team.red\"; string col_unknown = \"nope\"; "
			"int col_int = 3; } }\n"
			"} }\n";
	}
	DBRef Root() const { return m_App.m_spDatabase->GetRoot(); }

	// The order of these members matters: m_Platform is built from the paths of m_Roots, so the
	// roots must be declared first; they are also destroyed last.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	CStylesApp m_App;
};

TEST_F(UIStylesTest, StyleColoursFollowTheColourRule) {
	WriteSource(Source("1 0 1 0"));
	ASSERT_TRUE(ReloadUIStyles());
	const DBRef view = GetUIStyle("view");
	ASSERT_TRUE(view.IsValid());
	EXPECT_TRUE(GetUIStyle("nope").IsNull());
	// Black as the default tells the two fallbacks apart: a missing key gives black, while a key
	// naming an unknown colour gives white.
	const Color4 black(1, 0, 0, 0);
	struct SCase {
		const char* key;
		Color4 expected;
	};
	const SCase cases[] = {
		{"col_bg", Color4(1, 0, 1, 0)},
		{"col_named", Color4(1, 0.25f, 0.5f, 0.75f)},
		{"col_path", Color4(1, 1, 0, 0)},
		// A name of no colour is white, not the caller's default.
		{"col_unknown", Color4()},
		{"col_missing", black},
	};
	for (const SCase& c : cases) {
		const Color4 got = GetStyleColor(view, c.key, black);
		EXPECT_EQ(got.a, c.expected.a) << c.key;
		EXPECT_EQ(got.r, c.expected.r) << c.key;
		EXPECT_EQ(got.g, c.expected.g) << c.key;
		EXPECT_EQ(got.b, c.expected.b) << c.key;
	}
	// A null style gives the caller's default: red is 0 here, where white would give 1.
	EXPECT_EQ(GetStyleColor(DBRef(), "col_bg", black).r, 0.0f);
	EXPECT_EQ(GetUIColor("nope").r, 1.0f);
	EXPECT_EQ(GetUIColor("team.red").g, 0.0f);
}

TEST(UIColor, PackingCountsTheColoursAlphaTwiceAndTheBlends) {
	struct SCase {
		Color4 color;
		float factor;
		UI32 packed;
	};
	// Packed as alpha, blue, green, red from the high byte down, fractions cut off. The first case
	// has alpha 0.5 * 0.5 * 255 = 63.75, so 0x3F. In the third, 2.0 * 0.25 = 0.5 meets an alpha
	// held to 1, giving 0x7F; clamping both alphas before the factor would give 0x3F. Channels out
	// of range are clamped, and a NaN factor gives alpha 0.
	const SCase cases[] = {
		{Color4(0.5f, 1, 1, 1), 1.0f, 0x3FFFFFFFu},
		{Color4(0.5f, 1, 1, 1), 0.0f, 0x00FFFFFFu},
		{Color4(2.0f, 1, 1, 1), 0.25f, 0x7FFFFFFFu},
		{Color4(1, 2, -1, 0.5f), 1.0f, 0xFF7F00FFu},
		{Color4(1, 0, 0, 0), std::nanf(""), 0x00000000u},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(PackUIColor(c.color, c.factor), c.packed) << c.color.a << " " << c.factor;
	// Alpha counts once here: 0.5 * 255 = 127.5, cut to 127, where PackUIColor gives 63.
	EXPECT_EQ(PackUIColorOnce(Color4(0.5f, 0, 0, 0)) >> 24, 127u);

	// With saturation 0 the three channels become one weighted sum; pure red leaves just red's
	// weight, 0.2126. Alpha is untouched.
	const Color4 grey = Desaturate(Color4(1, 1, 0, 0), 0);
	EXPECT_FLOAT_EQ(grey.r, 0.2126f);
	EXPECT_FLOAT_EQ(grey.g, 0.2126f);
	EXPECT_FLOAT_EQ(grey.b, 0.2126f);
	EXPECT_EQ(grey.a, 1.0f);
	EXPECT_EQ(Desaturate(Color4(1, 1, 0, 0), 1).r, 1.0f);
	const Color4 from(0, 0, 0, 0), to(1, 1, 1, 1);
	EXPECT_EQ(LerpColorEased(from, to, 0, 2).r, 0.0f);
	EXPECT_EQ(LerpColorEased(from, to, 1, 2).r, 1.0f);
	EXPECT_FLOAT_EQ(LerpColorEased(from, to, 0.25f, 1).g, 0.25f);
	// Power 2 eases out: 1 - (1 - 0.5)^2 = 0.75. Easing in would give 0.25.
	EXPECT_FLOAT_EQ(LerpColorEased(from, to, 0.5f, 2).b, 0.75f);
}

TEST_F(UIStylesTest, AnEditedSourceReachesNewLookUpsAndOldNodesStayWithTheirHolders) {
	WriteSource(Source("1 0 1 0"));
	ASSERT_TRUE(ReloadUIStyles());
	const DBRef oldView = GetUIStyle("view");
	const Color4 held = GetStyleColor(oldView, "col_bg", Color4());
	WriteSource(Source("1 0 0 1"));
	ASSERT_TRUE(ReloadUIStyles());
	const DBRef newView = GetUIStyle("view");
	ASSERT_TRUE(newView.IsValid());
	// Different nodes show that the reload replaced the view instead of editing it in place, which
	// would have changed it under its holders.
	EXPECT_NE(newView.Get(), oldView.Get());
	EXPECT_EQ(GetStyleColor(newView, "col_bg", Color4()).b, 1.0f);
	// The item built before keeps its node and what it read from it.
	EXPECT_TRUE(oldView.IsValid());
	EXPECT_EQ(held.g, 1.0f);
	// Still one child: the second load took the place of the first "view" and did not add another
	// beside it.
	EXPECT_EQ(Root().ResolvePath("/game.ui.styles").GetChildCount(), 1);
}

TEST_F(UIStylesTest, AMissingOrBrokenSourceKeepsTheStylesInForce) {
	WriteSource(Source("1 0 1 0"));
	ASSERT_TRUE(ReloadUIStyles());
	const DBRef styles = Root().ResolvePath("/game.ui.styles");
	const DBRef view = GetUIStyle("view");
	// Its background is blue where the loaded one is green. It is written only in shortened form,
	// so each reload below must fail.
	const std::string whole = Source("1 0 0 1");
	// Cut inside the styles, inside a value and inside a string.
	for (size_t cut : {whole.find("node view"), whole.find("0 0 1;") + 2, whole.find("\"ink\"") + 2}) {
		// The second cut leaves "col_bg = 1 0 ", two numbers of four; the third ends after the
		// opening quote and the "i" of "ink".
		WriteSource(whole.substr(0, cut));
		EXPECT_FALSE(ReloadUIStyles()) << cut;
		// Node addresses are compared, not values, so a rebuilt copy with equal contents would
		// fail too.
		EXPECT_EQ(Root().ResolvePath("/game.ui.styles").Get(), styles.Get()) << cut;
		EXPECT_EQ(GetUIStyle("view").Get(), view.Get()) << cut;
	}
	std::filesystem::remove(m_Roots.Bundle() + "/" + kUIStylesSource);
	EXPECT_FALSE(ReloadUIStyles());
	EXPECT_EQ(GetUIStyle("view").Get(), view.Get());
	// What a cut run read before its cut merged as any load merges; the
	// styles stay attached and answer.
	EXPECT_EQ(GetStyleColor(GetUIStyle("view"), "col_named", Color4()).r, 0.25f);
}

// ---- the definition node kinds ----------------------------------------------------

class UIDefNodesTest : public ::testing::Test {
protected:
	// These tests need no source file: the console parses the definitions from text. The kinds are
	// registered first, as the text uses ui_slider and ui_toggle_button as node types.
	UIDefNodesTest() {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
		CDBConsole console(m_spDatabase, 0);
		console.Execute("node defs { ui_slider bare { } ui_slider volume { string display_name = \"Volume\"; "
						"real min = 0.5; real max = 2; real step = 0.25; string display_mode = \"plain\"; } "
						"ui_toggle_button sound { string ref = \"settings.sound\"; } }");
	}
	DBRef At(const char* path) const { return m_spDatabase->GetRoot().ResolvePath(path); }
	TSmartPtr<CDatabase> m_spDatabase;
};

// Checks a slider through its typed getters. A failed ASSERT returns from this helper only, so the
// calling test carries on with its next statement.
void ExpectSlider(const DBRef& node, const char* mode, float fMin, float fMax, float fStep) {
	ASSERT_TRUE(node.IsValid());
	// The kind must be proved before the static_cast below, which checks nothing itself.
	ASSERT_TRUE(IsKindOf(node.GetNode(), &db::CDBUISliderDef::s_ClassDesc));
	const auto* pSlider = static_cast<const db::CDBUISliderDef*>(node.GetNode());
	EXPECT_EQ(pSlider->GetDisplayMode(), String(mode));
	EXPECT_EQ(pSlider->GetMin(), fMin);
	EXPECT_EQ(pSlider->GetMax(), fMax);
	EXPECT_EQ(pSlider->GetStep(), fStep);
}

TEST_F(UIDefNodesTest, ABareSliderReadsItsDefaultsAndBothKindsRoundTripAStream) {
	// "bare" sets no parameters, so these four values can come only from the kind's defaults.
	ExpectSlider(At("defs.bare"), "percent", 0, 1, 0);
	ExpectSlider(At("defs.volume"), "plain", 0.5f, 2, 0.25f);
	// The kind's type name is its creator's (a node's "type" is a parameter).
	ASSERT_NE(At("defs.bare").GetNode()->GetCreator(), nullptr);
	EXPECT_STREQ(At("defs.bare").GetNode()->GetCreator()->GetTypeName(), "ui_slider");
	EXPECT_STREQ(At("defs.sound").GetNode()->GetCreator()->GetTypeName(), "ui_toggle_button");
	// Wrapping one side in std::string compares the characters; two plain pointers would be
	// compared by address.
	EXPECT_EQ(db::CDBUISliderDef::s_ClassDesc.pszName, std::string("CDBUISliderDef"));
	ASSERT_TRUE(IsKindOf(At("defs.sound").GetNode(), &db::CDBUIToggleButtonDef::s_ClassDesc));
	EXPECT_EQ(static_cast<const db::CDBUIToggleButtonDef*>(At("defs.sound").GetNode())->GetRef(),
		String("settings.sound"));

	CMemoryStream stream;
	ASSERT_TRUE(m_spDatabase->WriteNode(&stream, At("defs")));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	const CDBNodePtr spBack = m_spDatabase->ReadNode(&in);
	ASSERT_TRUE(spBack);
	// The checks start from the node that was read back, not from the database root, so they see
	// the stream's values and not the originals. spBack holds that node meanwhile.
	const DBRef back(spBack.Get());
	ExpectSlider(back.FindChild("bare"), "percent", 0, 1, 0);
	ExpectSlider(back.FindChild("volume"), "plain", 0.5f, 2, 0.25f);
	EXPECT_EQ(back.FindChild("sound").GetString("ref", EmptyString()), String("settings.sound"));
}

TEST_F(UIDefNodesTest, AStreamCutInsideASliderGivesNullAndTheDatabaseReadsOn) {
	CMemoryStream stream;
	ASSERT_TRUE(m_spDatabase->WriteNode(&stream, At("defs.volume")));
	// Tries each length from 0, an empty stream, to one byte short of the whole, so the cut falls
	// in every part of the record.
	for (UI32 cut = 0; cut < stream.GetSize(); ++cut) {
		CConstBufferStream in(stream.GetData(), cut);
		EXPECT_FALSE(m_spDatabase->ReadNode(&in)) << cut;
	}
	// The same database then reads the full stream, which shows that the failed reads left nothing
	// behind to upset a later one.
	CConstBufferStream whole(stream.GetData(), stream.GetSize());
	const CDBNodePtr spBack = m_spDatabase->ReadNode(&whole);
	ASSERT_TRUE(spBack);
	ExpectSlider(DBRef(spBack.Get()), "plain", 0.5f, 2, 0.25f);
}

TEST(UIDefNodes, ABareSliderSurvivesTheDatabaseCompiler) {
	CTempRoots roots;
	std::filesystem::create_directories(roots.Bundle() + "/db");
	// The stream is a temporary, closed by the end of this statement, so the tool finds the
	// finished file.
	std::ofstream(roots.Bundle() + "/db/defs.hxx") << "node defs { ui_slider bare { } ui_toggle_button t { } }\n";
	const SRun run = RunTool("dbcompile", Quoted(roots.Bundle() + "/db.qdc") + " " + Quoted(roots.Bundle()) + " db");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	// The kinds are registered in this test's own database before loading, so that the compiled
	// nodes come back as their own classes; the casts in ExpectSlider depend on that.
	InstallEngineNodeKinds();
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	RegisterAppNodeTypes(*spDatabase);
	const CDBNodePtr spRoot = spDatabase->LoadBinary("db.qdc");
	ASSERT_TRUE(spRoot);
	// The source gave "bare" no parameters, so the defaults must still answer after compiling and
	// loading.
	ExpectSlider(DBRef(spRoot.Get()).ResolvePath("defs.bare"), "percent", 0, 1, 0);
	EXPECT_TRUE(IsKindOf(DBRef(spRoot.Get()).ResolvePath("defs.t").GetNode(), &db::CDBUIToggleButtonDef::s_ClassDesc));
}

} // namespace
} // namespace vorn::test
