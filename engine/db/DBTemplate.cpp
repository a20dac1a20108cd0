#include "engine/db/DBTemplate.h"

#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_CLASS(CDBTemplate, CDBNode);
VORN_DEFINE_CLASS(CDBTemplateInstance, CDBNode);
constinit TObjectCreator<CDBTemplate> CDBTemplate::s_Creator(dbkind::Template.uiClassId, 0, 0,
                                                             dbkind::Template.pszTypeName);

namespace {
const char* const SERIAL_ID = "serial_id";
constexpr I32 SERIAL_ID_LENGTH = 4;
} // namespace

// ---- instances --------------------------------------------------------------------------

CDBTemplateInstance::CDBTemplateInstance(CDBTemplate* pTemplate) : m_spTemplate(pTemplate) {}

CObjectCreator* CDBTemplateInstance::GetCreator() const {
	// Every instance has its template; the fallback only keeps a bad state
	// from reaching a null creator.
	if (!m_spTemplate)
		return CDBNode::GetCreator();
	return const_cast<CDBTemplate::CTemplateInstanceCreator*>(&m_spTemplate->GetInstanceCreator());
}

CDBNodePtr CDBTemplateInstance::CreateNew() const {
	CSerializable* pNew = m_spTemplate ? m_spTemplate->GetInstanceCreator().Create() : new CDBTemplateInstance(nullptr);
	return CDBNodePtr(static_cast<CDBNode*>(pNew));
}

// ---- the instance creator ---------------------------------------------------------------

CSerializable* CDBTemplate::CTemplateInstanceCreator::Create() const {
	CDBTemplateInstance* pInstance = new CDBTemplateInstance(m_pTemplate);
	if (m_pTemplate)
		pInstance->CopyParams(*m_pTemplate);
	return pInstance;
}

CSerializable* CDBTemplate::CTemplateInstanceCreator::CreateFromStream(CStreamReader& reader) const {
	CSerializable* pInstance = Create();
	if (!pInstance->Read(reader)) {
		delete pInstance;
		return nullptr;
	}
	return pInstance;
}

// ---- templates ------------------------------------------------------------------------------

CDBTemplate::CDBTemplate() { SetString(SERIAL_ID, ""); }

CDBTemplate::~CDBTemplate() {
	// The factory does not own creators: a type left behind would point at
	// this dead template. A database that died first took its factory along.
	CDatabase* pDatabase = m_RegisteredWith.Get();
	if (pDatabase && IsRegistered())
		pDatabase->UnregisterCreator(&m_InstanceCreator);
}

void CDBTemplate::UnregisterInstanceCreator() {
	CDatabase* pDatabase = m_RegisteredWith.Get();
	if (pDatabase && IsRegistered())
		pDatabase->UnregisterCreator(&m_InstanceCreator);
	m_RegisteredWith.Reset();
}

CObjectCreator* CDBTemplate::GetCreator() const {
	return const_cast<CTemplateInstanceCreator*>(&m_InstanceCreator);
}

CDBNodePtr CDBTemplate::CreateNew() const { return CDBNodePtr(new CDBTemplate()); }

bool CDBTemplate::Write(CStreamWriter& writer) const {
	return IsRegistered() && CDBNode::Write(writer);
}

bool CDBTemplate::RegisterInstanceCreator(CDatabase* pDatabase) {
	if (!pDatabase || IsRegistered())
		return false;
	static const String s_Empty;
	const String* pSerial = GetString(SERIAL_ID, &s_Empty);
	if (pSerial->GetLength() < SERIAL_ID_LENGTH)
		return false;
	const char* text = pSerial->GetText();
	const UI32 uiClassId =
		UI32(UI8(text[0])) | (UI32(UI8(text[1])) << 8) | (UI32(UI8(text[2])) << 16) | (UI32(UI8(text[3])) << 24);
	// Class id 0 would enter the type by name alone, and the template, which
	// counts as registered by its id, would leave it behind when it goes.
	if (uiClassId == 0 || pDatabase->GetObjectFactory().FindCreator(uiClassId))
		return false;

	m_InstanceCreator.m_strName = m_strName;
	m_InstanceCreator.m_pszTypeName = m_InstanceCreator.m_strName.GetText();
	m_InstanceCreator.m_pTemplate = this;
	m_InstanceCreator.m_uiClassId = uiClassId;
	Remove(SERIAL_ID);
	pDatabase->RegisterCreator(&m_InstanceCreator);
	m_RegisteredWith = pDatabase;
	return true;
}

} // namespace vorn
