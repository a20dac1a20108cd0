#include "engine/db/DBLink.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// SG { game { sim { basecamp } } }
TSmartPtr<CDatabase> MakeDatabase() {
	TSmartPtr<CDatabase> db(new CDatabase());
	db->GetRoot().Rename("SG");
	db->GetRoot().GetOrCreateChild("game").GetOrCreateChild("sim").GetOrCreateChild("basecamp");
	return db;
}

TEST(DBLazyRefTest, ResolvesOnceAndFindsReplacedNodes) {
	TSmartPtr<CDatabase> db = MakeDatabase();
	DBLazyRef link(String("game.sim.basecamp"), db);
	EXPECT_EQ(link.GetCachedNode(), nullptr);

	const DBRef first = link.Get(nullptr);
	ASSERT_TRUE(first.IsValid());
	EXPECT_EQ(first.Get(), db->GetRoot().ResolvePath("/game.sim.basecamp").Get());
	EXPECT_STREQ(link.GetPath().GetText(), "/game.sim.basecamp");
	EXPECT_EQ(link.GetCachedNode(), first.Get());

	// Replaced: the old node is out of the tree (still held here), the path
	// now names the new one.
	const DBRef sim = db->GetRoot().ResolvePath("/game.sim");
	DBRef old = sim.RemoveChild("basecamp");
	const DBRef replacement = sim.GetOrCreateChild("basecamp");
	EXPECT_EQ(link.Get(nullptr).Get(), replacement.Get());

	// Removed without a replacement: null, and the link forgets its database.
	DBRef gone = sim.RemoveChild("basecamp");
	EXPECT_TRUE(link.Get(nullptr).IsNull());
	EXPECT_EQ(link.GetCachedDatabase(), nullptr);
	EXPECT_STREQ(link.GetPath().GetText(), "/game.sim.basecamp");
	EXPECT_TRUE(link.Get(nullptr).IsNull());
	sim.AddChild(gone, false);
	EXPECT_EQ(link.Get(db).Get(), gone.Get()); // a database given: tried again
}

TEST(DBLazyRefTest, NeverKeepsTheDatabaseAlive) {
	TSmartPtr<CDatabase> other = MakeDatabase();
	DBLazyRef link;
	{
		TSmartPtr<CDatabase> db = MakeDatabase();
		link.Set(String("/game.sim"), db);
		ASSERT_TRUE(link.Get(nullptr).IsValid());
	}
	// The cached node died with its database.
	EXPECT_EQ(link.GetCachedNode(), nullptr);
	EXPECT_TRUE(link.Get(nullptr).IsNull());
	const DBRef inOther = link.Get(other);
	EXPECT_EQ(inOther.Get(), other->GetRoot().ResolvePath("/game.sim").Get());
	EXPECT_EQ(link.GetCachedDatabase(), other.Get());

	// A cached node is handed out without looking at the database asked.
	TSmartPtr<CDatabase> third = MakeDatabase();
	EXPECT_EQ(link.Get(third).Get(), inOther.Get());
}

TEST(DBLazyRefTest, EmptyPathAndRootLinks) {
	TSmartPtr<CDatabase> db = MakeDatabase();
	DBLazyRef link(String("/game"), db);
	const DBRef game = link.Get(nullptr);
	ASSERT_TRUE(game.IsValid());
	// An empty path gives null and leaves what is cached alone.
	link.m_strPath.Clear();
	link.m_node.Reset();
	EXPECT_TRUE(link.Get(db).IsNull());
	EXPECT_EQ(link.GetCachedDatabase(), db.Get());

	// The root has no parent: never served from the cache, resolved each time.
	DBLazyRef root(String("/"), db);
	EXPECT_EQ(root.Get(nullptr).Get(), db->GetRootNode());
	EXPECT_EQ(root.Get(nullptr).Get(), db->GetRootNode());
	EXPECT_STREQ(root.GetPath().GetText(), "/");
}

TEST(DBLinkTest, UrlIsTheLinksPath) {
	TSmartPtr<CDatabase> db = MakeDatabase();
	const DBRef node = db->GetRoot().CreateChild("dblink", "to_camp");
	ASSERT_TRUE(IsKindOf(node.Get(), &CDBLink::s_ClassDesc));
	CDBLink* pLink = static_cast<CDBLink*>(node.Get());
	EXPECT_TRUE(node.HasParameter("url"));
	EXPECT_TRUE(pLink->GetLink().GetPath().IsEmpty());

	node.SetString("url", "game.sim.basecamp");
	EXPECT_STREQ(pLink->GetLink().GetPath().GetText(), "game.sim.basecamp");
	EXPECT_TRUE(pLink->GetLink().Get(db).IsValid());
	// Resolving rewrites the path, and the parameter shows it.
	EXPECT_STREQ(node.GetString("url", EmptyString()).GetText(), "/game.sim.basecamp");

	// Written as an ordinary string parameter; read back with nothing cached.
	CMemoryStream stream;
	ASSERT_TRUE(db->WriteNode(&stream, node));
	stream.Seek(0, 0);
	const CDBNodePtr read = db->ReadNode(&stream);
	ASSERT_NE(read, nullptr);
	ASSERT_TRUE(IsKindOf(read, &CDBLink::s_ClassDesc));
	const CDBLink* pRead = static_cast<const CDBLink*>(read.Get());
	EXPECT_STREQ(pRead->GetLink().GetPath().GetText(), "/game.sim.basecamp");
	EXPECT_EQ(pRead->GetLink().GetCachedNode(), nullptr);
	EXPECT_EQ(read->GetParamCount(), 1u);

	// A copy carries the text, not the cache.
	const DBRef copy = node.Clone();
	ASSERT_TRUE(IsKindOf(copy.Get(), &CDBLink::s_ClassDesc));
	const DBLazyRef& copied = static_cast<CDBLink*>(copy.Get())->GetLink();
	EXPECT_STREQ(copied.GetPath().GetText(), "/game.sim.basecamp");
	EXPECT_EQ(copied.GetCachedNode(), nullptr);
	EXPECT_EQ(copy.Get()->GetParamCount(), 1u);
	// The copy's parameter is bound to its own path.
	copy.SetString("url", "/game");
	EXPECT_STREQ(copied.GetPath().GetText(), "/game");
	EXPECT_STREQ(pLink->GetLink().GetPath().GetText(), "/game.sim.basecamp");
}

} // namespace
} // namespace vorn
