/*
 * OnlineDevices.h: the online devices of the platform's device set, as far as
 * the frame, the platform's start-up and its termination use them: the share
 * and download devices, the telnet console device, the device ads device, the
 * social devices, the inert network device, the cloud save device and the
 * Game Center device. The online services fill them in; until then each does
 * what the frame asks of it and nothing more.
 * Results that other threads produce are queued on thread-safe handlers and
 * reach their listeners on the main thread when the frame delivers them.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/DownloadDevice.h"

namespace vorn {

class CShareDevice {
public:
	CShareDevice() {}
	virtual ~CShareDevice() {}
	CShareDevice(const CShareDevice&) = delete;
	CShareDevice& operator=(const CShareDevice&) = delete;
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

struct Event_LeaderboardResult {
	I32 m_iKind;
	I32 m_iResult;
};

// A player signed in to the service.
struct Event_LeaderboardUserLogin {
	I32 m_iResult;
};
// The player signed out of the service.
struct Event_LeaderboardUserLogout {
	I32 m_iResult;
};

// The service's settings; the Game Center device keeps only the flag.
struct SLeaderboardSettings {
	String m_aTexts[4];
	bool m_bFlag = false;
	I32 m_iValue = 0;
	I32 m_iLimit = -1;
};

// One score posted to a leaderboard.
struct SLeaderboardRequest {
	I32 m_iValue = 0;
	String m_Id;
	String m_Text;
};
struct SLeaderboardScore {
	I64 m_iValue = 0;
	double m_dValue = 0.0;
	// 2: m_dValue is the score.
	UI32 m_uiFlags = 0;
};

// One achievement as the platform's service is told about it.
struct SAchievementDesc {
	I32 m_iPoints = 0;
	bool m_bSecret = false;
	StringW m_Title;
	StringW m_Description;
	StringW m_HowTo;
	UI32 m_uiXblId = 0;
	String m_Id;
	String m_AndroidId;
	I32 m_iValue = -1;
};

// The end of one achievement report; error 0 when the service granted it.
struct Event_AchievementAwarded {
	I32 m_iError = 0;
	String m_Id;
};

// The Game Center device: six queues that other threads fill, drained on the
// main thread; both availability queries answer false in this program.
class CLeaderboards {
public:
	CLeaderboards() {}
	virtual ~CLeaderboards() {}
	CLeaderboards(const CLeaderboards&) = delete;
	CLeaderboards& operator=(const CLeaderboards&) = delete;

	void DeliverEvents() {
		for (TThreadSafeEventHandler<Event_LeaderboardResult>& queue : m_aQueues)
			queue.Deliver();
		m_evAchievementAwarded.Deliver();
	}
	virtual void Update(Real dt) { (void)dt; }
	virtual bool IsAvailable() const { return false; }
	virtual bool IsSignedIn() const { return false; }
	// Appended to text keys that have a variant for this service.
	virtual String GetTextKeySuffix() const { return String(); }
	virtual void Configure(const SLeaderboardSettings& settings) { m_bFlag = settings.m_bFlag; }
	bool GetConfiguredFlag() const { return m_bFlag; }
	// An empty id shows every leaderboard.
	virtual void ShowLeaderboardUI(const String& id) { (void)id; }
	virtual I32 SignIn(const String& user, const String& password) {
		(void)user;
		(void)password;
		return 0;
	}
	virtual I32 SignOut() { return 0; }
	virtual bool IsBusy(UI32 kinds) const {
		(void)kinds;
		return false;
	}
	virtual bool SubmitScore(const SLeaderboardRequest& request, const SLeaderboardScore& score) {
		(void)request;
		(void)score;
		return false;
	}

	// The base device knows no achievement and refuses every report.
	virtual bool HasAchievement(const String& id) const {
		(void)id;
		return false;
	}
	virtual void AddAchievement(const String& id, const SAchievementDesc& desc) {
		(void)id;
		(void)desc;
	}
	virtual bool AwardAchievement(const String& id) {
		(void)id;
		return false;
	}
	virtual I32 ShowAchievementsUI() { return 0; }

	TThreadSafeEventHandler<Event_LeaderboardResult> m_aQueues[6];
	TEventHandler<Event_LeaderboardUserLogin> m_evUserLogin;
	TEventHandler<Event_LeaderboardUserLogout> m_evUserLogout;
	// Raised from any thread; listeners hear it in DeliverEvents.
	TThreadSafeEventHandler<Event_AchievementAwarded> m_evAchievementAwarded;

private:
	bool m_bFlag = false;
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
// Game Center's achievement collection. Reports finish on the service's
// thread; their answers wait in the device's queue until the frame's
// queued-events step, so the achievement tracker hears them on the main
// thread. Nobody is signed in unless a player signs in.
class CLeaderboardsGC : public CLeaderboards {
public:
	bool IsSignedIn() const override { return m_bSignedIn; }
	void SetSignedIn(bool bSignedIn) { m_bSignedIn = bSignedIn; }
	bool HasAchievement(const String& id) const override;
	void AddAchievement(const String& id, const SAchievementDesc& desc) override;
	// Refused for an id not in the collection or already completed.
	bool AwardAchievement(const String& id) override;
	I32 ShowAchievementsUI() override { return 0; }
	bool IsCompleted(const String& id) const;

protected:
	// The service's answer to a report; may come from any thread.
	void FinishReport(I32 error, const String& id);

	struct SEntry {
		SAchievementDesc m_Desc;
		bool m_bCompleted = false;
	};
	TArray<SEntry> m_aAchievements;

private:
	SEntry* Find(const String& id);
	const SEntry* Find(const String& id) const;
	bool m_bSignedIn = false;
};

} // namespace ios

} // namespace vorn
