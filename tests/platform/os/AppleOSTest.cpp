// The OS helpers' stand-ins: haptics, the busy indicator, user settings on
// disk, remote-data strings, language and version, URLs and the log.
#include "engine/platform/os/AppleOS.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/platform/os/PlatformCallbackHub.h"
#include "engine/platform/os/UserDefaults.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace vorn;

namespace {

class CHeadlessPlatform : public CPlatform {
public:
	CHeadlessPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {}
	bool IsHeadless() const override { return true; }
};

struct COSFixture : public ::testing::Test {
	COSFixture() : m_Platform(m_Roots) { CAppleOS::Reset(); }
	~COSFixture() override { CAppleOS::Reset(); }

	CTempRoots m_Roots;
	CHeadlessPlatform m_Platform;
};

// Restores an environment variable when the test ends.
class CEnvironment {
public:
	CEnvironment(const char* name, const char* value) : m_Name(name) {
		const char* old = std::getenv(name);
		m_bHad = old != nullptr;
		if (old)
			m_Old = old;
		if (value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	~CEnvironment() {
		if (m_bHad)
			setenv(m_Name.c_str(), m_Old.c_str(), 1);
		else
			unsetenv(m_Name.c_str());
	}

private:
	std::string m_Name, m_Old;
	bool m_bHad = false;
};

} // namespace

TEST_F(COSFixture, EachHapticKindFiresItsOneFeedback) {
	CPlatformCallbackHub& hub = CPlatformCallbackHub::sharedInstance();
	struct SCase {
		I32 iKind;
		const char* pszFeedback;
	};
	const SCase cases[] = {{0, "selection"}, {1, "impact light"}, {2, "impact medium"}, {3, "impact heavy"},
		{4, "notification success"}, {5, "notification error"}, {6, "notification warning"}, {7, nullptr},
		{-1, nullptr}};
	for (const SCase& c : cases) {
		hub.m_aFeedbackPlayed.RemoveAll();
		const UI32 lowFired = hub.m_TapticImpactLow.m_uiFired;
		const UI32 highFired = hub.m_TapticImpactHigh.m_uiFired;
		CAppleOS::PlayHaptic(c.iKind);
		if (!c.pszFeedback) {
			EXPECT_TRUE(hub.m_aFeedbackPlayed.IsEmpty()) << c.iKind;
			continue;
		}
		ASSERT_EQ(hub.m_aFeedbackPlayed.GetCount(), 1u) << c.iKind;
		EXPECT_STREQ(hub.m_aFeedbackPlayed[0].GetText(), c.pszFeedback);
		EXPECT_EQ(hub.m_TapticImpactLow.m_uiFired - lowFired, c.iKind == 1 ? 1u : 0u) << c.iKind;
		EXPECT_EQ(hub.m_TapticImpactHigh.m_uiFired - highFired, c.iKind == 3 ? 1u : 0u) << c.iKind;
	}
	EXPECT_TRUE(hub.m_TapticNotification.m_bMade);
}

TEST_F(COSFixture, TheBusyIndicatorSitsFiveSixthsDown) {
	CPlatformCallbackHub& hub = CPlatformCallbackHub::sharedInstance();
	m_Platform.SetScreenWidth(375);
	m_Platform.SetScreenHeight(812);
	hub.SetLastDeviceOrientation(3);
	CAppleOS::ShowBusyIndicator(); // made in style 2 on first use
	const SBusyIndicator& indicator = CAppleOS::GetRecord().m_BusyIndicator;
	EXPECT_TRUE(indicator.m_bExists);
	EXPECT_TRUE(indicator.m_bAnimating);
	EXPECT_EQ(indicator.m_iStyle, 2);
	EXPECT_FLOAT_EQ(indicator.m_fCenterX, 406.0f);
	EXPECT_FLOAT_EQ(indicator.m_fCenterY, 312.5f);

	hub.SetLastDeviceOrientation(1);
	CAppleOS::UpdateBusyIndicator(); // the orientation changed: placed again
	EXPECT_FLOAT_EQ(indicator.m_fCenterX, 187.5f);
	EXPECT_NEAR(indicator.m_fCenterY, 676.67f, 0.01f);
	CAppleOS::HideBusyIndicator();
	EXPECT_FALSE(indicator.m_bAnimating);
	CAppleOS::DestroyBusyIndicator();
	EXPECT_FALSE(indicator.m_bExists);
}

TEST_F(COSFixture, UserDataRoundTripsThroughFilesInsideTheFolder) {
	CMemoryStream written;
	const byte bytes[] = {0, 1, 2, 0xFF, '\n', 0x80};
	written.Write(bytes, sizeof(bytes));
	EXPECT_TRUE(CAppleOS::WriteUserData(String("slot"), &written));
	CMemoryStream read;
	ASSERT_TRUE(CAppleOS::ReadUserData(String("slot"), read));
	ASSERT_EQ(read.GetSize(), sizeof(bytes));
	EXPECT_EQ(std::memcmp(read.GetData(), bytes, sizeof(bytes)), 0);
	EXPECT_EQ(read.Tell(), 0u);

	// A key never written, an empty key, no stream or no data.
	CMemoryStream untouched;
	untouched.Write("keep", 4);
	EXPECT_FALSE(CAppleOS::ReadUserData(String("never"), untouched));
	EXPECT_EQ(untouched.GetSize(), 4u);
	EXPECT_FALSE(CAppleOS::ReadUserData(String(), untouched));
	EXPECT_FALSE(CAppleOS::WriteUserData(String(), &written));
	EXPECT_FALSE(CAppleOS::WriteUserData(String("x"), nullptr));
	CMemoryStream empty;
	EXPECT_FALSE(CAppleOS::WriteUserData(String("x"), &empty));

	// A key that names a path stays a name inside ".defaults/".
	EXPECT_TRUE(CAppleOS::WriteUserData(String("../x"), &written));
	const std::filesystem::path folder = m_Roots.Documents() + "/.defaults";
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Documents() + "/x"));
	int files = 0;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		EXPECT_EQ(entry.path().parent_path(), folder);
		EXPECT_EQ(entry.path().filename().string().find('.'), std::string::npos); // no temporary left
		++files;
	}
	EXPECT_EQ(files, 2);
	CUserDefaults defaults(String(m_Roots.Documents().c_str()));
	EXPECT_STREQ(defaults.PathOf('d', String("../x")).GetText(), (m_Roots.Documents() + "/.defaults/d_2e2e2f78").c_str());
}

TEST_F(COSFixture, RemoteDataStringsAndTheDeviceUUID) {
	CAppleOS::SetRemoteData(String("minimum_version"), String("1.2"));
	String value("old");
	EXPECT_TRUE(CAppleOS::GetRemoteData(String("minimum_version"), value));
	EXPECT_STREQ(value.GetText(), "1.2");
	value = "old";
	EXPECT_FALSE(CAppleOS::GetRemoteData(String("missing"), value));
	EXPECT_STREQ(value.GetText(), "old");

	CAppleOS::SetRemoteData(String(), String("v"));
	ASSERT_EQ(CAppleOS::GetRecord().m_aLogLines.GetCount(), 1u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aLogLines[0].GetText(),
		"<CAppleOS><SetRemoteData> Failed to set data. Invalid key");

	const String uuid = CAppleOS::GetDeviceUUID();
	EXPECT_EQ(uuid.GetLength(), 36);
	EXPECT_EQ(uuid[14], '4');
	EXPECT_STREQ(CAppleOS::GetDeviceUUID().GetText(), uuid.GetText()); // kept per documents folder
	CTempRoots otherRoots;
	CHeadlessPlatform other(otherRoots);
	EXPECT_FALSE(CAppleOS::GetDeviceUUID() == uuid);
}

TEST_F(COSFixture, PreferredLanguageFromTheEnvironment) {
	struct SCase {
		const char* pszLanguage;
		const char* pszLcAll;
		const char* pszLang;
		const char* pszExpected;
	};
	const SCase cases[] = {
		{nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
		{nullptr, nullptr, "fr_FR.UTF-8@euro", "fr-FR"},
		{"pt_BR:en", nullptr, "de_DE.UTF-8", "pt-BR"},
		{nullptr, "C", "de_DE.UTF-8", ""},
		{nullptr, nullptr, "POSIX", ""},
		{nullptr, nullptr, nullptr, ""},
	};
	for (const SCase& c : cases) {
		CEnvironment language("LANGUAGE", c.pszLanguage), all("LC_ALL", c.pszLcAll), messages("LC_MESSAGES", nullptr),
			lang("LANG", c.pszLang);
		char buffer[16] = "junk";
		CAppleOS::GetPreferredLanguage(buffer, sizeof(buffer));
		EXPECT_STREQ(buffer, c.pszExpected) << (c.pszLang ? c.pszLang : "(none)");
	}
	CEnvironment lang("LANG", "de_DE.UTF-8");
	char tiny[3];
	CAppleOS::GetPreferredLanguage(tiny, sizeof(tiny));
	EXPECT_STREQ(tiny, "de");
	CAppleOS::GetPreferredLanguage(nullptr, 8); // nothing to write into
}

TEST_F(COSFixture, TheVersionTextIsReadWhole) {
	EXPECT_STREQ(CAppleOS::GetAppVersionText().GetText(), "1.0.0.0");
	CAppleOS::SetBundleVersion("1.10.100.5-x");
	EXPECT_STREQ(CAppleOS::GetAppVersionText().GetText(), "1.10.100.5-x");
	const SVersion parsed(CAppleOS::GetAppVersionText());
	EXPECT_STREQ(parsed.ToString().GetText(), "1.10.100.5");
	char nine[10];
	CAppleOS::GetAppVersion(nine, sizeof(nine));
	EXPECT_STREQ(nine, "1.10.100.");
}

TEST_F(COSFixture, OnlyWebAddressesOpenAndAHeadlessPlatformOnlyLogs) {
	EXPECT_FALSE(CAppleOS::OpenURL("file:///etc/passwd"));
	EXPECT_FALSE(CAppleOS::OpenURL("https://example.com/a b"));
	EXPECT_FALSE(CAppleOS::OpenURL("https://example.com/"));
	EXPECT_TRUE(CAppleOS::GetRecord().m_aOpenedURLs.IsEmpty());
	ASSERT_EQ(CAppleOS::GetRecord().m_aLogLines.GetCount(), 3u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aLogLines[2].GetText(),
		"<CAppleOS><OpenURL> Headless, not opened: https://example.com/");

	CAppleOS::Log("100% %s %n"); // the text as it is
	EXPECT_STREQ(CAppleOS::GetRecord().m_aLogLines[3].GetText(), "100% %s %n");
}

TEST_F(COSFixture, AlertsNotificationsAndTheAudioSession) {
	CAppleOS::ShowMessage("Saved", "all good");
	CAppleOS::ShowMessage(nullptr, nullptr);
	ASSERT_EQ(CAppleOS::GetRecord().m_aMessages.GetCount(), 2u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aMessages[0].GetText(), "Saved: all good");
	EXPECT_STREQ(CAppleOS::GetRecord().m_aMessages[1].GetText(), ": ");

	StringW title;
	title.AssignUTF8("Base");
	CAppleOS::ScheduleLocalNotification(3600, title, StringW());
	ASSERT_EQ(CAppleOS::GetRecord().m_aNotifications.GetCount(), 1u);
	EXPECT_STREQ(CAppleOS::GetRecord().m_aNotifications[0].GetText(), "3600: Base");
	CAppleOS::CancelLocalNotifications();
	EXPECT_TRUE(CAppleOS::GetRecord().m_aNotifications.IsEmpty());

	static int s_iStarts = 0, s_iEnds = 0;
	CAppleOS::SetAudioSessionHooks([]() { ++s_iStarts; }, []() { ++s_iEnds; });
	CAppleOS::StartAudioSession();
	CAppleOS::EndAudioSession();
	CAppleOS::SetAudioSessionHooks(nullptr, nullptr);
	EXPECT_EQ(s_iStarts, 1);
	EXPECT_EQ(s_iEnds, 1);
	EXPECT_EQ(CAppleOS::GetRecord().m_uiAudioSessionStarts, 1u);
	EXPECT_FALSE(CAppleOS::IsReplayKitAvailable());
	EXPECT_FALSE(CAppleOS::IsMetalSupported());
}
