// Peers of one loopback hub for the network manager's tests: each with its
// own database, log and manager, under a time device the test moves.
#pragma once

#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/online/LoopbackNet.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/time/TimeDeviceIOS.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

class CStringLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		char text[8192];
		std::vsnprintf(text, sizeof(text), pszFormat, args);
		m_Text += text;
	}
	// The text so far, which is then forgotten.
	std::string Take() {
		std::string text;
		text.swap(m_Text);
		return text;
	}
	std::string m_Text;
};

class CFakeMonotonic : public IMonotonicClock {
public:
	double GetSeconds() const override { return m_dNow; }
	double m_dNow = 0.0;
};

struct SNetPeer {
	explicit SNetPeer(CLoopbackNetHub& hub) : m_Device(hub), m_spDatabase(new CDatabase) {
		m_pManager.reset(new CNetworkManager(m_spDatabase, &m_Log, 7));
		m_pManager->AddDevice(&m_Device);
	}
	CNetworkManager& Net() { return *m_pManager; }
	DBRef Node(const char* path) const { return m_spDatabase->GetRoot().ResolvePath(path); }

	CNetworkDeviceLoopback m_Device;
	TSmartPtr<CDatabase> m_spDatabase;
	CStringLog m_Log;
	std::unique_ptr<CNetworkManager> m_pManager;
};

// The fake clock is installed for the fixture's life; milliseconds since
// the start are what the managers read.
class CNetWorld {
public:
	CNetWorld() : m_Time(&m_Clock) { SetTimeDevice(&m_Time); }
	~CNetWorld() {
		m_aPeers.clear();
		SetTimeDevice(nullptr);
	}
	SNetPeer& AddPeer() {
		m_aPeers.emplace_back(new SNetPeer(m_Hub));
		return *m_aPeers.back();
	}
	void Advance(double milliseconds) { m_Clock.m_dNow += milliseconds * 0.001; }
	// Every peer's frame, then the hub until it is quiet.
	void Frame(float dt = 0.0f) {
		for (auto& peer : m_aPeers)
			peer->Net().Update(dt);
		m_Hub.Pump();
	}

	CFakeMonotonic m_Clock;
	ios::CTimeDeviceIOS m_Time;
	CLoopbackNetHub m_Hub;
	std::vector<std::unique_ptr<SNetPeer>> m_aPeers;
};

} // namespace vorn::test
