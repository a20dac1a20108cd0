/*
 * OnlineDevices.h: the online devices of the platform's device set, as far as
 * the frame, the platform's start-up and its termination use them: the share
 * and download devices, the telnet console device, the device ads device, the
 * social devices, the inert network device and the cloud save device, and
 * the headers of the leaderboards service and its Game Center device. The
 * online services fill them in; until then each does what the frame asks of
 * it and nothing more.
 * Results that other threads produce are queued on thread-safe handlers and
 * reach their listeners on the main thread when the frame delivers them.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/net/LeaderboardsGC.h"

namespace vorn {

class CShareDevice {
public:
	CShareDevice() {}
	virtual ~CShareDevice() {}
	CShareDevice(const CShareDevice&) = delete;
	CShareDevice& operator=(const CShareDevice&) = delete;
};

class CDownloadDevice {
public:
	CDownloadDevice() {}
	virtual ~CDownloadDevice() {}
	CDownloadDevice(const CDownloadDevice&) = delete;
	CDownloadDevice& operator=(const CDownloadDevice&) = delete;
};

// The remote console; polled once a frame.
class CTelnetDevice {
public:
	CTelnetDevice() {}
	virtual ~CTelnetDevice() {}
	CTelnetDevice(const CTelnetDevice&) = delete;
	CTelnetDevice& operator=(const CTelnetDevice&) = delete;

	virtual void Update() {}
};

// A text shared to a social service; the program has no listener.
struct Event_SocialShare {
	I32 m_iResult;
};

// Base of the social devices: a share event source and seven texts, empty.
class CSocialDevice {
public:
	CSocialDevice() {}
	virtual ~CSocialDevice() {}
	CSocialDevice(const CSocialDevice&) = delete;
	CSocialDevice& operator=(const CSocialDevice&) = delete;

	virtual void Start() {}
	virtual I32 GetState() const { return 0; }
	virtual I32 Share(const String& text) {
		(void)text;
		return 0;
	}
	struct SRequest {
		I32 m_iKind;
	};
	virtual I32 Send(const SRequest& request) {
		(void)request;
		return 3;
	}

	TEventHandler<Event_SocialShare> m_evShare;
	String m_aTexts[7];
};

class CNetworkDevice;

// What a network device reports to; the network manager is one.
class INetworkEventReceiver {
public:
	virtual ~INetworkEventReceiver() {}
	virtual void OnNetworkEvent(CNetworkDevice* pDevice, I32 event) = 0;
};

// Opens nothing; the platform detaches it from its receiver at termination.
class CNetworkDevice {
public:
	CNetworkDevice() {}
	virtual ~CNetworkDevice() {}
	CNetworkDevice(const CNetworkDevice&) = delete;
	CNetworkDevice& operator=(const CNetworkDevice&) = delete;

	void SetEventReceiver(INetworkEventReceiver* pReceiver) { m_pReceiver = pReceiver; }
	INetworkEventReceiver* GetEventReceiver() const { return m_pReceiver; }
	// The network manager files its devices under their names; the inert
	// device's is empty.
	const String& GetName() const { return m_Name; }
	// Starts the transport for the game and reports to the receiver.
	virtual void Open(UI32 uiGameId, INetworkEventReceiver* pReceiver) {
		(void)uiGameId;
		(void)pReceiver;
	}
	virtual void Close() {}
	// 0 opening, 1 open, anything else closed; the inert device never
	// gets past opening.
	virtual I32 GetState() const { return 0; }

private:
	INetworkEventReceiver* m_pReceiver = nullptr;
	String m_Name;
};

// The local-network device; the platform has none.
class CLanDevice : public CNetworkDevice {};

// The result of a cloud save operation.
struct Event_CloudResult {
	I32 m_iOperation;
	I32 m_iResult;
};

// A cloud file read: result 0 (read), 2 (could not be read) or 7 (no such
// file), its name and its bytes.
struct Event_CloudRead {
	static constexpr UI32 RESULT_OK = 0;
	static constexpr UI32 RESULT_UNREADABLE = 2;
	static constexpr UI32 RESULT_MISSING = 7;
	UI32 m_uiResult = RESULT_OK;
	String m_Name;
	TArray<UI8> m_aData;
};
struct Event_CloudWrite {
	bool m_bFailed = false;
	String m_Name;
};
struct SCloudEntry {
	String m_Name;
	String m_Description;
};
struct Event_CloudList {
	TArray<SCloudEntry> m_aEntries;
};

class CFileDevice;
class IStream;

// Cloud saves: ready, never disabled, the player's consent off until given.
// This device keeps the cloud's files in a folder of a file device (the
// documents' "cloud/") until an online service takes its place. Every
// operation answers at once whether it started; its result is queued and
// reaches the listeners on the main thread when the frame delivers the
// device's events, never inside the call.
class CCloudDevice {
public:
	CCloudDevice() {}
	virtual ~CCloudDevice() {}
	CCloudDevice(const CCloudDevice&) = delete;
	CCloudDevice& operator=(const CCloudDevice&) = delete;

	virtual void Init() {}
	virtual void Update(Real dt) { (void)dt; }
	virtual bool IsReady() const { return true; }
	virtual bool IsDisabled() const { return false; }
	bool HasConsent() const { return m_bConsent; }
	void SetConsent(bool consent) { m_bConsent = consent; }
	// The player allowed cloud saves.
	virtual bool IsUserAllowed() const { return m_bConsent; }
	// Results started and not yet delivered.
	virtual I32 GetPendingCount() const;
	bool HasPendingOperations() const { return !IsDisabled() && GetPendingCount() > 0; }
	void DeliverEvents();

	// The store of the files: the folder of the device, made when missing.
	void SetStore(CFileDevice* pDevice, const char* folder);
	// Lists the files whose names hold the filter (ASCII case ignored; all
	// for an empty one).
	virtual bool EnumerateCloudFiles(const String& filter);
	virtual bool ReadCloudFile(const String& name);
	// The stream's bytes from its position on become the file.
	virtual bool WriteCloudFile(const String& name, IStream* pStream);
	virtual bool DeleteCloudFile(const String& name);
	// Files carry no description text here.
	virtual bool HasFileDescriptions() const { return false; }
	virtual bool WriteCloudFileWithDescription(const String& name, IStream* pStream, const String& description) {
		(void)name;
		(void)pStream;
		(void)description;
		return false;
	}
	// A plain file name: no folder, no "..", nothing that could leave the
	// store.
	static bool IsStoreName(const String& name);

	TThreadSafeEventHandler<Event_CloudResult> m_evResult;
	TThreadSafeEventHandler<Event_CloudRead> m_evRead;
	TThreadSafeEventHandler<Event_CloudWrite> m_evWrite;
	TThreadSafeEventHandler<Event_CloudList> m_evList;

private:
	String StorePath(const String& name) const;

	bool m_bConsent = false;
	CFileDevice* m_pStore = nullptr;
	String m_Folder;
};

namespace ios {

class CTelnetDeviceIOS : public CTelnetDevice {};
class CAdDeviceIOS : public CAdDevice {};
class CSocialShareDevice : public CSocialDevice {};
// Made at start-up with the settings' two social keys, which it ignores.
class CSocialSignInDevice : public CSocialDevice {
public:
	CSocialSignInDevice(const String& key1, const String& key2) {
		(void)key1;
		(void)key2;
	}
};

} // namespace ios

} // namespace vorn
