/*
 * Supplies the parts of a time device that need no particular clock: calendar date, date texts,
 * packed dates and a stack of start times. The timers and the internet time's arrival stamp go
 * through virtual readings, so a derived device supplies the values while the bookkeeping stays
 * here. GetTimeDevice picks the device that callers use.
 */
#include "engine/platform/time/TimeDevice.h"

#include "engine/platform/Platform.h"

#include <ctime>

namespace vorn {

void CTimeDevice::GetLocalDateTime(SDateTime& out) const {
	const time_t now = time(nullptr);
	struct tm local = {};
	localtime_r(&now, &local);
	// The system counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
	out.uiYear = UI16(local.tm_year + 1900);
	out.uiMonth = UI8(local.tm_mon + 1);
	out.uiDay = UI8(local.tm_mday);
	out.uiHour = UI8(local.tm_hour);
	out.uiMinute = UI8(local.tm_min);
	out.uiSecond = UI8(local.tm_sec);
}

void CTimeDevice::SetInternetTime(I64 milliseconds) {
	m_iInternetTime = milliseconds;
	m_uiInternetTimeReference = GetReferenceSeconds();
}

void CTimeDevice::PushTimer() {
	m_aTimers.Add(GetTime());
}

Real CTimeDevice::PopTimer() {
	if (m_aTimers.IsEmpty())
		return 0.0f;
	// The last start pushed is the first popped, so nested steps must pop in reverse order.
	const UI32 start = m_aTimers[m_aTimers.GetCount() - 1];
	m_aTimers.RemoveAt(m_aTimers.GetCount() - 1);
	// The unsigned difference survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32 ms, or
	// 0.032.
	return Real(GetTime() - start) * 0.001f;
}

String CTimeDevice::FormatDate(const SDateTime& when) {
	String text;
	text.Format("%04d-%02d-%02d", int(when.uiYear), int(when.uiMonth), int(when.uiDay));
	return text;
}

String CTimeDevice::FormatDateTime() const {
	SDateTime when = {};
	GetLocalDateTime(when);
	return FormatDateTime(when);
}

String CTimeDevice::FormatDateTime(const SDateTime& when) {
	String text;
	text.Format("%04d-%02d-%02d. %02d:%02d.%02d", int(when.uiYear), int(when.uiMonth), int(when.uiDay),
		int(when.uiHour), int(when.uiMinute), int(when.uiSecond));
	return text;
}

UI64 CTimeDevice::GetDateWord() const {
	SDateTime when = {};
	GetLocalDateTime(when);
	return PackDateWord(when);
}

UI64 CTimeDevice::PackDateWord(const SDateTime& when) {
	// 2024-01-02 03:04:05 packs to 0x07E8010203040500. With the year on top, later dates compare
	// as larger numbers.
	return (UI64(when.uiYear) << 48) | (UI64(when.uiMonth) << 40) | (UI64(when.uiDay) << 32) |
		   (UI64(when.uiHour) << 24) | (UI64(when.uiMinute) << 16) | (UI64(when.uiSecond) << 8);
}

SDateTime CTimeDevice::UnpackDateWord(UI64 word) {
	SDateTime when;
	// Each cast cuts off the larger fields above the one wanted.
	when.uiYear = UI16(word >> 48);
	when.uiMonth = UI8(word >> 40);
	when.uiDay = UI8(word >> 32);
	when.uiHour = UI8(word >> 24);
	when.uiMinute = UI8(word >> 16);
	when.uiSecond = UI8(word >> 8);
	return when;
}

SScopeTimer::SScopeTimer(const char* name, CTimeDevice* pDevice)
	: m_uiStart(pDevice ? pDevice->GetTime() : 0), m_Name(name), m_pDevice(pDevice) {}

SScopeTimer::~SScopeTimer() {
	if (m_pDevice)
		m_pDevice->GetTime();
	m_Name.Clear();
}

namespace {
CTimeDevice* s_pInstalled = nullptr;
} // namespace

CTimeDevice* GetTimeDevice() {
	static CTimeDevice s_Device;
	if (s_pInstalled)
		return s_pInstalled;
	// Looked up anew on each call, so the answer can change once a platform exists; a push and its
	// pop need the same device.
	if (CPlatform* pPlatform = Platform())
		if (CTimeDevice* pDevice = pPlatform->GetTimeDevice())
			return pDevice;
	return &s_Device;
}

void SetTimeDevice(CTimeDevice* pDevice) { s_pInstalled = pDevice; }

} // namespace vorn
