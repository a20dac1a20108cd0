// The cloud device's base: the pending count and the delivery of the queued
// records.
#include "engine/platform/net/CloudDevice.h"

#include "engine/platform/net/SavedGameStoreFolder.h"

namespace vorn {

I32 CCloudDevice::GetPendingCount() const {
	return I32(m_evResult.GetQueuedCount() + m_evRead.GetQueuedCount() + m_evWrite.GetQueuedCount() +
		m_evDelete.GetQueuedCount() + m_evFileExists.GetQueuedCount() + m_evStateChange.GetQueuedCount() +
		m_evList.GetQueuedCount() + m_evStorageFull.GetQueuedCount());
}

void CCloudDevice::DeliverEvents() {
	// Lists last: the reads a list's listener asks for answer in the next
	// frame, as a service's would.
	m_evResult.Deliver();
	m_evRead.Deliver();
	m_evWrite.Deliver();
	m_evDelete.Deliver();
	m_evFileExists.Deliver();
	m_evStateChange.Deliver();
	m_evStorageFull.Deliver();
	m_evList.Deliver();
}

void CCloudDevice::BeginOperation(const char* tag) {
	(void)tag;
	m_iPendingOps.fetch_add(1, std::memory_order_acq_rel);
}

void CCloudDevice::EndOperation(const char* tag) {
	(void)tag;
	// An end without its begin must not leave the count below 0, or the
	// cloud would look idle while a later request runs.
	I32 count = m_iPendingOps.load(std::memory_order_acquire);
	while (!m_iPendingOps.compare_exchange_weak(count, count > 0 ? count - 1 : 0, std::memory_order_acq_rel))
		;
}

bool CCloudDevice::IsStoreName(const String& name) {
	return CSavedGameStoreFolder::IsStoreName(std::string(name.GetText(), size_t(name.GetLength())));
}

} // namespace vorn
