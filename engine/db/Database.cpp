#include "engine/db/Database.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/Memory.h"
#include "engine/core/reflection/VariantRegistry.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBLink.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBTemplate.h"
#include "engine/platform/Platform.h"

namespace vorn {

void RegisterDBNodeKinds(CDBKindTable& table) {
	table.Add(&CDBNode::s_Creator);
	table.Add(&CDBGreaterNode::s_Creator);
	table.Add(&CDBLesserNode::s_Creator);
	table.Add(&CDBLeafNode::s_Creator);
	table.Add(&CDBVolatileNode::s_Creator);
	table.Add(&CDBVolatileLeafNode::s_Creator);
	table.Add(&CDBLibrary::s_Creator);
	table.Add(&CDBResource::s_Creator);
	table.Add(&CDBTexture::s_Creator);
	table.Add(&CDBSample::s_Creator);
	table.Add(&CDBBox::s_Creator);
	table.Add(&CDBFactory::s_Creator);
	table.Add(&CDBBlob::s_Creator);
	table.Add(&CDBTemplate::s_Creator);
	table.Add(&CDBLink::s_Creator);
}

namespace {

PFN_RegisterDBNodeKinds s_apfnKindRegistrations[MAX_DB_KIND_REGISTRATIONS];
UI32 s_uKindRegistrationCount = 0;
bool s_abKindReported[DB_KIND_COUNT];

// The database's own rows, then those of the libraries handed over; a row
// left empty means its library was not handed over (or not linked), which
// is said once per run, not once per database.
void CollectNodeKinds(CDBKindTable& table) {
	RegisterDBNodeKinds(table);
	for (UI32 i = 0; i < s_uKindRegistrationCount; ++i)
		s_apfnKindRegistrations[i](table);
	for (UI32 row = 0; row < DB_KIND_COUNT; ++row) {
		if (table.Get(row) || s_abKindReported[row])
			continue;
		s_abKindReported[row] = true;
		DebugPrint("database: no library registered the node kind \"%s\"; its row stays empty\n",
			g_aDBKinds[row].pszTypeName);
	}
}

// Turns template registration off for one read of outside data and restores
// the previous state on every way out.
class CTemplateRegistrationOff {
public:
	explicit CTemplateRegistrationOff(bool& flag) : m_Flag(flag), m_bSaved(flag) { m_Flag = false; }
	~CTemplateRegistrationOff() { m_Flag = m_bSaved; }

private:
	bool& m_Flag;
	bool m_bSaved;
};

} // namespace

bool SetDBKindRegistrations(const PFN_RegisterDBNodeKinds* apfnRegister, UI32 count) {
	if (count > MAX_DB_KIND_REGISTRATIONS || (count && !apfnRegister))
		return false;
	s_uKindRegistrationCount = 0;
	for (UI32 i = 0; i < count; ++i)
		if (apfnRegister[i])
			s_apfnKindRegistrations[s_uKindRegistrationCount++] = apfnRegister[i];
	return true;
}

CDatabase::CDatabase()
	: m_spRoot(new CDBNode()), m_spEnumRoot(new CDBNode()), m_uRegistrationPhase(0),
	  m_Factory(CONTENT_MAGIC, CONTENT_VERSION, CONTENT_VERSION), m_bTemplateRegistration(true),
	  m_pLoadRegistrations(nullptr) {
	m_spRoot->SetDatabase(this);
	m_spEnumRoot->SetDatabase(this);

	CDBKindTable table;
	CollectNodeKinds(table);

	m_uRegistrationPhase = 1;
	for (UI32 row = 0; row < ENGINE_KIND_COUNT; ++row)
		RegisterCreator(table.Get(row));
	m_Factory.SetConstructor(this);
	RegisterVariantCreators(m_Factory);
	m_uRegistrationPhase = 2;
	for (UI32 row = ENGINE_KIND_COUNT; row < DB_KIND_COUNT; ++row)
		RegisterCreator(table.Get(row));
}

CDatabase::~CDatabase() {
	// Nodes that callers still hold outlive the trees: they must not keep a
	// link to a database that is gone. Templates among them unregister from
	// the factory while it still exists.
	if (m_spRoot)
		m_spRoot->SetDatabase(nullptr);
	if (m_spEnumRoot)
		m_spEnumRoot->SetDatabase(nullptr);
	m_spRoot.Release();
	m_spEnumRoot.Release();
	m_Factory.SetConstructor(nullptr);
}

void CDatabase::RegisterCreator(CObjectCreator* pCreator) {
	if (!pCreator)
		return;
	pCreator->SetPhase(m_uRegistrationPhase);
	m_Factory.Register(pCreator);
}

void CDatabase::UnregisterCreator(CObjectCreator* pCreator) { m_Factory.Unregister(pCreator); }

DBRef CDatabase::GetRoot() const { return DBRef(m_spRoot.Get()); }

DBRef CDatabase::GetEnumRoot() const { return DBRef(m_spEnumRoot.Get()); }

CDBNodePtr CDatabase::CreateNode(const char* typeName, bool) {
	TSmartPtr<CSerializable> pObject = m_Factory.Create(typeName);
	if (!pObject || !IsKindOf(pObject, &CDBNode::s_ClassDesc))
		return CDBNodePtr();
	CDBNodePtr pNode(static_cast<CDBNode*>(pObject.Get()));
	pNode->SetDatabase(this);
	return pNode;
}

bool CDatabase::OnObjectCreated(CSerializable* pObject) {
	if (!pObject)
		return true;
	if (IsKindOf(pObject, &CDBNode::s_ClassDesc))
		static_cast<CDBNode*>(pObject)->SetDatabase(this);
	if (m_bTemplateRegistration && IsKindOf(pObject, &CDBTemplate::s_ClassDesc)) {
		CDBTemplate* pTemplate = static_cast<CDBTemplate*>(pObject);
		if (pTemplate->RegisterInstanceCreator(this) && m_pLoadRegistrations)
			m_pLoadRegistrations->Add(TSmartPtr<CDBTemplate>(pTemplate));
	}
	return true;
}

void CDatabase::OnBlockClosed(const DBRef& node) {
	CDBNode* pNode = node.GetNode();
	if (pNode && IsKindOf(pNode, &CDBTemplate::s_ClassDesc))
		static_cast<CDBTemplate*>(pNode)->RegisterInstanceCreator(this);
}

CDBNodePtr CDatabase::ReadTopNode(ISeekableStream* pStream) {
	if (!pStream)
		return CDBNodePtr();
	TSmartPtr<CSerializable> pObject(m_Factory.ReadFromStream(pStream));
	if (!pObject || !IsKindOf(pObject, &CDBNode::s_ClassDesc))
		return CDBNodePtr();
	return CDBNodePtr(static_cast<CDBNode*>(pObject.Get()));
}

CDBNodePtr CDatabase::LoadBinary(const char* path) {
	if (!path)
		return CDBNodePtr();
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice)
		return CDBNodePtr();
	TSmartPtr<CFile> pFile = pDevice->OpenStream(path, 0);
	if (!pFile)
		return CDBNodePtr();
	return LoadCompiled(pFile->GetStream());
}

CDBNodePtr CDatabase::LoadCompiled(ISeekableStream* pStream) {
	if (!pStream)
		return CDBNodePtr();
	// The file is taken whole before any node is read: a compressed one
	// proves itself to its checksum only at its end, and a damaged file must
	// make no node (nor register a type). The tree is then parsed from
	// memory rather than through a library call per value.
	CConstBufferStream* pBytes = pStream->AsConstBuffer();
	CMemoryStream whole;
	if (!pBytes) {
		if (!whole.LoadWhole(pStream, MAX_COMPILED_SIZE))
			return CDBNodePtr();
	}
	CConstBufferStream view(pBytes ? pBytes->GetData() + pBytes->Tell() : whole.GetData(),
		pBytes ? pBytes->GetSize() - pBytes->Tell() : whole.GetSize());

	// Templates register as they are read, so that instances later in the
	// file find their type; whatever registered and is not part of the tree
	// handed out (all of it, when nothing is) is taken back.
	TArray<TSmartPtr<CDBTemplate>> registered;
	TArray<TSmartPtr<CDBTemplate>>* pSaved = m_pLoadRegistrations;
	m_pLoadRegistrations = &registered;
	CDBNodePtr spNode = ReadTopNode(&view);
	m_pLoadRegistrations = pSaved;
	for (UI32 i = 0; i < registered.GetCount(); ++i) {
		CDBNode* pTop = registered[i].Get();
		while (pTop->GetParentNode())
			pTop = pTop->GetParentNode();
		if (!spNode || pTop != spNode.Get())
			registered[i]->UnregisterInstanceCreator();
	}
	return spNode;
}

CDBNodePtr CDatabase::ReadNode(ISeekableStream* pStream) {
	CTemplateRegistrationOff off(m_bTemplateRegistration);
	return ReadTopNode(pStream);
}

namespace {

bool IsPlainSubtree(const CDBNode* pNode, I32 depth) {
	if (pNode->GetClassDesc() != &CDBNode::s_ClassDesc || depth > CDBNode::DBNODE_MAX_RECURSION)
		return false;
	for (UI32 i = 0; i < pNode->GetChildCount(); ++i) {
		const CDBNode* pChild = pNode->GetChild(i);
		if (!pChild || !IsPlainSubtree(pChild, depth + 1))
			return false;
	}
	return true;
}

} // namespace

bool CDatabase::ReadNodeInto(ISeekableStream* pStream, const DBRef& target, bool bCopyName, UI32 uiOptions) {
	CDBNode* pTarget = target.GetNode();
	if (!pTarget)
		return false;
	CDBNodePtr pRead = ReadNode(pStream);
	if (!pRead)
		return false;
	if ((uiOptions & READ_PLAIN_NODES) && !IsPlainSubtree(pRead, 0))
		return false;
	pTarget->TakeFrom(pRead, bCopyName);
	return true;
}

bool CDatabase::WriteNode(ISeekableStream* pStream, const DBRef& node) {
	CDBNode* pNode = node.GetNode();
	if (!pNode || !pStream)
		return false;
	return m_Factory.WriteToStream(pNode, pStream);
}

} // namespace vorn
