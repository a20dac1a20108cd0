#include "engine/db/DBTemplate.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

// A template under the root, declared as the console declares one: the node,
// its parameters, then the block is closed.
DBRef DeclareTemplate(CDatabase& db, const char* name, const char* serial, I32 hp) {
	const DBRef tpl = db.GetRoot().CreateChild("template", name);
	if (serial)
		tpl.SetString("serial_id", serial);
	tpl.SetI32("hp", hp);
	db.OnBlockClosed(tpl);
	return tpl;
}

CDBTemplate* AsTemplate(const DBRef& ref) {
	return IsKindOf(ref.Get(), &CDBTemplate::s_ClassDesc) ? static_cast<CDBTemplate*>(ref.Get()) : nullptr;
}

TEST(DBTemplateTest, RegisteredTemplateMakesInstances) {
	TSmartPtr<CDatabase> db(new CDatabase());
	const DBRef tpl = DeclareTemplate(*db, "soldier", "SOLD", 10);
	tpl.GetOrCreateChild("gear");
	CDBTemplate* pTemplate = AsTemplate(tpl);
	ASSERT_NE(pTemplate, nullptr);
	ASSERT_TRUE(pTemplate->IsRegistered());
	EXPECT_FALSE(tpl.HasParameter("serial_id"));
	const CObjectCreator& creator = pTemplate->GetInstanceCreator();
	EXPECT_EQ(creator.GetClassId(), FourCC("SOLD"));
	EXPECT_STREQ(creator.GetTypeName(), "soldier");
	EXPECT_EQ(creator.GetPhase(), 2u);
	EXPECT_EQ(db->GetObjectFactory().FindCreatorByName("SOLDIER"), &creator);
	EXPECT_EQ(pTemplate->GetCreator(), &creator);

	const DBRef unit = db->GetRoot().CreateChild("soldier", "unit");
	ASSERT_TRUE(unit.IsValid());
	ASSERT_TRUE(IsKindOf(unit.Get(), &CDBTemplateInstance::s_ClassDesc));
	EXPECT_EQ(static_cast<CDBTemplateInstance*>(unit.Get())->GetTemplate(), pTemplate);
	EXPECT_EQ(unit.Get()->GetCreator(), &creator);
	EXPECT_EQ(unit.GetI32("hp", 0), 10);
	EXPECT_EQ(unit.GetChildCount(), 0); // parameters only
	EXPECT_EQ(unit.GetDatabase(), db.Get());

	// Later changes of the template leave existing instances alone.
	tpl.SetI32("hp", 20);
	EXPECT_EQ(unit.GetI32("hp", 0), 10);
	EXPECT_EQ(db->CreateNode("soldier")->GetInt("hp", 0), 20);

	// A copy of an instance is an instance of the same template.
	unit.SetI32("hp", 3);
	const DBRef copy = unit.Clone();
	ASSERT_TRUE(IsKindOf(copy.Get(), &CDBTemplateInstance::s_ClassDesc));
	EXPECT_EQ(copy.GetI32("hp", 0), 3);
	// A copy of the template is a new, unregistered template.
	const DBRef tplCopy = tpl.Clone();
	ASSERT_NE(AsTemplate(tplCopy), nullptr);
	EXPECT_FALSE(AsTemplate(tplCopy)->IsRegistered());
}

TEST(DBTemplateTest, RegistrationNeedsAFreeFourCharacterSerial) {
	TSmartPtr<CDatabase> db(new CDatabase());
	DeclareTemplate(*db, "first", "ABCD", 1);
	const struct {
		const char* name;
		const char* serial; // null: no "serial_id" set (a new template has it empty)
		bool registers;
	} cases[] = {
		{"three", "XYZ", false},
		{"four", "WXYZ", true},
		{"longer", "LONGER", true},
		{"none", nullptr, false},
		{"builtin", "DBNO", false},
		{"taken", "ABCD", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const DBRef tpl = DeclareTemplate(*db, c.name, c.serial, 1);
		CDBTemplate* pTemplate = AsTemplate(tpl);
		ASSERT_NE(pTemplate, nullptr);
		EXPECT_EQ(pTemplate->IsRegistered(), c.registers);
		EXPECT_EQ(db->GetObjectFactory().HasType(c.name), c.registers);
		if (!c.registers) {
			EXPECT_EQ(pTemplate->GetInstanceCreator().GetClassId(), 0u);
			EXPECT_TRUE(tpl.HasParameter("serial_id"));
		}
	}
	// "DBNO" still makes plain nodes; a registered template does not register twice.
	EXPECT_EQ(db->GetObjectFactory().FindCreator(FourCC("DBNO")), &CDBNode::s_Creator);
	CDBTemplate* pFirst = AsTemplate(db->GetRoot().FindChild("first"));
	pFirst->SetString("serial_id", "EFGH");
	EXPECT_FALSE(pFirst->RegisterInstanceCreator(db));
	EXPECT_FALSE(pFirst->RegisterInstanceCreator(nullptr));
	EXPECT_EQ(pFirst->GetInstanceCreator().GetClassId(), FourCC("ABCD"));
}

TEST(DBTemplateTest, InstancesTravelUnderTheSerialId) {
	CMemoryStream stream;
	{
		TSmartPtr<CDatabase> db(new CDatabase());
		DeclareTemplate(*db, "soldier", "SOLD", 10);
		const DBRef unit = db->GetRoot().CreateChild("soldier", "unit");
		unit.SetI32("hp", 4);
		ASSERT_TRUE(db->WriteNode(&stream, unit));
	}
	const byte* pBytes = stream.GetData();
	ASSERT_GE(stream.GetSize(), 20u);
	EXPECT_EQ(0, std::memcmp(pBytes + 16, "SOLD", 4)); // the root chunk's class id

	// Without the template the class is unknown.
	TSmartPtr<CDatabase> bare(new CDatabase());
	stream.Seek(0, 0);
	EXPECT_EQ(bare->ReadNode(&stream), nullptr);

	// With the template declared first, the node comes back as its instance.
	TSmartPtr<CDatabase> fresh(new CDatabase());
	const DBRef tpl = DeclareTemplate(*fresh, "soldier", "SOLD", 10);
	stream.Seek(0, 0);
	const CDBNodePtr read = fresh->ReadNode(&stream);
	ASSERT_NE(read, nullptr);
	ASSERT_TRUE(IsKindOf(read, &CDBTemplateInstance::s_ClassDesc));
	EXPECT_EQ(static_cast<CDBTemplateInstance*>(read.Get())->GetTemplate(), tpl.Get());
	EXPECT_STREQ(read->GetName().GetText(), "unit");
	EXPECT_EQ(read->GetInt("hp", 0), 4);
	EXPECT_EQ(read->GetDatabase(), fresh.Get());

	// A registered template itself is written under its serial id too and
	// reads back as an instance of itself.
	CMemoryStream tplStream;
	ASSERT_TRUE(fresh->WriteNode(&tplStream, tpl));
	tplStream.Seek(0, 0);
	const CDBNodePtr readTpl = fresh->ReadNode(&tplStream);
	ASSERT_NE(readTpl, nullptr);
	ASSERT_TRUE(IsKindOf(readTpl, &CDBTemplateInstance::s_ClassDesc));
	EXPECT_EQ(static_cast<CDBTemplateInstance*>(readTpl.Get())->GetTemplate(), tpl.Get());
}

TEST(DBTemplateTest, ReleasedTemplateLeavesTheFactory) {
	TSmartPtr<CDatabase> db(new CDatabase());
	DeclareTemplate(*db, "soldier", "SOLD", 10);
	CDBNodePtr instance = db->CreateNode("soldier");
	ASSERT_NE(instance, nullptr);

	// Out of the tree, the template lives on in its instance.
	db->GetRoot().RemoveChild("soldier");
	EXPECT_TRUE(db->GetObjectFactory().HasType("soldier"));
	instance.Release();
	EXPECT_FALSE(db->GetObjectFactory().HasType("soldier"));
	EXPECT_EQ(db->GetObjectFactory().FindCreator(FourCC("SOLD")), nullptr);
	EXPECT_EQ(db->CreateNode("soldier"), nullptr);
	// The serial id is free again.
	EXPECT_TRUE(AsTemplate(DeclareTemplate(*db, "trooper", "SOLD", 1))->IsRegistered());
}

TEST(DBTemplateTest, TemplateHeldOutsideOutlivesItsDatabase) {
	DBRef tpl;
	DBRef unit;
	{
		TSmartPtr<CDatabase> db(new CDatabase());
		tpl = DeclareTemplate(*db, "soldier", "SOLD", 10);
		unit = db->GetRoot().CreateChild("soldier", "unit");
		EXPECT_EQ(AsTemplate(tpl)->GetRegisteredDatabase(), db.Get());
	}
	// The database and its factory are gone; nothing points into them.
	EXPECT_EQ(AsTemplate(tpl)->GetRegisteredDatabase(), nullptr);
	EXPECT_EQ(tpl.GetDatabase(), nullptr);
	EXPECT_EQ(unit.GetI32("hp", 0), 10);
	tpl = nullptr;
	unit = nullptr; // the last count on the template goes with its instance
}

} // namespace
} // namespace vorn
