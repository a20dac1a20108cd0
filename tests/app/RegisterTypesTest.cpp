// The program's node types: every group registers in the order of the one
// list, and the list names each type once.
#include "game/app/RegisterTypes.h"

#include <gtest/gtest.h>

#include "engine/db/Database.h"
#include "game/app/EngineKinds.h"

#include <set>
#include <string>

namespace vorn {
namespace {

TEST(RegisterTypes, RegisteredTypesKeepTheListsOrderAndTheListNamesEachTypeOnce) {
	std::set<std::string> names;
	for (const char* pszName : kAppNodeTypes)
		EXPECT_TRUE(names.insert(pszName).second) << pszName;
	EXPECT_EQ(names.size(), size_t(kAppNodeTypeCount));

	InstallEngineNodeKinds();
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	TArray<String> order;
	RegisterAppNodeTypes(*spDatabase, &order);
	// The types whose classes exist today, among them each group's first.
	for (const char* pszName : {"time_of_day", "scenario_io_state", "game_obj_def", "audio_preset", "ui_station",
			 "sg_ProfileDef", "ui_genbox", "sim_Card"})
		EXPECT_TRUE(spDatabase->GetObjectFactory().HasType(pszName)) << pszName;
	ASSERT_GE(order.GetCount(), 40u);
	unsigned previous = 0;
	for (UI32 i = 0; i < order.GetCount(); ++i) {
		unsigned index = 0;
		while (index < kAppNodeTypeCount && !(order[i] == String(kAppNodeTypes[index])))
			++index;
		ASSERT_LT(index, kAppNodeTypeCount);
		EXPECT_GE(index, previous) << order[i].GetText() << " registers before a type the list puts ahead of it";
		previous = index;
	}
}

} // namespace
} // namespace vorn
