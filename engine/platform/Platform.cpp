#include "engine/platform/Platform.h"

#include "engine/platform/FileDeviceIOS.h"

namespace vorn {

namespace {
CPlatform* s_pPlatform = nullptr;
}

const SClassDesc CPlatform::s_ClassDesc = {"CPlatform", &IObject::s_ClassDesc};

SDeviceSet::SDeviceSet(const char* bundleRoot, const char* documentsRoot)
	: m_pFileDevice(new ios::CFileDeviceIOS(bundleRoot, documentsRoot)),
	  m_pSaveFileDevice(new ios::CFileDeviceIOS(bundleRoot, documentsRoot)) {
	m_pSaveFileDevice->SetKind(ios::CFileDeviceIOS::KIND_DOCUMENTS);
}

SDeviceSet::~SDeviceSet() {
	delete m_pSaveFileDevice;
	delete m_pFileDevice;
}

CPlatform::CPlatform(const char* bundleRoot, const char* documentsRoot)
	: m_pDevices(new SDeviceSet(bundleRoot, documentsRoot)) {
	s_pPlatform = this;
}

CPlatform::~CPlatform() {
	if (s_pPlatform == this)
		s_pPlatform = nullptr;
	delete m_pDevices;
	ReleaseWeakRecordStore();
}

CPlatform* CPlatform::Get() {
	return s_pPlatform;
}

CPlatform* Platform() {
	return s_pPlatform;
}

CFileDevice* CPlatform::GetFileDevice() {
	return m_pDevices->m_pFileDevice;
}

CFileDevice* CPlatform::GetSaveFileDevice() {
	return m_pDevices->m_pSaveFileDevice;
}

void CPlatform::OnConsoleText(String&) {}

void CPlatform::ReportMissingResource(const char* nodeName, const char* url) {
	if (!nodeName || !url)
		return;
	const String key(url);
	for (UI32 i = m_MissingResources.m_aBuckets[SArchiveNameHash::Bucket(key)]; i != MissingResources::NONE;
		 i = m_MissingResources.m_pLinks[i].m_uiNext)
		if (SArchiveNameCompare::Equals(m_MissingResources.m_pLinks[i].m_Key, key))
			return;
	SMissingResource record;
	record.m_NodeName = nodeName;
	record.m_Context = m_LoadingContext;
	m_MissingResources.Insert(key, record);
}

void CPlatform::SetLoadingContext(const char* name) {
	m_LoadingContext = name ? name : "";
	while (m_MissingResources.GetCount() > 0) {
		auto it = m_MissingResources.begin();
		const String key(it->m_Key);
		const SMissingResource value(it->m_Value);
		if (m_MissingResources.Remove(key, value, true) == 0)
			break;
	}
}

} // namespace vorn
