// The easing tables and the two full-screen transitions: the curves' ends,
// a sample between table entries, the shake's shape, and the transitions'
// quads on the recording device (colour bytes, the vignette's grid).
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UITransitions.h"
#include "tests/draw/DrawRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace vorn;
using namespace vorn::test;

TEST(UICurves, EaseCurvesHoldTheirEndsAndInterpolateBetweenEntries) {
	const IUICurve* apCurves[] = {GetCurveEaseOut1(), GetCurveEaseOut2(), GetCurveEaseOut3(), GetCurveEaseOut4(),
								  GetCurveEaseInOut1()};
	for (const IUICurve* pCurve : apCurves) {
		for (float t : {-1.0f, 0.0f, NAN})
			EXPECT_EQ(pCurve->Evaluate(t), 0.0f) << t;
		for (float t : {1.0f, 7.0f, INFINITY})
			EXPECT_EQ(pCurve->Evaluate(t), 1.0f) << t;
	}
	// 0.5 lies halfway between entries 127 and 128.
	EXPECT_NEAR(GetCurveEaseOut2()->Evaluate(0.5f), 0.9142f, 1e-4f);
	EXPECT_FLOAT_EQ(GetCurveEaseInOut1()->Evaluate(0.5f), 0.5f);
	// The ease-outs rise ever more steeply at the start, power by power.
	EXPECT_LT(GetCurveEaseOut1()->Evaluate(0.1f), GetCurveEaseOut2()->Evaluate(0.1f));
	EXPECT_LT(GetCurveEaseOut2()->Evaluate(0.1f), GetCurveEaseOut3()->Evaluate(0.1f));
	EXPECT_LT(GetCurveEaseOut3()->Evaluate(0.1f), GetCurveEaseOut4()->Evaluate(0.1f));
}

TEST(UICurves, TheShakeRestsAtBothEndsAndAlternatesBetween) {
	const auto* pShake = static_cast<const UICurve_Shake1*>(GetCurveShake1());
	EXPECT_EQ(pShake, GetCurveShake1()); // built once, kept
	EXPECT_EQ(pShake->GetSample(0), 0.0f);
	EXPECT_EQ(pShake->GetSample(11), 0.0f);
	for (int i = 1; i <= 10; ++i) {
		const float f = pShake->GetSample(i);
		EXPECT_GE(std::fabs(f), 0.25f) << i;
		EXPECT_LT(std::fabs(f), 1.0f) << i;
		EXPECT_EQ(f > 0.0f, (i & 1) == 1) << i;
	}
	EXPECT_EQ(pShake->EvaluateSmooth(0.0f), 0.0f);
	EXPECT_EQ(pShake->EvaluateSmooth(1.0f), 0.0f);
	// The cubic lookup passes through the samples.
	EXPECT_FLOAT_EQ(pShake->EvaluateSmooth(3.0f / 11.0f), pShake->GetSample(3));
}

class UITransitionsTest : public TDrawFixture<> {
protected:
	// The quads one transition draws on a screen of that size.
	const std::vector<SRecordedVertex>& DrawOn(const IUITransition& transition, float w, float h, float fCover) {
		m_spDraw->SetView(Rect(0, 0, w, h), false);
		Begin();
		m_spDraw->m_uiAlign = ALIGN_RIGHT;
		transition.Draw(m_spDraw.Get(), fCover);
		EXPECT_EQ(m_spDraw->m_uiAlign, 0u);
		return End();
	}
};

TEST_F(UITransitionsTest, AFadeCountsItsAlphaOnceScaledByTheCover) {
	const Color4 black(1.0f, 0.0f, 0.0f, 0.0f);
	const auto& v = DrawOn(GetTransitionFade()->Set(black, 3.0f), 1024, 768, 0.5f);
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(v[0].color, 127u << 24);
	const SBounds b = Bounds(v);
	EXPECT_EQ(b.x0, 0.0f);
	EXPECT_EQ(b.y0, 0.0f);
	EXPECT_EQ(b.x1, 1024.0f);
	EXPECT_EQ(b.y1, 768.0f);
	EXPECT_EQ(GetTransitionFade()->GetSpeed(), 3.0f);
	// A half-transparent red at full cover: its alpha counts once (127).
	const auto& red = DrawOn(GetTransitionFade()->Set(Color4(0.5f, 1.0f, 0.0f, 0.0f), 1.5f), 64, 64, 2.0f);
	ASSERT_EQ(red.size(), 4u);
	EXPECT_EQ(red[0].color, 0xFFu | (127u << 24));
}

TEST_F(UITransitionsTest, TheBlockyVignetteFillsAGridOf64PixelCellsCentredOnTheScreen) {
	struct SCase {
		float w, h;
		int cols, rows;
		float left, top;
	} cases[] = {{1024, 768, 16, 12, 0, 0}, {1136, 640, 18, 10, -8, 0}};
	for (const SCase& c : cases) {
		UITransitionBlockyVignette* pVignette = GetTransitionBlockyVignette();
		pVignette->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), c.w / 2, c.h / 2);
		EXPECT_EQ(pVignette->GetSpeed(), 1.5f);
		const auto& v = DrawOn(*pVignette, c.w, c.h, 1.0f);
		ASSERT_EQ(v.size(), size_t(4 * c.cols * c.rows)) << c.w;
		std::set<std::pair<float, float>> corners;
		for (size_t q = 0; q < v.size() / 4; ++q) {
			const SBounds b = Bounds(v, q);
			EXPECT_EQ(b.x1 - b.x0, 64.0f);
			EXPECT_EQ(b.y1 - b.y0, 64.0f);
			corners.insert({b.x0, b.y0});
			EXPECT_EQ(v[q * 4].color, 0xFF000000u);
		}
		EXPECT_EQ(corners.size(), size_t(c.cols * c.rows));
		EXPECT_EQ(corners.begin()->first, c.left);
		EXPECT_EQ(corners.begin()->second, c.top);
		EXPECT_EQ(corners.rbegin()->first, c.left + 64.0f * float(c.cols - 1));
	}
}

TEST_F(UITransitionsTest, TheVignetteClosesInOnItsFocusPoint) {
	UITransitionBlockyVignette* pVignette = GetTransitionBlockyVignette();
	// Uncovered, every cell nearer the point than half the diagonal is
	// empty: all of them for a point at the centre.
	pVignette->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), 512.0f, 384.0f);
	EXPECT_TRUE(DrawOn(*pVignette, 1024, 768, 0.0f).empty());
	// Half covered, with the point at the top-left corner: the cells far
	// from it are fuller than those near it.
	pVignette->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
	const auto& v = DrawOn(*pVignette, 1024, 768, 0.5f);
	ASSERT_FALSE(v.empty());
	float fNear = 1e9f, fFar = 0.0f;
	for (size_t q = 0; q < v.size() / 4; ++q) {
		const SBounds b = Bounds(v, q);
		const float fSide = b.x1 - b.x0;
		if (b.x0 < 200 && b.y0 < 200)
			fNear = std::min(fNear, fSide);
		if (b.x0 > 800 && b.y0 > 600)
			fFar = std::max(fFar, fSide);
	}
	EXPECT_EQ(fFar, 64.0f);
	EXPECT_LT(fNear, 64.0f);
}
