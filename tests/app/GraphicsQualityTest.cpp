// The graphics quality rules on a recording device: the detail level from
// the setting or the device model, the scale from the resolution, the scaled
// target's size, binds and blits through a frame, the panels on each detail
// level, and the base camp drawn through the scaled target of a profile at
// half resolution.
#include "engine/db/Database.h"
#include "engine/platform/device/SoftwareRenderer.h"
#include "engine/render/RenderEffect.h"
#include "game/app/GraphicsQuality.h"
#include "tests/TestPaths.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/app/VornRun.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/render/PassRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace vorn {
namespace {

using test::CNamedTexture;

// Logs the target calls beside the draws: "create W x H flags F format C",
// "bind NAME colour depth", "blit NAME", "pass SOURCE DESTINATION blend",
// "queued DISCARD MASK"; targets are named "t1", "t2" … in creation order.
class CQualityRender : public test::CRecordingRender {
public:
	TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc& desc) override {
		m_Log.push_back("create " + std::to_string(desc.m_iWidth) + " x " + std::to_string(desc.m_iHeight) + " flags " +
			Hex(desc.m_uiFlags) + " format " + std::to_string(desc.m_aAttachments[0].m_iFormat));
		m_LastDesc = desc;
		if (m_bRefuse)
			return TSmartPtr<IRenderTarget>();
		const std::string name = "t" + std::to_string(++m_iMade);
		test::CRecordedTarget* pTarget = new test::CRecordedTarget(name, UI32(desc.m_iWidth), UI32(desc.m_iHeight));
		// Named, so that a batcher's draw of it can be told apart.
		pTarget->m_spTexture = new CNamedTexture(name.c_str(), desc.m_iWidth, desc.m_iHeight);
		return TSmartPtr<IRenderTarget>(pTarget);
	}
	IRenderTarget* SetRenderTarget(IRenderTarget* pTarget, UI32 c, UI32 d) override {
		m_Log.push_back("bind " + Name(pTarget) + " " + std::to_string(c) + " " + std::to_string(d));
		IRenderTarget* pPrevious = GetCurrentTarget();
		m_CurrentTarget = pTarget;
		return pPrevious;
	}
	void BlitToScreen(IRenderTarget* pSource, CShader* pShader) override {
		m_Log.push_back("blit " + Name(pSource) + (pShader ? " shader" : ""));
	}
	void ApplyShader(IRenderTarget* pSource, IRenderTarget* pDestination, CShader*, UI32 uiBlend,
		const SSGRenderContext*, CSGCamera*) override {
		m_Log.push_back("pass " + Name(pSource) + " " + Name(pDestination) + " " + std::to_string(uiBlend));
	}
	void DrawQueuedCalls(UI32 uiDiscard, UI32 uiMask) override {
		m_Log.push_back("queued " + std::to_string(uiDiscard) + " " + std::to_string(uiMask));
	}
	static std::string Name(IRenderTarget* p) { return test::CPassRecorder::Name(p); }
	static std::string Hex(UI32 v) {
		char text[16];
		std::snprintf(text, sizeof(text), "0x%X", v);
		return text;
	}
	// The log lines of one kind ("bind", "blit" …).
	std::vector<std::string> Lines(const std::string& kind) const {
		std::vector<std::string> out;
		for (const std::string& line : m_Log)
			if (line.compare(0, kind.size() + 1, kind + " ") == 0)
				out.push_back(line);
		return out;
	}

	bool m_bRefuse = false;
	int m_iMade = 0;
	SRenderTargetDesc m_LastDesc;
};

// The sized platform with the GL renderer's name and the run's kind
// (headless, as the other tests run, unless a test says otherwise).
class CRendererPlatform : public test::CSizedPlatform {
public:
	using test::CSizedPlatform::CSizedPlatform;
	String GetGLRenderer() const override { return m_Renderer; }
	bool IsHeadless() const override { return m_bHeadless; }
	bool IsWindow() const override { return !m_bHeadless; }
	String m_Renderer;
	bool m_bHeadless = true;
};

// A 2048 x 1536 screen of the model the test sets, a batcher on a 1024 x 768
// view over the atlas tool's "draw.plate" page, the recording device, and
// the module as at start-up.
class GraphicsQualityTest : public ::testing::Test {
protected:
	GraphicsQualityTest()
		: m_Platform(test::AtlasFixtureDir().c_str(), m_Roots.Documents().c_str(), 1024, 768),
		  m_spBoxes(new CGenboxCollection()), m_spPlate(new CDrawPlate()) {
		ResetGraphicsQuality();
		m_Platform.GetSettings().m_iScreenWidth = 2048;
		m_Platform.GetSettings().m_iScreenHeight = 1536;
		CRender::Install(&m_Render);
		m_bLoaded = m_spPlate->LoadPlateFile(&m_Source, String("draw.plate"), String("draw.png"), 0, m_spBoxes.Get());
		m_spDraw = new CDrawBase(64, true);
		m_spDraw->Init(nullptr, m_spBoxes.Get(), false);
		m_Settings = m_Database.GetRoot().GetOrCreateChild("settings");
	}
	~GraphicsQualityTest() override {
		ResetGraphicsQuality();
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	void SetModel(I32 model) { m_Platform.GetDeviceInfo().GetDevice().m_iModelNumber = model; }
	I32 Apply(I32 detail, Real resolution = 1.0f) {
		m_Settings.SetI32("gfx_detaillevel", detail);
		m_Settings.SetReal("resolution", resolution);
		ApplyGraphicsSettings(m_Settings);
		return GetGfxDetailLevel();
	}

	CTempRoots m_Roots;
	CRendererPlatform m_Platform;
	CQualityRender m_Render;
	test::CNamedTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawPlate> m_spPlate;
	TSmartPtr<CDrawBase> m_spDraw;
	CDatabase m_Database;
	DBRef m_Settings;
	bool m_bLoaded = false;
};

TEST_F(GraphicsQualityTest, TheDetailLevelComesFromTheSettingOrOncePerDeviceModel) {
	// A device the table does not list keeps the initial medium level.
	SetModel(DEVICE_MODEL_UNKNOWN);
	EXPECT_EQ(Apply(-1), 1);
	struct SCase {
		I32 model, setting, level;
	} const cases[] = {
		{11, -1, 0}, // "iphone6s+"
		{13, -1, 2}, // a later iPhone
		{44, 3, 2},  // above the last low model; 3 asks for the automatic level
		{7, -7, 0},  // no device has the id, its bit is set
		{43, -1, 0}, // "ipod6"
		{43, 2, 2},  // a fixed level on any device
		{43, -1, 2}, // back to automatic on the same model: the fixed level stays
		{11, 1, 1},
	};
	for (const SCase& c : cases) {
		SetModel(c.model);
		EXPECT_EQ(Apply(c.setting), c.level) << "model " << c.model << " setting " << c.setting;
	}
	// Missing settings: automatic level and full resolution.
	SetModel(9);
	ApplyGraphicsSettings(m_Database.GetRoot().GetOrCreateChild("empty"));
	EXPECT_EQ(GetGfxDetailLevel(), 0);
	EXPECT_EQ(Get3DRenderScale(), 1.0f);

	SetGfxDetailLevel(2);
	SetGfxDetailLevel(-1);
	SetGfxDetailLevel(3);
	EXPECT_EQ(GetGfxDetailLevel(), 2);
	EXPECT_TRUE(IsGfxDetailLevelEnabled());
	EXPECT_FALSE(IsGfxEffectSwitchEnabled());
}

TEST_F(GraphicsQualityTest, AWindowOnASoftwareRendererStartsAtLowDetailAndHalfResolution) {
	const struct {
		const char* name;
		bool software;
	} names[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
		{"Apple Software Renderer", true}, {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
		{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false}, {"", false}};
	for (const auto& n : names)
		EXPECT_EQ(IsSoftwareRendererName(n.name), n.software) << n.name;
	EXPECT_FALSE(IsSoftwareRendererName(nullptr));

	const DBRef empty = m_Database.GetRoot().GetOrCreateChild("empty");
	SetModel(13);
	m_Platform.m_Renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
	// Headless runs (the tests' frames) keep the device model's choice.
	ApplyGraphicsSettings(empty);
	EXPECT_EQ(GetGfxDetailLevel(), 2);
	EXPECT_EQ(Get3DRenderScale(), 1.0f);
	// A window while the profile chooses neither: low detail, resolution 0.5.
	m_Platform.m_bHeadless = false;
	ApplyGraphicsSettings(empty);
	EXPECT_EQ(GetGfxDetailLevel(), 0);
	EXPECT_FLOAT_EQ(Get3DRenderScale(), 0.65f);
	const TSmartPtr<IRenderTarget> spTarget = CreateScaledRenderTarget();
	ASSERT_TRUE(spTarget);
	EXPECT_EQ(spTarget->GetWidth(), 1331u);
	// The player's own choice holds.
	EXPECT_EQ(Apply(2, 1.0f), 2);
	EXPECT_EQ(Get3DRenderScale(), 1.0f);
	// A GPU's window keeps the device model's choice.
	ResetGraphicsQuality();
	m_Platform.m_Renderer = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
	ApplyGraphicsSettings(empty);
	EXPECT_EQ(GetGfxDetailLevel(), 2);
	EXPECT_EQ(Get3DRenderScale(), 1.0f);
}

TEST_F(GraphicsQualityTest, TheResolutionGivesTheScaleAndTheScaledTargetsSize) {
	const struct {
		Real resolution, scale;
	} cases[] = {{0.5f, 0.65f}, {-1.0f, 0.3f}, {7.0f, 1.0f}, {0.0f, 0.3f}, {1.0f, 1.0f}};
	for (const auto& c : cases) {
		Apply(2, c.resolution);
		EXPECT_FLOAT_EQ(Get3DRenderScale(), c.scale) << c.resolution;
	}
	Apply(2, 0.5f);
	const TSmartPtr<IRenderTarget> spTarget = CreateScaledRenderTarget();
	ASSERT_TRUE(spTarget);
	EXPECT_EQ(spTarget->GetWidth(), 1331u);
	EXPECT_EQ(spTarget->GetHeight(), 998u);
	const SRenderTargetDesc& desc = m_Render.m_LastDesc;
	EXPECT_EQ(desc.m_iType, 0);
	EXPECT_EQ(desc.m_uiFlags, 0x307Fu);
	EXPECT_EQ(desc.m_iSampleCount, 1);
	EXPECT_EQ(desc.m_iColorAttachments, 1);
	EXPECT_EQ(desc.m_aAttachments[0].m_iFormat, 1);
	EXPECT_FALSE(desc.m_aAttachments[0].m_bFilter);
	EXPECT_EQ(desc.m_aAttachments[1].m_iFormat, 0);
	m_Render.m_bRefuse = true;
	EXPECT_FALSE(CreateScaledRenderTarget());
}

TEST_F(GraphicsQualityTest, AFrameDrawsThroughTheScaledTargetOnlyWhenOneExistsAndWasDrawnInto) {
	// Full scale, no game state: no target, and the frame end does nothing.
	BeginScaledFrame(false);
	EndScaledFrame();
	EXPECT_EQ(GetScaledRenderTarget(), nullptr);
	EXPECT_TRUE(m_Render.m_Log.empty());

	// A game state makes a target whatever the scale.
	InitScaledRendering();
	ASSERT_NE(GetScaledRenderTarget(), nullptr);
	EXPECT_EQ(GetScaledRenderTarget()->GetWidth(), 2048u);
	BeginScaledFrame(true);
	EndScaledFrame();
	EXPECT_EQ(m_Render.m_Log, (std::vector<std::string> {"create 2048 x 1536 flags 0x307F format 1", "bind t1 0 0",
								  "bind screen 1 1", "blit t1"}));
	ReleaseScaledRendering();
	EXPECT_EQ(GetScaledRenderTarget(), nullptr);

	// A scale below 1 makes one at the next frame start; the same size keeps
	// it, a new screen size replaces it.
	Apply(2, 0.5f);
	m_Render.m_Log.clear();
	BeginScaledFrame(false);
	IRenderTarget* pFirst = GetScaledRenderTarget();
	ASSERT_NE(pFirst, nullptr);
	BeginScaledFrame(false);
	EXPECT_EQ(GetScaledRenderTarget(), pFirst);
	// Nothing drew into it: the screen keeps what the frame drew there.
	EndScaledFrame();
	EXPECT_TRUE(m_Render.Lines("blit").empty());
	m_Platform.GetSettings().m_iScreenWidth = 1000;
	BeginScaledFrame(false);
	EXPECT_EQ(GetScaledRenderTarget()->GetWidth(), 650u);
	const TSmartPtr<test::CRecordedTarget> spScene(new test::CRecordedTarget("scene", 64, 64));
	CompositeToScaledTarget(spScene, nullptr, nullptr);
	EndScaledFrame();
	EXPECT_EQ(m_Render.Lines("bind"), (std::vector<std::string> {"bind t3 1 1", "bind screen 1 1"}));
	EXPECT_EQ(m_Render.Lines("pass"), (std::vector<std::string> {"pass scene t3 0"}));
	EXPECT_EQ(m_Render.Lines("blit"), (std::vector<std::string> {"blit t3"}));

	// A device that makes no target: asked again at every frame start.
	ReleaseScaledRendering();
	m_Render.m_bRefuse = true;
	m_Render.m_Log.clear();
	BeginScaledFrame(true);
	BeginScaledFrame(false);
	EndScaledFrame();
	EXPECT_EQ(m_Render.Lines("create").size(), 2u);
	EXPECT_EQ(m_Render.Lines("bind"), (std::vector<std::string> {"bind screen 0 0"}));
	EXPECT_TRUE(m_Render.Lines("blit").empty());
}

TEST_F(GraphicsQualityTest, PanelsAreFlatOnLowDetailAndABlurredCopyInTheTintOtherwise) {
	const Rect rect(100.0f, 50.0f, 200.0f, 120.0f);
	const Color4 tint(0.5f, 1.0f, 1.0f, 1.0f), opaque(1.0f, 1.0f, 1.0f, 1.0f);
	const Color4 flat(1.0f, 0.2f, 0.4f, 0.6f);

	// Low detail: a flat rectangle even without a target.
	ASSERT_TRUE(m_bLoaded);
	SetGfxDetailLevel(0);
	m_spDraw->DrawBeginUntracked();
	DrawBlurPanel(*m_spDraw, rect, 8, tint, flat);
	m_spDraw->DrawEndUntracked(0);
	const auto& flatQuad = m_Render.Last();
	ASSERT_EQ(flatQuad.size(), 4u);
	EXPECT_EQ(flatQuad[0].color, PackColor(flat));
	const test::SBounds b = test::Bounds(flatQuad);
	EXPECT_FLOAT_EQ(b.x0, 100.0f);
	EXPECT_FLOAT_EQ(b.y1, 170.0f);
	// In a run whose last text or icon left it centred, as a map event's
	// cards leave it under its whole-screen panel, the panel still starts at
	// its rectangle's corner.
	m_spDraw->DrawBeginUntracked();
	m_spDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	DrawBlurPanel(*m_spDraw, rect, 8, tint, flat);
	m_spDraw->DrawEndUntracked(0);
	const test::SBounds centred = test::Bounds(m_Render.Last());
	EXPECT_FLOAT_EQ(centred.x0, 100.0f);
	EXPECT_FLOAT_EQ(centred.y0, 50.0f);
	EXPECT_FLOAT_EQ(centred.y1, 170.0f);

	// Medium without a target: nothing at all.
	SetGfxDetailLevel(1);
	m_Render.m_Log.clear();
	m_spDraw->DrawBeginUntracked();
	DrawBlurPanel(*m_spDraw, rect, 8, tint, flat);
	m_spDraw->DrawEndUntracked(0);
	EXPECT_EQ(m_Render.Lines("unlock"), (std::vector<std::string> {"unlock 0"}));
	EXPECT_TRUE(m_Render.Lines("queued").empty());

	// With the target and the blur: the scene is finished, the rectangle in
	// target pixels (the target is twice the view) blurred at half its size,
	// and the target bound again to load its contents under a translucent tint.
	InitScaledRendering();
	// A frame without a scene in the target yet: flat, the old contents unread.
	m_Render.m_Log.clear();
	m_spDraw->DrawBeginUntracked();
	DrawBlurPanel(*m_spDraw, rect, 8, tint, flat);
	m_spDraw->DrawEndUntracked(0);
	EXPECT_TRUE(m_Render.Lines("queued").empty());
	EXPECT_EQ(m_Render.Last()[0].color, PackColor(flat));
	BeginScaledFrame(true);
	bool bFirst = true;
	for (const Color4& c : {tint, opaque}) {
		m_Render.m_Log.clear();
		m_spDraw->DrawBeginUntracked();
		DrawBlurPanel(*m_spDraw, rect, 8, c, flat);
		m_spDraw->DrawEndUntracked(0);
		const std::vector<std::string> queued {"queued 0 11", "queued 0 11"};
		EXPECT_EQ(m_Render.Lines("queued"), queued);
		EXPECT_EQ(m_Render.Lines("bind"), (std::vector<std::string> {c.a < 1.0f ? "bind t1 2 1" : "bind t1 1 1"}));
		const auto& quad = m_Render.Last();
		ASSERT_EQ(quad.size(), 4u);
		EXPECT_EQ(quad[0].color, PackColor(c));
		EXPECT_EQ(m_Render.m_Calls.back().textures[0], "t3"); // the blur's result
		// Its two targets are made for the first panel only.
		const std::string made = "create 200 x 120 flags 0x247 format 1";
		EXPECT_EQ(m_Render.Lines("create"), bFirst ? (std::vector<std::string> {made, made}) : std::vector<std::string> {});
		bFirst = false;
	}
	m_Render.m_Log.clear();
	EndScaledFrame();
	EXPECT_EQ(m_Render.Lines("blit"), (std::vector<std::string> {"blit t1"}));
}

// With "resolution" 0.5 in the profile, entering the base camp draws the 3D
// view through a target of 0.65 times the screen; leaving it releases it.
TEST(GraphicsQualityApp, TheBaseCampOfAHalfResolutionProfileGetsTheScaledTarget) {
	ResetGraphicsQuality();
	CStateTestPlatform platform(true, test::BuildFolder() + "content");
	CQualityRender render;
	CRender::Install(&render);
	{
		CApp app;
		ASSERT_TRUE(app.Init());
		app.GetStateMachine().SetState("TITLE", 1);
		RunFrame(app);
		app.GetProfileSettings().SetReal("resolution", 0.5f);
		app.GetProfileSettings().SetI32("gfx_detaillevel", 2);
		app.ApplyProfileSettings();
		EXPECT_EQ(GetGfxDetailLevel(), 2);
		EXPECT_FLOAT_EQ(Get3DRenderScale(), 0.65f);
		app.GoToStage(String("Basecamp"));
		for (int i = 0; i < 8 && app.GetCurrentState()->GetName() != String("BASECAMP"); ++i)
			RunFrame(app);
		ASSERT_EQ(std::string(app.GetCurrentState()->GetName().GetText()), "BASECAMP");
		IRenderTarget* pTarget = GetScaledRenderTarget();
		ASSERT_NE(pTarget, nullptr);
		const I32 w = platform.GetScreenWidth(), h = platform.GetScreenHeight();
		EXPECT_EQ(pTarget->GetWidth(), UI32(Real(w) * 0.65f + 0.5f));
		EXPECT_EQ(pTarget->GetHeight(), UI32(Real(h) * 0.65f + 0.5f));
	}
	// The application releases the render resources before the device goes.
	EXPECT_EQ(GetScaledRenderTarget(), nullptr);
	CRender::Install(nullptr);
	ResetGraphicsQuality();
}

std::vector<unsigned char> ReadTGA(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program: the two lines of docs/headless.md set the profile's resolution and run
// the base camp headless; the screenshot keeps the view's full size.
TEST(GraphicsQualityApp, AHalfResolutionRunOfTheBaseCampWritesAFullSizeScreenshot) {
	CTempRoots roots;
	const std::string documents = test::Quoted(roots.Documents());
	const test::SRun set = test::RunVorn("--documents " + documents +
		" --exec 'cd /gamestate.profile.settings' --exec db --exec 'real resolution = 0.5;'");
	ASSERT_EQ(set.exitCode, 0) << set.output;
	const std::string shot = roots.Documents() + "/basecamp.tga";
	const test::SRun run = test::RunVorn("--headless --size 640x360 --documents " + documents + " " +
		test::Quoted(vorn::test::SourcePath("/examples/headless_basecamp.txt")) + " --screenshot " + test::Quoted(shot));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("string mission = \"Basecamp\""), std::string::npos) << run.output;
	std::vector<unsigned char> frame = ReadTGA(shot);
	ASSERT_GE(frame.size(), 18u);
	EXPECT_EQ(frame[12] | frame[13] << 8, 640);
	EXPECT_EQ(frame[14] | frame[15] << 8, 360);

	// The start-up's loading screen (its first five frames) draws nothing
	// into the scaled target, so the frame's end leaves it on the screen.
	const std::string loading = roots.Documents() + "/loading.tga";
	const test::SRun start =
		test::RunVorn("--headless --documents " + documents + " --frames 3 --screenshot " + test::Quoted(loading));
	EXPECT_EQ(start.exitCode, 0) << start.output;
	frame = ReadTGA(loading);
	size_t lit = 0;
	for (size_t i = 18; i < frame.size(); ++i)
		lit += frame[i] > 64;
	EXPECT_GT(lit, 10000u);
}

} // namespace
} // namespace vorn
