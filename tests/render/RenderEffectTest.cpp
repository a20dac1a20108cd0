// The fast blur, the clip blur and the outline effect on a recording
// device: the targets they make, the passes they run in order with the
// shader values of each, and when they run none.
#include "engine/render/RenderEffect.h"

#include "tests/render/PassRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

struct Effects : ::testing::Test {
	Effects() : installed(&device) {
		device.Know(pSource);
	}
	std::vector<std::string> Sizes(UI32 first = 0) const {
		std::vector<std::string> out;
		for (size_t i = first; i < device.m_apMade.size(); ++i)
			out.push_back(std::to_string(device.m_apMade[i]->m_uiWidth) + "x" + std::to_string(device.m_apMade[i]->m_uiHeight));
		return out;
	}
	CPassRecorder device;
	SInstalled installed;
	TSmartPtr<CRecordedTarget> pSource = new CRecordedTarget("S", 1024, 768);
};

// The engine's shaders, and a copy-rect shader for the game's outline id.
class COutlineFactory : public CShaderFactory {
public:
	CShader* GetShader(int id) override {
		return id == CRenderOutlines::OUTLINE_SHADER_ID ? &m_Outline : CShaderFactory::GetShader(id);
	}
	CShaderCopyRect m_Outline;
};

// The engine's shaders with plain ones in place of both blurs.
class CNoBlurFactory : public CShaderFactory {
public:
	CShader* GetShader(int id) override {
		return id == SHADER_GAUSSIAN_BLUR || id == SHADER_GAUSSIAN_BLUR_5X5 ? &m_Plain : CShaderFactory::GetShader(id);
	}
	CShader m_Plain;
};

} // namespace

TEST_F(Effects, TheFastBlurHalvesItsLevelsDownToTwoPixelsAndKeepsThemForTheSameSize) {
	CRenderBlurFast blur;
	blur.SetSize(640, 360);
	// Each level's two targets, then level 0's copy of the source.
	EXPECT_EQ(Sizes(), (std::vector<std::string> {"640x360", "640x360", "320x180", "320x180", "160x90", "160x90", "80x45",
						   "80x45", "40x22", "40x22", "640x360"}));
	for (size_t i = 0; i < device.m_apMade.size(); ++i) {
		const CRecordedTarget* p = device.m_apMade[i].Get();
		EXPECT_EQ(p->m_Desc.m_iType, 0);
		EXPECT_EQ(p->m_Desc.m_iSampleCount, 1);
		EXPECT_EQ(p->m_Desc.m_iColorAttachments, 1);
		EXPECT_EQ(p->m_Desc.m_aAttachments[0].m_iFormat, 1);
		// The level results are filtered (the next level and the glow read
		// them between texels); the across targets and the copy, read
		// texel for texel, are not.
		const bool bFiltered = i % 2 == 1 && i < 10;
		EXPECT_EQ(p->m_Desc.m_uiFlags, bFiltered ? 0x25Fu : 0x259u) << i;
		EXPECT_EQ(p->m_Desc.m_aAttachments[0].m_bFilter, bFiltered) << i;
	}
	blur.SetSize(640, 360);
	EXPECT_EQ(device.m_apMade.size(), 11u);

	blur.m_bSRGB = true;
	blur.SetSize(12, 7);
	EXPECT_EQ(Sizes(11),
		(std::vector<std::string> {"12x7", "12x7", "6x3", "6x3", "3x2", "3x2", "2x2", "2x2", "2x2", "2x2", "12x7"}));
	EXPECT_EQ(device.m_apMade.back()->m_Desc.m_aAttachments[0].m_iFormat, 3);
	EXPECT_EQ(blur.GetLevel(4), device.m_apMade[20].Get());
	EXPECT_EQ(blur.GetCopy(), device.m_apMade.back().Get());

	// Released targets come back with the next size, even the same one.
	blur.ReleaseTargets();
	EXPECT_EQ(blur.GetLevel(0), nullptr);
	EXPECT_EQ(blur.GetCopy(), nullptr);
	blur.SetSize(12, 7);
	EXPECT_EQ(device.m_apMade.size(), 33u);
	blur.SetSize(0, 0);
	EXPECT_EQ(Sizes(33)[0], "1x1");
}

TEST_F(Effects, TheFastBlurRunsElevenPassesOnlyWhenEnabledWithItsSourceAndTargets) {
	CRenderBlurFast blur;
	blur.SetSize(64, 32);
	blur.SetSource(pSource);
	blur.Apply(nullptr, nullptr);
	EXPECT_TRUE(device.m_Draws.empty());

	blur.SetEnabled(1);
	blur.Apply(nullptr, nullptr);
	const std::vector<std::string> draws = device.Lines("draw");
	const std::vector<std::string> expected = {
		"draw S > T10 rect 0 0 1 1",
		"draw T10 > T0 rect 0 0 1 1 dir 0.015625 0",
		"draw T0 > T1 rect 0 0 1 1 dir 0 0.03125",
		"draw T1 > T2 rect 0 0 1 1 dir 0.03125 0",
		"draw T2 > T3 rect 0 0 1 1 dir 0 0.0625",
		"draw T3 > T4 rect 0 0 1 1 dir 0.0625 0",
		"draw T4 > T5 rect 0 0 1 1 dir 0 0.125",
		"draw T5 > T6 rect 0 0 1 1 dir 0.125 0",
		"draw T6 > T7 rect 0 0 1 1 dir 0 0.25",
		"draw T7 > T8 rect 0 0 1 1 dir 0.25 0",
		"draw T8 > T9 rect 0 0 1 1 dir 0 0.5",
	};
	EXPECT_EQ(draws, expected);
	EXPECT_EQ(device.m_apMade[10]->m_Selected, std::vector<UI32> {0});
	EXPECT_EQ(device.m_Draws[1].call.m_pShader, CShaderFactory::GetShaderByID(SHADER_GAUSSIAN_BLUR_5X5));

	// The copy shader given is the copy-in pass's.
	CShader* pCopy = CShaderFactory::GetShaderByID(SHADER_COPY);
	device.m_Draws.clear();
	blur.Apply(nullptr, pCopy);
	ASSERT_EQ(device.m_Draws.size(), 11u);
	EXPECT_EQ(device.m_Draws[0].call.m_pShader, pCopy);

	// A missing target, a blur shader of another kind or a source gone: nothing.
	device.m_Draws.clear();
	device.m_bMakeTargets = false;
	blur.SetSize(65, 32);
	blur.Apply(nullptr, nullptr);
	device.m_bMakeTargets = true;
	blur.SetSize(64, 32);
	CNoBlurFactory factory;
	CShaderFactory::SetActive(&factory);
	EXPECT_EQ(blur.GetShader(), nullptr);
	blur.Apply(nullptr, nullptr);
	CShaderFactory::ResetActive();
	{
		TSmartPtr<CRecordedTarget> pGone = new CRecordedTarget("G", 64, 64);
		blur.SetSource(pGone);
	}
	blur.Apply(nullptr, nullptr);
	EXPECT_TRUE(device.m_Draws.empty());
}

TEST_F(Effects, TheClipBlurMapsItsRectangleIntoTheCopyAndSizesItsOutput) {
	CRenderBlurClip blur;
	EXPECT_EQ(blur.GetClip().x, 0.5f);
	blur.SetSource(pSource, Rect(0.0f, 0.0f, 512.0f, 384.0f));
	EXPECT_EQ(blur.GetCopyRect().x, -0.5f);
	EXPECT_EQ(blur.GetCopyRect().y, 0.5f);
	EXPECT_EQ(blur.GetCopyRect().w, 0.5f);
	EXPECT_EQ(blur.GetCopyRect().h, -0.5f);
	EXPECT_EQ(Sizes(), (std::vector<std::string> {"512x384", "512x384"}));
	EXPECT_EQ(device.m_apMade[0]->m_Desc.m_uiFlags, 0x247u);

	device.m_iFlipped = 0;
	blur.SetSource(pSource, Rect(512.0f, 384.0f, 512.0f, 384.0f), 256, 192);
	EXPECT_EQ(blur.GetCopyRect().x, 0.5f);
	EXPECT_EQ(blur.GetCopyRect().y, -0.5f);
	EXPECT_EQ(blur.GetCopyRect().h, 0.5f);
	EXPECT_EQ(Sizes(2), (std::vector<std::string> {"256x192", "256x192"}));

	// No source: the rectangle is kept, the copy values stay; a rectangle
	// with no size (or a negative or NaN one) gives a 1 x 1 output.
	blur.SetSource(nullptr, Rect(0.0f, 0.0f, -5.0f, std::nanf("")));
	EXPECT_EQ(blur.GetClip().w, -5.0f);
	EXPECT_EQ(blur.GetCopyRect().x, 0.5f);
	EXPECT_EQ(Sizes(4), (std::vector<std::string> {"1x1", "1x1"}));
	blur.Apply();
	EXPECT_TRUE(device.m_Draws.empty());
}

TEST_F(Effects, TheClipBlurCopiesItsRectangleThenBlursAcrossAndDown) {
	CRenderBlurClip blur;
	blur.SetSource(pSource, Rect(0.0f, 0.0f, 512.0f, 384.0f), 128, 64);
	blur.SetRadius(5);
	CShaderGaussianBlur* pBlur = static_cast<CShaderGaussianBlur*>(blur.GetShader());
	ASSERT_NE(pBlur, nullptr);
	EXPECT_TRUE(pBlur->m_bLinear);
	EXPECT_EQ(pBlur->GetEntryCount(), 3u);
	blur.SetRadius(500);
	EXPECT_EQ(pBlur->GetEntryCount(), 50u);

	blur.Apply();
	EXPECT_EQ(device.Lines("draw"), (std::vector<std::string> {"draw S > T1 rect -0.5 0.5 0.5 -0.5",
										 "draw T1 > T0 rect 0 0 1 1 dir 0.0078125 0", "draw T0 > T1 rect 0 0 1 1 dir 0 0.015625"}));
	EXPECT_EQ(device.m_Draws[0].call.m_pShader, CShaderFactory::GetShaderByID(SHADER_COPY_RECT));
	EXPECT_EQ(device.m_apMade[1]->m_Selected, std::vector<UI32> {0});
	EXPECT_EQ(blur.GetResult(), device.m_apMade[1].Get());

	// Without its targets or with a blur shader of another kind: nothing.
	device.m_Draws.clear();
	blur.ReleaseTargets();
	blur.Apply();
	CNoBlurFactory factory;
	blur.SetSize(128, 64);
	CShaderFactory::SetActive(&factory);
	blur.Apply();
	CShaderFactory::ResetActive();
	EXPECT_TRUE(device.m_Draws.empty());
}

TEST_F(Effects, TheOutlinePassClearsItsTargetToTransparentBlackAndKeepsTheClearColour) {
	COutlineFactory factory;
	CShaderFactory::SetActive(&factory);
	CRenderOutlines outlines;
	EXPECT_EQ(outlines.GetShader(), &factory.m_Outline);
	outlines.SetSource(pSource);
	outlines.SetSize(320, 200);
	EXPECT_EQ(device.m_apMade[0]->m_Desc.m_uiFlags, 0x5Fu);
	device.SetClearColor(Color4(1.0f, 0.25f, 0.5f, 0.75f));
	device.m_Log.clear();
	outlines.Apply(nullptr);
	EXPECT_EQ(device.Joined(),
		"clearcolor 0 0 0 0\nbind T0 0 0\nbind T0 1 1\ndraw S > T0 rect 0 0 1 1\nclearcolor 0.25 0.5 0.75 1\n");
	EXPECT_EQ(device.m_Draws[0].call.m_pShader, &factory.m_Outline);
	EXPECT_EQ(device.GetClearColor().b, 0.75f);

	// Releasing keeps the outline target; without a source nothing is drawn.
	outlines.ReleaseTargets();
	EXPECT_EQ(outlines.GetResult(), device.m_apMade[0].Get());
	outlines.SetSource(nullptr);
	device.m_Log.clear();
	outlines.Apply(nullptr);
	CShaderFactory::ResetActive();
	EXPECT_EQ(device.Joined(), "");
}

TEST_F(Effects, TheOutlinePassLeavesATargetHoldingItsClearWhileTheSourceHoldsOnlyItsOwn) {
	COutlineFactory factory;
	CShaderFactory::SetActive(&factory);
	CRenderOutlines outlines;
	outlines.SetSource(pSource);
	outlines.SetSize(320, 200);
	IRenderTarget* pTarget = device.m_apMade[0];
	device.SetClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
	struct SCase {
		const char* what;
		bool bSourceBlank, bTargetBlank;
		const char* log;
	};
	const SCase cases[] = {
		// Neither holds more than its clear: the target is already the answer.
		{"both blank", true, true, ""},
		{"the target drawn into", true, false, "clearcolor 0 0 0 0\nbind T0 0 0\nclearcolor 0 0 1 1\n"},
		{"the source drawn into", false, true,
			"clearcolor 0 0 0 0\nbind T0 0 0\nbind T0 1 1\ndraw S > T0 rect 0 0 1 1\nclearcolor 0 0 1 1\n"},
	};
	for (const SCase& c : cases) {
		pSource->m_bColorBlank = c.bSourceBlank;
		pTarget->m_bColorBlank = c.bTargetBlank;
		device.SetRenderTarget(nullptr, 1, 1);
		device.m_Log.clear();
		outlines.Apply(nullptr);
		EXPECT_EQ(device.Joined(), c.log) << c.what;
	}
	outlines.SetSource(nullptr);
	CShaderFactory::ResetActive();
}
