// The ad manager's request rotation over its configuration and its search
// for a loaded ad, against a scripted ad device; walks stopping at the depth
// limit of deep configurations; and the platform's device with a provider
// attached, from the request to the displayed event.
#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/online/AdManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "tests/online/RecordingAdProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Answers as the test sets it and notes every request and show.
class CScriptedAdDevice : public CAdDevice {
public:
	bool IsAdAvailable(const SAdEntry& entry, I32 type) override {
		(void)type;
		// The question is noted before it is answered, so a test can tell "asked and not loaded"
		// from "not asked at all".
		m_aAsked.push_back(Name(entry));
		return m_Loaded.count(Name(entry)) > 0;
	}
	bool ShowAd(const SAdEntry& entry, I32 type) override {
		m_aCalls.push_back("show " + Name(entry) + " " + std::to_string(type));
		return true;
	}
	void RequestAd(const SAdEntry& entry, I32 type) override {
		m_aCalls.push_back("request " + Name(entry) + " " + std::to_string(type));
	}
	bool CanRequestAd(const SAdEntry& entry) override {
		(void)entry;
		return m_bCanRequest;
	}
	// The network name stands for the entry in the call lists and in the loaded set, so entries of
	// one test need different networks.
	static std::string Name(const SAdEntry& entry) { return entry.m_strNetwork.GetText(); }

	std::set<std::string> m_Loaded;
	bool m_bCanRequest = true;
	std::vector<std::string> m_aCalls;
	std::vector<std::string> m_aAsked;
};

class CSteppedTime : public CTimeDevice {
public:
	// Time stands still until a test sets it, which makes load times exact.
	UI32 GetTime() override { return m_uiMs; }
	UI32 m_uiMs = 0;
};

class CAdPlatform : public CPlatform {
public:
	CAdPlatform() : CPlatform("", "") {}
	// The device is handed out through a pointer, so a test can swap the scripted device for the
	// platform's own without building another platform.
	CAdDevice* GetAdDevice() override { return m_pDevice; }
	CTimeDevice* GetTimeDevice() override { return &m_Time; }
	CScriptedAdDevice m_Scripted;
	ios::CAdDeviceIOS m_IOS;
	CAdDevice* m_pDevice = &m_Scripted;
	CSteppedTime m_Time;
};

class CLines : public ILog {
public:
	void Printv(const char* format, va_list args) override {
		// Lines longer than 511 characters are cut here, so compared messages have to stay
		// shorter.
		char line[512];
		vsnprintf(line, sizeof(line), format, args);
		m_aLines.push_back(line);
	}
	std::vector<std::string> m_aLines;
};

// Where the engine console's lines go.
class CLogApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return nullptr; }
	ILog* GetConsoleLog() override { return &m_Log; }
	CLines m_Log;
};

using Calls = std::vector<std::string>;

struct AdManagerTest : ::testing::Test {
	AdManagerTest()
		: m_spDatabase(MakeRef<CDatabase>()), m_Root(m_spDatabase->GetRoot().GetOrCreateChild("ad_settings")),
		  m_spAds(MakeRef<CAdManager>()) {}

	CScriptedAdDevice& Device() { return m_Platform.m_Scripted; }
	void Steps(int n, Real dt) {
		for (int i = 0; i < n; ++i)
			m_spAds->Update(dt);
	}
	static DBRef Entry(const DBRef& group, const char* network, const char* type = "rewarded_video") {
		// The child is named after its network, so a second call with the same group and network
		// changes the existing entry and adds none.
		const DBRef entry = group.GetOrCreateChild(network);
		entry.SetString("network", network);
		entry.SetString("type", type);
		return entry;
	}
	static UI32 Index(const DBRef& group) { return group.GetUI32("request_index", 0); }

	CAdPlatform m_Platform;
	// The database must be declared before the root reference, because members are initialized in
	// declaration order and the root is taken from the database.
	TSmartPtr<CDatabase> m_spDatabase;
	DBRef m_Root;
	TSmartPtr<CAdManager> m_spAds;
};

TEST_F(AdManagerTest, WithoutAConfigurationNothingIsRequestedOrShown) {
	Device().m_Loaded.insert("a");
	// Two cases of nothing to do: a reference to no node, and a node without children.
	for (const DBRef& config : {DBRef(), m_Root}) {
		m_spAds->SetConfig(config);
		Steps(3, 1.0f);
		EXPECT_FALSE(m_spAds->IsAdAvailable(3));
		EXPECT_FALSE(m_spAds->ShowAd(3));
	}
	EXPECT_TRUE(Device().m_aCalls.empty());
	// The loaded ad "a" is not even asked about, since no entry names it.
	EXPECT_TRUE(Device().m_aAsked.empty());
}

TEST_F(AdManagerTest, ASequentialGroupRequestsInTurnAndGivesUpOnlyWhenItWraps) {
	m_Root.SetReal("request_timeout", 1.0f);
	const DBRef group = m_Root.GetOrCreateChild("g");
	Entry(group, "a");
	Entry(group, "b", "interstitial_video");
	Entry(group, "c", "banner");
	Entry(m_Root, "x");
	m_spAds->SetConfig(m_Root);
	std::vector<UI32> rootIndex;
	for (int i = 0; i < 9; ++i) {
		// Each entry takes two frames, one to request and one for the 1.0 second timeout to run
		// out. Frames 1 to 6 serve a, b and c. On frame 6 the group wraps to a and the root moves
		// on to 1. Frame 7 requests x, frame 8 times it out and wraps the root to 0, and frame 9
		// requests a again.
		m_spAds->Update(1.0f);
		rootIndex.push_back(Index(m_Root));
	}
	EXPECT_EQ(Device().m_aCalls, (Calls {"request a 1", "request b 2", "request c 0", "request x 1", "request a 1"}));
	// The root stays on the group until the group comes back to its first entry.
	EXPECT_EQ(rootIndex, (std::vector<UI32> {0, 0, 0, 0, 0, 1, 1, 0, 0}));
}

TEST_F(AdManagerTest, APendingRequestCountsDownByTheFrameTime) {
	m_Root.SetReal("request_timeout", 10.0f);
	const DBRef group = m_Root.GetOrCreateChild("g");
	const DBRef a = Entry(group, "a");
	Entry(group, "b");
	m_spAds->SetConfig(m_Root);
	// The frame that makes the request sets the full timeout and takes nothing off it, so the
	// count starts with the next frame.
	m_spAds->Update(0.5f);
	EXPECT_EQ(a.GetReal("request_timer", -1.0f), 10.0f);
	// Steps that are no time at all leave the request as it was.
	m_spAds->Update(std::nanf(""));
	m_spAds->Update(-4.0f);
	EXPECT_EQ(a.GetReal("request_timer", -1.0f), 10.0f);
	// Nineteen steps of 0.5 take 9.5 off the 10 seconds, so the request is still pending. The
	// twentieth, below, brings it to 0 and moves the group on, while b is not requested until a
	// later frame.
	for (int i = 1; i < 20; ++i)
		m_spAds->Update(0.5f);
	EXPECT_EQ(Index(group), 0u);
	m_spAds->Update(0.5f);
	EXPECT_EQ(Index(group), 1u);
	EXPECT_EQ(Device().m_aCalls, (Calls {"request a 1"}));
}

TEST_F(AdManagerTest, WithoutRequestsAGroupMovesOneEntryAFrame) {
	Device().m_bCanRequest = false;
	const DBRef group = m_Root.GetOrCreateChild("g");
	const DBRef entries[] = {Entry(group, "a"), Entry(group, "b"), Entry(group, "c")};
	m_spAds->SetConfig(m_Root);
	std::vector<UI32> seen;
	for (int i = 0; i < 4; ++i) {
		m_spAds->Update(0.1f);
		seen.push_back(Index(group));
	}
	// A refused entry is passed over in the same frame, but the group tries one entry a frame and
	// doesn't run through the rest, so three children give 1, 2, 0 and then 1 again.
	EXPECT_EQ(seen, (std::vector<UI32> {1, 2, 0, 1}));
	EXPECT_TRUE(Device().m_aCalls.empty());
	for (const DBRef& entry : entries)
		EXPECT_EQ(entry.GetReal("request_timer", -1.0f), -1.0f);
}

TEST_F(AdManagerTest, ALoadedAdHoldsItsGroupWithNoRequestPending) {
	const DBRef group = m_Root.GetOrCreateChild("g");
	const DBRef a = Entry(group, "a");
	Entry(group, "b");
	// A timer left from an earlier request. Finding the ad loaded must clear it to 0, otherwise it
	// would run out after four of the five steps and move the group off a loaded ad.
	a.SetReal("request_timer", 4.0f);
	Device().m_Loaded.insert("a");
	m_spAds->SetConfig(m_Root);
	Steps(5, 1.0f);
	EXPECT_EQ(Index(group), 0u);
	EXPECT_EQ(a.GetReal("request_timer", -1.0f), 0.0f);
	EXPECT_TRUE(Device().m_aCalls.empty());
}

TEST_F(AdManagerTest, ARequestAllGroupRequestsEveryChildAndNeverGivesUp) {
	m_Root.SetReal("request_timeout", 1.0f);
	const DBRef all = m_Root.GetOrCreateChild("all");
	all.SetBool("request_all", true);
	Entry(all, "a");
	Entry(all, "b");
	Entry(m_Root, "x");
	m_spAds->SetConfig(m_Root);
	// Frame 1 requests both children, frame 2 runs both timers out, and frames 3 and 4 repeat
	// that. Each child keeps its own timer. The group doesn't report a give-up to its parent, so
	// the root stays at 0 and x gets no turn.
	Steps(4, 1.0f);
	EXPECT_EQ(Device().m_aCalls, (Calls {"request a 1", "request b 1", "request a 1", "request b 1"}));
	EXPECT_EQ(Index(m_Root), 0u);
}

TEST_F(AdManagerTest, AnEntryOfAnotherKindIsRequestedButNeverShown) {
	// A banner's type is 0, as the logged request shows. The mask 3 is made of the bits 1 and 2,
	// so a type of 0 has no bit that could match it.
	Entry(m_Root.GetOrCreateChild("g"), "banner", "banner");
	m_spAds->SetConfig(m_Root);
	m_spAds->Update(0.1f);
	Device().m_Loaded.insert("banner");
	EXPECT_FALSE(m_spAds->IsAdAvailable(3));
	EXPECT_FALSE(m_spAds->ShowAd(3));
	EXPECT_EQ(Device().m_aCalls, (Calls {"request banner 0"}));
}

TEST_F(AdManagerTest, TheMaskPicksTheKindsASearchAccepts) {
	const DBRef group = m_Root.GetOrCreateChild("g");
	Entry(group, "video", "rewarded_video");
	Entry(group, "inter", "interstitial_video");
	Device().m_Loaded = {"video", "inter"};
	m_spAds->SetConfig(m_Root);
	// The mask is a set of bits, 1 for rewarded and 2 for interstitial videos. With both set the
	// first match in child order wins, and the device is given the entry's own type, so mask 3
	// logs "show video 1".
	const std::pair<I32, const char*> cases[] = {{1, "show video 1"}, {2, "show inter 2"}, {3, "show video 1"}};
	for (const auto& c : cases) {
		Device().m_aCalls.clear();
		EXPECT_TRUE(m_spAds->ShowAd(c.first));
		EXPECT_EQ(Device().m_aCalls, (Calls {c.second})) << c.first;
	}
	// A bit that belongs to neither entry finds nothing, although both ads are loaded.
	EXPECT_FALSE(m_spAds->ShowAd(4));
}

TEST_F(AdManagerTest, ACyclicSearchStartsAtItsIndexOrAtTheFirstChildPastTheEnd) {
	const DBRef group = m_Root.GetOrCreateChild("g");
	group.SetBool("cyclic", true);
	Entry(group, "d");
	Entry(group, "e");
	Device().m_Loaded = {"d", "e"};
	m_spAds->SetConfig(m_Root);
	// With two children, index 1 starts at e. Index 2 and index 99 are past the end and start at
	// d. A remainder would send 99 to e, since 99 % 2 is 1, so that case tells the two rules
	// apart.
	const std::pair<UI32, const char*> cases[] = {{1, "show e 1"}, {2, "show d 1"}, {99, "show d 1"}};
	for (const auto& c : cases) {
		// The index is set anew in each round because showing an ad moves it.
		group.SetUI32("cyclic_index", c.first);
		Device().m_aCalls.clear();
		EXPECT_TRUE(m_spAds->ShowAd(1));
		EXPECT_EQ(Device().m_aCalls, (Calls {c.second})) << c.first;
	}
}

TEST_F(AdManagerTest, ShowingACyclicGroupsLastChildRestartsItsRotationAndItsSearch) {
	const DBRef group = m_Root.GetOrCreateChild("g");
	group.SetBool("cyclic", true);
	group.SetUI32("cyclic_index", 1);
	group.SetUI32("request_index", 1);
	Entry(group, "d");
	Entry(group, "e");
	Device().m_Loaded = {"d", "e"};
	m_spAds->SetConfig(m_Root);
	// Asking must not move the cyclic index, or the first show below would start at d instead of
	// e.
	EXPECT_TRUE(m_spAds->IsAdAvailable(1));
	EXPECT_TRUE(m_spAds->ShowAd(1));
	// Showing e, the last child, sets both indices back to the start. The second show therefore
	// takes d and leaves the cyclic index at 1.
	EXPECT_EQ(Index(group), 0u);
	EXPECT_TRUE(m_spAds->ShowAd(1));
	EXPECT_EQ(Device().m_aCalls, (Calls {"show e 1", "show d 1"}));
	EXPECT_EQ(group.GetUI32("cyclic_index", 0), 1u);
}

// An entry at the end of a chain of groups, depth levels below the root.
DBRef Chain(const DBRef& root, int depth) {
	DBRef group = root;
	// The entry itself counts as a level, so depth - 1 groups are made above it. A depth of 1 puts
	// the entry directly under the root.
	for (int level = 1; level < depth; ++level)
		group = group.GetOrCreateChild("g");
	return AdManagerTest::Entry(group, "deep");
}

TEST_F(AdManagerTest, WalksStopAtTheDepthLimitWithOneLineAWalk) {
	// The manager isn't handed this app. Its console lines end up here because the app exists
	// while the walks run, so it has to be created before the first update.
	CLogApp app;
	struct SCase {
		int depth;
		bool walked;
	};
	// The limit is 32. An entry at level 31 is still reached. At 32 the entry itself is the first
	// level skipped, so the line names "deep". At 2000 the walk stops at one of the groups, so it
	// names "g".
	for (const SCase& c : {SCase {CAdManager::MAX_DEPTH - 1, true}, SCase {CAdManager::MAX_DEPTH, false},
			 SCase {2000, false}}) {
		// Each depth gets its own root, since Chain reuses children called "g" and the chains
		// would otherwise share their upper levels.
		const DBRef root = m_spDatabase->GetRoot().GetOrCreateChild(("chain" + std::to_string(c.depth)).c_str());
		Chain(root, c.depth);
		m_spAds->SetConfig(root);
		Device().m_aCalls.clear();
		Device().m_Loaded.clear();
		app.m_Log.m_aLines.clear();
		Steps(2, 0.1f);
		EXPECT_EQ(Device().m_aCalls, c.walked ? Calls {"request deep 1"} : Calls {}) << c.depth;
		// The ad is marked as loaded after the updates, because a loaded ad would have kept them
		// from making the request checked above.
		Device().m_Loaded.insert("deep");
		EXPECT_EQ(m_spAds->IsAdAvailable(1), c.walked) << c.depth;
		// Two updates and one search, each stopped once.
		ASSERT_EQ(app.m_Log.m_aLines.size(), c.walked ? 0u : 3u) << c.depth;
		if (!c.walked) {
			EXPECT_EQ(app.m_Log.m_aLines[0],
				"ads: the configuration is deeper than 32 levels; \"" + std::string(c.depth == 32 ? "deep" : "g") +
					"\" and the levels below it are skipped\n");
		}
	}
}

TEST_F(AdManagerTest, ThePlatformsDeviceHandsEachOperationToItsProvider) {
	// The swap comes before the first update, so the whole test runs against the platform's device
	// and the scripted one stays idle.
	m_Platform.m_pDevice = &m_Platform.m_IOS;
	ios::CAdDeviceIOS& device = m_Platform.m_IOS;
	EXPECT_STREQ(device.GetClassDesc()->pszName, "vorn::ios::CAdDeviceIOS");
	EXPECT_EQ(device.GetClassDesc()->pParent, &CAdDevice::s_ClassDesc);
	const DBRef group = m_Root.GetOrCreateChild("g");
	// The recording provider takes the load time from the entry, here one second after the
	// request.
	Entry(group, "a").SetReal("load_seconds", 1.0f);
	Entry(group, "b");
	m_spAds->SetConfig(m_Root);
	// No provider, as in the program: every request is refused.
	m_spAds->Update(0.1f);
	// A refusal moves the group from a to b in one frame, just as the scripted device's refusals
	// do.
	EXPECT_EQ(Index(group), 1u);
	EXPECT_FALSE(m_spAds->ShowAd(3));
	EXPECT_EQ(device.QueryA(), 0);

	TSmartPtr<CRecordingAdProvider> spProvider = MakeRef<CRecordingAdProvider>(&device);
	device.SetProvider(spProvider);
	std::vector<I32> displayed;
	struct SListener {
		std::vector<I32>* pOut;
		void On(Event_AdDisplayed& e) { pOut->push_back(e.m_iValue); }
	} listener {&displayed};
	TEventListener<Event_AdDisplayed> subscription;
	subscription.Subscribe(device.m_OnAdDisplayed, &listener, &SListener::On);
	// The refused update left the group at b. Going back to 0 makes a the entry that is requested
	// next.
	group.SetUI32("request_index", 0);
	m_spAds->Update(0.1f);
	// The request was made at 0 ms, so at 900 the ad is still loading and at 1000 its one second
	// is over.
	m_Platform.m_Time.m_uiMs = 900;
	EXPECT_FALSE(m_spAds->IsAdAvailable(1));
	m_Platform.m_Time.m_uiMs = 1000;
	EXPECT_TRUE(m_spAds->IsAdAvailable(1));
	EXPECT_TRUE(m_spAds->ShowAd(1));
	device.QueryA();
	device.QueryB();
	EXPECT_EQ(spProvider->m_aCalls, (Calls {"request a 1", "show a 1", "query a", "query b"}));
	// Raised on the provider's thread, heard in the next frame's delivery.
	EXPECT_TRUE(displayed.empty());
	device.DeliverEvents();
	EXPECT_EQ(displayed, (std::vector<I32> {1}));

	// The provider's owner let it go: the device answers as the base.
	spProvider.Release();
	// The device doesn't keep its provider alive: once the test's reference is gone it reports
	// none, and the search below simply finds no ad.
	EXPECT_EQ(device.GetProvider(), nullptr);
	EXPECT_FALSE(m_spAds->IsAdAvailable(3));
}

} // namespace
} // namespace vorn
