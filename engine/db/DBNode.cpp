#include "engine/db/DBNode.h"

#include "engine/core/object/Memory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/DBTemplate.h"
#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBNode, CMetaData, dbkind::Node);
VORN_DEFINE_DBNODE(CDBGreaterNode, CDBNode, dbkind::GreaterNode);
VORN_DEFINE_DBNODE(CDBLesserNode, CDBNode, dbkind::LesserNode);
VORN_DEFINE_DBNODE(CDBLeafNode, CDBNode, dbkind::LeafNode);
VORN_DEFINE_DBNODE(CDBVolatileNode, CDBNode, dbkind::VolatileNode);
VORN_DEFINE_DBNODE(CDBVolatileLeafNode, CDBNode, dbkind::VolatileLeafNode);
VORN_DEFINE_DBNODE(CDBFactory, CDBNode, dbkind::Factory);

I32 CDBNode::ms_iRecursionCounter = 0;
const char* CDBNode::ms_pszLastReadError = nullptr;

namespace {

bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

bool WriteU32(CStreamWriter& writer, UI32 value) {
	const byte b[4] = {byte(value), byte(value >> 8), byte(value >> 16), byte(value >> 24)};
	return writer.Write(b, 4);
}

// The smallest child chunk is its 8-byte header: a count beyond what the
// bytes left could hold is not believed when sizing the array.
constexpr UI32 MIN_CHILD_CHUNK = 8;

// Room for count children in one step: a record that announces many children
// would otherwise grow its array a few entries at a time, copying it each time.
void ReserveChildren(TArray<CDBNodePtr>& children, UI32 count) {
	const UI32 wanted = children.GetCount() + count;
	if (count == 0 || wanted <= children.GetCapacity() || wanted < children.GetCount())
		return;
	// Smart pointers move by their bytes, which the array relies on anyway.
	void* p = MemRealloc(children.m_pData, size_t(wanted) * sizeof(CDBNodePtr));
	if (!p)
		return;
	children.m_pData = static_cast<byte*>(p);
	children.m_nAllocated = wanted;
}

// Keeps ms_iRecursionCounter right on every way out of Read.
struct SRecursionScope {
	I32& counter;
	explicit SRecursionScope(I32& c) : counter(c) { ++counter; }
	~SRecursionScope() { --counter; }
};

TArray<String>* g_pNodeTypeNames = nullptr;

} // namespace

CDBNode::CDBNode() : m_pDatabase(nullptr), m_pParent(nullptr), m_iChangeCount(0) {}

CDBNode::~CDBNode() {
	// Last first, each child losing its parent link before its count goes.
	// A child that this count alone keeps alive would take its own children
	// down from inside its destructor, one stack frame per level, and a deep
	// tree (a hostile file, a chain built by code) would overflow the stack:
	// such a child first hands its children to this array, so the whole
	// subtree dies in this one loop.
	OnChildrenMoved();
	while (m_aChildren.GetCount() > 0) {
		const UI32 last = m_aChildren.GetCount() - 1;
		const CDBNodePtr pChild = m_aChildren[last];
		m_aChildren.RemoveAt(last);
		if (!pChild)
			continue;
		pChild->m_pParent = nullptr;
		if (pChild->GetRefCount() != 1)
			continue;
		pChild->OnChildrenMoved();
		TArray<CDBNodePtr>& grandChildren = pChild->m_aChildren;
		for (UI32 i = 0; i < grandChildren.GetCount(); ++i) {
			if (grandChildren[i] && m_aChildren.Add(grandChildren[i]))
				grandChildren[i]->m_pParent = nullptr;
		}
		// Those that found no room die the old way, inside their parent.
		for (UI32 i = grandChildren.GetCount(); i > 0; --i)
			if (grandChildren[i - 1] && !grandChildren[i - 1]->m_pParent)
				grandChildren.RemoveAt(i - 1);
	}
}

// ---- stream record ------------------------------------------------------------------------

bool CDBNode::FailRead(CStreamReader& reader, const char* message) {
	if (message)
		ms_pszLastReadError = message;
	reader.SetError();
	return false;
}

bool CDBNode::WasSkippedWhole(CStreamReader& reader, UI32 start) {
	ISeekableStream* pStream = reader.GetStream();
	CObjectFactory* pFactory = reader.GetContext();
	if (!pStream || !pFactory)
		return false;
	const UI32 end = reader.Tell();
	if (end < start || end - start < MIN_CHILD_CHUNK || start > 0x7FFFFFFFu || end > 0x7FFFFFFFu)
		return false;
	// Only reached once a child came back empty at the very end of the
	// stream, so going back over its header costs nothing in the usual case.
	bool whole = false;
	if (pStream->Seek(I32(start), SEEK_ORIGIN_START)) {
		UI32 classId = 0, size = 0;
		bool ok = ReadU32(reader, classId) && ReadU32(reader, size);
		while (ok && classId == CObjectFactory::OBJECT_VERSIONS_ID && size == 0)
			ok = ReadU32(reader, classId) && ReadU32(reader, size);
		if (ok && !pFactory->FindCreator(classId)) {
			const UI64 chunkEnd = UI64(reader.Tell()) + size;
			whole = chunkEnd == end;
		}
	}
	pStream->Seek(I32(end), SEEK_ORIGIN_START);
	return whole;
}

bool CDBNode::Read(CStreamReader& reader) {
	const bool bNamed = reader.ReadString(m_strName);
	OnRenamed();
	if (!bNamed || !ReadParameters(reader, true))
		return FailRead(reader, nullptr);
	UI32 count = 0;
	if (!ReadU32(reader, count))
		return FailRead(reader, nullptr);
	if (count > MAX_CHILDREN)
		return FailRead(reader, "nChildren > MAX_CHILDREN");
	CObjectFactory* pFactory = reader.GetContext();
	if (!pFactory)
		return FailRead(reader, nullptr);
	if (ms_iRecursionCounter > DBNODE_MAX_RECURSION)
		return FailRead(reader, "ms_iRecursionCounter > DBNODE_MAX_RECURSION");
	SRecursionScope scope(ms_iRecursionCounter);

	const UI32 affordable = reader.BytesLeft() / MIN_CHILD_CHUNK;
	ReserveChildren(m_aChildren, count < affordable ? count : affordable);

	for (UI32 i = 0; i < count; ++i) {
		const UI32 start = reader.Tell();
		CSerializable* pObject = pFactory->ReadObject(reader);
		if (pObject && IsKindOf(pObject, &CDBNode::s_ClassDesc)) {
			CDBNode* pChild = static_cast<CDBNode*>(pObject);
			pChild->m_pParent = this;
			if (!AppendChild(CDBNodePtr(pChild))) {
				// No room: the child is left out (and destroyed).
				pChild->m_pParent = nullptr;
				TSmartPtr<CSerializable> drop(pObject);
			}
			continue;
		}
		const bool bWhole = pObject != nullptr;
		{
			// Objects of other classes are not kept.
			TSmartPtr<CSerializable> drop(pObject);
		}
		if (reader.HasError())
			return false;
		if (reader.AtEnd()) {
			// Only a chunk that was there in full may end the record early,
			// and only as its last announced child: anything else is a cut
			// stream whose subtree must not pass as read.
			if (i + 1 == count && (bWhole || WasSkippedWhole(reader, start)))
				return true;
			return FailRead(reader, nullptr);
		}
	}
	if (count != 0)
		OnChanged();
	return true;
}

bool CDBNode::Write(CStreamWriter& writer) const {
	if (!IsPersistent())
		return false;
	if (!writer.WriteString(m_strName) || !WriteParameters(writer))
		return false;
	UI32 count = 0;
	for (const CDBNodePtr& child : m_aChildren)
		if (child->IsPersistent())
			++count;
	if (!WriteU32(writer, count))
		return false;
	CObjectFactory* pFactory = writer.GetContext();
	if (!pFactory)
		return false;
	for (const CDBNodePtr& child : m_aChildren)
		if (child->IsPersistent() && !pFactory->WriteObject(child, writer))
			return false;
	return true;
}

void CDBNode::OnChanged() { ++m_iChangeCount; }

// ---- tree ---------------------------------------------------------------------------------

void CDBNode::SetName(const char* name) {
	m_strName.Assign(name);
	OnRenamed();
}

void CDBNode::SetDatabase(CDatabase* pDatabase) {
	if (m_pDatabase == pDatabase)
		return;
	m_pDatabase = pDatabase;
	for (const CDBNodePtr& child : m_aChildren)
		child->SetDatabase(pDatabase);
}

bool CDBNode::HasAncestor(const CDBNode* pNode) const {
	if (!pNode)
		return false;
	for (const CDBNode* p = m_pParent; p; p = p->m_pParent)
		if (p == pNode)
			return true;
	return false;
}

bool CDBNode::IsInstanceOfOwnTemplate(const CDBNode* pNode) const {
	if (!pNode || !IsKindOf(pNode, &CDBTemplateInstance::s_ClassDesc))
		return false;
	const CDBNode* pTemplate = static_cast<const CDBTemplateInstance*>(pNode)->GetTemplate();
	return pTemplate && (pTemplate == this || HasAncestor(pTemplate));
}

bool CDBNode::AddChild(const CDBNodePtr& pNode) {
	if (!pNode || pNode == this || HasAncestor(pNode) || IsInstanceOfOwnTemplate(pNode))
		return false;
	if (pNode->m_pParent == this)
		return true;
	// The caller's reference may be the old parent's entry itself.
	CDBNodePtr hold(pNode);
	if (hold->m_pParent)
		hold->m_pParent->RemoveChild(hold);
	if (!AppendChild(hold))
		return false;
	OnChanged();
	hold->m_pParent = this;
	hold->SetDatabase(m_pDatabase);
	return true;
}

bool CDBNode::InsertChild(UI32 index, const CDBNodePtr& pNode) {
	if (!pNode || pNode->m_pParent == this || pNode == this || HasAncestor(pNode) || IsInstanceOfOwnTemplate(pNode))
		return false;
	CDBNodePtr hold(pNode);
	if (hold->m_pParent)
		hold->m_pParent->RemoveChild(hold);
	const UI32 at = index < m_aChildren.GetCount() ? index : m_aChildren.GetCount();
	if (at == m_aChildren.GetCount()) {
		if (!AppendChild(hold))
			return false;
	} else {
		if (!m_aChildren.Insert(at, hold))
			return false;
		OnChildrenMoved();
	}
	OnChanged();
	hold->m_pParent = this;
	hold->SetDatabase(m_pDatabase);
	return true;
}

void CDBNode::RemoveChild(const CDBNodePtr& pNode) {
	if (!pNode || pNode->m_pParent != this)
		return;
	I32 index = -1;
	if (IndexOfChild(pNode, index))
		RemoveChildAt(UI32(index));
}

void CDBNode::RemoveChildAt(UI32 index) {
	if (index >= m_aChildren.GetCount())
		return;
	// The entry may hold the last count: keep the node alive until its links are cut.
	CDBNodePtr hold(m_aChildren[index]);
	m_aChildren.RemoveAt(index);
	OnChildrenMoved();
	OnChanged();
	hold->m_pParent = nullptr;
}

bool CDBNode::IndexOfChild(const CDBNode* pNode, I32& index) const {
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (m_aChildren[i].Get() == pNode) {
			index = I32(i);
			return true;
		}
	index = -1;
	return false;
}

bool CDBNode::AppendChild(const CDBNodePtr& pNode) {
	// Doubling: a node that gathers many children one at a time (a text
	// source's declarations) would otherwise copy its array every few adds.
	const UI32 count = m_aChildren.GetCount();
	if (count == m_aChildren.GetCapacity() && count >= 8)
		ReserveChildren(m_aChildren, count);
	if (!m_aChildren.Add(pNode))
		return false;
	m_uiChildStamp = 0;
	m_ChildIndex.Append(count, [this](UI32 i) -> const String& { return m_aChildren[i]->m_strName; });
	return true;
}

CDBNode* CDBNode::FindChildByName(const char* name) const {
	if (!name)
		return nullptr;
	// As a key String would hold it: cut at the length limit.
	I32 length = 0;
	while (length < String::MAX_LENGTH && name[length])
		++length;
	return FindChildByName(name, length);
}

CDBNode* CDBNode::FindChildByName(const char* name, I32 length) const {
	const UI32 count = m_aChildren.GetCount();
	auto nameAt = [this](UI32 i) -> const String& { return m_aChildren[i]->m_strName; };
	if (count >= CNameIndex::MIN_ENTRIES && !m_ChildIndex.IsBuilt())
		m_ChildIndex.Build(count, nameAt);
	if (m_ChildIndex.IsBuilt()) {
		const I32 at = m_ChildIndex.Find(name, length, nameAt);
		return at < 0 ? nullptr : m_aChildren[UI32(at)].Get();
	}
	for (const CDBNodePtr& child : m_aChildren)
		if (CNameIndex::NamesEqual(child->m_strName, name, length))
			return child;
	return nullptr;
}

void CDBNode::DetachSubtree() {
	SetDatabase(nullptr);
	while (m_aChildren.GetCount() > 0) {
		const UI32 last = m_aChildren.GetCount() - 1;
		m_aChildren[last]->DetachSubtree();
		RemoveChildAt(last);
	}
}

CDBNodePtr CDBNode::CreateNew() const { return CDBNodePtr(new CDBNode()); }

CDBNodePtr CDBNode::Clone() const {
	CDBNodePtr pNew = CreateNew();
	if (!pNew || pNew->GetClassDesc() != GetClassDesc())
		return CDBNodePtr();
	pNew->CopyFrom(this);
	return pNew;
}

void CDBNode::CopyFrom(const CDBNode* pOther) {
	if (!pOther)
		return;
	m_strName = pOther->m_strName;
	OnRenamed();
	m_pDatabase = pOther->m_pDatabase;
	// Counted up front: copying a node into itself must not chase its own new children.
	const UI32 count = pOther->m_aChildren.GetCount();
	for (UI32 i = 0; i < count; ++i) {
		CDBNodePtr pClone = pOther->m_aChildren[i]->Clone();
		if (pClone)
			AddChild(pClone);
	}
	CopyParams(*pOther);
}

void CDBNode::TakeFrom(CDBNode* pOther, bool bCopyName) {
	if (!pOther || pOther == this)
		return;
	CDBNodePtr hold(pOther);
	if (bCopyName) {
		m_strName = pOther->m_strName;
		OnRenamed();
	}
	m_pDatabase = pOther->m_pDatabase;
	while (m_aChildren.GetCount() > 0)
		RemoveChildAt(m_aChildren.GetCount() - 1);
	// A child that cannot move (an ancestor of this node) stops the loop
	// rather than spinning on it.
	while (pOther->m_aChildren.GetCount() > 0)
		if (!AddChild(pOther->m_aChildren[0]))
			break;
	CopyParams(*pOther);
}

I32 CDBNode::Merge(CDBNode* pOther) { return MergeInMode(pOther, 0); }

I32 CDBNode::MergeInMode(CDBNode* pOther, I32 mode) {
	if (!pOther)
		return DBMERGE_REMOVE;
	if (pOther == this)
		return DBMERGE_MERGED;
	// Its children would move below themselves.
	if (HasAncestor(pOther))
		return DBMERGE_FAILED;
	CMetaData::Merge(*pOther, mode);
	return MergeChildren(pOther);
}

I32 CDBNode::MergeChildren(CDBNode* pOther) {
	if (!pOther)
		return DBMERGE_REMOVE;
	if (!IsKindOf(pOther, &CDBNode::s_ClassDesc))
		return DBMERGE_FAILED;
	if (pOther == this)
		return DBMERGE_MERGED;
	if (HasAncestor(pOther))
		return DBMERGE_FAILED;
	if (pOther->m_aChildren.GetCount() == 0)
		return DBMERGE_MERGED;

	TArray<CDBNodePtr> add;
	TArray<CDBNodePtr> remove;
	// A merge below may move the other's children: walk a snapshot.
	TArray<CDBNodePtr> others(pOther->m_aChildren);
	for (const CDBNodePtr& c : others) {
		if (!c)
			continue;
		const String& name = c->m_strName;
		if (name.GetLength() >= 2 && name[0] == '~') {
			CDBNode* pGone = FindChildByName(name.GetText() + 1);
			if (pGone)
				remove.Add(CDBNodePtr(pGone));
			continue;
		}
		if (name.IsEmpty()) {
			add.Add(c);
			continue;
		}
		CDBNode* pMatch = FindChildByName(name.GetText());
		if (!pMatch) {
			add.Add(c);
			continue;
		}
		switch (pMatch->Merge(c)) {
		case DBMERGE_FAILED:
			return DBMERGE_FAILED;
		case DBMERGE_REMOVE:
			remove.Add(CDBNodePtr(pMatch));
			break;
		case DBMERGE_REPLACE:
			remove.Add(CDBNodePtr(pMatch));
			add.Add(c);
			break;
		default:
			break;
		}
	}
	for (const CDBNodePtr& c : add)
		AddChild(c);
	for (const CDBNodePtr& c : remove)
		RemoveChild(c);
	return DBMERGE_MERGED;
}

void CDBNode::SyncFrom(const CDBNode* pOther) {
	if (!pOther)
		return;
	SyncParams(*pOther);
	for (UI32 i = 0; i < m_aChildren.GetCount();) {
		CDBNode* pOwn = m_aChildren[i];
		if (!pOwn->m_strName.IsEmpty()) {
			const CDBNode* pTheirs = pOther->FindChildByName(pOwn->m_strName.GetText());
			if (!pTheirs || pTheirs->GetClassDesc() != pOwn->GetClassDesc()) {
				RemoveChildAt(i);
				continue;
			}
		}
		++i;
	}
	for (const CDBNodePtr& d : pOther->m_aChildren) {
		if (d->m_strName.IsEmpty())
			continue;
		CDBNode* pOwn = FindChildByName(d->m_strName.GetText());
		if (pOwn) {
			pOwn->SyncFrom(d);
		} else {
			CDBNodePtr pClone = d->Clone();
			if (pClone)
				AddChild(pClone);
		}
	}
}

// ---- factory node -------------------------------------------------------------------------

void CDBFactory::CopyFrom(const CDBNode* pOther) {
	CDBNode::CopyFrom(pOther);
	if (pOther && IsKindOf(pOther, &CDBFactory::s_ClassDesc))
		m_Factory = static_cast<const CDBFactory*>(pOther)->m_Factory;
}

// ---- start-up type names ------------------------------------------------------------------

void RegisterDBNodeTypeName(const char* name) {
	if (!name)
		return;
	if (!g_pNodeTypeNames)
		g_pNodeTypeNames = new TArray<String>();
	const String s(name);
	// Each library's registration runs once per database; a class's name is listed once.
	if (g_pNodeTypeNames->Find(s) == TArray<String>::NOT_FOUND)
		g_pNodeTypeNames->Add(s);
}

void ReleaseDBNodeTypeNames() {
	delete g_pNodeTypeNames;
	g_pNodeTypeNames = nullptr;
}

const TArray<String>* GetDBNodeTypeNames() { return g_pNodeTypeNames; }

// ---- kind table ---------------------------------------------------------------------------

CDBKindTable::CDBKindTable() {
	for (UI32 i = 0; i < DB_KIND_COUNT; ++i)
		m_apCreators[i] = nullptr;
}

bool CDBKindTable::Add(CObjectCreator* pCreator) {
	if (!pCreator || !pCreator->GetTypeName())
		return false;
	for (UI32 i = 0; i < DB_KIND_COUNT; ++i) {
		const SDBKind& kind = g_aDBKinds[i];
		if (kind.uiClassId == pCreator->GetClassId() && String(kind.pszTypeName) == String(pCreator->GetTypeName())) {
			m_apCreators[i] = pCreator;
			RegisterDBNodeTypeName(kind.pszTypeName);
			return true;
		}
	}
	return false;
}

} // namespace vorn
