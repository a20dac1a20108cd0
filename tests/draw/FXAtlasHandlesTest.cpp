// The effects' atlas handles: the list of 82 names, and the binder over a
// collection holding three of them, none of them, or no collection at all.
#include "game/draw/FrontEndBoxes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

TEST(FXAtlasHandles, EightyTwoDistinctNamesInListOrder) {
	const auto names = GetFXAtlasNames();
	ASSERT_EQ(names.size(), size_t(FX_ATLAS_HANDLE_COUNT));
	EXPECT_STREQ(names[0], "MUTANT_NEWBLOOD_B");
	EXPECT_STREQ(names[59], "GLOW_STANDARD_B");
	EXPECT_STREQ(names[81], "SPARKS04_ADD");
	std::set<std::string> distinct(names.begin(), names.end());
	EXPECT_EQ(distinct.size(), names.size());
}

TEST(FXAtlasHandles, ExactlyTheBoxesTheCollectionHoldsAreBound) {
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	// Three of the names (one in other case, as the collection ignores it)
	// and one that is no handle's.
	const struct {
		const char* name;
		UI32 handle;
	} held[] = {{"MUTANT_NEWBLOOD_B", 0}, {"glow_standard_b", 59}, {"SPARKS04_ADD", 81}};
	TSmartPtr<SGenbox> boxes[3];
	for (UI32 i = 0; i < 3; ++i) {
		boxes[i] = new SGenbox();
		ASSERT_TRUE(spBoxes->Add(held[i].name, boxes[i]));
	}
	ASSERT_TRUE(spBoxes->Add("LIGHTBLOB2_ADD", new SGenbox()));
	ASSERT_TRUE(BindFXAtlasBoxes(spBoxes));
	UI32 bound = 0;
	for (UI32 i = 0; i < FX_ATLAS_HANDLE_COUNT; ++i)
		bound += GetFXAtlasHandle(i) != nullptr;
	EXPECT_EQ(bound, 3u);
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_EQ(GetFXAtlasHandle(held[i].handle), boxes[i].Get()) << held[i].name;
	EXPECT_EQ(GetFXAtlasHandle(FX_ATLAS_HANDLE_COUNT), nullptr);

	// The handles hold their boxes past the collection.
	spBoxes = nullptr;
	EXPECT_EQ(GetFXAtlasHandle(59), boxes[1].Get());

	// None of the names, or no collection: every handle null, still true.
	TSmartPtr<CGenboxCollection> spEmpty(new CGenboxCollection());
	EXPECT_TRUE(BindFXAtlasBoxes(spEmpty));
	for (UI32 i = 0; i < FX_ATLAS_HANDLE_COUNT; ++i)
		EXPECT_EQ(GetFXAtlasHandle(i), nullptr) << i;
	EXPECT_TRUE(BindFXAtlasBoxes(nullptr));
	EXPECT_EQ(GetFXAtlasHandle(0), nullptr);
}

} // namespace
} // namespace vorn
