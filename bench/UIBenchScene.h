/*
 * UIBenchScene.h: what the interface benchmarks on the headless Mesa
 * context stand on: the GL device, the generated UI atlas and font pages,
 * the 2D batcher, and an engine application hosting them whose database
 * holds the interface's styles (data/bar/data/data/db/uigame.hxx). A
 * benchmark's scene derives from it, starts it, then builds its screen.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/RenderGL.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"
#include "game/draw/Draw2D.h"
#include "game/draw/FontSetup.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vorn::bench {

// Reports the size it was built with as the view size, so a benchmark picks its screen dimensions
// through StartUI.
class CViewPlatform : public test::CGLTestPlatform {
public:
	CViewPlatform(int width, int height) : test::CGLTestPlatform(width, height), m_iWidth(width), m_iHeight(height) {}
	I32 GetViewWidth() const override { return m_iWidth; }
	I32 GetViewHeight() const override { return m_iHeight; }

private:
	int m_iWidth, m_iHeight;
};

// A texture source without a cache: two loads of one path give two separate CTexture objects, and
// the load flag and resource list calls do nothing.
class CPlainTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		return TSmartPtr<CRefObject>(new CTexture(String(path), flags));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

// Reads the whole plate file into memory and parses it from there, passing pBoxes on for the
// plate's boxes. The byte buffer lives only until the return, while the texture source is static
// and outlasts the call.
inline bool ReadPlate(CDrawPlate* pPlate, const std::string& path, const char* texture, CGenboxCollection* pBoxes) {
	static CPlainTextures s_Textures;
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	// A file that can't be opened gives no bytes, so an absent or empty plate returns false before
	// the parser is reached.
	return !bytes.empty() && pPlate->ReadPlate(&stream, &s_Textures, String(texture), 0, pBoxes);
}

// The engine application the styles are read through: its database holds
// the interface's source, and it hosts the interface's fonts and atlas.
class CBenchApp : public CEngineGameApp, public IUIAppHost {
public:
	explicit CBenchApp(CPlatform* pPlatform) : CEngineGameApp(pPlatform) {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
	}
	// The name is ignored: a request for any database gets the one the styles are read into.
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	CDrawBase* GetUIDraw() override { return m_pDraw; }
	CFontCollection* GetUIFonts() override { return m_pFonts; }
	CGenboxCollection* GetUIGenboxes() override { return m_pBoxes; }
	CDraw3D* GetDraw3D(UI32) const override { return nullptr; }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_Tracker; }
	// The clock stands at zero and SetClock is ignored, so code that reads the time here sees the
	// same value every frame.
	double GetClock() const override { return 0.0; }
	void SetClock(double) override {}
	CSimulation* GetSimulation() override { return nullptr; }
	void GoToStage(const String&) override {}
	I32 SaveGame() override { return 0; }
	void ExitToTitle() override {}
	void DrawBlurPanel(CDrawBase&, const Rect&, I32, const Color4&, const Color4&) override {}

	SInputDeviceTracker m_Tracker;
	TSmartPtr<CDatabase> m_spDatabase;
	// These three are plain pointers to objects the scene holds references to. StartUI fills them
	// in after construction, so until then the getters return null.
	CDrawBase* m_pDraw = nullptr;
	CFontCollection* m_pFonts = nullptr;
	CGenboxCollection* m_pBoxes = nullptr;
};

struct SUIBenchScene {
	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CBenchApp> m_pApp;
	std::unique_ptr<CGenboxResolver> m_pResolver;
	TSmartPtr<CGenboxCollection> m_spBoxes, m_spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDraw2D> m_spDraw;
	SRenderStats m_Stats;
	// Kept from StartUI so that StopUI clears the default collection only when this scene set it.
	bool m_bDefaultBoxes = false;

	// The device, pages, batcher and application with the styles read; the
	// default box collection too when the screen finds its boxes by name.
	bool StartUI(int width, int height, UI32 quadRoom, bool bDefaultBoxes) {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<CViewPlatform>(width, height);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		// The target is given as one by one here; the width and height that the interface can ask
		// for come from the platform instead.
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		// The device keeps a pointer to this scene's own member, so the scene must not be moved or
		// destroyed before StopUI clears it.
		m_pDevice->SetStats(&m_Stats);
		m_spBoxes = new CGenboxCollection();
		m_spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		// Atlas pages are counted from 0 up to the first missing number: with ui_0, ui_1 and ui_3
		// on disk, only the first two are read. A page that exists but can't be read makes the
		// start fail.
		for (int i = 0;; ++i) {
			const std::string name = "ui_" + std::to_string(i);
			const std::string plate = generated + "/frontend/ui/atlas/" + name + ".plate";
			if (!std::filesystem::exists(plate))
				break;
			m_Plates.emplace_back(new CDrawPlate());
			if (!ReadPlate(m_Plates.back(), plate, ("ui/atlas/" + name + ".png").c_str(), m_spBoxes))
				return false;
		}
		// The font pages are a fixed three, so here a missing file is a failure and not the end of
		// the list.
		for (int i = 0; i < 3; ++i) {
			m_Plates.emplace_back(new CDrawPlate());
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(m_Plates.back(), generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str(), m_spGlyphs))
				return false;
		}
		m_spFonts = new CFontCollection();
		// The font is made from the glyph boxes, so the font pages have to be read before this.
		m_spFonts->Add(String("medium_bold_upper"), CreateFontDef("medium_bold", m_spGlyphs, DBRef()), 0, true);
		m_spDraw = new CDraw2D(quadRoom, true);
		m_spDraw->Init(m_spFonts, m_spBoxes, false);
		m_spDraw->SetFont(0);
		// The handles are global and are looked up through the batcher, which needs its box
		// collection from Init first.
		BindUIAtlasHandles(m_spDraw);

		m_pApp = std::make_unique<CBenchApp>(m_pPlatform.get());
		m_pApp->m_pDraw = m_spDraw;
		m_pApp->m_pFonts = m_spFonts;
		m_pApp->m_pBoxes = m_spBoxes;
		SetUIAppHost(m_pApp.get());
		m_pResolver = std::make_unique<CGenboxResolver>(m_spBoxes.Get());
		// The host and the resolver are both installed before the style source is executed below,
		// so they are in place while it runs.
		SetDBBoxResolver(m_pResolver.get());
		m_bDefaultBoxes = bDefaultBoxes;
		if (bDefaultBoxes)
			SetDefaultGenboxCollection(m_spBoxes);
		std::ifstream in(vorn::test::SourcePath("/data/bar/data/data/db/uigame.hxx"), std::ios::binary);
		const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CDBConsole console(m_pApp->m_spDatabase, 0);
		console.Execute(source.c_str());
		return true;
	}
	// Needs a started scene, as it goes through m_pApp, which is null before StartUI and after
	// StopUI.
	DBRef FindStyle(const char* path) const { return m_pApp->m_spDatabase->GetRoot().ResolvePath(path); }
	// Everything goes while the GL context is still there; the screen first.
	void StopUI() {
		if (m_bDefaultBoxes)
			SetDefaultGenboxCollection(nullptr);
		// The global pointers to the resolver and the application are cleared before the objects
		// behind them are destroyed.
		SetDBBoxResolver(nullptr);
		SetUIAppHost(nullptr);
		// The application goes before the batcher, fonts, boxes and platform, since it holds plain
		// pointers to them.
		m_pApp.reset();
		m_pResolver.reset();
		// Binding to null drops the global handles while the boxes they were bound to still exist.
		BindUIAtlasHandles(nullptr);
		m_spDraw.Release();
		m_spFonts.Release();
		m_Plates.clear();
		m_spGlyphs.Release();
		m_spBoxes.Release();
		// StartUI can return before a device is made, so there may be none to detach.
		if (m_pDevice) {
			m_pDevice->SetStats(nullptr);
			CRenderGL3::Install(nullptr);
		}
		m_pDevice.reset();
		m_pPlatform.reset();
	}
};

} // namespace vorn::bench
