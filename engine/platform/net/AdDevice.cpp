/*
 * Forwards the iOS ad device's operations to a provider held by weak reference. Each method
 * fetches the provider and tests it before the call; without one the questions answer false or 0
 * and RequestAd does nothing.
 */
#include "engine/platform/net/AdDevice.h"

namespace vorn {

const SClassDesc CAdDevice::s_ClassDesc = {"vorn::CAdDevice", &IObject::s_ClassDesc};

namespace ios {

// The second field points at the parent's descriptor, so the chain runs from CAdDeviceIOS through
// CAdDevice to IObject.
const SClassDesc CAdDeviceIOS::s_ClassDesc = {"vorn::ios::CAdDeviceIOS", &CAdDevice::s_ClassDesc};

bool CAdDeviceIOS::IsAdAvailable(const SAdEntry& entry, I32 type) {
	IAdProvider* pProvider = m_pProvider.Get();
	return pProvider && pProvider->IsAdAvailable(entry, type);
}

bool CAdDeviceIOS::ShowAd(const SAdEntry& entry, I32 type) {
	IAdProvider* pProvider = m_pProvider.Get();
	return pProvider && pProvider->ShowAd(entry, type);
}

void CAdDeviceIOS::RequestAd(const SAdEntry& entry, I32 type) {
	if (IAdProvider* pProvider = m_pProvider.Get())
		pProvider->RequestAd(entry, type);
}

bool CAdDeviceIOS::CanRequestAd(const SAdEntry& entry) {
	IAdProvider* pProvider = m_pProvider.Get();
	return pProvider && pProvider->CanRequestAd(entry);
}

I32 CAdDeviceIOS::QueryA() {
	IAdProvider* pProvider = m_pProvider.Get();
	return pProvider ? pProvider->QueryA() : 0;
}

I32 CAdDeviceIOS::QueryB() {
	IAdProvider* pProvider = m_pProvider.Get();
	return pProvider ? pProvider->QueryB() : 0;
}

} // namespace ios

} // namespace vorn
