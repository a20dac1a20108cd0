/*
 * CloudDevice.h: CCloudDevice, the interface of the cloud store for save
 * files, and its result records. Every request answers at once whether it
 * started; its record is queued on a thread-safe handler and reaches the
 * listeners on the main thread when the frame delivers the device's events
 * (the listing alone is raised inside its call). The base starts nothing:
 * every request answers false and nothing is raised.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"

#include <atomic>

namespace vorn {

class IStream;

// Nothing raises or listens to it; its head is every record's.
struct Event_CloudResult {
	I32 m_iOperation = 0;
	I32 m_iResult = 0;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
};

// A cloud file read: result 0 (read), 2 (could not be read) or 7 (no such
// file), its name and its bytes.
struct Event_CloudRead {
	static constexpr UI32 RESULT_OK = 0;
	static constexpr UI32 RESULT_UNREADABLE = 2;
	static constexpr UI32 RESULT_MISSING = 7;
	UI32 m_uiResult = RESULT_OK;
	String m_Name;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
	TArray<UI8> m_aData;
	String m_strText;
	StringW m_strwText;
	I32 m_iExtra = 0;
};
// The end of a write; failed is result 1, and a write that stored nothing
// has no name. The name asked for and the system's error (0 when unknown)
// let the saves name a copy that failed.
struct Event_CloudWrite {
	bool m_bFailed = false;
	String m_Name;
	String m_strAsked;
	I32 m_iError = 0;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
};
// The end of a delete: 0, or 7 when the store refused.
struct Event_CloudDelete {
	I32 m_iResult = 0;
	String m_strName;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
};
// The end of an existence test: 0, or 7 when the listing behind it failed.
struct Event_CloudFileExists {
	I32 m_iResult = 0;
	String m_strName;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
	bool m_bExists = false;
};
// Nothing raises or listens to it.
struct Event_CloudStateChange {
	I32 m_iResult = 0;
	String m_strName;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
};
// The key-value store's quota is exceeded: result 6, no name.
struct Event_CloudStorageFull {
	static constexpr I32 RESULT_FULL = 6;
	I32 m_iResult = RESULT_FULL;
	String m_strName;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
};
struct SCloudEntry {
	String m_Name;
	String m_Description;
};
struct Event_CloudList {
	I32 m_iResult = 0;
	String m_strName;
	I64 m_iReserved = 0;
	I32 m_iUserValue = 0;
	void* m_pUserData = nullptr;
	TArray<SCloudEntry> m_aEntries;
};

class CCloudDevice {
public:
	CCloudDevice() {}
	virtual ~CCloudDevice() {}
	CCloudDevice(const CCloudDevice&) = delete;
	CCloudDevice& operator=(const CCloudDevice&) = delete;

	virtual bool Init() { return true; }
	virtual bool IsReady() const { return true; }
	virtual bool NeedToAskUser() const { return false; }
	virtual bool IsDisabled() const { return false; }
	// The player allowed cloud saves.
	virtual bool IsUserAllowed() const { return true; }
	virtual void Update(Real dt) { (void)dt; }

	// The stream's bytes from its position on become the file.
	virtual bool WriteCloudFile(const String& name, IStream* pStream, I32 userValue = 0) {
		(void)name;
		(void)pStream;
		(void)userValue;
		return false;
	}
	virtual bool ReadCloudFile(const String& name, I32 userValue = 0) {
		(void)name;
		(void)userValue;
		return false;
	}
	virtual bool DeleteCloudFile(const String& name, I32 userValue = 0) {
		(void)name;
		(void)userValue;
		return false;
	}
	// Files carry no description text here.
	virtual bool HasFileDescriptions() const { return false; }
	virtual bool WriteCloudFileWithDescription(const String& name, IStream* pStream, const String& description) {
		(void)name;
		(void)pStream;
		(void)description;
		return false;
	}
	// userData comes back in the record.
	virtual bool FileExists(const String& name, I32 userValue = 0, void* pUserData = nullptr) {
		(void)name;
		(void)userValue;
		(void)pUserData;
		return false;
	}
	virtual void SetLastSync(const String& deviceModel, const StringW& deviceName) {
		(void)deviceModel;
		(void)deviceName;
	}
	// Every file whose name holds the filter (ASCII case ignored; all for an
	// empty one).
	virtual bool DeleteAllFiles(const String& filter) {
		(void)filter;
		return false;
	}
	// Lists the files whose names hold the filter (ASCII case ignored; all
	// for an empty one), raised inside the call.
	virtual bool EnumerateCloudFiles(const String& filter) {
		(void)filter;
		return false;
	}

	// Records raised and not yet delivered.
	virtual I32 GetPendingCount() const;
	// Requests started and not finished, or records waiting for delivery.
	bool HasPendingOperations() const { return !IsDisabled() && (GetPendingOps() > 0 || GetPendingCount() > 0); }
	// Frame step 4: the records queued so far reach their listeners.
	virtual void DeliverEvents();

	// Marks a request that runs; the tag names it and has no effect. Either
	// side may run on any thread.
	void BeginOperation(const char* tag);
	void EndOperation(const char* tag);
	I32 GetPendingOps() const { return m_iPendingOps.load(std::memory_order_acquire); }

	// A plain file name: no folder, no "..", nothing that could leave the
	// store.
	static bool IsStoreName(const String& name);

	TThreadSafeEventHandler<Event_CloudResult> m_evResult;
	TThreadSafeEventHandler<Event_CloudRead> m_evRead;
	TThreadSafeEventHandler<Event_CloudWrite> m_evWrite;
	TThreadSafeEventHandler<Event_CloudDelete> m_evDelete;
	TThreadSafeEventHandler<Event_CloudFileExists> m_evFileExists;
	TThreadSafeEventHandler<Event_CloudStateChange> m_evStateChange;
	TThreadSafeEventHandler<Event_CloudList> m_evList;
	TThreadSafeEventHandler<Event_CloudStorageFull> m_evStorageFull;

private:
	std::atomic<I32> m_iPendingOps {0};
};

} // namespace vorn
