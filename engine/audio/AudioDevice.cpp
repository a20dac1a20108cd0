#include "engine/audio/AudioDevice.h"

#include "engine/core/io/FileDevice.h"
#include "engine/platform/Platform.h"

namespace vorn {

VORN_DEFINE_CLASS(CSample, CRefObject);

CAudioDevice::CAudioDevice() {}

CAudioDevice::~CAudioDevice() {}

TSmartPtr<CSample> CAudioDevice::LoadSample(const char* path, const SSoundSettings& settings) {
	if (!path || !*path)
		return TSmartPtr<CSample>();
	const String name(path);
	for (const TSmartPtr<CSample>& spSample : m_aSamples)
		if (spSample->GetPath().Equals(name, true) && spSample->GetSettings() == settings)
			return spSample;
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice || !pDevice->Exists(path, 0))
		return TSmartPtr<CSample>();
	TSmartPtr<CSample> spSample(new CSample(name, settings));
	m_aSamples.Add(spSample);
	return spSample;
}

void CAudioDevice::ReleaseSample(CSample* pSample) {
	for (UI32 i = 0; i < m_aSamples.GetCount(); ++i) {
		if (m_aSamples[i].Get() == pSample) {
			m_aSamples.RemoveAt(i);
			return;
		}
	}
}

TSmartPtr<CRefObject> CAudioDevice::LoadSampleObject(const char* path, const SSoundSettings& settings) {
	TSmartPtr<CSample> spSample = LoadSample(path, settings);
	if (!spSample || !spSample->IsValid())
		return TSmartPtr<CRefObject>();
	return TSmartPtr<CRefObject>(spSample);
}

void CAudioDevice::ReleaseSampleObject(CRefObject* pSample) {
	if (pSample && IsKindOf(pSample, &CSample::s_ClassDesc))
		ReleaseSample(static_cast<CSample*>(pSample));
}

} // namespace vorn
