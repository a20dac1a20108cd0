// Genbox collections: names found in any letter case, first registration
// kept, plate keeping, references that resolve late and keep their box, and
// the "ui_genbox" node's defaults.
#include "engine/draw/DrawPlate.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "game/draw/DBGenbox.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// The width serves as a tag that tells boxes apart. Callers pass Get() of the temporary result, so
// a collection must take its own count before the statement ends.
TSmartPtr<SGenbox> Box(UI16 w) {
	TSmartPtr<SGenbox> spBox(new SGenbox());
	spBox->m_uiWidth = w;
	return spBox;
}

} // namespace

TEST(Genbox, NamesIgnoreCaseAndTheFirstBoxStays) {
	CGenboxCollection c;
	ASSERT_TRUE(c.Add("flatbox", Box(1).Get()));
	ASSERT_TRUE(c.Add("icon", Box(2).Get()));
	EXPECT_EQ(c.Find("Flatbox")->m_uiWidth, 1);
	EXPECT_EQ(c.Find("never"), nullptr);
	// The refused box must leave no trace: the count stays 2 and "icon" still has width 2, not 3.
	EXPECT_FALSE(c.Add("ICON", Box(3).Get()));
	EXPECT_EQ(c.GetCount(), 2u);
	EXPECT_EQ(c.Find("icon")->m_uiWidth, 2);
}

TEST(Genbox, AFontsThousandsOfBoxesAreAllFoundAfterTheCollectionGrew) {
	CGenboxCollection c;
	constexpr UI16 kGenboxTestCount = 5000;
	for (UI16 i = 0; i < kGenboxTestCount; ++i)
		ASSERT_TRUE(c.Add(("glyph_" + std::to_string(i)).c_str(), Box(i).Get()));
	EXPECT_EQ(c.GetCount(), UI32(kGenboxTestCount));
	// Added as "glyph_" and looked up as "GLYPH_", so case folding is tested at every size the
	// collection went through. The width equals the number in the name, which shows that the right
	// box was found and not just some box.
	for (UI16 i = 0; i < kGenboxTestCount; ++i) {
		const TSmartPtr<SGenbox> spFound = c.Find(("GLYPH_" + std::to_string(i)).c_str());
		ASSERT_NE(spFound, nullptr) << i;
		EXPECT_EQ(spFound->m_uiWidth, i);
	}
}

TEST(Genbox, PlatesAreKeptOnlyWithPlateKeepingOn) {
	TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
	CGenboxCollection keeping;
	// The argument turns plate keeping off; a collection keeps plates by default.
	CGenboxCollection off(false);
	keeping.AddPlate(spPlate.Get());
	off.AddPlate(spPlate.Get());
	EXPECT_EQ(keeping.GetPlateCount(), 1u);
	EXPECT_EQ(keeping.GetPlate(0), spPlate.Get());
	EXPECT_EQ(off.GetPlateCount(), 0u);
	// One count is spPlate's and one belongs to the keeping collection. A third would mean that
	// the other collection held on to the plate too.
	EXPECT_EQ(spPlate->GetRefCount(), 2u);
}

TEST(Genbox, ReferencesResolveLateKeepTheirBoxAndForgetItOnANewName) {
	TSmartPtr<CGenboxCollection> spC(new CGenboxCollection());
	SGenboxRef ref(String("late"));
	// A failed lookup isn't remembered, so the same reference finds the box once it has been
	// added.
	EXPECT_EQ(ref.Resolve(spC.Get()), nullptr);
	spC->Add("LATE", Box(7).Get());
	SGenbox* pBox = ref.Resolve(spC.Get());
	ASSERT_NE(pBox, nullptr);
	// Copied after resolving, so the copy takes over the box as well as the name. The empty
	// collection below could not supply it.
	SGenboxRef copy(ref);
	CGenboxCollection other;
	EXPECT_EQ(copy.Resolve(&other), pBox); // the kept box, whatever collection
	spC = nullptr;                          // the box outlives its collection
	EXPECT_EQ(ref.Resolve(nullptr)->m_uiWidth, 7);
	// A new name drops the kept box. Otherwise the next Resolve would still answer the box of
	// width 7.
	ref = String("other");
	EXPECT_EQ(ref.Resolve(&other), nullptr);
	EXPECT_EQ(copy.Resolve(nullptr), pBox); // the copy counts the box it shares
}

TEST(Genbox, ReferencesWithoutACollectionUseTheDefaultOne) {
	SGenboxRef ref(String("icon"));
	// The default collection is shared by the whole process, so it is cleared first to make the
	// result independent of earlier tests.
	SetDefaultGenboxCollection(nullptr);
	EXPECT_EQ(ref.Resolve(nullptr), nullptr);
	TSmartPtr<CGenboxCollection> spDefault(new CGenboxCollection());
	spDefault->Add("icon", Box(3).Get());
	SetDefaultGenboxCollection(spDefault.Get());
	SGenbox* pBox = ref.Resolve(nullptr);
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(pBox->m_uiWidth, 3);
	// Leaves no default behind for later tests, as spDefault ends with this one.
	SetDefaultGenboxCollection(nullptr);
}

TEST(Genbox, ANewGenboxNodeCarriesItsDefaults) {
	CDatabase db;
	RegisterGameDrawNodeKinds(db);
	RegisterGameDrawNodeKinds(db); // once is enough; a second hand-over changes nothing
	static const String s_None;
	const DBRef node = db.GetRoot().CreateChild("ui_genbox", "boss");
	ASSERT_TRUE(node.IsValid());
	EXPECT_STREQ(node.Get()->GetClassDesc()->pszName, "CDBGenbox");
	EXPECT_STREQ(node.GetString("genbox", s_None).GetText(), "HUD_CHARACTER_BOSS");
	EXPECT_STREQ(node.GetString("align", s_None).GetText(), "center");
	EXPECT_STREQ(node.GetString("blend", s_None).GetText(), "default");
	// The values passed as fallbacks here and below (false, 5, zeros) differ from the expected
	// ones, so an attribute missing from the node would show up as a mismatch.
	EXPECT_TRUE(node.GetBool("pixelalign", false));
	EXPECT_EQ(node.GetReal("rotation", 5), 0.0f);
	const Color4 color = node.GetColor4("color", Color4(0, 0, 0, 0));
	EXPECT_EQ(color.a, 1.0f);
	EXPECT_EQ(color.r, 1.0f);
	EXPECT_EQ(color.g, 1.0f);
	EXPECT_EQ(color.b, 1.0f);
}
