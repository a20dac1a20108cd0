/*
 * AdDevice.h: the platform's ad device and the ad provider behind it.
 * CAdDevice answers every question with false or 0 and requests nothing;
 * ios::CAdDeviceIOS hands each operation to an IAdProvider it holds weakly,
 * and answers like the base while none is attached (the program attaches
 * none). The ad manager (engine/online/AdManager.h) asks the platform's
 * device at every use.
 * A provider may raise Event_AdDisplayed from any thread: the record is
 * queued and reaches the listeners on the main thread when the frame calls
 * DeliverEvents. Everything else is main-thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/object/Object.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/text/String.h"

namespace vorn {

// One 32-bit value set by the ad provider.
struct Event_AdDisplayed {
	I32 m_iValue;
};

// Ad kinds: an entry's type and the bits of a query mask.
constexpr I32 AD_TYPE_OTHER = 0;
constexpr I32 AD_TYPE_REWARDED_VIDEO = 1;
constexpr I32 AD_TYPE_INTERSTITIAL_VIDEO = 2;

// One entry of the ad configuration as the device sees it, network first.
// The platform sits below the database, so the entry's node travels as the
// counted object behind it; the ad manager reads it back as a node
// reference.
struct SAdEntry {
	String m_strNetwork;
	I32 m_iType = AD_TYPE_OTHER;
	TSmartPtr<CMetaData> m_spNode;
};

class CAdDevice {
public:
	CAdDevice() {}
	CAdDevice(const CAdDevice&) = delete;
	CAdDevice& operator=(const CAdDevice&) = delete;

	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "vorn::CAdDevice"

	// Whether an ad of the entry's network is loaded and can be shown.
	virtual bool IsAdAvailable(const SAdEntry& entry, I32 type) {
		(void)entry;
		(void)type;
		return false;
	}
	virtual bool ShowAd(const SAdEntry& entry, I32 type) {
		(void)entry;
		(void)type;
		return false;
	}
	// Starts loading an ad; whether it loaded shows in IsAdAvailable.
	virtual void RequestAd(const SAdEntry& entry, I32 type) {
		(void)entry;
		(void)type;
	}
	virtual bool CanRequestAd(const SAdEntry& entry) {
		(void)entry;
		return false;
	}
	// Provider queries the engine has no use for yet.
	virtual I32 QueryA() { return 0; }
	virtual I32 QueryB() { return 0; }
	virtual ~CAdDevice() {}

	// Main thread: hands the queued records to the listeners, oldest first.
	void DeliverEvents() { m_OnAdDisplayed.Deliver(); }

	TThreadSafeEventHandler<Event_AdDisplayed> m_OnAdDisplayed;
};

// The ad networks' side: loads and shows ads for the device's entries. It
// may raise the device's m_OnAdDisplayed from any thread.
class IAdProvider : public CRefObject {
public:
	virtual I32 QueryB() = 0;
	virtual bool IsAdAvailable(const SAdEntry& entry, I32 type) = 0;
	virtual bool ShowAd(const SAdEntry& entry, I32 type) = 0;
	virtual void RequestAd(const SAdEntry& entry, I32 type) = 0;
	virtual bool CanRequestAd(const SAdEntry& entry) = 0;
	virtual I32 QueryA() = 0;
};

namespace ios {

class CAdDeviceIOS : public CAdDevice {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "vorn::ios::CAdDeviceIOS"

	bool IsAdAvailable(const SAdEntry& entry, I32 type) override;
	bool ShowAd(const SAdEntry& entry, I32 type) override;
	void RequestAd(const SAdEntry& entry, I32 type) override;
	bool CanRequestAd(const SAdEntry& entry) override;
	I32 QueryA() override;
	I32 QueryB() override;

	// Held weakly: the provider's owner decides how long it lives. Null
	// detaches.
	void SetProvider(IAdProvider* pProvider) { m_pProvider = pProvider; }
	IAdProvider* GetProvider() const { return m_pProvider.Get(); }

private:
	TWeakRef<IAdProvider> m_pProvider;
};

} // namespace ios

} // namespace vorn
