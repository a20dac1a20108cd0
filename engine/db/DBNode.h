/*
 * DBNode.h: CDBNode, one node of the database tree: a parameter list
 * (CMetaData) with a name, a parent, ordered children and the link to its
 * CDatabase; the plain node kinds (greater, lesser, leaf, volatile, volatile
 * leaf), the factory node CDBFactory, the node record on object streams and
 * the tree operations (add, remove, find, copy, move, merge, sync).
 * Game data classes of every subsystem derive from CDBNode; declare one with
 * VORN_DECLARE_DBNODE in its body and VORN_DEFINE_DBNODE in its source file.
 * Nodes are reference counted: a parent's child array holds one count per
 * child; the parent and database links hold none. Children of a large node
 * are found by name through a hash index that every insert, removal and
 * rename keeps in step; the same changes end the node's child layout stamp,
 * by which a caller knows that what it remembers of the children still
 * holds. Main thread only.
 */
#pragma once

#include "engine/core/reflection/MetaData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBKinds.h"

namespace vorn {

class CDatabase;
class CDBNode;
class CMemoryStream;

typedef TSmartPtr<CDBNode> CDBNodePtr;

// Merge results, returned by Merge and read by MergeChildren.
enum EDBMergeResult : I32 {
	DBMERGE_FAILED = 0,
	DBMERGE_MERGED = 1,
	DBMERGE_REMOVE = 2,  // remove this node from its parent
	DBMERGE_REPLACE = 3, // replace this node by the merged-in node
};

class CDBNode : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CDBNode)

public:
	// A node record announces at most this many children.
	static constexpr UI32 MAX_CHILDREN = 150000;
	// Node records nest at most this deep below the one being read.
	static constexpr I32 DBNODE_MAX_RECURSION = 256;

	CDBNode();
	CDBNode(const CDBNode&) = delete;
	CDBNode& operator=(const CDBNode&) = delete;
	~CDBNode() override;

	// ---- virtual operations ---------------------------------------------

	// The node record: name, parameters, the persistent child count and the
	// children as object chunks. Both need the factory as the stream's context.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	void OnChanged() override;
	const String& GetName() const override { return m_strName; }
	CDBNode* GetParent() const override { return m_pParent; }
	UI32 GetChildCount() const override { return m_aChildren.GetCount(); }
	CDBNode* GetChild(UI32 index) const override {
		return index < m_aChildren.GetCount() ? m_aChildren[index].Get() : nullptr;
	}
	CDBNode* FindChild(const char* name) const override { return FindChildByName(name); }

	// A new, empty node of the same class with its default parameters; null
	// for a class that does not provide one (it cannot be cloned).
	virtual CDBNodePtr CreateNew() const;
	// Deep copy of the other's name, children and parameters into this node;
	// nothing present is removed first.
	virtual void CopyFrom(const CDBNode* pOther);
	// Moves the other's children here (own children are dropped first) and
	// copies its parameters.
	virtual void TakeFrom(CDBNode* pOther, bool bCopyName);
	// "~name" children and parameters delete; same-named children merge.
	virtual I32 Merge(CDBNode* pOther);
	// Brings this subtree to the shape of the other.
	virtual void SyncFrom(const CDBNode* pOther);
	// Whether Write writes the node (and its parent counts it).
	virtual bool IsPersistent() const { return true; }
	// The raw bytes of a blob; null for other nodes.
	virtual CMemoryStream* GetRawData() { return nullptr; }

	// ---- tree ---------------------------------------------------------------

	// A null name gives the empty name. Does not count as a change.
	void SetName(const char* name);
	CDatabase* GetDatabase() const { return m_pDatabase; }
	CDBNode* GetParentNode() const { return m_pParent; }
	UI32 GetNumChildren() const { return m_aChildren.GetCount(); }
	CDBNode* GetChildAt(UI32 index) const { return GetChild(index); }
	I32 GetChangeCount() const { return m_iChangeCount; }
	// Names the children's layout (which nodes, in which order, under which
	// names) among every node of the process: any add, insert, removal or
	// rename of a child ends it. A caller that remembers what it found among
	// the children (nodes, their positions, their names) may trust it while
	// the stamp is the same. Never 0.
	UI64 GetChildLayoutStamp() const {
		if (!m_uiChildStamp)
			m_uiChildStamp = IssueLayoutStamp();
		return m_uiChildStamp;
	}

	// Sets the link on this node and, unless it already had that link, on
	// the whole subtree.
	void SetDatabase(CDatabase* pDatabase);

	// Appends the node as the last child, taking it from its old parent.
	// False for null, for this node itself or one of its ancestors (that
	// would make a cycle), for an instance of a template this node lies in
	// (a cycle of counts) and when the array cannot grow; true without change
	// for a node that is already a child here.
	bool AddChild(const CDBNodePtr& pNode);
	// As AddChild, before position min(index, count); false also for a node
	// that is already a child here.
	bool InsertChild(UI32 index, const CDBNodePtr& pNode);
	// Nothing unless the node is a child here. The child keeps its database
	// link; it is destroyed when nothing else holds it.
	void RemoveChild(const CDBNodePtr& pNode);
	void RemoveChildAt(UI32 index);
	// True and the index of the first entry holding the node, or false and -1.
	bool IndexOfChild(const CDBNode* pNode, I32& index) const;
	// The first child of that name ignoring ASCII case, or null.
	CDBNode* FindChildByName(const char* name) const;
	CDBNode* FindChildByName(const char* name, I32 length) const;
	// Clears the database link of the subtree and takes every node below
	// this one apart; this node keeps its parent.
	void DetachSubtree();
	// Deep copy through CreateNew and CopyFrom; null for a class without CreateNew.
	CDBNodePtr Clone() const;
	// Merges the other's children into this node's (see Merge).
	I32 MergeChildren(CDBNode* pOther);

	// True when pNode is this node's parent, grandparent and so on.
	bool HasAncestor(const CDBNode* pNode) const;
	// True when pNode is an instance of a template that is this node or one
	// of its ancestors: placed here, the template would hold through its own
	// subtree the instance that holds it, and neither would ever die.
	bool IsInstanceOfOwnTemplate(const CDBNode* pNode) const;

	// How deep Read is nested right now: 0 outside any Read.
	static I32 GetRecursionCounter() { return ms_iRecursionCounter; }
	// The message of the last limit that made Read fail ("nChildren >
	// MAX_CHILDREN", "ms_iRecursionCounter > DBNODE_MAX_RECURSION"), or null.
	// The stream reader keeps only an error flag, so the text is kept here.
	static const char* GetLastReadError() { return ms_pszLastReadError; }

protected:
	// Merge in a parameter merge mode: 0 always replace, 1 keep the greater
	// value, 2 keep the lesser.
	I32 MergeInMode(CDBNode* pOther, I32 mode);
	// Sets the reader's error flag and records the message of a limit.
	static bool FailRead(CStreamReader& reader, const char* message);

	CDatabase* m_pDatabase;
	CDBNode* m_pParent;
	// Changed through SetName, Read and the copies, which tell the parent
	// (its index and its child layout stamp).
	String m_strName;
	// Changed only through the tree operations above, which keep m_ChildIndex
	// and m_uiChildStamp in step.
	TArray<CDBNodePtr> m_aChildren;
	I32 m_iChangeCount;

private:
	// Appends to m_aChildren (growing it in doubling steps) and indexes the child.
	bool AppendChild(const CDBNodePtr& pNode);
	// The parent's index no longer knows where this node's name is.
	void OnRenamed() {
		if (m_pParent)
			m_pParent->OnChildrenMoved();
	}
	// Children were inserted or removed, or one was renamed.
	void OnChildrenMoved() {
		m_ChildIndex.Invalidate();
		m_uiChildStamp = 0;
	}

	// Names of the children, built by the first lookup in a large node.
	mutable CNameIndex m_ChildIndex;
	// 0 until someone asks for the stamp, and again after every change of
	// the children.
	mutable UI64 m_uiChildStamp = 0;

	// Whether a chunk that ReadObject gave no object for, ending at the
	// current position, was one of an unknown class passed over whole.
	static bool WasSkippedWhole(CStreamReader& reader, UI32 start);

	static I32 ms_iRecursionCounter;
	static const char* ms_pszLastReadError;
};

// Inside the body of a node class: descriptor, creator and CreateNew.
#define VORN_DECLARE_DBNODE(Class)                                            \
	VORN_DECLARE_SERIALIZABLE(Class)                                          \
public:                                                                       \
	::vorn::CDBNodePtr CreateNew() const override { return ::vorn::CDBNodePtr(new Class()); }

// In the class's source file; Kind is the class's row of DBKinds.h (or an
// SDBKind of the owning subsystem's own table).
#define VORN_DEFINE_DBNODE(Class, Parent, Kind) \
	VORN_DEFINE_SERIALIZABLE(Class, Parent, (Kind).uiClassId, 0, 0, (Kind).pszTypeName)

// Merges parameters keeping the lesser value.
class CDBLesserNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBLesserNode)
public:
	I32 Merge(CDBNode* pOther) override { return MergeInMode(pOther, 2); }
};

// Merges parameters keeping the greater value.
class CDBGreaterNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBGreaterNode)
public:
	I32 Merge(CDBNode* pOther) override { return MergeInMode(pOther, 1); }
};

class CDBLeafNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBLeafNode)
};

// Never written: run-time state that lives in the tree but not in files.
class CDBVolatileNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBVolatileNode)
public:
	bool IsPersistent() const override { return false; }
};

class CDBVolatileLeafNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBVolatileLeafNode)
public:
	bool IsPersistent() const override { return false; }
};

// A named, separate object factory kept inside the tree; never written.
class CDBFactory : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFactory)
public:
	CDBFactory() : m_Factory(0, 0, 0) {}
	bool IsPersistent() const override { return false; }
	// The node copy, then the other factory's settings and both its tables.
	void CopyFrom(const CDBNode* pOther) override;
	CObjectFactory& GetFactory() { return m_Factory; }

private:
	CObjectFactory m_Factory;
};

// The start-up list of node type names: created on first use, freed by the
// application once it has made its database (null afterwards). Each library's
// registration function enters its kinds' names once.
void RegisterDBNodeTypeName(const char* name);
void ReleaseDBNodeTypeNames();
const TArray<String>* GetDBNodeTypeNames();

} // namespace vorn
