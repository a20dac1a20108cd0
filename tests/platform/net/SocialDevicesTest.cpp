// The social devices, the share device and the social hooks: what each
// device answers, the compose sheet's stand-in from the text to the share
// event, the share device's order of operations, and the shell calling the
// hooks once the game has started.
#include "engine/platform/AppDelegate.h"
#include "engine/platform/net/SocialDevices.h"
#include "engine/platform/net/SocialHooks.h"
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Drives the social devices, the share device and the shell's hooks, and compares what recording
// objects note. The log platform keeps each message as a string; a test only has to create one for
// the devices' lines to reach it. Share events are gathered through a listener, while the app and
// the hooks write to one global list, so that their order relative to each other can be checked.
// That list outlives a test and is cleared before each sequence.
class CLogPlatform : public CPlatform {
public:
	CLogPlatform() : CPlatform("", "") {}
	void LogMessagev(const char* format, va_list args) override {
		// A message longer than 1023 bytes is cut here, as vsnprintf keeps room for the
		// terminator.
		char line[1024];
		vsnprintf(line, sizeof(line), format, args);
		m_aLog.push_back(line);
	}
	std::vector<std::string> m_aLog;
};

StringW Wide(const char* utf8) {
	StringW text;
	text.AssignUTF8(utf8);
	return text;
}

std::string Repeat(const char* piece, int n) {
	std::string text;
	for (int i = 0; i < n; ++i)
		text += piece;
	return text;
}

// Each event becomes a pair of result and detail, so a test can compare everything raised with one
// list.
struct SShares {
	void On(Event_SocialShare& e) { m_aSeen.push_back({e.m_iResult, e.m_iDetail}); }
	std::vector<std::pair<I32, I32>> m_aSeen;
	TEventListener<Event_SocialShare> m_Listener;
};

TEST(SocialDevices, EachDeviceAnswersAsItsServiceCan) {
	CSocialDevice base;
	ios::CSocialSignInDevice signIn("key1", "key2");
	ios::CSocialShareDevice share;
	const String text("hello");
	struct SCase {
		CSocialDevice* pDevice;
		bool available;
		I32 share;
	};
	CLogPlatform platform;
	// The expected answers of Share differ by device: 3 from the base, 1 from the sign-in device,
	// and 0 from the share device, the one that is available.
	for (const SCase& c : {SCase {&base, false, 3}, SCase {&signIn, false, 1}, SCase {&share, true, 0}}) {
		c.pDevice->Update();
		EXPECT_EQ(c.pDevice->IsAvailable(), c.available);
		EXPECT_FALSE(c.pDevice->IsTextTooLong(text));
		EXPECT_EQ(c.pDevice->Share(Wide("hello")), c.share);
	}
}

TEST(SocialDevices, TheShortMessageServiceCountsCharactersNotBytes) {
	ios::CSocialShareDevice device;
	// The limit is 140 characters. The two-byte letter 140 times is 280 bytes and still fits,
	// while 141 of any of these characters is too long whatever the byte count.
	const std::pair<std::string, bool> cases[] = {{Repeat("a", 140), false}, {Repeat("a", 141), true},
		{Repeat("\xC3\xA9", 140), false}, {Repeat("\xC3\xA9", 141), true}, {Repeat("\xE4\xB8\xAD", 141), true},
		{std::string(), false}};
	for (const auto& c : cases)
		EXPECT_EQ(device.IsTextTooLong(String(c.first.c_str())), c.second) << c.first.size();
}

TEST(SocialDevices, TheComposeSheetRecordsTheTextAndItsOwnerEndsIt) {
	CLogPlatform platform;
	ios::CSocialShareDevice device;
	SShares shares;
	shares.m_Listener.Subscribe(device.m_evShare, &shares, &SShares::On);
	// With no sheet open there is nothing to complete, so the call is refused.
	EXPECT_FALSE(device.CompleteSheet(ios::CSocialShareDevice::SHEET_DONE));

	// Each case pairs the way the sheet ends with the events it must raise: done gives result 0,
	// cancelled gives 4, and the unknown code 7 closes the sheet without an event.
	const std::pair<I32, std::vector<std::pair<I32, I32>>> cases[] = {
		{ios::CSocialShareDevice::SHEET_DONE, {{0, 0}}},
		{ios::CSocialShareDevice::SHEET_CANCELLED, {{4, 0}}},
		{7, {}},
	};
	for (const auto& c : cases) {
		// The listener stays subscribed through all the rounds, so the events of the round before
		// have to go first.
		shares.m_aSeen.clear();
		EXPECT_EQ(device.Share(Wide("Won \xE2\x80\x94 again\n\x1B[2J")), 0);
		EXPECT_TRUE(device.IsSheetOpen());
		EXPECT_TRUE(device.GetSheetText() == Wide("Won \xE2\x80\x94 again\n\x1B[2J"));
		// Share returning 0 only means that the sheet opened; the event waits for CompleteSheet.
		EXPECT_TRUE(shares.m_aSeen.empty());
		EXPECT_TRUE(device.CompleteSheet(c.first));
		EXPECT_FALSE(device.IsSheetOpen());
		EXPECT_EQ(shares.m_aSeen, c.second) << c.first;
	}
	// Control bytes reach the log as "?".
	ASSERT_EQ(platform.m_aLog.size(), 3u);
	// The newline and the escape byte become one "?" each, while the three bytes of the dash pass
	// unchanged. Only the log line is altered, as the sheet's text was compared with its control
	// bytes above.
	EXPECT_EQ(platform.m_aLog[0], "social: compose Won \xE2\x80\x94 again??[2J");
}

TEST(ShareDevice, ShareSetsTheContentThenPresentsAndAnswersThePresentation) {
	class CRecordingShare : public CShareDevice {
	public:
		void SetContent(const StringW& text, const String& url) override {
			m_aCalls.push_back("content " + std::to_string(text.GetLength()) + " " + url.GetText());
		}
		I32 Present() override {
			m_aCalls.push_back("present");
			// An unusual value, so that the check below shows Share passing on the answer of
			// Present and not one of its own.
			return 42;
		}
		std::vector<std::string> m_aCalls;
	} device;
	EXPECT_EQ(device.Share(Wide("look"), "https://example.invalid/a"), 42);
	EXPECT_EQ(device.m_aCalls, (std::vector<std::string> {"content 4 https://example.invalid/a", "present"}));
	// The plain device answers 0 from Share although it is not available, so that 0 does not prove
	// anything was shown.
	CShareDevice plain;
	EXPECT_EQ(plain.Share(Wide("look"), String()), 0);
	EXPECT_FALSE(plain.IsAvailable());
}

// The shell's platform and the hooks, noting what they are asked in order.
std::vector<std::string> g_Calls;

class CNotingApp : public VornIOSApp {
public:
	bool Init() override {
		g_Calls.push_back("init");
		return m_bStarts;
	}
	void Resume() override {}
	void Stop() override {}
	void SetActive(bool active) override { g_Calls.push_back(active ? "active" : "inactive"); }
	void InjectTouch(I32, Real, Real) override {}
	void Present() override {}
	void Terminate() override { g_Calls.push_back("terminate"); }
	void RunFrame() override {}
	void SetFrameTimestamp(double) override {}
	bool IsRunning() const override { return true; }
	bool m_bStarts = true;
};

class CNotingHooks : public CSocialHooks {
public:
	void OnGameStarted() override { g_Calls.push_back("hook started"); }
	void OnAppTerminating() override { g_Calls.push_back("hook terminating"); }
	void OnAppBecameActive() override { g_Calls.push_back("hook active"); }
};

// Runs the same shell calls after a successful and after a failed start. The started hook follows
// Init, but the other two come before the app's own call. After a failed start the app still hears
// every call and the hooks hear none.
TEST(SocialHooks, TheShellCallsThemOnceTheGameHasStarted) {
	CNotingHooks hooks;
	SetSocialHooks(&hooks);
	for (const bool starts : {true, false}) {
		g_Calls.clear();
		CNotingApp app;
		app.m_bStarts = starts;
		EXPECT_EQ(StartPlatform(&app), starts);
		ShellSetActive(false);
		ShellSetActive(true);
		ShellTerminate();
		// The app lives only for this round, so the shell is reset before it is destroyed.
		ShellReset();
		const std::vector<std::string> started = {"init", "hook started", "inactive", "hook active", "active",
			"hook terminating", "terminate"};
		const std::vector<std::string> failed = {"init", "inactive", "active", "terminate"};
		EXPECT_EQ(g_Calls, starts ? started : failed);
	}
	// The hooks object is local to this test, so the global pointer must be cleared before it
	// goes. The direct calls below then have to do nothing without hooks.
	SetSocialHooks(nullptr);
	g_Calls.clear();
	OnGameStarted();
	OnAppBecameActive();
	OnAppTerminating();
	EXPECT_TRUE(g_Calls.empty());
}

TEST(SocialHooks, NoURLIsHandled) {
	// The cast gives the null entry the same type as the literals, without which the list's
	// element type could not be deduced.
	for (const char* url : {"vorn://open", "https://example.invalid/", "", static_cast<const char*>(nullptr)})
		EXPECT_FALSE(HandleOpenURL(url));
}

} // namespace
} // namespace vorn
