// The platform object: its accessor, its two devices and its hooks.
#include "engine/platform/Platform.h"

#include "engine/platform/FileDeviceIOS.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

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
	EXPECT_EQ(listener.m_fDt, 0.75f);
	EXPECT_EQ(platform.m_evRender.GetListenerCount(), 0u);

	// The loaders' console output goes to a listener that drops it.
	TEventHandler<String> consoleText;
	TEventListener<String> textListener;
	textListener.Subscribe(consoleText, &platform, &CPlatform::OnConsoleText);
	consoleText.Raise(String("line"));
}

TEST(PlatformTest, MissingResourcesAreRecordedOncePerUrl) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	platform.SetLoadingContext("INIT");
	platform.ReportMissingResource("ui_logo", "data/ui/Logo.png");
	platform.ReportMissingResource("other", "DATA\\UI\\logo.png"); // the same url
	platform.ReportMissingResource(nullptr, "data/x.png");
	platform.ReportMissingResource("x", nullptr);
	ASSERT_EQ(platform.GetMissingResources().GetCount(), 1u);
	const auto& link = *platform.GetMissingResources().begin();
	EXPECT_STREQ(link.m_Key.GetText(), "data/ui/Logo.png");
	EXPECT_STREQ(link.m_Value.m_NodeName.GetText(), "ui_logo");
	EXPECT_STREQ(link.m_Value.m_Context.GetText(), "INIT");

	platform.SetLoadingContext("INIT"); // empties the records even unchanged
	EXPECT_EQ(platform.GetMissingResources().GetCount(), 0u);
	platform.ReportMissingResource("other", "DATA\\UI\\logo.png");
	EXPECT_EQ(platform.GetMissingResources().GetCount(), 1u);
}
