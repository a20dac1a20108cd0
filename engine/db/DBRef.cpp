/*
 * Implements counted references to database nodes and what can be done through them: walking,
 * resolving paths, changing the tree and collecting matches. Lookups go through shared helpers
 * that work on plain, uncounted pointers; the methods wrap the result in a reference, and a null
 * node passes through as an empty result. Changes to the tree need a CDBNode, and making a typed
 * or plain child also needs its database, which creates the node. Unique naming draws on one
 * counter shared by all nodes.
 */
#include "engine/db/DBRef.h"

#include "engine/core/text/Runtime.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {

// Numbers the candidates of unique names; never reset, shared by all nodes.
UI32 s_uiUniqueNameCounter = 0;

// The class check must precede the static_cast, which tests nothing itself. Null and objects of
// other classes give null.
CDBNode* AsNode(const CMetaData* p) {
	return (p && IsKindOf(p, &CDBNode::s_ClassDesc)) ? static_cast<CDBNode*>(const_cast<CMetaData*>(p)) : nullptr;
}

// Whether a copy of the subtree at the source may go under the parent: at
// most MAX_TEMPLATE_NODES nodes (counting stops at the bound, so a huge
// source costs no more than a small one) and no instance of a template that
// the parent lies in.
bool FitsTemplateCopy(const CDBNode* pSource, const CDBNode* pParent) {
	TArray<const CDBNode*> open;
	open.Add(pSource);
	UI32 count = 0;
	while (!open.IsEmpty()) {
		const CDBNode* pNode = open[open.GetCount() - 1];
		open.RemoveAt(open.GetCount() - 1);
		++count;
		// Adds the nodes counted, those waiting and the children about to join them, so a source
		// with 20000 children is refused before one of them is stored: 1 + 0 + 20000 > 16384. The
		// template test is made for each node visited, not just the top.
		if (count + open.GetCount() + pNode->GetNumChildren() > DBRef::MAX_TEMPLATE_NODES ||
			pParent->IsInstanceOfOwnTemplate(pNode))
			return false;
		for (UI32 i = 0; i < pNode->GetNumChildren(); ++i)
			open.Add(pNode->GetChildAt(i));
	}
	return true;
}

// The parent step is the exact text "..", case and all.
bool IsParentStep(const char* name) { return name && name[0] == '.' && name[1] == '.' && name[2] == 0; }

// Since ".." yields the parent here, methods that look for a taken name through this helper also
// find ".." taken when a parent exists. The result carries no count of its own.
CMetaData* FindChildOf(const CMetaData* pNode, const char* name) {
	if (!pNode)
		return nullptr;
	if (IsParentStep(name))
		return pNode->GetParent();
	return pNode->FindChild(name);
}

// An absolute path starts over at the root of the database the start node belongs to, so it needs
// a CDBNode with a database; a relative path can start at any object. A path without components
// gives the starting point itself.
CMetaData* ResolveFrom(const CMetaData* pStart, const DBUrl& path) {
	if (!pStart)
		return nullptr;
	CMetaData* p = const_cast<CMetaData*>(pStart);
	if (path.IsAbsolute()) {
		const CDBNode* pNode = AsNode(pStart);
		if (!pNode || !pNode->GetDatabase())
			return nullptr;
		p = pNode->GetDatabase()->GetRootNode();
	}
	const UI32 count = path.GetNodeCount();
	for (UI32 i = 0; i < count && p; ++i) {
		const String& component = path.GetNodeName(i);
		p = IsParentStep(component.GetText()) ? p->GetParent() : p->FindChild(component.GetText());
	}
	return p;
}

// The absolute path of the node into out (emptied first); a node whose own
// name or an ancestor's is empty has none.
bool BuildUrl(const CMetaData* pNode, DBUrl& out) {
	out.Clear();
	if (!pNode)
		return false;
	// Names are gathered from the node upwards and added in reverse: for B inside A under the root
	// the list is B, A and the path A, B. The root itself leaves the list empty and gets an
	// absolute path without components.
	TArray<const String*> names;
	for (const CMetaData* p = pNode; p; p = p->GetParent()) {
		if (p->GetName().IsEmpty())
			return false;
		if (!p->GetParent()) {
			// The root contributes no component; the top of a tree taken out
			// of the database does.
			const CDBNode* pTop = AsNode(p);
			if (pTop && pTop->GetDatabase() && pTop->GetDatabase()->GetRootNode() == pTop)
				break;
		}
		names.Add(&p->GetName());
	}
	for (UI32 i = names.GetCount(); i > 0; --i)
		out.AddComponent(*names[i - 1]);
	out.SetAbsolute(true);
	return true;
}

// Pre-order walk without recursion: deep trees must not exhaust the stack.
template <typename F> void WalkPreOrder(CMetaData* pRoot, F visit) {
	if (!pRoot)
		return;
	TArray<CMetaData*> stack;
	stack.Add(pRoot);
	while (!stack.IsEmpty()) {
		CMetaData* p = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		visit(p);
		// Children are pushed last to first so that the first is popped next: with A and B the
		// order is A, A's subtree, B. They are read after the visit and the stack holds no counts,
		// so the visitor must not destroy nodes.
		for (UI32 i = p->GetChildCount(); i > 0; --i) {
			CMetaData* pChild = p->GetChild(i - 1);
			if (pChild)
				stack.Add(pChild);
		}
	}
}

} // namespace

// ---- construction ---------------------------------------------------------------------

DBRef::DBRef(CMetaData* pNode) : m_pNode(pNode) {
	if (m_pNode)
		m_pNode->AddRef();
}

DBRef::DBRef(CDatabase* pDatabase) : DBRef(pDatabase ? static_cast<CMetaData*>(pDatabase->GetRootNode()) : nullptr) {}

DBRef::DBRef(const DBRef& other) : DBRef(other.m_pNode) {}

DBRef::~DBRef() {
	// The member is cleared before the release, which may destroy the node, so code run by that
	// destruction does not find this reference still pointing at it.
	CMetaData* pOld = m_pNode;
	m_pNode = nullptr;
	if (pOld)
		pOld->Release();
}

DBRef& DBRef::operator=(CMetaData* pNode) {
	if (pNode == m_pNode)
		return *this;
	if (pNode)
		pNode->AddRef();
	CMetaData* pOld = m_pNode;
	m_pNode = pNode;
	if (pOld)
		pOld->Release();
	return *this;
}

DBRef& DBRef::operator=(const DBRef& other) { return *this = other.m_pNode; }

DBRef& DBRef::operator=(DBRef&& other) {
	// A move onto itself would null the member and release the node. Otherwise the count changes
	// hands, so no AddRef is needed.
	if (this != &other) {
		CMetaData* pOld = m_pNode;
		m_pNode = other.m_pNode;
		other.m_pNode = nullptr;
		if (pOld)
			pOld->Release();
	}
	return *this;
}

DBUrl::DBUrl(const DBRef& node) : m_uiFlags(0) { node.GetUrl(*this); }

// ---- identity and navigation ----------------------------------------------------------

CDBNode* DBRef::GetNode() const { return AsNode(m_pNode); }

CDatabase* DBRef::GetDatabase() const {
	const CDBNode* pNode = GetNode();
	return pNode ? pNode->GetDatabase() : nullptr;
}

bool DBRef::IsDetached() const {
	const CDBNode* pNode = GetNode();
	return !pNode || !pNode->GetParentNode() || !pNode->GetDatabase();
}

const String& DBRef::GetName() const { return m_pNode ? m_pNode->GetName() : EmptyString(); }

const String& DBRef::GetTypeName() const { return m_pNode ? m_pNode->GetTypeName() : EmptyString(); }

DBRef DBRef::GetParent() const { return DBRef(m_pNode ? m_pNode->GetParent() : nullptr); }

I32 DBRef::GetChildCount() const { return m_pNode ? I32(m_pNode->GetChildCount()) : 0; }

DBRef DBRef::GetChild(I32 index) const {
	// A negative index is refused before the cast, which would turn -1 into 4294967295.
	if (!m_pNode || index < 0)
		return DBRef();
	return DBRef(m_pNode->GetChild(UI32(index)));
}

DBRef DBRef::FindChild(const char* name) const { return DBRef(FindChildOf(m_pNode, name)); }

bool DBRef::GetChildIndex(const DBRef& child, I32& index) const {
	if (!m_pNode || !child.m_pNode)
		return false;
	const UI32 count = m_pNode->GetChildCount();
	for (UI32 i = 0; i < count; ++i) {
		if (m_pNode->GetChild(i) == child.m_pNode) {
			index = I32(i);
			return true;
		}
	}
	return false;
}

// ---- paths ------------------------------------------------------------------------------

DBRef DBRef::Resolve(const DBUrl& path) const { return DBRef(ResolveFrom(m_pNode, path)); }

DBRef DBRef::ResolvePath(const char* path) const {
	if (!m_pNode || !path || !*path)
		return DBRef();
	return Resolve(DBUrl(path));
}

bool DBRef::GetUrl(DBUrl& out) const { return BuildUrl(m_pNode, out); }

CMetaData* DBRef::ResolveParameterNode(DBUrl& path) const {
	// Changes the caller's path and leaves the mode set, so the last component names the parameter
	// and the walk stops at its node.
	path.SetParameterMode(true);
	return ResolveFrom(m_pNode, path);
}

DBRef CEngineGameApp::GetDBRef(const char* path) {
	if (!path || !*path)
		return DBRef();
	CEngineGameApp* pApp = EngineApp();
	CDatabase* pDatabase = pApp ? pApp->GetDatabase(path) : nullptr;
	if (!pDatabase)
		return DBRef();
	return pDatabase->GetRoot().ResolvePath(path);
}

UI32 CEngineGameApp::GetGameUID() const { return GetDBRef("platform").GetUI32("game_uid", 0); }

// ---- tree changes ----------------------------------------------------------------------

DBRef DBRef::CreateChild(const char* typeName, const char* name) const {
	CDBNode* pNode = GetNode();
	if (!pNode || !pNode->GetDatabase())
		return DBRef();
	DBRef existing = FindChild(name);
	if (existing)
		return existing;
	// ".." at a node without parent: a child of that name could never be
	// reached by a path, so none is made.
	if (IsParentStep(name))
		return DBRef();
	CDBNodePtr pChild = pNode->GetDatabase()->CreateNode(typeName);
	if (!pChild)
		return DBRef();
	pChild->SetName(name);
	if (!pNode->AddChild(pChild))
		return DBRef();
	return DBRef(pChild);
}

DBRef DBRef::GetOrCreateChild(const char* name) const {
	CDBNode* pNode = GetNode();
	if (!pNode || !pNode->GetDatabase())
		return DBRef();
	CDatabase* pDatabase = pNode->GetDatabase();
	// Creating a node is the test for a registered type name, and it comes before the lookup. Two
	// calls with a type name append two nodes; two calls with an unregistered name such as "foo"
	// return the same child.
	CDBNodePtr pTyped = pDatabase->CreateNode(name);
	if (pTyped) {
		if (!pNode->AddChild(pTyped))
			return DBRef();
		return DBRef(pTyped);
	}
	DBRef existing = FindChild(name);
	if (existing)
		return existing;
	if (IsParentStep(name))
		return DBRef();
	CDBNodePtr pChild = pDatabase->CreateNode(dbkind::Node.pszTypeName);
	if (!pChild)
		return DBRef();
	pChild->SetName(name);
	if (!pNode->AddChild(pChild))
		return DBRef();
	return DBRef(pChild);
}

DBRef DBRef::CreateFromTemplate(const char* path, const char* name) const {
	CDBNode* pNode = GetNode();
	if (!pNode)
		return DBRef();
	if (name) {
		DBRef existing = FindChild(name);
		if (existing)
			return existing;
		if (IsParentStep(name))
			return DBRef();
	}
	const CDBNode* pSource = AsNode(ResolveFrom(pNode, DBUrl(path)));
	// The cheap tests come first and the walk over the source last. A node inside the source is
	// refused because the copy would be hung into the very tree it was taken from.
	if (!pSource || pSource == pNode || pNode->HasAncestor(pSource) || !FitsTemplateCopy(pSource, pNode))
		return DBRef();
	CDBNodePtr pCopy = pSource->Clone();
	if (!pCopy)
		return DBRef();
	if (name)
		pCopy->SetName(name);
	if (!pNode->AddChild(pCopy))
		return DBRef();
	return DBRef(pCopy);
}

bool DBRef::AddChild(const DBRef& child, bool merge) const {
	CDBNode* pNode = GetNode();
	CDBNode* pChild = child.GetNode();
	if (!pNode || !pChild)
		return false;
	// A node cannot become its own descendant.
	for (const CDBNode* p = pNode; p; p = p->GetParentNode())
		if (p == pChild)
			return false;
	if (merge) {
		CDBNode* pNamesake = AsNode(FindChildOf(pNode, pChild->GetName().GetText()));
		if (pNamesake)
			return pNamesake->Merge(pChild) != DBMERGE_FAILED;
	}
	return pNode->AddChild(CDBNodePtr(pChild));
}

DBRef DBRef::RemoveFromParent() {
	if (!m_pNode)
		return DBRef();
	CDBNode* pNode = GetNode();
	CDBNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
	if (!pParent)
		return *this;
	// This reference's count moves into the result, which keeps the node
	// alive once the parent lets go of it.
	DBRef removed(static_cast<DBRef&&>(*this));
	pParent->RemoveChild(CDBNodePtr(pNode));
	return removed;
}

DBRef DBRef::RemoveChild(const char* name) const {
	// With ".." at a child of the top node, the top node is found but has no parent to leave, so
	// it is returned and nothing is removed.
	DBRef found = FindChild(name);
	return found.RemoveFromParent();
}

I32 DBRef::RemoveChildren(DBChildPredicate pPredicate) const {
	CDBNode* pNode = GetNode();
	if (!pNode)
		return 0;
	// Keeps the node alive if the predicate drops the last other reference to it.
	DBRef hold(*this);
	I32 removed = 0;
	if (!pPredicate) {
		while (pNode->GetNumChildren() > 0) {
			pNode->RemoveChildAt(pNode->GetNumChildren() - 1);
			++removed;
		}
		return removed;
	}
	UI32 i = 0;
	while (i < pNode->GetNumChildren()) {
		const DBRef child(pNode->GetChildAt(i));
		// The predicate may change the tree: remove only what it judged.
		if (pPredicate(child) && i < pNode->GetNumChildren() && pNode->GetChildAt(i) == child.Get()) {
			// The next child slides into place i, so i stays. Of A, B, C with only B accepted, i
			// goes 0, 1, 1, 2.
			pNode->RemoveChildAt(i);
			++removed;
		} else {
			++i;
		}
	}
	return removed;
}

void DBRef::Delete(bool recursive) {
	CDBNode* pNode = GetNode();
	if (!pNode || !pNode->GetParentNode())
		return;
	// Holds a count until the end, because detaching and removal can give up the others while
	// pNode is still in use.
	CDBNodePtr hold(pNode);
	if (recursive)
		pNode->DetachSubtree();
	else
		pNode->SetDatabase(nullptr);
	// Asks for the parent again instead of keeping the earlier one, so a link that detaching has
	// already cut is not used.
	if (CDBNode* pParent = pNode->GetParentNode())
		pParent->RemoveChild(hold);
	*this = nullptr;
}

DBRef DBRef::Clone() const {
	const CDBNode* pNode = GetNode();
	if (!pNode)
		return DBRef();
	return DBRef(pNode->Clone());
}

void DBRef::SetName(const String& name, bool unique) const {
	CDBNode* pNode = GetNode();
	if (!pNode)
		return;
	CDBNode* pParent = pNode->GetParentNode();
	if (!unique || name.IsEmpty() || !pParent) {
		pNode->SetName(name.GetText());
		return;
	}
	bool clash = false;
	for (UI32 i = 0; i < pParent->GetNumChildren() && !clash; ++i) {
		const CDBNode* pSibling = pParent->GetChildAt(i);
		clash = pSibling != pNode && pSibling->GetName().Equals(name, true);
	}
	if (!clash) {
		pNode->SetName(name.GetText());
		return;
	}
	I32 baseLength = name.GetLength();
	// With "lamp12" taken and the counter at 7, the base is "lamp". It is tried first, then
	// "lamp7", then "lamp8"; each numbered try advances the counter, even one that turns out to be
	// taken.
	while (baseLength > 0 && name[baseLength - 1] >= '0' && name[baseLength - 1] <= '9')
		--baseLength;
	String base;
	base.Assign(name.GetText(), baseLength);
	// The node's own current name counts as taken.
	String candidate(base);
	while (FindChildOf(pParent, candidate.GetText())) {
		candidate = base;
		candidate.AppendInt(I32(s_uiUniqueNameCounter));
		++s_uiUniqueNameCounter;
	}
	pNode->SetName(candidate.GetText());
}

bool DBRef::Rename(const char* name) const {
	CDBNode* pNode = GetNode();
	if (!pNode)
		return false;
	CDBNode* pParent = pNode->GetParentNode();
	// The node is among the children searched, so renaming it to its present name gives false. A
	// null name is looked up as an empty one, and a node without a parent is renamed unchecked.
	if (pParent && FindChildOf(pParent, name ? name : ""))
		return false;
	pNode->SetName(name);
	return true;
}

UI32 DBRef::GetUniqueNameCounter() { return s_uiUniqueNameCounter; }

void DBRef::CollectByString(const char* paramName, const char* value, TArray<DBRef>& out) const {
	WalkPreOrder(m_pNode, [&](CMetaData* p) {
		if (p->IsStringEqual(paramName, value))
			out.Add(DBRef(p));
	});
}

void DBRef::CollectByBool(const char* paramName, bool value, TArray<DBRef>& out) const {
	WalkPreOrder(m_pNode, [&](CMetaData* p) {
		// The default is the opposite of the wanted value, so a node without the parameter does
		// not match: looking for true, it answers false.
		if (p->GetBool(paramName, !value) == value)
			out.Add(DBRef(p));
	});
}

// ---- DBConstRef ---------------------------------------------------------------------------

DBConstRef::DBConstRef(const CMetaData* pNode) : m_pNode(const_cast<CMetaData*>(pNode)) {
	if (m_pNode)
		m_pNode->AddRef();
}

DBConstRef::~DBConstRef() {
	CMetaData* pOld = m_pNode;
	m_pNode = nullptr;
	if (pOld)
		pOld->Release();
}

DBConstRef& DBConstRef::operator=(const DBConstRef& other) {
	if (other.m_pNode == m_pNode)
		return *this;
	if (other.m_pNode)
		other.m_pNode->AddRef();
	CMetaData* pOld = m_pNode;
	m_pNode = other.m_pNode;
	if (pOld)
		pOld->Release();
	return *this;
}

const String& DBConstRef::GetName() const { return m_pNode ? m_pNode->GetName() : EmptyString(); }

I32 DBConstRef::GetChildCount() const { return m_pNode ? I32(m_pNode->GetChildCount()) : 0; }

DBConstRef DBConstRef::GetChild(I32 index) const {
	if (!m_pNode || index < 0)
		return DBConstRef();
	return DBConstRef(m_pNode->GetChild(UI32(index)));
}

// Uses the same helper as DBRef, so ".." and name matching work alike in both classes.
DBConstRef DBConstRef::FindChild(const char* name) const { return DBConstRef(FindChildOf(m_pNode, name)); }

DBConstRef DBConstRef::Resolve(const DBUrl& path) const { return DBConstRef(ResolveFrom(m_pNode, path)); }

bool DBConstRef::GetUrl(DBUrl& out) const { return BuildUrl(m_pNode, out); }


} // namespace vorn
