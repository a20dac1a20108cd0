// The UI atlas handles: the name list's families and spellings, and the
// binder over the atlas tool's plate that lacks twelve of the names.
#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "game/draw/UIAtlasHandles.h"
#include "tests/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <span>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The binder's own list of names and handles.
const std::span<const SUIAtlasHandle> kHandles = GetUIAtlasHandles();

TEST(UIAtlasNames, SevenHundredNinetyTwoDistinctNamesInTheirFamilies) {
	ASSERT_EQ(std::size(kHandles), 792u);
	std::set<std::string> names;
	for (const SUIAtlasHandle& h : kHandles)
		EXPECT_TRUE(names.insert(h.pszName).second) << h.pszName;
	// Each family by its first name and its size, in list order.
	const struct {
		const char* first;
		size_t count;
	} families[] = {{"ICON_ACHIEVEMENTS", 176}, {"NBR_GEARLVLUP_1", 70}, {"BTNBOX_3X1_R7_FLAT_C", 59},
		{"BOX_3RAD_CORNER", 85}, {"ABILITY_ADRENALINE", 39}, {"TRAUMACIRCLE_BASE_BL", 36}, {"ARMOR_COMBAT_1", 72},
		{"BAR_GLOW_3X1_C", 45}, {"ACTIVE_CARD_BG", 51}, {"EVENTICON_AMBUSH", 38}, {"CONTROLLER_FRONT", 34},
		{"FLAG_BR", 22}, {"GFX_ARMORY_CHARSLOT", 17}, {"ARROW_SMALL_L", 48}};
	size_t at = 0, controllers = 0;
	for (const auto& family : families) {
		ASSERT_LT(at, std::size(kHandles));
		EXPECT_STREQ(kHandles[at].pszName, family.first);
		if (std::string(family.first) == "CONTROLLER_FRONT")
			controllers = at + family.count;
		at += family.count;
	}
	EXPECT_EQ(at, std::size(kHandles));
	// The controller family closes with the outside product's buttons under
	// names of their own; the content's misspellings stay.
	const char* const alt[] = {"GAMEPAD_ALT_A", "GAMEPAD_ALT_B", "GAMEPAD_ALT_X", "GAMEPAD_ALT_Y"};
	for (size_t i = 0; i < 4; ++i)
		EXPECT_STREQ(kHandles[controllers - 4 + i].pszName, alt[i]);
	for (const char* name : {"ICON_ASSIGN_HOSPTIAL", "BOX_BUBBLE_ARRROW"})
		EXPECT_EQ(names.count(name), 1u) << name;
}

// The names the atlas tool leaves off its "ui_lacking12" fixture plate.
const std::set<std::string> kLacking = {"ICON_ACHIEVEMENTS", "NBR_G_20", "BTNBOX_R10_TL", "BOX_BUBBLE_ARRROW",
	"ABILITY_TAUNT", "TRAUMACIRCLE_GRAD_TR", "WEAPON_SMG_5", "BAR_PROGRESS_C", "ACTIVE_CARD_BG", "EVENTICON_CIRCLE",
	"GAMEPAD_ALT_Y", "VIGNETTE"};

class UIAtlasHandlesTest : public ::testing::Test {
protected:
	UIAtlasHandlesTest() : m_spBoxes(new CGenboxCollection()), m_spPlate(new CDrawPlate()), m_spDraw(new CDrawBase(16, true)) {
		m_bLoaded = test::ReadPlateFile(m_spPlate, test::AtlasFixtureDir() + "/ui_lacking12.plate", "ui_lacking12.png",
			&m_Source, m_spBoxes);
		m_spDraw->Init(nullptr, m_spBoxes, false);
	}
	// The handles hold no count: they must not outlive this test's boxes.
	~UIAtlasHandlesTest() override { BindUIAtlasHandles(nullptr); }

	test::CRecordingTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawPlate> m_spPlate;
	TSmartPtr<CDrawBase> m_spDraw;
	bool m_bLoaded = false;
};

TEST_F(UIAtlasHandlesTest, ExactlyTheLackingNamesStayNullAndBindingAgainGivesTheSameBoxes) {
	ASSERT_TRUE(m_bLoaded) << "no fixture plate under " << test::AtlasFixtureDir();
	ASSERT_EQ(m_spBoxes->GetCount(), 792u - 12u);
	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	std::vector<SGenbox*> first;
	std::set<std::string> nulls;
	for (const SUIAtlasHandle& h : kHandles) {
		first.push_back(*h.ppHandle);
		if (!*h.ppHandle) {
			nulls.insert(h.pszName);
			continue;
		}
		EXPECT_EQ(*h.ppHandle, m_spDraw->FindGenbox(h.pszName).Get()) << h.pszName;
		EXPECT_STREQ((*h.ppHandle)->m_Name.GetText(), h.pszName);
	}
	EXPECT_EQ(nulls, kLacking);
	// The handles add no count: the collection's own is the box's only one.
	EXPECT_EQ(LOGO_QUARRELHOUNDS->GetRefCount(), 1u);

	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	for (size_t i = 0; i < std::size(kHandles); ++i)
		EXPECT_EQ(*kHandles[i].ppHandle, first[i]) << kHandles[i].pszName;

	// A batcher without boxes, or none, leaves every handle null and still
	// answers true.
	TSmartPtr<CDrawBase> spEmpty(new CDrawBase(16, true));
	EXPECT_TRUE(BindUIAtlasHandles(spEmpty));
	EXPECT_EQ(LIGHTBLOB, nullptr);
	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	EXPECT_TRUE(BindUIAtlasHandles(nullptr));
	for (const SUIAtlasHandle& h : kHandles)
		EXPECT_EQ(*h.ppHandle, nullptr) << h.pszName;
}

} // namespace
} // namespace vorn
