/*
 * OnlineDevices.h: the online devices of the platform's device set, as far as
 * the frame, the platform's start-up and its termination use them: the
 * download device, the telnet console device, the inert network device, and
 * the headers of the ad device, the social and share devices, the cloud save
 * device, the leaderboards service and its Game Center device. The
 * online services fill them in; until then each does what the frame asks of
 * it and nothing more.
 * Results that other threads produce are queued on thread-safe handlers and
 * reach their listeners on the main thread when the frame delivers them.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/DownloadDevice.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/net/SocialDevices.h"

namespace vorn {

// The remote console; polled once a frame.
class CTelnetDevice {
public:
	CTelnetDevice() {}
	virtual ~CTelnetDevice() {}
	CTelnetDevice(const CTelnetDevice&) = delete;
	CTelnetDevice& operator=(const CTelnetDevice&) = delete;

	virtual void Update() {}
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

namespace ios {

class CTelnetDeviceIOS : public CTelnetDevice {};

} // namespace ios

} // namespace vorn
