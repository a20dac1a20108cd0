// The engine application's start-up and shutdown: the order of its steps,
// the render device the settings' API gets, and what it owns.
#include "engine/platform/EngineGameApp.h"

#include "engine/platform/EngineModules.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

std::string s_Log;
void Note(const std::string& step) { s_Log += step + ";"; }

// Stand-ins for the managers: never dereferenced, only handed back.
char s_aTokens[5];
// Turns the address of byte i into a pointer that is not null and differs for each index, so a
// test can tell which manager came back. The create methods use 0 to 4, and the array has to grow
// with them.
template <class T> T* Token(int i) { return reinterpret_cast<T*>(&s_aTokens[i]); }

class CRecordingModules : public IEngineModules {
public:
	void RegisterCommands(CEngineGameApp&) override { Note("commands"); }
	// Notes the attempt before answering, so a device that fails to install still shows in the
	// log.
	bool InstallRenderDevice(I32 api) override {
		Note("render " + std::to_string(api));
		return api != m_iMissingAPI;
	}
	void EnableMultisample(I32 samples, bool resolve) override {
		Note("multisample " + std::to_string(samples) + (resolve ? " resolve" : ""));
	}
	// Comparing with EngineApp() shows that the application passes itself as the progress
	// callback.
	CResourceManager* CreateResourceManager(IProgressCallback* pProgress) override {
		Note(pProgress == EngineApp() ? "resources with the app as progress" : "resources");
		return Token<CResourceManager>(0);
	}
	CNetworkManager* CreateNetworkManager() override {
		Note("network");
		return Token<CNetworkManager>(1);
	}
	CAudioManager* CreateAudioManager() override {
		Note("audio and its init");
		return Token<CAudioManager>(2);
	}
	CParticleManager* CreateParticleManager() override {
		Note("particles");
		return Token<CParticleManager>(3);
	}
	IAdManager* CreateAdManager() override {
		Note("ads");
		return Token<IAdManager>(4);
	}
	// A null device is noted too, because start-up makes this call twice and the second device is
	// null in these tests.
	void AddNetworkDevice(CNetworkManager&, CNetworkDevice* pDevice) override {
		Note(pDevice ? "device" : "device null");
	}
	void RegisterChatMailbox(CNetworkManager&) override { Note("chat mailbox"); }
	void ReleaseFontBuffer() override { Note("~font buffer"); }
	void DestroyParticleManager(CParticleManager*) override { Note("~particles"); }
	void DestroyResourceManager(CResourceManager*) override { Note("~resources"); }
	void DestroyAudioManager(CAudioManager*) override { Note("~audio"); }
	void DestroyNetworkManager(CNetworkManager*) override { Note("~network"); }
	void DestroyRenderDevice() override { Note("~render"); }
	void ReleaseLexicons() override { Note("~lexicons"); }
	void ReleaseAdManager(IAdManager*) override { Note("~ads"); }
	void UnregisterChatMailbox() override { Note("~chat mailbox"); }

	// -100 is none of the API numbers used here, so by default nothing is missing. The platform's
	// m_iRefusedAPI works the same way.
	I32 m_iMissingAPI = -100;
};

class CTestPlatform : public CPlatform {
public:
	using CPlatform::CPlatform;
	bool IsRenderAPI(I32 api) const override { return api != m_iRefusedAPI; }
	// Logged as a whole percentage, so that 0.5 reads "progress 50".
	void ReportLoadProgress(Real progress) override { Note("progress " + std::to_string(int(progress * 100))); }
	CNetworkDevice* GetNetworkDevice() override { return &m_Device; }
	I32 m_iRefusedAPI = -100;
	CNetworkDevice m_Device;
};

class CTestApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return nullptr; }
	I32 MountArchives(CFileDevice* pDevice, CPlatform* pPlatform, SPlatformSettings&) override {
		Note(pDevice == Platform()->GetFileDevice() && pPlatform == Platform() ? "archives on the bundle" : "archives");
		return m_iMount;
	}
	void OnResourceManagerReady() override { Note("resources ready"); }
	bool OnInit() override {
		Note("own init");
		return m_bInit;
	}
	// Zero means the archives did not mount and ends Init at once; m_bInit is the answer Init
	// gives after all other steps.
	I32 m_iMount = 1;
	bool m_bInit = true;
};

class EngineGameAppTest : public ::testing::Test {
protected:
	void SetUp() override { s_Log.clear(); }
	// The order of the members matters: the platform's initialiser takes its paths from m_Roots.
	// As fixture members, platform and modules also outlive an application local to a test, whose
	// destructor still calls the modules.
	CTempRoots m_Roots;
	CTestPlatform m_Platform {m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()};
	CRecordingModules m_Modules;
};

} // namespace

TEST_F(EngineGameAppTest, StartUpRunsTheStepsInOrderAndShutdownUndoesThem) {
	{
		// The inner block ends the application's life before the shutdown log is compared.
		CTestApp app;
		EXPECT_EQ(EngineApp(), &app);
		EXPECT_EQ(app.GetPlatform(), &m_Platform);
		app.SetEngineModules(&m_Modules);
		SPlatformSettings settings;
		settings.m_iGraphicsAPI = GRAPHICS_API_GLES3;
		ASSERT_TRUE(app.Init(settings));
		EXPECT_EQ(s_Log, "archives on the bundle;commands;render 1;resources with the app as progress;resources ready;"
						 "network;audio and its init;particles;ads;device;device null;chat mailbox;own init;");
		EXPECT_EQ(app.GetResourceManager(), Token<CResourceManager>(0));
		EXPECT_EQ(app.GetAudioManager(), Token<CAudioManager>(2));
		EXPECT_EQ(app.GetAdManager(), Token<IAdManager>(4));
		s_Log.clear();
	}
	// Shutdown has an order of its own, not the reverse of start-up: particles go before
	// resources, and the chat mailbox is unregistered last, after the network manager is gone.
	EXPECT_EQ(s_Log, "~font buffer;~particles;~resources;~audio;~network;~render;~lexicons;~ads;~chat mailbox;");
	EXPECT_EQ(EngineApp(), nullptr);
}

TEST_F(EngineGameAppTest, TheAnswerIsTheApplicationsOwnAndUnmountedArchivesStopAtOnce) {
	CTestApp failing;
	failing.SetEngineModules(&m_Modules);
	failing.m_bInit = false;
	EXPECT_FALSE(failing.Init());
	// Drops the steps of the first application, which ran a full start-up before its own init said
	// no. It lives until the test ends, so its shutdown cannot reach the log checked below.
	s_Log.clear();

	CTestApp app;
	app.SetEngineModules(&m_Modules);
	app.m_iMount = 0;
	EXPECT_FALSE(app.Init());
	EXPECT_EQ(s_Log, "archives on the bundle;"); // no command, device or manager; no own init
	EXPECT_EQ(app.GetNetworkManager(), nullptr);
}

// Refused and missing differ in the log. An API the platform refuses is never tried, so the log
// has "render 4" alone; one whose device is missing is tried first, giving "render 2;render 4".
// Multisampling follows the device finally chosen: API 0 refused with 4 samples gets none.
TEST_F(EngineGameAppTest, TheGraphicsAPIChoosesTheDeviceAndRefusalsFallBackToThePlainOne) {
	struct SCase {
		I32 api;
		I32 refused;    // by the platform
		I32 missing;    // a device this program lacks
		I32 samples;
		bool resolve;
		const char* steps;
		// Init writes the API it settled on back into the settings, so the caller can see a
		// fallback.
		I32 apiAfter;
	};
	const SCase cases[] = {
		{4, -100, -100, 8, true, "render 4;", 4},                           // the plain device never multisamples
		{1, -100, -100, 0, true, "render 1;", 1},                           // no samples: off
		{1, -100, -100, 1, false, "render 1;multisample 1;", 1},            // the device makes it 2
		{0, -100, -100, 32, true, "render 0;multisample 32 resolve;", 0},  // the device makes it 16
		{2, -100, -100, 4, false, "render 2;", 2},                          // Metal has no multisample step
		{0, 0, -100, 4, false, "render 4;", 4},
		{1, 1, -100, 4, false, "render 4;", 4},                             // a refused OpenGL ES 3 falls back too
		{2, 2, -100, 0, false, "render 4;", 4},
		{2, -100, 2, 0, false, "render 2;render 4;", 4},                    // no Metal device in this program
		{-1, -100, -100, 0, false, "render 4;", 4},                         // no API named
	};
	for (const SCase& c : cases) {
		m_Platform.m_iRefusedAPI = c.refused;
		m_Modules.m_iMissingAPI = c.missing;
		CTestApp app;
		app.SetEngineModules(&m_Modules);
		SPlatformSettings settings;
		settings.m_iGraphicsAPI = c.api;
		settings.m_iMultisampleCount = c.samples;
		settings.m_bResolveAtFrameEnd = c.resolve;
		// Also removes the shutdown steps that the previous round's application logged when it was
		// destroyed.
		s_Log.clear();
		ASSERT_TRUE(app.Init(settings));
		// Cuts out what lies between "commands;", nine characters long, and the first "resources".
		// For API 0 with 32 samples that leaves "render 0;multisample 32 resolve;".
		const std::string steps = s_Log.substr(s_Log.find("commands;") + 9);
		EXPECT_EQ(steps.substr(0, steps.find("resources")), c.steps) << "API " << c.api;
		EXPECT_EQ(settings.m_iGraphicsAPI, c.apiAfter) << "API " << c.api;
	}
}

TEST_F(EngineGameAppTest, ExitDestroysTheNetworkManagerOnce) {
	s_Log.clear();
	{
		CTestApp app;
		app.SetEngineModules(&m_Modules);
		ASSERT_TRUE(app.Init());
		s_Log.clear();
		// Exit destroys the network manager ahead of the destructor and clears the pointer. The
		// null pointer is what keeps a second exit, and the destructor after it, from destroying
		// it again.
		app.OnExit();
		EXPECT_EQ(s_Log, "~network;");
		EXPECT_EQ(app.GetNetworkManager(), nullptr);
		app.OnExit();
		EXPECT_EQ(s_Log, "~network;");
		s_Log.clear();
	}
	EXPECT_EQ(s_Log.find("~network"), std::string::npos);
}

TEST_F(EngineGameAppTest, WithoutModulesOnlyTheArchivesAndTheOwnInitRun) {
	// With no modules set, Init passes over the steps that need them and still succeeds.
	CTestApp app;
	ASSERT_TRUE(app.Init());
	EXPECT_EQ(s_Log, "archives on the bundle;own init;");
	// Loading progress reaches the platform's loading screen.
	static_cast<IProgressCallback&>(app).ReportProgress(0.5f);
	EXPECT_EQ(s_Log, "archives on the bundle;own init;progress 50;");
}
