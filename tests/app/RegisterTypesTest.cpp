// The program's node types: every group registers in the order of the one
// list, and the list names each type once.
#include "game/app/RegisterTypes.h"

#include <gtest/gtest.h>

#include "engine/db/Database.h"
#include "game/app/EngineKinds.h"

#include <cctype>
#include <map>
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

// Every creator the program hands its database (engine kinds, the groups,
// the interface's) has a class id and a type name of its own: a second
// creator under either would shadow the first when files are read.
TEST(RegisterTypes, ClassIdsAndTypeNamesAreUniqueProgramWide) {
	InstallEngineNodeKinds();
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	RegisterAppNodeTypes(*spDatabase, nullptr);
	// The campaign registers the mission records again for its own users.
	RegisterAppNodeTypes(*spDatabase, nullptr);
	std::map<UI32, const CObjectCreator*> ids;
	std::map<std::string, const CObjectCreator*> names;
	unsigned creators = 0;
	spDatabase->GetObjectFactory().ForEachCreatorById([&](const CObjectCreator* pCreator) {
		++creators;
		const auto id = ids.emplace(pCreator->GetClassId(), pCreator);
		EXPECT_TRUE(id.second || id.first->second == pCreator) << "class id " << std::hex << pCreator->GetClassId();
		if (!pCreator->GetTypeName() || !*pCreator->GetTypeName())
			return;
		std::string name(pCreator->GetTypeName());
		for (char& c : name)
			c = char(std::tolower(static_cast<unsigned char>(c)));
		const auto named = names.emplace(name, pCreator);
		EXPECT_TRUE(named.second || named.first->second == pCreator) << "type name " << name;
	});
	EXPECT_GE(creators, 40u);
	for (const char* pszName : {"scenario_entity", "scenario_entity_def", "scenario_unit", "scenario_ability_data"})
		EXPECT_TRUE(spDatabase->GetObjectFactory().HasType(pszName)) << pszName;
}

} // namespace
} // namespace vorn
