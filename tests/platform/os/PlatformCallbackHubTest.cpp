// The callback hub: orientation, alerts with their completions, the forced
// update and the version check with its one-day gate.
#include "engine/platform/os/PlatformCallbackHub.h"

#include "engine/platform/os/AppleOS.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

// Answers every request on a loopback port with one fixed HTTP reply.
class CReplyServer {
public:
	explicit CReplyServer(const std::string& body) {
		m_Reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
				  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
		m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in address {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t length = sizeof(address);
		if (m_iSocket < 0 || bind(m_iSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
			listen(m_iSocket, 4) != 0 || getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
			return;
		m_iPort = ntohs(address.sin_port);
		m_Thread = std::thread([this]() {
			for (;;) {
				const int client = accept(m_iSocket, nullptr, nullptr);
				if (client < 0 || m_bStop)
					break;
				std::string request;
				char buffer[512];
				while (request.find("\r\n\r\n") == std::string::npos) {
					const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
					if (n <= 0)
						break;
					request.append(buffer, size_t(n));
				}
				++m_iRequests;
				send(client, m_Reply.data(), m_Reply.size(), MSG_NOSIGNAL);
				close(client);
			}
		});
	}
	~CReplyServer() {
		m_bStop = true;
		if (m_iSocket >= 0) {
			shutdown(m_iSocket, SHUT_RDWR);
			close(m_iSocket);
		}
		if (m_Thread.joinable())
			m_Thread.join();
	}
	String Address() const { return String(("http://127.0.0.1:" + std::to_string(m_iPort) + "/remote.json").c_str()); }

	std::atomic<int> m_iRequests{0};

private:
	std::string m_Reply;
	int m_iSocket = -1;
	int m_iPort = 0;
	std::atomic<bool> m_bStop{false};
	std::thread m_Thread;
};

// Runs the main queue until the download has ended and its results were
// handed over (and, with bDelayed, the delayed work ran too).
void Settle(CPlatformCallbackHub& hub, bool bDelayed) {
	const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	do {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		hub.RunMainQueue();
	} while ((hub.m_bRemoteDataCheckInProgress || (bDelayed && hub.GetDelayedCount() > 0)) &&
			 std::chrono::steady_clock::now() < until);
}

std::string RemoteValue(const char* key) {
	String value;
	return CAppleOS::GetRemoteData(String(key), value) ? value.GetText() : "(none)";
}

bool Logged(const char* start) {
	for (const String& line : CAppleOS::GetRecord().m_aLogLines)
		if (line.StartsWith(start, false))
			return true;
	return false;
}

} // namespace

// A download stores the three members (a string as its text, an object as
// its JSON) and nothing else of the file; two seconds later the version
// check runs, and once it passed the next download waits a day.
TEST_F(CHubFixture, RemoteDataIsStoredAndTheVersionCheckFollows) {
	CReplyServer server(R"({"descr": "daily \u00e9", "signature": "c2ln", "payload": {"a": [1, 2.5e3]}, )"
						R"("minimum_version": "9.9"})");
	CAppleOS::SetRemoteData(String("minimum_version"), String("1.0"));
	CAppleOS::SetBundleVersion("1.2");
	m_Hub.CheckRemoteData(server.Address());
	m_Hub.CheckRemoteData(server.Address()); // one is running: refused
	Settle(m_Hub, false);
	EXPECT_EQ(server.m_iRequests, 1);
	EXPECT_EQ(RemoteValue("descr"), "daily \xC3\xA9");
	EXPECT_EQ(RemoteValue("signature"), "c2ln");
	EXPECT_EQ(RemoteValue("payload"), R"({"a": [1, 2.5e3]})");
	EXPECT_EQ(RemoteValue("minimum_version"), "1.0");
	EXPECT_FALSE(Stored());
	EXPECT_EQ(m_Hub.GetDelayedCount(), 1u);
	Settle(m_Hub, true);
	EXPECT_TRUE(Stored());
	m_Hub.CheckRemoteData(server.Address());
	Settle(m_Hub, true);
	EXPECT_EQ(server.m_iRequests, 1);
}

// A body that is no JSON object and a transfer that fails are logged and
// store nothing; neither is a passed check, so the next one downloads again.
TEST_F(CHubFixture, ABrokenRemoteDataFileOrTransferStoresNothing) {
	const std::string bodies[] = {"{\"descr\": \"cut", "<html>moved</html>", "\"a lone string\"",
		"{\"descr\": 1} trailing", std::string(1000, '[')};
	for (const std::string& body : bodies) {
		CAppleOS::Reset();
		CReplyServer server(body);
		m_Hub.CheckRemoteData(server.Address());
		Settle(m_Hub, false);
		EXPECT_EQ(server.m_iRequests, 1) << body;
		EXPECT_TRUE(Logged("Error: ")) << body;
		EXPECT_EQ(RemoteValue("descr"), "(none)") << body;
		EXPECT_EQ(m_Hub.GetDelayedCount(), 0u) << body;
	}
	String address;
	{
		CReplyServer closed("{}");
		address = closed.Address();
	}
	CAppleOS::Reset();
	m_Hub.CheckRemoteData(address);
	Settle(m_Hub, false);
	EXPECT_TRUE(Logged("Error downloading version file!")) << address.GetText();
	EXPECT_FALSE(Stored());
	m_Hub.CheckRemoteData(String("file:///etc/hostname"));
	Settle(m_Hub, false);
	EXPECT_EQ(RemoteValue("descr"), "(none)");
}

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
