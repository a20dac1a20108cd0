// The base camp's game world as the program holds it, drawn on Mesa: the
// tests' screen, the game's shader factory with the content's program
// definitions, the content build's archives mounted and the camp's stage
// loaded into a CGameWorld. Shared by the world's GL tests and the frame
// benchmark; the caller brings the device (the benchmark's counts draws).
#pragma once

#include "engine/audio/DBAudioDefs.h"
#include "engine/core/io/FileDevice.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/render/image/Image.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "game/draw/Draw2D.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/render/AppShaderFactory.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vorn::test {

// Presents the frame straight onto the screen.
class CBasecampWorldHost : public IGameWorldAppHost {
public:
	CBasecampWorldHost() { SetGameWorldAppHost(this); }
	~CBasecampWorldHost() override { SetGameWorldAppHost(nullptr); }
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 0; }
	void SetGfxDetailLevel(I32) override {}
	void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) override {
		CRender::Get()->ApplyShader(pSource, nullptr, pShader, 0, pInputs, nullptr);
	}
	// The fog's and the lights' quads, as the program draws them.
	TSmartPtr<CDraw2D> CreateDraw2D(I32 iMode, I32 iQuads) override {
		TSmartPtr<CDraw2D> spDraw(new CDraw2D(UI32(iQuads), iMode == 1));
		spDraw->Init(nullptr, m_spBoxes, false);
		return spDraw;
	}
	TSmartPtr<CGenboxCollection> m_spBoxes;
};

// The content's database as the program holds it: the engine's node kinds,
// the game's classes, and the base camp's stage as the content build packed it.
class CBasecampWorldApp : public CEngineGameApp {
public:
	CBasecampWorldApp() {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterDrawNodeKinds, RegisterWorldNodeKinds,
			RegisterSceneNodeKinds, RegisterAudioNodeKinds};
		SetDBKindRegistrations(s_apfn, 4);
		m_spDb = new CDatabase();
		RegisterWorldClasses(m_spDb);
		RegisterGameObjects(m_spDb);
		RegisterGameWorldNodeTypes(*m_spDb);
		RegisterGameLocatorKinds(*m_spDb);
		CDBConsole console(m_spDb, 0);
		// The game's program definitions, which the compiled database holds
		// for the program: without them every game shader draws nothing.
		std::ifstream programs(std::string(paths::Source()) + "/data/db/ios/appshaders.hxx");
		std::stringstream text;
		text << programs.rdbuf();
		m_bPrograms = !text.str().empty();
		console.Execute(text.str().c_str());
		TSmartPtr<CFile> spStage = Platform()->GetFileDevice()->OpenStream("data/exported/Basecamp/basecamp.hxx", 0);
		if (spStage)
			console.RunStream(spStage->GetStream(), false, "basecamp.hxx", 0);
		CDBConsole::FreeLexicons();
	}
	CDatabase* GetDatabase(const char*) override { return m_spDb; }
	DBRef At(const char* path) const { return m_spDb->GetRoot().ResolvePath(path); }

	TSmartPtr<CDatabase> m_spDb;
	bool m_bPrograms = false;
};

struct SBasecampWorldRig {
	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CAppShaderFactory> m_pShaders;
	std::unique_ptr<CBasecampWorldHost> m_pHost;
	std::unique_ptr<CBasecampWorldApp> m_pApp;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	std::unique_ptr<CResourceManager> m_pResources;
	TSmartPtr<CGameWorld> m_spWorld;
	// Why Make failed, with the platform's log.
	std::string m_strWhy;

	SBasecampWorldRig() = default;
	SBasecampWorldRig(const SBasecampWorldRig&) = delete;
	SBasecampWorldRig& operator=(const SBasecampWorldRig&) = delete;
	// In the reverse order of making: the world holds the resources, the
	// shaders the database's programs, the device the screen's context.
	~SBasecampWorldRig() {
		m_spWorld.Release();
		m_pResources.reset();
		if (m_pShaders)
			CShaderFactory::ResetActive();
		m_pShaders.reset();
		m_pApp.reset();
		m_pHost.reset();
		if (m_spBoxes)
			SetDefaultGenboxCollection(nullptr);
		m_spBoxes.Release();
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
		m_pDevice.reset();
		m_pPlatform.reset();
	}

	bool Make(UI32 uiWidth, UI32 uiHeight, std::unique_ptr<CRenderGL3> pDevice) {
		std::string why;
		if (!MakeGLContext(&why))
			return Fail("no OpenGL ES context: " + why);
		const std::string content = paths::Content();
		if (!std::filesystem::exists(content + "/objects.bar"))
			return Fail("no content build at " + content);
		m_pPlatform = std::make_unique<CGLTestPlatform>(uiWidth, uiHeight, content.c_str());
		m_pDevice = std::move(pDevice);
		CRenderGL3::Install(m_pDevice.get());
		// The game's shaders, as the application installs them.
		m_pShaders = std::make_unique<CAppShaderFactory>();
		CShaderFactory::SetActive(m_pShaders.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		for (const char* archive : {"shaders.bar", "data.bar", "frontend.bar", "objects.bar", "missions.bar"})
			if (!m_pPlatform->GetFileDevice()->Mount(archive, 0))
				return Fail(std::string("cannot mount ") + archive);
		m_spBoxes = new CGenboxCollection();
		// The batchers draw once a box is known; the program's come with its
		// interface plates, which this frame does without.
		m_spBoxes->Add("box", new SGenbox());
		SetDefaultGenboxCollection(m_spBoxes);
		m_pHost = std::make_unique<CBasecampWorldHost>();
		m_pHost->m_spBoxes = m_spBoxes;
		m_pApp = std::make_unique<CBasecampWorldApp>();
		if (!m_pApp->m_bPrograms)
			return Fail("no program definitions in data/db/ios/appshaders.hxx");
		// The game's shaders again, now with their programs (the registry is
		// one: the first factory goes before the second is made).
		CShaderFactory::ResetActive();
		m_pShaders.reset();
		m_pShaders = std::make_unique<CAppShaderFactory>(m_pApp->m_spDb);
		CShaderFactory::SetActive(m_pShaders.get());
		const DBRef level = m_pApp->At("/game.mission");
		if (!level.FindChild("environment").IsValid())
			return Fail("no base camp stage in missions.bar");
		m_pResources = std::make_unique<CResourceManager>();
		// The pond wears the game's scrolling material.
		m_pResources->GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
		// The camp's scene is baked under the game's culler.
		m_pResources->GetObjectFactory().Register(&CGameCuller::s_Creator);
		// The stage's sounds need an audio device, which a frame of pictures
		// does without.
		for (I32 i = 0; i < level.GetChildCount(); ++i) {
			const DBRef child = level.GetChild(i);
			if (std::strcmp(child.GetName().GetText(), "sounds") != 0 && !child.LoadResources(m_pResources.get(), 0))
				return Fail(std::string("the base camp's ") + child.GetName().GetText() + " did not load");
		}
		if (!MakeFogBrush())
			return Fail("no fog brush");
		m_spWorld = MakeRef<CGameWorld>();
		if (!m_spWorld->Init(level))
			return Fail("the base camp's world did not initialise");
		m_spWorld->SetupFogOfWar(0, 0, 128, 128);
		return true;
	}

	// The fog's brush where the game's data keeps it: a white disc whose
	// alpha fades at its rim.
	bool MakeFogBrush() {
		constexpr UI32 side = 32;
		TSmartPtr<CImage> spImage(new CImage(side, side, RGBA_8888, String("fow_blurred")));
		byte* p = spImage->GetData(0);
		for (UI32 y = 0; y < side; ++y)
			for (UI32 x = 0; x < side; ++x) {
				const float d = std::hypot(float(x) + 0.5f - 16.0f, float(y) + 0.5f - 16.0f);
				byte* q = p + (size_t(y) * side + x) * 4;
				q[0] = q[1] = q[2] = 255;
				q[3] = byte(std::fmin(std::fmax((16.0f - d) / 8.0f, 0.0f), 1.0f) * 255.0f);
			}
		TSmartPtr<CTexture> spBrush =
			m_pResources->GetTextureManager()->CreateTextureFromImage(spImage, String("fow_blurred"), nullptr, 0);
		const DBRef brush =
			m_pApp->m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("special").CreateChild("tex", "fow_blurred");
		if (!spBrush || !brush.IsValid())
			return false;
		static_cast<CDBResource*>(brush.GetNode())->SetObject(spBrush);
		return true;
	}

	bool Fail(const std::string& why) {
		m_strWhy = why;
		if (m_pPlatform)
			for (const std::string& line : m_pPlatform->m_Log)
				m_strWhy += "\n  " + line;
		return false;
	}
};

} // namespace vorn::test
