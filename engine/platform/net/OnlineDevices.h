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
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/DownloadDevice.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/net/NetworkDevice.h"
#include "engine/platform/net/TelnetDeviceIOS.h"

namespace vorn {

class CShareDevice {
public:
	CShareDevice() {}
	virtual ~CShareDevice() {}
	CShareDevice(const CShareDevice&) = delete;
	CShareDevice& operator=(const CShareDevice&) = delete;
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

namespace ios {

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
