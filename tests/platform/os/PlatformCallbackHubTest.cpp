// The callback hub: orientation, alerts with their completions, the forced
// update and the version check with its one-day gate.
#include "engine/platform/os/PlatformCallbackHub.h"

#include "engine/platform/os/AppleOS.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace vorn;

namespace {

class COrientationPlatform : public CPlatform {
public:
	COrientationPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {}
	bool IsOrientationAllowed(I32 orientation) const override { return orientation != 64; }
	void SetOrientation(I32 orientation) override { m_aSet.push_back(orientation); }
	std::vector<I32> m_aSet;
};

class CCalendar : public CTimeDevice {
public:
	UI32 GetReferenceSeconds() const override { return m_uiNow; }
	UI32 m_uiNow = 800000000;
};

struct CHubFixture : public ::testing::Test {
	CHubFixture() : m_Platform(m_Roots), m_Hub(CPlatformCallbackHub::sharedInstance()) {
		CAppleOS::Reset();
		m_Hub.RunMainQueue();
		SetTimeDevice(&m_Calendar);
	}
	~CHubFixture() override {
		m_Hub.RunMainQueue();
		SetTimeDevice(nullptr);
		CAppleOS::Reset();
	}

	// Sets the versions, checks and answers how many update alerts came.
	UI32 Check(const char* minimum, const char* mine) {
		CAppleOS::SetRemoteData(String("minimum_version"), String(minimum));
		CAppleOS::SetBundleVersion(mine);
		const UI32 before = CAppleOS::GetRecord().m_aMessages.GetCount();
		m_Hub.CheckVersion();
		m_Hub.RunMainQueue();
		return CAppleOS::GetRecord().m_aMessages.GetCount() - before;
	}
	bool Stored() {
		String when;
		return CAppleOS::GetRemoteData(String("lastVersionCheck"), when);
	}

	CTempRoots m_Roots;
	COrientationPlatform m_Platform;
	CPlatformCallbackHub& m_Hub;
	CCalendar m_Calendar;
};

} // namespace

TEST_F(CHubFixture, OrientationIsTranslatedAndReported) {
	const I32 table[][2] = {{1, 4}, {2, 4}, {3, 2}, {4, 8}, {5, 16}, {6, 32}, {0, 64}, {7, 64}};
	for (const auto& row : table)
		EXPECT_EQ(CPlatformCallbackHub::TranslateOrientation(row[0]), row[1]) << row[0];

	m_Platform.m_aSet.clear(); // the hub's first use may have reported already
	m_Hub.Init();              // a desktop reports landscape
	ASSERT_EQ(m_Platform.m_aSet.size(), 1u);
	EXPECT_EQ(m_Platform.m_aSet[0], 8);
	EXPECT_EQ(m_Hub.GetLastDeviceOrientation(), 4);

	m_Hub.DidRotate(3);
	EXPECT_EQ(m_Platform.m_aSet.back(), 2);
	EXPECT_EQ(m_Hub.GetLastDeviceOrientation(), 3);
	m_Hub.DidRotate(0); // 64: not allowed, nothing changes
	EXPECT_EQ(m_Platform.m_aSet.size(), 2u);
	EXPECT_EQ(m_Hub.GetLastDeviceOrientation(), 3);
}

TEST_F(CHubFixture, AnAlertsCompletionRunsFromTheMainQueue) {
	int done = 0;
	m_Hub.ShowMessage(String("text"), String("Title"), [&done]() { ++done; });
	ASSERT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), 1u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aMessages[0].GetText(), "Title: text");
	EXPECT_EQ(done, 0);
	m_Hub.RunMainQueue();
	EXPECT_EQ(done, 1);
}

TEST_F(CHubFixture, TheForcedUpdateAlertShowsOnceUntilDismissed) {
	m_Hub.ForceUserToUpdate();
	m_Hub.ForceUserToUpdate();
	EXPECT_TRUE(m_Hub.IsForcedUpdateShowing());
	m_Hub.RunMainQueue();
	ASSERT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), 1u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aMessages[0].GetText(), "New version: Please update to the latest version");
	EXPECT_FALSE(m_Hub.IsForcedUpdateShowing());
	m_Hub.ForceUserToUpdate();
	m_Hub.RunMainQueue();
	EXPECT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), 2u);
}

TEST_F(CHubFixture, TheVersionCheck) {
	struct SCase {
		const char* pszMinimum;
		const char* pszMine;
		UI32 uiAlerts;
		bool bStored;
	};
	const SCase cases[] = {
		{"1.2", "1.10", 0, true},
		{"2.0", "1.9", 1, false},
		{"1.2.1", "1.2", 1, false},
		{"1.2", "1.2.5", 0, true},
		{"1.x", "0.1", 0, false},
		{"1..2", "0.1", 0, false},
		{"\r\n1.2\n", "1.2", 0, true},
		{"", "0.1", 0, false},
	};
	for (const SCase& c : cases) {
		std::filesystem::remove_all(m_Roots.Documents() + "/.defaults");
		EXPECT_EQ(Check(c.pszMinimum, c.pszMine), c.uiAlerts) << c.pszMinimum << " against " << c.pszMine;
		EXPECT_EQ(Stored(), c.bStored) << c.pszMinimum << " against " << c.pszMine;
	}
}

TEST_F(CHubFixture, RemoteDataWaitsADayAfterAPassedCheck) {
	EXPECT_TRUE(m_Hub.IsAllowedToCheckRemoteData());
	CAppleOS::SetRemoteData(String("lastVersionCheck"), String("not a date"));
	EXPECT_TRUE(m_Hub.IsAllowedToCheckRemoteData());

	Check("1.0", "1.0");
	EXPECT_FALSE(m_Hub.IsAllowedToCheckRemoteData());
	m_Calendar.m_uiNow += 86399;
	EXPECT_FALSE(m_Hub.IsAllowedToCheckRemoteData());
	m_Calendar.m_uiNow += 1;
	EXPECT_TRUE(m_Hub.IsAllowedToCheckRemoteData());
	m_Calendar.m_uiNow -= 2 * 86400 - 1; // a clock set back: within a day before
	EXPECT_FALSE(m_Hub.IsAllowedToCheckRemoteData());

	m_Calendar.m_uiNow += 10 * 86400;
	m_Hub.m_bRemoteDataCheckInProgress = true;
	EXPECT_FALSE(m_Hub.IsAllowedToCheckRemoteData());
	m_Hub.m_bRemoteDataCheckInProgress = false;
}
