// The platform object: its accessor, its two devices and its hooks.
#include "engine/platform/Platform.h"

#include "engine/platform/FileDeviceIOS.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Builds a real platform over temporary roots and checks its lifetime, its devices, its events and
// the default answers of its base class. The global accessor is null unless a platform is alive,
// so each test keeps its platform in a local scope and relies on earlier ones being gone.
// CUpdateListener and CWeakHoldingCallback are small receivers that make event delivery and
// teardown order visible. In each test the roots are declared before the platform and so outlive
// it.
class CUpdateListener {
public:
	void OnUpdate(Event_Update& e) { m_fDt += e.m_fDt; }
	Real32 m_fDt = 0;
	TEventListener<Event_Update> m_Listener;
};

} // namespace

TEST(PlatformTest, OneObjectOwnsTheBundleAndTheDocumentsDevices) {
	CTempRoots roots;
	EXPECT_EQ(Platform(), nullptr);
	{
		// The inner scope ends the platform's life before the test does, so the accessor can be
		// checked for null again afterwards.
		CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
		EXPECT_EQ(Platform(), &platform);
		EXPECT_EQ(CPlatform::Get(), &platform);
		EXPECT_STREQ(platform.GetClassDesc()->pszName, "CPlatform");
		EXPECT_EQ(platform.GetClassDesc()->pParent, &IObject::s_ClassDesc);

		auto* bundle = static_cast<ios::CFileDeviceIOS*>(platform.GetFileDevice());
		auto* documents = static_cast<ios::CFileDeviceIOS*>(platform.GetSaveFileDevice());
		ASSERT_TRUE(bundle && documents);
		EXPECT_NE(bundle, documents);
		EXPECT_EQ(bundle->GetKind(), 0);
		EXPECT_EQ(documents->GetKind(), 1);

		TSmartPtr<CFile> save = documents->OpenReadWrite("slot.sav");
		ASSERT_TRUE(save);
		EXPECT_TRUE(save->GetStream()->WriteAll("save", 4));
		EXPECT_TRUE(save->Close());
		EXPECT_EQ(CTempRoots::Read(roots.Documents() + "/slot.sav"), "save");
		// The two devices resolve names against different roots, so a save is not visible through
		// the bundle device.
		EXPECT_FALSE(bundle->FileExists("slot.sav"));

		// Archives mount on the bundle device.
		CTempRoots::CopyFixture("data.bar", roots.Bundle() + "/data.bar");
		EXPECT_TRUE(Platform()->GetFileDevice()->Mount("data.bar", 0));
		EXPECT_TRUE(Platform()->GetFileDevice()->Exists("a.txt", 0));
	}
	EXPECT_EQ(Platform(), nullptr);
}

TEST(PlatformTest, EventSourcesCallTheirListeners) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	CUpdateListener listener;
	listener.m_Listener.Subscribe(platform.m_evUpdate, &listener, &CUpdateListener::OnUpdate);
	platform.m_evUpdate.Raise(Event_Update{0.25f, 0, 1, 0.25f});
	platform.m_evUpdate.Raise(Event_Update{0.5f, 0, 1, 0.5f});
	// Both steps add up, so the listener ran once per Raise; these values are exact in binary,
	// which allows a plain comparison.
	EXPECT_EQ(listener.m_fDt, 0.75f);
	EXPECT_EQ(platform.m_evRender.GetListenerCount(), 0u);

	// The loaders' console output goes to a listener that drops it.
	TEventHandler<String> consoleText;
	TEventListener<String> textListener;
	textListener.Subscribe(consoleText, &platform, &CPlatform::OnConsoleText);
	// There is no result to check; the call only has to reach the platform and return.
	consoleText.Raise(String("line"));
}

TEST(PlatformTest, MissingResourcesAreRecordedOncePerUrl) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	platform.SetLoadingContext("INIT");
	platform.ReportMissingResource("ui_logo", "data/ui/Logo.png");
	// Differs from the first url only in letter case and slash direction, and neither counts, so
	// it adds no record.
	platform.ReportMissingResource("other", "DATA\\UI\\logo.png"); // the same url
	// A report lacking either its name or its url is ignored, so the count below stays at 1.
	platform.ReportMissingResource(nullptr, "data/x.png");
	platform.ReportMissingResource("x", nullptr);
	ASSERT_EQ(platform.GetMissingResources().GetCount(), 1u);
	const auto& link = *platform.GetMissingResources().begin();
	// The record keeps the spelling and the node name of the first report; the later duplicate
	// does not overwrite them.
	EXPECT_STREQ(link.m_Key.GetText(), "data/ui/Logo.png");
	EXPECT_STREQ(link.m_Value.m_NodeName.GetText(), "ui_logo");
	EXPECT_STREQ(link.m_Value.m_Context.GetText(), "INIT");

	platform.SetLoadingContext("INIT"); // empties the records even unchanged
	EXPECT_EQ(platform.GetMissingResources().GetCount(), 0u);
	// The url was recorded before, but the context call emptied the records, so it counts as new
	// again.
	platform.ReportMissingResource("other", "DATA\\UI\\logo.png");
	EXPECT_EQ(platform.GetMissingResources().GetCount(), 1u);
}

TEST(PlatformTest, TheBaseAnswersEveryOperationWithItsNeutralValue) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());

	// Indices 0 to 13 give 1 shifted left by the index, for example 1 << 13 = 8192. The rows
	// outside that range, 14, -1 and 31, fall back to 1, the same bit as index 0.
	const I32 keyBits[][2] = {{0, 1}, {1, 2}, {2, 4}, {7, 128}, {13, 8192}, {14, 1}, {-1, 1}, {31, 1}};
	for (const auto& row : keyBits)
		EXPECT_EQ(CPlatform::GetKeyBit(row[0]), row[1]) << "index " << row[0];

	const SPlatformSettings& s = platform.GetSettings();
	EXPECT_EQ(s.m_iScreenWidth, 960);
	EXPECT_EQ(s.m_iScreenHeight, 640);
	EXPECT_EQ(s.m_iViewWidth, 480);
	EXPECT_EQ(s.m_iViewHeight, 320);
	EXPECT_EQ(s.m_iRandomSeed, 0);
	EXPECT_EQ(s.m_iFrameRate, 30);
	EXPECT_EQ(s.m_iAllowedOrientations, 10);
	EXPECT_EQ(s.m_iTouchDragThresholdX, 30);
	EXPECT_EQ(s.m_iTouchDragThresholdY, 30);
	EXPECT_TRUE(s.m_bTouchZeroDeltaOnEnd);
	EXPECT_EQ(s.m_iMultisampleCount, 0);
	EXPECT_STREQ(s.m_AppVersion.ToString().GetText(), "1.0.0.0");
	EXPECT_EQ(s.m_iBusyIndicatorStyle, 2);
	EXPECT_STREQ(s.m_ProjectName.GetText(), "VornProject");
	EXPECT_EQ(s.m_iCloudOption, 1);
	EXPECT_TRUE(s.m_SocialKey1.IsEmpty() && s.m_SocialKey2.IsEmpty());

	EXPECT_FLOAT_EQ(platform.GetScreenAspect(), 1.5f);
	// A height of zero would divide by zero; the aspect falls back to 1.0. The real height is put
	// back after the check.
	platform.SetScreenHeight(0);
	EXPECT_EQ(platform.GetScreenAspect(), 1.0f);
	platform.SetScreenHeight(640);

	platform.Set3DScale(1.5f, -0.2f);
	// Each component is clamped to 0..1 on its own: 1.5 becomes 1 and -0.2 becomes 0.
	EXPECT_EQ(platform.Get3DScale(), Vec2f(1.0f, 0.0f));
	const Real viewSize[2] = {480, 320};
	EXPECT_EQ(platform.GetCenteredOrigin(viewSize), Vec2f(0, 0));
	const Real small[2] = {80, 20};
	// Half of the space left in the 480x320 view: (480 - 80) / 2 = 200 and (320 - 20) / 2 = 150.
	EXPECT_EQ(platform.GetCenteredOrigin(small), Vec2f(200, 150));

	String language("xx");
	EXPECT_FALSE(platform.GetSystemLanguage(language));
	// The text is replaced by "en" even though the call returns false, so callers get a usable
	// language either way.
	EXPECT_STREQ(language.GetText(), "en");
	EXPECT_EQ(platform.ShowMessage("title", "%d%%", 50), 1);
	EXPECT_EQ(platform.ShowMessageEx(0, "title", "%s", "text"), 1);
	platform.GetSettings().m_iGraphicsAPI = GRAPHICS_API_GLES3;
	EXPECT_TRUE(platform.IsRenderAPI(1));
	EXPECT_FALSE(platform.IsRenderAPI(2));
	EXPECT_STREQ(platform.GetAppVersionString().GetText(), "1.0.0.0");
	EXPECT_STREQ(platform.GetRegion().GetText(), "USA");
	EXPECT_EQ(platform.GetFrameRate(), 30);
	EXPECT_EQ(platform.GetFrameInterval(), 4);
	EXPECT_EQ(platform.GetPlatformType(), 7);
	EXPECT_EQ(platform.GetOrientation(), 2);
	EXPECT_TRUE(platform.IsOrientation(2));
	// Bit 8 is part of the allowed orientations (10 = 8 + 2), but this asks about the current
	// orientation, which is 2.
	EXPECT_FALSE(platform.IsOrientation(8));
	EXPECT_TRUE(platform.SupportsTextureFormat(1));
	EXPECT_FALSE(platform.SupportsTextureFormat(2));
	EXPECT_FALSE(platform.OpenURL(String("https://example.com")));
	EXPECT_EQ(platform.GetApplication(), nullptr);
	EXPECT_EQ(platform.GetModelNumber(), DEVICE_MODEL_UNKNOWN);
	const SKeyState* pKeys = platform.GetKeyState();
	ASSERT_NE(pKeys, nullptr);
	for (byte down : pKeys->m_aDown)
		EXPECT_EQ(down, 0);

	EXPECT_NE(platform.GetFileDevice(), nullptr);
	EXPECT_NE(platform.GetSaveFileDevice(), nullptr);
	EXPECT_NE(platform.GetAdDevice(), nullptr);
	CUploadDevice* pUpload = platform.GetUploadDevice();
	ASSERT_NE(pUpload, nullptr);
	EXPECT_FALSE(pUpload->IsConfigured());
	EXPECT_TRUE(pUpload->Configure(String("reports")));
	EXPECT_TRUE(pUpload->IsConfigured());
	// Being configured is not enough: the base device still refuses the upload.
	EXPECT_FALSE(pUpload->Upload(String("a"), nullptr));
	// From here on the getters return null, so code that uses one of these devices has to check
	// the pointer first.
	EXPECT_EQ(platform.GetAltFileDevice(), nullptr);
	EXPECT_EQ(platform.GetMusicPlayerDevice(), nullptr);
	EXPECT_EQ(platform.GetTimeDevice(), nullptr);
	EXPECT_EQ(platform.GetLeaderboards(), nullptr);
	EXPECT_EQ(platform.GetTelnetDevice(), nullptr);
	EXPECT_EQ(platform.GetJoystickDevice(), nullptr);
	EXPECT_EQ(platform.GetMathDevice(), nullptr);
	EXPECT_EQ(platform.GetDownloadDevice(), nullptr);
	EXPECT_EQ(platform.GetShareDevice(), nullptr);
	EXPECT_EQ(platform.GetCloudDevice(), nullptr);
	EXPECT_EQ(platform.GetNetworkDevice(), nullptr);
	EXPECT_EQ(platform.GetLanDevice(), nullptr);
	EXPECT_EQ(platform.GetFacebookDevice(), nullptr);
	EXPECT_EQ(platform.GetSocialDevice(), nullptr);
	EXPECT_EQ(platform.GetAudioDevice(), nullptr);
}

TEST(PlatformTest, ConvertTouchReadsThePhaseCode) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	STouchSummary summary = {};
	// The fields are x, y, phase and id. Phase 2 sets only the moved flag, leaving began and ended
	// false.
	EXPECT_TRUE(platform.ConvertTouch(summary, SPlatformTouch{10, 20, 2, 7}));
	EXPECT_EQ(summary.m_iId, 7);
	EXPECT_FALSE(summary.m_bBegan);
	EXPECT_TRUE(summary.m_bMoved);
	EXPECT_FALSE(summary.m_bEnded);
	EXPECT_EQ(summary.m_fX, 10.0f);
	EXPECT_EQ(summary.m_fY, 20.0f);
}

namespace {

// A string-message callback that keeps a weak link to an object made
// before the platform, so its record is let go only when the platform's
// members die, after the platform released the weak-record store.
class CWeakHoldingCallback : public TEventCallbackBase<String> {
public:
	// The weak link is taken here and dropped by the member's destructor, whenever the holder lets
	// the callback go.
	explicit CWeakHoldingCallback(CRefObject* pTarget) : m_Target(pTarget) {}
	void Invoke(String&) override {}
	TWeakRef<CRefObject> m_Target;
};

} // namespace

TEST(PlatformTest, MembersReleaseWeakLinksAfterTheStoreIsReleased) {
	CTempRoots roots;
	// Declared outside the inner scope so that the target outlives the platform and its weak
	// record is still in use when the store is released.
	TSmartPtr<CRefObject> target(new CRefObject);
	{
		CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
		platform.SetStringMessageCallback(new CWeakHoldingCallback(target));
		// Confirms that a weak record really exists before teardown; without one the test would
		// prove nothing. The record may sit in the pool or on the heap, so both counts are added.
		EXPECT_GE(GetWeakRecordStats().uiUsed + GetWeakRecordStats().uiHeap, 1u);
	}
	// The callback let its hold go after the release; the target's record
	// stays usable until the target dies (clean under ASan).
	TWeakRef<CRefObject> again(target);
	// Taking a new weak link to the same target goes through its record again, so a record freed
	// too early would show here.
	EXPECT_EQ(again.Get(), target.Get());
}
