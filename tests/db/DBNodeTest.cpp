// Tree operations of database nodes: add, insert and remove with their
// refusals, lookup, merge in the three modes with "~" deletions, sync, copy,
// move, detach, and the data model of the resource kinds.
#include "engine/db/DBResource.h"
#include "engine/draw/DBDrawPlate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <pthread.h>

using namespace vorn;

namespace {

CDBNodePtr Named(const char* name, CDBNode* pParent = nullptr, CDBNodePtr p = CDBNodePtr(new CDBNode())) {
	p->SetName(name);
	if (pParent)
		pParent->AddChild(p);
	return p;
}

std::string ChildNames(const CDBNode* p) {
	std::string out;
	for (UI32 i = 0; i < p->GetChildCount(); ++i)
		out += std::string(i ? "," : "") + p->GetChild(i)->GetName().GetText();
	return out;
}

// A node class that does not provide CreateNew: it cannot be cloned.
class CNoCreateNode : public CDBNode {
	VORN_DECLARE_SERIALIZABLE(CNoCreateNode)
};
VORN_DEFINE_SERIALIZABLE(CNoCreateNode, CDBNode, FourCC("tNCN"), 0, 0, nullptr);

} // namespace

TEST(DBNode, AddInsertRemoveKeepLinksAndCounts) {
	CDBNodePtr a = Named("a"), b = Named("b");
	CDBNodePtr c = Named("c", a);
	EXPECT_EQ(c->GetParentNode(), a.Get());
	EXPECT_EQ(c->GetRefCount(), 2u);

	// Already a child: kept in place, no change counted.
	Named("d", a);
	const I32 changes = a->GetChangeCount();
	EXPECT_TRUE(a->AddChild(c));
	EXPECT_EQ(ChildNames(a), "c,d");
	EXPECT_EQ(a->GetChangeCount(), changes);
	EXPECT_FALSE(a->InsertChild(0, c));

	// Moving takes the node from its old parent.
	EXPECT_TRUE(b->InsertChild(99, c));
	EXPECT_EQ(ChildNames(a), "d");
	EXPECT_EQ(ChildNames(b), "c");
	EXPECT_TRUE(b->InsertChild(0, Named("first")));
	EXPECT_EQ(ChildNames(b), "first,c");

	I32 index = 7;
	EXPECT_TRUE(b->IndexOfChild(c, index));
	EXPECT_EQ(index, 1);
	b->RemoveChild(c);
	EXPECT_FALSE(b->IndexOfChild(c, index));
	EXPECT_EQ(index, -1);
	EXPECT_EQ(c->GetParentNode(), nullptr);
	EXPECT_EQ(c->GetRefCount(), 1u);
	a->RemoveChild(c); // not its parent: nothing
	EXPECT_FALSE(a->AddChild(CDBNodePtr()));
	EXPECT_EQ(b->GetChildAt(5), nullptr);
}

TEST(DBNode, ChildrenCannotBecomeTheirOwnAncestors) {
	CDBNodePtr top = Named("top");
	CDBNodePtr mid = Named("mid", top);
	CDBNodePtr low = Named("low", mid);
	EXPECT_FALSE(low->AddChild(low));
	EXPECT_FALSE(low->AddChild(top));
	EXPECT_FALSE(low->InsertChild(0, mid));
	EXPECT_EQ(low->GetChildCount(), 0u);
	EXPECT_EQ(mid->GetParentNode(), top.Get());

	// Merging an ancestor into a node is refused; merging a node into itself changes nothing.
	EXPECT_EQ(low->Merge(top), DBMERGE_FAILED);
	EXPECT_EQ(low->MergeChildren(mid), DBMERGE_FAILED);
	EXPECT_EQ(mid->Merge(mid), DBMERGE_MERGED);
	EXPECT_EQ(ChildNames(mid), "low");
	// Taking from an ancestor stops at the child on the way down instead of spinning.
	low->TakeFrom(top, false);
	EXPECT_EQ(mid->GetParentNode(), top.Get());
}

TEST(DBNode, FindChildByNameIgnoresAsciiCaseAndTakesTheFirst) {
	CDBNodePtr p = Named("p");
	CDBNodePtr first = Named("alpha", p);
	Named("ALPHA", p);
	Named("\xc3\xa9t\xc3\xa9", p);
	EXPECT_EQ(p->FindChildByName("Alpha"), first.Get());
	EXPECT_EQ(p->FindChild("aLPHA"), first.Get());
	EXPECT_NE(p->FindChildByName("\xc3\xa9t\xc3\xa9"), nullptr);
	EXPECT_EQ(p->FindChildByName("\xc3\x89T\xc3\x89"), nullptr); // bytes above 0x7F do not fold
	EXPECT_EQ(p->FindChildByName(nullptr), nullptr);
}

// A wide node finds its children through an index: after every kind of
// change the answer must be the one a scan in child order gives.
TEST(DBNode, WideNodeLookupStaysRightThroughInsertRemoveAndRename) {
	CDBNodePtr p = Named("p");
	for (int i = 0; i < 40; ++i)
		Named(("c" + std::to_string(i % 30)).c_str(), p); // c0..c9 twice
	auto scan = [&](const char* name) -> CDBNode* {
		for (UI32 i = 0; i < p->GetChildCount(); ++i)
			if (p->GetChild(i)->GetName().Equals(String(name), true))
				return p->GetChild(i);
		return nullptr;
	};
	auto agree = [&](const char* step) {
		for (const char* name : {"c0", "C3", "c9", "c10", "c29", "c30", "fresh", "moved", "", "renamed"})
			EXPECT_EQ(p->FindChildByName(name), scan(name)) << step << ": " << name;
	};
	agree("appended");
	CDBNode* pFirstC3 = p->FindChildByName("c3");
	CDBNodePtr early = Named("C3");
	ASSERT_TRUE(p->InsertChild(1, early));
	EXPECT_EQ(p->FindChildByName("c3"), early.Get());
	agree("inserted");
	p->RemoveChild(early);
	EXPECT_EQ(p->FindChildByName("c3"), pFirstC3);
	p->RemoveChild(CDBNodePtr(pFirstC3)); // the second c3 takes over
	agree("removed");
	p->FindChildByName("c9")->SetName("renamed");
	p->GetChild(p->GetChildCount() - 1)->SetName("c0"); // a later namesake stays second
	agree("renamed");
	CDBNodePtr source = Named("moved");
	p->GetChild(5)->CopyFrom(source);
	agree("copied a name in");
	CDBNodePtr other = Named("other");
	Named("fresh", other);
	ASSERT_TRUE(p->AddChild(other->GetChild(0)));
	agree("moved from another parent");
	while (p->GetChildCount() > 3)
		p->RemoveChildAt(0);
	agree("shrunk");
}

// What a caller remembers of a node's children holds while the child layout
// stamp is the same: every change of which children there are, their order
// or their names ends it for good, and nothing else does.
TEST(DBNode, ChildLayoutStampEndsAtEveryChangeOfTheChildren) {
	CDBNodePtr p = Named("p");
	for (const char* name : {"a", "b", "c", "d"})
		Named(name, p);
	CDBNodePtr elsewhere = Named("elsewhere");
	Named("e", elsewhere);
	struct SStep {
		const char* step;
		std::function<void()> change;
		bool keeps;
	};
	const SStep steps[] = {
		{"a parameter of the node", [&] { p->SetInt("n", 1); }, true},
		{"a parameter added to a child", [&] { p->GetChild(0)->SetUInt("card_count", 3); }, true},
		{"a child's value through a pointer", [&] { p->GetChild(0)->Find("card_count")->Set(UI32(5)); }, true},
		{"a parameter removed from a child", [&] { p->GetChild(0)->Remove("card_count"); }, true},
		{"a grandchild added", [&] { Named("g", p->GetChild(1)); }, true},
		{"a child noted as changed", [&] { p->GetChild(2)->OnChanged(); }, true},
		{"a node elsewhere renamed", [&] { elsewhere->GetChild(0)->SetName("e2"); }, true},
		{"appended", [&] { Named("x", p); }, false},
		{"inserted", [&] { p->InsertChild(1, Named("y")); }, false},
		{"inserted at the end", [&] { p->InsertChild(99, Named("z")); }, false},
		{"removed", [&] { p->RemoveChild(CDBNodePtr(p->GetChild(1))); }, false},
		{"removed at", [&] { p->RemoveChildAt(0); }, false},
		{"renamed", [&] { p->GetChild(0)->SetName("b2"); }, false},
		{"renamed to the same name", [&] { p->GetChild(0)->SetName("b2"); }, false},
		{"a name copied in", [&] { p->GetChild(0)->CopyFrom(Named("copied")); }, false},
		{"a name taken with the children", [&] { p->GetChild(1)->TakeFrom(Named("taken"), true); }, false},
		{"moved here from elsewhere", [&] { p->AddChild(CDBNodePtr(elsewhere->GetChild(0))); }, false},
		{"moved elsewhere", [&] { elsewhere->AddChild(CDBNodePtr(p->GetChild(0))); }, false},
		{"merged in", [&] { CDBNodePtr other = Named("o"); Named("m", other); p->MergeChildren(other); }, false},
		{"synced away", [&] { CDBNodePtr other = Named("o"); Named("m", other); p->SyncFrom(other); }, false},
		{"children taken over", [&] { CDBNodePtr other = Named("o"); Named("t", other); p->TakeFrom(other, false); }, false},
		{"detached", [&] { p->DetachSubtree(); }, false},
	};
	std::set<UI64> seen;
	for (const SStep& step : steps) {
		const UI64 before = p->GetChildLayoutStamp();
		const UI64 beforeElsewhere = elsewhere->GetChildLayoutStamp();
		EXPECT_NE(before, 0u);
		seen.insert(before);
		seen.insert(beforeElsewhere);
		step.change();
		if (step.keeps) {
			EXPECT_EQ(p->GetChildLayoutStamp(), before) << step.step;
		} else {
			EXPECT_EQ(seen.count(p->GetChildLayoutStamp()), 0u) << step.step;
		}
		// The other parent of a move changed as well.
		if (std::strncmp(step.step, "moved", 5) == 0) {
			EXPECT_EQ(seen.count(elsewhere->GetChildLayoutStamp()), 0u) << step.step;
		}
	}
	// A node made later never shows an earlier node's stamp, nor a list's.
	CDBNodePtr later = Named("later");
	EXPECT_EQ(seen.count(later->GetChildLayoutStamp()), 0u);
	EXPECT_NE(later->GetChildLayoutStamp(), later->GetLayoutStamp());
}

TEST(DBNode, MergeModesTable) {
	struct SCase {
		CDBNodePtr (*make)();
		I32 own, other, expected;
	};
	auto plain = []() { return CDBNodePtr(new CDBNode()); };
	auto greater = []() { return CDBNodePtr(new CDBGreaterNode()); };
	auto lesser = []() { return CDBNodePtr(new CDBLesserNode()); };
	const SCase cases[] = {
		{greater, 5, 3, 5}, {greater, 5, 7, 7}, {lesser, 5, 3, 3}, {lesser, 5, 7, 5}, {plain, 5, 3, 3}, {plain, 5, 7, 7},
	};
	for (const SCase& c : cases) {
		CDBNodePtr own = c.make(), other = Named("x");
		own->SetInt("hp", c.own);
		other->SetInt("hp", c.other);
		EXPECT_EQ(own->Merge(other), DBMERGE_MERGED);
		EXPECT_EQ(own->GetInt("hp", 0), c.expected) << own->GetClassDesc()->pszName << " " << c.own << "/" << c.other;
	}
}

TEST(DBNode, MergeChildrenDeletesAddsAndRecurses) {
	CDBNodePtr own = Named("own");
	Named("name", own);
	Named("keep", own)->SetInt("v", 1);
	Named("gone", own);

	CDBNodePtr other = Named("other");
	Named("~NAME", other);                   // removes "name", other letter case
	Named("keep", other)->SetInt("w", 2);    // merges into "keep"
	Named("~", other);                       // a lone tilde is an ordinary name
	Named("~missing", other);                // deletes nothing
	Named("", other)->SetInt("anon", 1);     // unnamed: always added
	Named("~gone", other);                   // "gone" goes
	own->SetInt("v", 9);
	other->SetInt("~V", 0);                  // parameters delete the same way

	EXPECT_EQ(own->Merge(other), DBMERGE_MERGED);
	EXPECT_EQ(ChildNames(own), "keep,~,");
	CDBNode* keep = own->FindChildByName("keep");
	EXPECT_EQ(keep->GetInt("v", 0), 1);
	EXPECT_EQ(keep->GetInt("w", 0), 2);
	EXPECT_EQ(own->FindConst("v"), nullptr);
	// Added children moved out of the other tree.
	EXPECT_EQ(ChildNames(other), "~NAME,keep,~missing,~gone");
	EXPECT_EQ(own->GetChild(1)->GetParentNode(), own.Get());

	EXPECT_EQ(own->Merge(nullptr), DBMERGE_REMOVE);
}

TEST(DBNode, SyncFromKeepsMatchingValuesAndShape) {
	CDBNodePtr own = Named("own");
	own->SetInt("same", 1);
	own->SetInt("retyped", 2);
	own->SetInt("extra", 3);
	Named("stays", own)->SetInt("x", 5);
	Named("wrongclass", own);
	Named("dropped", own);
	Named("", own);

	CDBNodePtr ref = Named("ref");
	ref->SetInt("same", 100);
	ref->SetString("retyped", "text");
	ref->SetInt("added", 4);
	Named("stays", ref)->SetInt("x", 50);
	Named("wrongclass", ref, CDBNodePtr(new CDBLeafNode()));
	Named("new", ref)->SetInt("y", 6);
	Named("", ref);

	own->SyncFrom(ref);
	EXPECT_EQ(own->GetInt("same", 0), 1);
	ASSERT_NE(own->FindConst("retyped"), nullptr);
	EXPECT_EQ(own->FindConst("retyped")->GetType(), META_TYPE_STRING);
	EXPECT_EQ(own->FindConst("extra"), nullptr);
	EXPECT_EQ(own->GetInt("added", 0), 4);
	EXPECT_EQ(ChildNames(own), "stays,,wrongclass,new");
	EXPECT_EQ(own->FindChildByName("stays")->GetInt("x", 0), 5);
	EXPECT_EQ(own->FindChildByName("wrongclass")->GetClassDesc(), &CDBLeafNode::s_ClassDesc);
	EXPECT_EQ(ref->FindChildByName("new")->GetParentNode(), ref.Get()); // cloned, not moved
}

TEST(DBNode, CloneCopiesDeeplyWhereTheClassAllows) {
	CDBNodePtr src = Named("src", nullptr, CDBNodePtr(new CDBGreaterNode()));
	src->SetInt("hp", 3);
	Named("leaf", Named("mid", src), CDBNodePtr(new CDBLeafNode()));
	CDBNodePtr copy = src->Clone();
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->GetClassDesc(), &CDBGreaterNode::s_ClassDesc);
	EXPECT_EQ(copy->GetName(), String("src"));
	EXPECT_EQ(copy->GetInt("hp", 0), 3);
	CDBNode* leaf = copy->FindChildByName("mid")->FindChildByName("leaf");
	ASSERT_NE(leaf, nullptr);
	EXPECT_EQ(leaf->GetClassDesc(), &CDBLeafNode::s_ClassDesc);
	EXPECT_NE(leaf, src->FindChildByName("mid")->FindChildByName("leaf"));

	// A class without CreateNew: nothing, also for a parent holding one.
	CDBNodePtr odd = Named("odd", nullptr, CDBNodePtr(new CNoCreateNode()));
	EXPECT_FALSE(odd->Clone());
	Named("odd", src, odd);
	EXPECT_EQ(ChildNames(src->Clone()), "mid");
}

TEST(DBNode, TakeFromMovesChildrenAndDetachSubtreeTakesApart) {
	CDBNodePtr own = Named("own");
	Named("old", own);
	CDBNodePtr other = Named("other");
	other->SetInt("v", 1);
	CDBNodePtr moved = Named("a", other);
	Named("b", other);
	own->TakeFrom(other, false);
	EXPECT_EQ(own->GetName(), String("own"));
	EXPECT_EQ(ChildNames(own), "a,b");
	EXPECT_EQ(other->GetChildCount(), 0u);
	EXPECT_EQ(moved->GetParentNode(), own.Get());
	EXPECT_EQ(own->GetInt("v", 0), 1);
	own->TakeFrom(other, true);
	EXPECT_EQ(own->GetName(), String("other"));

	CDBNodePtr top = Named("top");
	CDBNodePtr mid = Named("mid", top);
	CDBNodePtr low = Named("low", mid);
	mid->DetachSubtree();
	EXPECT_EQ(mid->GetParentNode(), top.Get());
	EXPECT_EQ(mid->GetChildCount(), 0u);
	EXPECT_EQ(low->GetParentNode(), nullptr);
}

TEST(DBNode, ResourceKindsCarryTheirDefaultsAndCopy) {
	struct SCase {
		CDBNodePtr node;
		const char* params;
	};
	const SCase cases[] = {
		{CDBNodePtr(new CDBLibrary()), "url"},
		{CDBNodePtr(new CDBResource()), "url,nodename"},
		{CDBNodePtr(new CDBTexture()), "url,mipmap,linear,clampu,clampv,ignore_alpha,full_color"},
		{CDBNodePtr(new CDBSample()), "url,loop,volume,range,pitch,cooldown,doppler,smooth,output"},
		{CDBNodePtr(new CDBDrawPlate()), "url,texture"},
		{CDBNodePtr(new CDBBox()), "box"},
		{CDBNodePtr(new CDBBlob()), ""},
	};
	for (const SCase& c : cases) {
		std::string names;
		for (UI32 i = 0; i < c.node->GetParamCount(); ++i)
			names += std::string(i ? "," : "") + c.node->GetParamName(i).GetText();
		EXPECT_EQ(names, c.params) << c.node->GetClassDesc()->pszName;
		CDBNodePtr fresh = c.node->CreateNew();
		EXPECT_EQ(fresh->GetClassDesc(), c.node->GetClassDesc());
		EXPECT_EQ(fresh->GetParamCount(), c.node->GetParamCount());
	}
	CDBSample sample;
	EXPECT_EQ(sample.GetReal("doppler", 0.0f), 1.0f);
	EXPECT_TRUE(sample.GetBool("smooth", false));
	EXPECT_FALSE(sample.GetBool("loop", true));
	CDBTexture tex;
	EXPECT_TRUE(tex.GetBool("ignore_alpha", false));

	// A copied resource shares the loaded object; a copied blob has its own bytes.
	CDBNodePtr res(new CDBResource());
	TSmartPtr<CDBNode> object(new CDBNode());
	static_cast<CDBResource*>(res.Get())->SetObject(object);
	CDBNodePtr copy = res->Clone();
	EXPECT_EQ(object->GetRefCount(), 3u);

	CDBNodePtr blob(new CDBBlob());
	blob->GetRawData()->Write("abcdef", 6);
	blob->GetRawData()->Seek(2, SEEK_ORIGIN_START);
	CDBNodePtr blobCopy = blob->Clone();
	ASSERT_EQ(blobCopy->GetRawData()->GetSize(), 6u);
	EXPECT_EQ(blobCopy->GetRawData()->Tell(), 2u);
	EXPECT_EQ(0, memcmp(blobCopy->GetRawData()->GetData(), "abcdef", 6));
	EXPECT_NE(blobCopy->GetRawData()->GetData(), blob->GetRawData()->GetData());
}

TEST(DBNode, StartUpTypeNamesAreListedOnce) {
	CDBKindTable table;
	RegisterDBNodeKinds(table);
	RegisterDBNodeKinds(table);
	const TArray<String>* pNames = GetDBNodeTypeNames();
	ASSERT_NE(pNames, nullptr);
	UI32 nodes = 0;
	for (const String& s : *pNames)
		nodes += s == String("node") ? 1 : 0;
	EXPECT_EQ(nodes, 1u);
	EXPECT_FALSE(table.Add(&CNoCreateNode::s_Creator));
	ReleaseDBNodeTypeNames();
	EXPECT_EQ(GetDBNodeTypeNames(), nullptr);
}

namespace {

// Runs the body on a thread with a 256 KB stack: a destructor that recursed
// once per level would overflow it long before 100,000 levels.
void OnSmallStack(void (*body)()) {
	pthread_attr_t attr;
	pthread_attr_init(&attr);
	pthread_attr_setstacksize(&attr, 256 * 1024);
	pthread_t thread;
	ASSERT_EQ(pthread_create(
				  &thread, &attr,
				  [](void* p) -> void* {
					  reinterpret_cast<void (*)()>(p)();
					  return nullptr;
				  },
				  reinterpret_cast<void*>(body)),
		0);
	pthread_join(thread, nullptr);
	pthread_attr_destroy(&attr);
}

} // namespace

TEST(DBNode, ADeepTreeIsDestroyedWithoutRecursingPerLevel) {
	static CDBNodePtr s_held;
	OnSmallStack([] {
		// Built from the bottom up, so no step walks a long ancestor chain.
		CDBNodePtr top = Named("leaf");
		for (int depth = 0; depth < 100000; ++depth) {
			CDBNodePtr parent = Named("n");
			parent->AddChild(top);
			if (depth == 50000)
				s_held = parent; // held elsewhere: survives with its subtree
			top = parent;
		}
		// A second child at the top, so siblings go too.
		Named("sibling", top);
		top = nullptr;
	});
	ASSERT_TRUE(s_held);
	EXPECT_EQ(s_held->GetParentNode(), nullptr);
	UI32 depth = 0;
	for (const CDBNode* p = s_held; p->GetChildCount() > 0; p = p->GetChild(0))
		++depth;
	EXPECT_EQ(depth, 50001u);
	OnSmallStack([] { s_held = nullptr; });
}
