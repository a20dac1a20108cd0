/*
 * UITestSupport.h: what the interface's value-type tests draw and look up
 * with: the batcher over the atlas tool's "draw.plate" page on the recording
 * device (tests/draw/DrawRecorder.h), an engine application over a database
 * that knows the program's node kinds, with a resource manager whose texture
 * manager records every load and an audio manager, the application's host
 * and box resolver over the page's boxes, and the fixture
 * tests/fixtures/ui/ui_styles.hxx loaded. The host writes down the
 * blurred panels asked of it.
 */
#pragma once

#include "engine/audio/AudioManager.h"
#include "engine/db/DBResource.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/scene/ResourceManager.h"
#include "game/app/EngineKinds.h"
#include "game/app/EngineModules.h"
#include "game/app/RegisterTypes.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "tests/TestPaths.h"
#include "tests/draw/DrawRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

// Answers a named 64 x 32 texture for the splash pictures it knows, and
// records every request.
class CRecordingTextureManager : public CTextureManager {
public:
	TSmartPtr<CTexture> CreateTexture(const String& name, UI32 uiFlags) override {
		m_Calls.push_back({name.GetText(), uiFlags});
		if (std::string(name.GetText()).find("TUT_") == std::string::npos)
			return nullptr;
		return TSmartPtr<CTexture>(new CNamedTexture(name.GetText(), 64, 32));
	}
	std::vector<CRecordingTextureSource::SCall> m_Calls;
};

// The program's modules, with the recording texture manager and no render
// device of their own (the test's recording device stays installed).
class CUITestModules : public CGameEngineModules {
public:
	bool InstallRenderDevice(I32) override { return true; }
	CResourceManager* CreateResourceManager(IProgressCallback*) override {
		m_spTextures = new CRecordingTextureManager();
		return new CResourceManager(m_spTextures);
	}
	void DestroyResourceManager(CResourceManager* pManager) override { delete pManager; }
	TSmartPtr<CRecordingTextureManager> m_spTextures;
};

class CUITestApp : public CEngineGameApp, public IUIAppHost {
public:
	CUITestApp() {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	CDrawBase* GetUIDraw() override { return m_pDraw; }
	CFontCollection* GetUIFonts() override { return nullptr; }
	CGenboxCollection* GetUIGenboxes() override { return m_pBoxes; }
	CDraw3D* GetDraw3D(UI32) const override { return nullptr; }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_Tracker; }
	double GetClock() const override { return m_dClock; }
	void SetClock(double clock) override { m_dClock = clock; }
	CSimulation* GetSimulation() override { return nullptr; }
	void GoToStage(const String&) override {}
	I32 SaveGame() override { return 0; }
	void ExitToTitle() override {}
	// Writes the call down with the batcher's saturation at that moment.
	void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) override {
		m_BlurPanels.push_back({rect, iStrength, tint, flat, batch.m_fSaturation, false});
	}
	void DrawBackdropPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint,
		const Color4& flat) override {
		m_BlurPanels.push_back({rect, iStrength, tint, flat, batch.m_fSaturation, true});
	}

	struct SBlurPanelCall {
		Rect m_Rect;
		I32 m_iStrength;
		Color4 m_Tint, m_Flat;
		float m_fSaturation;
		// Drawn as a backdrop that hides the screen.
		bool m_bBackdrop;
	};
	std::vector<SBlurPanelCall> m_BlurPanels;
	SInputDeviceTracker m_Tracker;
	double m_dClock = 0.0;
	TSmartPtr<CDatabase> m_spDatabase;
	CDrawBase* m_pDraw = nullptr;
	CGenboxCollection* m_pBoxes = nullptr;
};

// Runs tests/fixtures/ui/<name> into the database's root; false when it is
// missing or reports anything.
inline bool RunFixture(CDatabase* pDatabase, const char* name) {
	std::ifstream in(std::string(vorn::test::SourcePath("/tests/fixtures/ui/")) + name, std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (text.empty())
		return false;
	CDBConsole console(pDatabase, 0);
	console.m_watchText = " DBCONSOLE: ";
	console.m_iWatchHits = 0;
	console.Execute(text.c_str());
	return console.m_iWatchHits == 0;
}

class UIDrawFixture : public TDrawFixture<CDrawBase> {
protected:
	UIDrawFixture() : m_Resolver(m_spBoxes.Get()) {
		m_App.SetEngineModules(&m_Modules);
		SPlatformSettings settings;
		m_bInit = m_App.Init(settings);
		CRender::Install(&m_Render);
		m_App.m_pDraw = m_spDraw.Get();
		m_App.m_pBoxes = m_spBoxes.Get();
		SetUIAppHost(&m_App);
		SetDBBoxResolver(&m_Resolver);
		SetDefaultGenboxCollection(m_spBoxes.Get());
		m_bFixture = RunFixture(m_App.m_spDatabase, "ui_styles.hxx");
	}
	~UIDrawFixture() override {
		SetDefaultGenboxCollection(nullptr);
		SetDBBoxResolver(nullptr);
		SetUIAppHost(nullptr);
	}
	void SetUp() override {
		ASSERT_TRUE(m_bLoaded);
		ASSERT_TRUE(m_bInit);
		ASSERT_TRUE(m_bFixture);
	}
	DBRef Style(const char* path) const { return m_App.m_spDatabase->GetRoot().ResolvePath(path); }
	CRecordingTextureManager& Textures() { return *m_Modules.m_spTextures; }

	CUITestModules m_Modules;
	CUITestApp m_App;
	CGenboxResolver m_Resolver;
	bool m_bInit = false;
	bool m_bFixture = false;
};

// The base-camp marker's boxes as the atlas will have them, unless it has
// them: flat boxes of distinct sizes.
inline void AddStationMarkerBoxes() {
	CGenboxCollection* pBoxes = GetUIAppHost()->GetUIGenboxes();
	SGenbox* pFlat = GetUIAppHost()->GetUIDraw()->GetFlatbox();
	ASSERT_TRUE(pBoxes && pFlat);
	const struct {
		const char* name;
		UI16 size;
	} kBoxes[] = {{"ICON_STRUCTURE_BUTTON_CLEAN", 64}, {"ICON_DOT", 10}, {"ICON_DOT_BG", 14},
		{"ICON_MAIL_FILLEDCIRCLE", 30}};
	for (const auto& box : kBoxes) {
		if (pBoxes->Find(box.name))
			continue;
		TSmartPtr<SGenbox> spBox(new SGenbox(*pFlat));
		spBox->m_Name = box.name;
		spBox->m_uiWidth = spBox->m_uiHeight = box.size;
		spBox->m_fDrawWidth = spBox->m_fDrawHeight = box.size;
		spBox->m_uiFlags = 0;
		pBoxes->Add(box.name, spBox);
	}
}

} // namespace vorn::test
