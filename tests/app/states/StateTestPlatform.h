// A platform for the application's state tests: a scratch bundle that the
// test fills with stage files, a scratch documents folder, headless or not,
// a cloud device the test may swap, and the message boxes, addresses and
// telemetry it was asked to show, open and send.
#pragma once

#include "engine/db/DBResource.h"
#include "engine/platform/net/OnlineDevices.h"
#include "game/app/App.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {

class CStateTestPlatform : public CPlatform {
public:
	// On a scratch bundle, or on the build's content (which stays).
	explicit CStateTestPlatform(bool bHeadless = true, const std::string& content = std::string())
		: CStateTestPlatform(content.empty() ? MakeScratchFolder("state_bundle") : content, MakeScratchFolder("state_docs"),
			  bHeadless) {
		m_bOwnBundle = content.empty();
	}
	~CStateTestPlatform() override {
		if (m_bOwnBundle)
			std::filesystem::remove_all(m_Bundle);
		std::filesystem::remove_all(m_Documents);
	}
	bool IsHeadless() const override { return m_bHeadless; }
	CCloudDevice* GetCloudDevice() override { return m_pCloud; }
	CLeaderboards* GetLeaderboards() override { return m_pLeaderboards; }
	CUploadDevice* GetUploadDevice() override { return &m_Upload; }
	void RequestExit(I32 code) override { m_aExits.push_back(code); }
	I32 ShowMessageExv(I32, const char* title, const char* format, va_list args) override {
		char text[512];
		std::vsnprintf(text, sizeof(text), format, args);
		m_aMessages.push_back(std::string(title) + ": " + text);
		return 0;
	}
	bool OpenURL(const String& url) override {
		m_aOpened.push_back(url.GetText());
		return true;
	}
	void SendTelemetry(const String& event, const String& value) override {
		m_aTelemetry.push_back(std::string(event.GetText()) + " " + value.GetText());
	}
	bool m_bHeadless;
	bool m_bOwnBundle = true;
	// Saves stay local unless a test gives a cloud of its own.
	class CLocalOnlyCloud : public CCloudDevice {
	public:
		bool IsUserAllowed() const override { return false; }
	};
	CLocalOnlyCloud m_DefaultCloud;
	CCloudDevice* m_pCloud = &m_DefaultCloud;
	CLeaderboards m_DefaultLeaderboards;
	CLeaderboards* m_pLeaderboards = &m_DefaultLeaderboards;
	CRecordingUpload m_Upload;
	std::vector<I32> m_aExits;
	std::vector<std::string> m_aMessages;
	std::vector<std::string> m_aOpened;
	std::vector<std::string> m_aTelemetry;
	std::string m_Bundle;
	std::string m_Documents;

private:
	CStateTestPlatform(const std::string& bundle, const std::string& documents, bool bHeadless)
		: CPlatform(bundle.c_str(), documents.c_str()), m_bHeadless(bHeadless), m_Bundle(bundle), m_Documents(documents) {}
};

// A resource that counts its loads and holds an object once loaded.
class CCountingResource : public CDBResource {
public:
	bool Load(IDBObjectLoader*, UI32) override {
		++s_iLoads;
		if (!GetObject())
			SetObject(new CRefObject());
		return true;
	}
	static inline I32 s_iLoads = 0;
};

// Appends a counting resource named so under the node.
inline void AddCountingResource(const DBRef& parent, const char* name) {
	CDBNodePtr spNode(new CCountingResource());
	spNode->SetName(name);
	parent.AddChild(DBRef(spNode.Get()), false);
}

// One frame of the application: its update with dt, then its render.
inline void RunFrame(CApp& app, Real dt = 1.0f / 30.0f, bool bRender = true) {
	Event_Update update{};
	update.m_fDt = dt;
	app.OnUpdate(update);
	if (bRender) {
		Event_Render render{};
		app.OnRender(render);
	}
}

} // namespace vorn
