/*
 * AdDevice.h: CAdDevice, the platform's ads device. The base shows no ads;
 * the platform holds one as its default device. An ad provider may raise
 * Event_AdDisplayed from any thread: the record is queued and reaches the
 * listeners on the main thread when the frame calls DeliverEvents.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/object/Object.h"

namespace vorn {

// One 32-bit value set by the ad provider.
struct Event_AdDisplayed {
	I32 m_iValue;
};

class CAdDevice {
public:
	CAdDevice() {}
	virtual ~CAdDevice() {}
	CAdDevice(const CAdDevice&) = delete;
	CAdDevice& operator=(const CAdDevice&) = delete;

	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "vorn::CAdDevice"

	// Main thread: hands the queued records to the listeners.
	void DeliverEvents() { m_OnAdDisplayed.Deliver(); }

	TThreadSafeEventHandler<Event_AdDisplayed> m_OnAdDisplayed;
};

} // namespace vorn
