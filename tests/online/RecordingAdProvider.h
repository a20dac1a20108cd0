/*
 * RecordingAdProvider.h: an ad provider for tests. It notes every call the
 * device hands it; an entry's ad counts as loaded once the entry node's
 * "load_seconds" of the platform's time device have passed since its
 * request; showing an ad raises the device's Event_AdDisplayed from a
 * thread of the provider's own, as a network's code would.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

class CRecordingAdProvider : public IAdProvider {
public:
	explicit CRecordingAdProvider(CAdDevice* pDevice) : m_pDevice(pDevice) {}

	I32 QueryB() override {
		m_aCalls.push_back("query b");
		return 0;
	}
	bool IsAdAvailable(const SAdEntry& entry, I32 type) override {
		(void)type;
		const auto found = m_Requested.find(Network(entry));
		if (found == m_Requested.end())
			return false;
		const Real loadSeconds = DBRef(entry.m_spNode.Get()).GetReal("load_seconds", 0.0f);
		return Real(Now() - found->second) >= loadSeconds * 1000.0f;
	}
	bool ShowAd(const SAdEntry& entry, I32 type) override {
		m_aCalls.push_back("show " + Network(entry) + " " + std::to_string(type));
		m_Requested.erase(Network(entry));
		const I32 value = ++m_iShown;
		std::thread([this, value]() {
			Event_AdDisplayed displayed {value};
			m_pDevice->m_OnAdDisplayed.Raise(displayed);
		}).join();
		return true;
	}
	void RequestAd(const SAdEntry& entry, I32 type) override {
		m_aCalls.push_back("request " + Network(entry) + " " + std::to_string(type));
		m_Requested[Network(entry)] = Now();
	}
	bool CanRequestAd(const SAdEntry& entry) override {
		(void)entry;
		return true;
	}
	I32 QueryA() override {
		m_aCalls.push_back("query a");
		return 0;
	}

	std::vector<std::string> m_aCalls;

private:
	static std::string Network(const SAdEntry& entry) {
		return entry.m_strNetwork.GetText() ? entry.m_strNetwork.GetText() : "";
	}
	static UI32 Now() {
		CTimeDevice* pTime = Platform() ? Platform()->GetTimeDevice() : nullptr;
		return pTime ? pTime->GetTime() : 0;
	}

	CAdDevice* m_pDevice;
	std::map<std::string, UI32> m_Requested;
	I32 m_iShown = 0;
};

} // namespace vorn
