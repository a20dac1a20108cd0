// The cloud consent manager: what fresh settings ask, what each answer
// stores, the implied consent, the quota signal, the key filter, the last
// sync record and a container that cannot be made.
#include "engine/platform/net/CloudDeviceGameKit.h"
#include "engine/platform/net/CloudManager.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/os/NotificationCenter.h"
#include "tests/platform/net/CloudTestPlatform.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vorn {
namespace {

// These tests drive the shared consent manager through its whole path: setup reads the stored
// flags, asks the owner if needed, the owner opens the dialog, and the dismissed alert stores the
// answer and reports it back. The manager is a singleton, so a test that needs a fresh start shuts
// it down before the next setup. Settings live in the test platform's map, where the tests plant
// values and read results. Events of the cloud device are queued and count only after a delivery.
struct SOwner : CCloudKitDelegate {
	void OnAskUser() override {
		++m_iAsked;
		CloudManager::SharedInstance().DialogAskUserForPermission();
	}
	void OnUserChoice(bool bAllowed) override { m_aChoices.push_back(bAllowed); }
	int m_iAsked = 0;
	std::vector<bool> m_aChoices;
};

// Two keys have a translation; any other gives an empty text, which makes the dialog show the key
// itself.
String Texts(const char* key) {
	if (std::string(key) == "cloudask_header")
		return String("Cloud saves");
	if (std::string(key) == "cloudask_body")
		return String("Keep copies?");
	return String();
}

struct CloudConsent : ::testing::Test {
	// The destructor body runs before the members are destroyed, so the shared manager is gone
	// before the owner and the platform it was working with.
	~CloudConsent() override { CloudManager::ShutDownShared(); }
	CloudManager& Manager() { return CloudManager::SharedInstance(); }
	// A stored flag is one raw byte, not a digit: byte 1 gives "1", byte 0 gives "0", and a
	// missing key gives "none".
	std::string Flag(const char* suffix) {
		const auto it = platform.m_Settings.find(std::string("local.vorn") + suffix);
		return it == platform.m_Settings.end() ? "none" : std::to_string(int(it->second[0]));
	}
	std::string Container() const { return platform.Documents() + "/cloud"; }
	CCloudTestPlatform platform;
	SOwner owner;
};

TEST_F(CloudConsent, FreshSettingsAskOnceAndEachAnswerIsKept) {
	// The index is the button pressed: 0 keeps saves local, 1 allows the cloud. Each round clears
	// the settings and the manager so that the first answer cannot decide the second.
	for (I32 index : {0, 1}) {
		platform.m_Settings.clear();
		CloudManager::ShutDownShared();
		// The lookup has to be in place before the setup, because the setup itself brings up the
		// dialog.
		Manager().SetTextLookup(&Texts);
		// The message record carries over from round to round, so the test compares with the count
		// at the start of the round.
		const UI32 alerts = CAppleOS::GetRecord().m_aMessages.GetCount();
		EXPECT_FALSE(Manager().DidUserAllowICloud());
		EXPECT_TRUE(Manager().NeedToAskUserAboutICloud());
		Manager().Setup(0, &owner, Container());
		EXPECT_TRUE(Manager().IsICloudAvailable());
		ASSERT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), alerts + 1);
		// The body and both actions in one line; a text without a
		// translation shows its key.
		EXPECT_EQ(CAppleOS::GetRecord().m_aMessages[alerts],
			String("Cloud saves: Keep copies? [Cloud saves | cloudask_localonly]"));
		EXPECT_EQ(Manager().GetActions().back(), "0: cloudask_localonly");

		Manager().OnAlertDismissed(index);
		EXPECT_EQ(Manager().DidUserAllowICloud(), index == 1);
		EXPECT_EQ(Manager().IsICloudAvailable(), index == 1);
		EXPECT_FALSE(Manager().NeedToAskUserAboutICloud());
		EXPECT_EQ(Flag(".icloud.userallowed"), index == 1 ? "1" : "0");
		EXPECT_EQ(Flag(".icloud.askuser"), "0");
		EXPECT_EQ(owner.m_aChoices.back(), index == 1);
		// Set up again, nobody is asked.
		Manager().UpdateUbiquity();
		EXPECT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), alerts + 1);
	}
	// One question per round; the repeated ubiquity update added none.
	EXPECT_EQ(owner.m_iAsked, 2);
	// Anything but a stored boolean means the player must be asked.
	platform.m_Settings["local.vorn.icloud.askuser"] = "no";
	EXPECT_TRUE(Manager().NeedToAskUserAboutICloud());
}

TEST_F(CloudConsent, ImpliedConsentAndTheQuotaSignal) {
	CCloudDeviceGAMEKIT cloud(Container(), "0000000a", false);
	struct SCounter {
		int m_iFull = 0;
		void OnFull(Event_CloudStorageFull& e) {
			EXPECT_EQ(e.m_iResult, 6);
			++m_iFull;
		}
	} counter;
	TEventListener<Event_CloudStorageFull> listener;
	listener.Subscribe(cloud.m_evStorageFull, &counter, &SCounter::OnFull);
	// Through this override the manager can reach the device on which the quota event is raised.
	struct CCloudPlatform : CCloudTestPlatform {
		CCloudDevice* GetCloudDevice() override { return m_pCloud; }
		CCloudDevice* m_pCloud = nullptr;
	};
	CCloudPlatform withCloud;
	withCloud.m_pCloud = &cloud;
	// Keys and values are parallel arrays: the reason sits at the same index as its key.
	auto post = [](I32 reason) {
		SNotification notification;
		notification.m_Name = kKeyValueStoreDidChange;
		notification.m_bHasUserInfo = true;
		notification.m_aKeys.Add(String("reason"));
		notification.m_aValues.Add(reason);
		CNotificationCenter::defaultCenter().post(notification);
	};

	// Mode 1: allowed and never asked, whatever the settings say.
	withCloud.m_Settings["local.vorn.icloud.userallowed"] = std::string(1, '\0');
	Manager().Setup(1, &owner, Container());
	EXPECT_TRUE(Manager().DidUserAllowICloud());
	EXPECT_FALSE(Manager().NeedToAskUserAboutICloud());
	EXPECT_EQ(owner.m_iAsked, 0);
	// Four different reasons are posted and a single full event comes out, so the others are not
	// taken for a quota signal.
	for (I32 reason : {0, 1, 2, 3})
		post(reason);
	cloud.DeliverEvents();
	EXPECT_EQ(counter.m_iFull, 1);

	// Mode 0 does not watch the store.
	CloudManager::ShutDownShared();
	Manager().Setup(0, nullptr, Container());
	post(2);
	cloud.DeliverEvents();
	EXPECT_EQ(counter.m_iFull, 1);

	// A full disk under the store is the quota signal of a watching manager.
	CloudManager::ShutDownShared();
	Manager().Setup(3, nullptr, Container());
	// The fault makes the store's write fail with no space left. The request below still answers
	// true, since it is merely accepted there and the failure shows when the job runs.
	cloud.GetStore().SetWriteFault(ENOSPC);
	CMemoryStream bytes(8, true, 0);
	bytes.Write("x", 1);
	bytes.Seek(0, 0);
	ASSERT_TRUE(cloud.WriteCloudFile(String("TQV_camp.a.1"), &bytes));
	cloud.GetStore().RunJobs();
	// An event raised by a listener during the first pass may have to wait for another, so two
	// passes are made before the count is checked.
	cloud.DeliverEvents();
	cloud.DeliverEvents();
	EXPECT_EQ(counter.m_iFull, 2);
}

TEST_F(CloudConsent, KeysFilterTheLastSyncAndAContainerThatCannotBeMade) {
	// Before any setup there is no key list, and the answer is null rather than an empty list.
	EXPECT_EQ(Manager().GetAllKeysFromUbiquitousWithFilter("ABC"), nullptr);
	const std::vector<std::string> keys = {"xabcx", "ABC", "aBd", "zAbC", "other"};
	// The filter finds its text anywhere in a key and ignores case, keeping order and spelling:
	// "xabcx" and "zAbC" match "ABC", "aBd" does not. An empty filter keeps every key.
	EXPECT_EQ(CloudManager::FilterKeys(keys, "ABC"), (std::vector<std::string>{"xabcx", "ABC", "zAbC"}));
	EXPECT_EQ(CloudManager::FilterKeys(keys, ""), keys);

	CCloudDeviceGAMEKIT cloud(Container(), "0000000a", false);
	cloud.SetLastSync(String("iPad3,4"), StringW(u"Ab"));
	EXPECT_EQ(platform.m_Settings["local.vorn.icloud.lastmodel"], "iPad3,4");
	EXPECT_EQ(platform.m_Settings["local.vorn.icloud.lastdevice"], "Ab");
	// Indexing the map creates a missing key with an empty text, so this check also fails when the
	// entry was never written.
	EXPECT_FALSE(platform.m_Settings["local.vorn.icloud.lastsync"].empty());

	Manager().Setup(0, nullptr, Container());
	EXPECT_EQ(platform.m_Settings["local.vorn.icloud.ubiquityidentitytoken"], Container());
	// The parent folders do not exist, so the container cannot be made. The token stored by the
	// setup above must then go, or it would still name the earlier container. The test uses count
	// because indexing would create the key.
	Manager().Setup(0, nullptr, platform.Documents() + "/missing/deeper/cloud");
	EXPECT_FALSE(Manager().IsICloudAvailable());
	EXPECT_EQ(platform.m_Settings.count("local.vorn.icloud.ubiquityidentitytoken"), 0u);
}

} // namespace
} // namespace vorn
