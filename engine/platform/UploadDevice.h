/*
 * UploadDevice.h: CUploadDevice, the base of the device that uploads files
 * (telemetry reports, crash logs) to a named storage target. The base is
 * the platform's default: it keeps the target name and uploads nothing.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class IStream;

class CUploadDevice {
public:
	CUploadDevice() {}
	virtual ~CUploadDevice() {}
	CUploadDevice(const CUploadDevice&) = delete;
	CUploadDevice& operator=(const CUploadDevice&) = delete;

	// Stores the target name; true.
	virtual bool Configure(const String& target) {
		m_Target = target;
		return true;
	}
	virtual bool IsConfigured() const { return !m_Target.IsEmpty(); }
	virtual bool Upload(const String& name, IStream* pStream) {
		(void)name;
		(void)pStream;
		return false;
	}
	// Frame step 4: outcomes of finished uploads are reported here.
	virtual void DeliverEvents() {}
	virtual I32 GetPendingCount() const { return 0; }
	virtual I32 GetFailedCount() const { return 0; }

	const String& GetTarget() const { return m_Target; }

private:
	String m_Target;
};

} // namespace vorn
