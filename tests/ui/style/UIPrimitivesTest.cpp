// The interface's drawing value types over the recording device: boxes of
// every kind from a style (a box missing a slice draws nothing, an inset
// wider than the rectangle draws width 0, a pattern with no tile size tiles
// every 512 pixels in screen space), images by name (splash pictures load
// by plain names only), layered icons, fonts and sounds, the gradient, the
// transform, the fade and the vignette.
#include "engine/audio/Sound.h"
#include "engine/audio/AudioDevice.h"
#include "game/draw/UIAtlasHandles.h"
#include "engine/audio/PlaySample.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/text/UIOverlays.h"
#include "game/ui/style/UISound.h"
#include "game/ui/style/UIVertexFx.h"
#include "tests/ui/UITestSupport.h"

#include <cmath>

namespace vorn::test {
namespace {

using UIPrimitives = UIDrawFixture;

TEST_F(UIPrimitives, BoxesReadTheirKindSlicesAndInsetAndDrawOnlyWhole) {
	const DBRef style = Style("/game.ui.styles.boxes");
	struct SCase {
		const char* key;
		I32 kind;
		size_t quads; // quads written into a 100 x 40 rectangle
	};
	// A bar is three quads, a frame nine (filled) or eight.
	const SCase cases[] = {{"plain", 1, 1}, {"bar", 2, 3}, {"bg", 0, 0}, {"scaled", 3, 3}, {"frame", 4, 9},
		{"hollow", 4, 8}, {"odd", 7, 0}, {"none", 0, 0}, {"missing", 0, 0}, {"no_key", 0, 0}};
	for (const SCase& c : cases) {
		SUIBox box;
		box.ReadFromStyle(style, c.key);
		EXPECT_EQ(box.m_iKind, c.kind) << c.key;
		Begin();
		box.Draw(m_spDraw, Rect(20, 20, 100, 40), Color4(), 1.0f);
		EXPECT_EQ(End().size(), c.quads * 4) << c.key;
	}
	SUIBox bar;
	bar.ReadFromStyle(style, "bar");
	EXPECT_EQ(bar.GetBarHeight(), 16.0f);
	SUIBox frame;
	frame.ReadFromStyle(style, "frame");
	EXPECT_TRUE(frame.m_bFill);
	EXPECT_EQ(frame.GetBarHeight(), 0.0f);
}

TEST_F(UIPrimitives, AnInsetWiderThanTheRectangleDrawsWidthZeroAndClearColoursDrawNothing) {
	SUIBox box;
	box.ReadFromStyle(Style("/game.ui.styles.boxes"), "plain");
	EXPECT_EQ(box.m_Inset.x, 10.0f);
	Begin();
	box.Draw(m_spDraw, Rect(0, 0, 15, 40), Color4(1, 0.2f, 0.4f, 0.6f), 1.0f);
	const std::vector<SRecordedVertex>& quad = End();
	ASSERT_EQ(quad.size(), 4u);
	const SBounds b = Bounds(quad);
	EXPECT_EQ(b.x0, 10.0f);
	EXPECT_EQ(b.x1, 10.0f);
	EXPECT_EQ(b.y0, 10.0f);
	EXPECT_EQ(b.y1, 30.0f);
	EXPECT_EQ(quad[0].color, PackUIColor(Color4(1, 0.2f, 0.4f, 0.6f), 1.0f));
	// Less than one step of alpha after the factor: no quad at all.
	Begin();
	box.Draw(m_spDraw, Rect(0, 0, 40, 40), Color4(0.5f, 1, 1, 1), 0.007f);
	EXPECT_TRUE(End().empty());
}

TEST_F(UIPrimitives, AScaledBarFollowsTheHeightAndALowFirstSliceDrawsNothing) {
	SUIBox box;
	box.ReadFromStyle(Style("/game.ui.styles.boxes"), "scaled");
	Begin();
	box.Draw(m_spDraw, Rect(0, 0, 200, 32), Color4(), 1.0f);
	const SBounds b = Bounds(End(), 0, 3);
	EXPECT_EQ(b.y1 - b.y0, 32.0f);
	// The batcher's scale is the caller's again afterwards, and a bar whose
	// scaled width passes the float range writes nothing rather than
	// vertices that are not finite.
	EXPECT_EQ(m_spDraw->m_fDrawScale, 1.0f);
	Begin();
	box.Draw(m_spDraw, Rect(1e30f, -1e30f, 1e30f, 1e30f), Color4(), 1.0f);
	for (const SRecordedVertex& v : End())
		EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
	EXPECT_EQ(m_spDraw->m_fDrawScale, 1.0f);
	// A slice of no height would scale without bound.
	SGenbox flat;
	flat.m_uiWidth = 10;
	box.m_aSlices[0] = SUIImage(&flat);
	Begin();
	box.Draw(m_spDraw, Rect(0, 0, 200, 32), Color4(), 1.0f);
	EXPECT_TRUE(End().empty());
}

TEST_F(UIPrimitives, APatternWithoutATileSizeTilesEvery512PixelsFixedOnTheScreen) {
	SUIBox box;
	box.m_spPattern = new CNamedTexture("stripes", 8, 8);
	box.ReadFromStyle(Style("/game.ui.styles.boxes"), "tiled");
	// The set's picture may be missing: the box keeps no texture then, but
	// reads the tile as any other.
	EXPECT_EQ(box.m_PatternSize.x, 512.0f);
	EXPECT_EQ(box.m_PatternSize.y, 512.0f);
	box.m_spPattern = new CNamedTexture("stripes", 8, 8);
	for (float x : {0.0f, 300.0f}) {
		Begin();
		box.Draw(m_spDraw, Rect(x, 0, 100, 40), Color4(), 1.0f);
		const std::vector<SRecordedVertex>& v = End();
		ASSERT_EQ(v.size(), 4u);
		for (const SRecordedVertex& p : v) {
			EXPECT_FLOAT_EQ(p.s, (p.x - 3.0f) / 512.0f);
			EXPECT_FLOAT_EQ(p.t, (p.y - 5.0f) / 512.0f);
		}
		EXPECT_EQ(m_Render.m_Calls.back().textures[1], "stripes");
	}
	// The scope is closed: what follows draws plain.
	EXPECT_EQ(m_spDraw->GetShader(), CDrawBase::DEFAULT_SHADER);
}

TEST_F(UIPrimitives, ImagesFindAtlasBoxesThenSplashPicturesByPlainNamesOnly) {
	const SUIImage fallback(Box("cap"));
	SUIImage image;
	EXPECT_TRUE(image.SetFromName(String("box40"), fallback));
	EXPECT_EQ(image.GetBox(), Box("box40"));
	EXPECT_TRUE(Textures().m_Calls.empty());

	EXPECT_TRUE(image.SetFromName(String("TUT_COMMANDER"), fallback));
	EXPECT_EQ(image.GetBox(), nullptr);
	ASSERT_EQ(Textures().m_Calls.size(), 1u);
	EXPECT_EQ(Textures().m_Calls[0].path, "frontend/splash/TUT_COMMANDER.png");
	EXPECT_EQ(Textures().m_Calls[0].flags, 23u);
	EXPECT_EQ(image.GetSize().x, 64.0f);

	// Neither a box nor a file: the fallback. A name that is no plain name
	// never reaches the texture manager (or the file device behind it).
	EXPECT_FALSE(image.SetFromName(String("NOT_THERE"), fallback));
	EXPECT_EQ(image.GetBox(), Box("cap"));
	Textures().m_Calls.clear();
	for (const char* name : {"../x", "a/b", "x.png", "", "TUT COMMANDER"}) {
		EXPECT_FALSE(image.SetFromName(String(name), fallback)) << name;
		EXPECT_EQ(image.GetBox(), Box("cap")) << name;
	}
	EXPECT_TRUE(Textures().m_Calls.empty());

	const DBRef style = Style("/game.ui.styles.boxes");
	EXPECT_TRUE(image.ReadFromStyle(style, "image_node", fallback));
	EXPECT_EQ(image.GetBox(), Box("mirrored"));
	EXPECT_TRUE(image.ReadFromStyle(style, "image_box", fallback));
	EXPECT_EQ(image.GetBox(), Box("box40"));
	EXPECT_FALSE(image.ReadFromStyle(style, "image_outside", fallback));
	EXPECT_FALSE(image.ReadFromStyle(style, "no_key", SUIImage()));
	EXPECT_FALSE(image.IsValid());
}

TEST_F(UIPrimitives, FitScalesAndFittedDrawing) {
	const SUIImage box40(Box("box40")); // 40 x 20
	EXPECT_EQ(box40.GetFitScale(Rect(0, 0, 20, 20)), 0.5f);
	EXPECT_EQ(SUIImage().GetFitScale(Rect(0, 0, 50, 50)), 1.0f);
	Begin();
	const Vec2f size = box40.DrawFitted(m_spDraw, Rect(0, 0, 80, 80), 0);
	EXPECT_EQ(size.x, 80.0f);
	EXPECT_EQ(size.y, 40.0f);
	const SBounds b = Bounds(End());
	EXPECT_EQ(b.x0, 0.0f);
	EXPECT_EQ(b.y0, 20.0f);
	EXPECT_EQ(b.y1, 60.0f);
	// Turned boxes report their drawn size.
	EXPECT_EQ(SUIImage(Box("turned")).GetSize().x, 40.0f);
}

TEST_F(UIPrimitives, IconsLayerTheirNodeAndItsChildrenThatNameABox) {
	const DBRef icons = Style("/game.ui.styles.icons");
	SUIIcon icon;
	EXPECT_FALSE(icon.ReadFromStyle(icons, "no_such_icon"));
	ASSERT_TRUE(icon.ReadFromStyle(icons, "layered"));
	// The child itself names no box: the two grandchildren with one.
	ASSERT_EQ(icon.m_aLayers.GetCount(), 2u);
	EXPECT_EQ(icon.m_aLayers[0].m_fSaturation, 0.5f);
	EXPECT_EQ(icon.m_aLayers[0].m_Color.g, 0.5f);
	// Both boxes draw 40 x 20 ("turned" is stored 20 x 40, turned).
	EXPECT_EQ(icon.m_Size.x, 40.0f);
	EXPECT_EQ(icon.m_Size.y, 20.0f);
	EXPECT_EQ(icon.GetLayerImage(1).GetBox(), Box("turned"));
	EXPECT_FALSE(icon.GetLayerImage(2).IsValid());

	m_spDraw->m_fSaturation = 0.8f;
	Begin();
	icon.Draw(m_spDraw, Vec2f(100, 100), ALIGN_HCENTER | ALIGN_VCENTER, Color4(1, 1, 1, 1), 1.0f, 0.5f);
	const std::vector<SRecordedVertex>& v = End();
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[0].color, PackUIColor(Color4(1, 0.25f, 0.5f, 0.75f), 1.0f));
	EXPECT_EQ(v[4].color, 0xFFFFFFFFu);
	// Each layer's saturation scales the batcher's for its vertices.
	EXPECT_FLOAT_EQ(v[0].w, 0.4f);
	EXPECT_FLOAT_EQ(v[4].w, 0.8f);
	const SBounds first = Bounds(v);
	EXPECT_EQ(first.x1 - first.x0, 20.0f);
	EXPECT_EQ(m_spDraw->m_fSaturation, 0.8f);

	ASSERT_TRUE(icon.ReadFromStyle(icons, "single"));
	EXPECT_EQ(icon.m_aLayers.GetCount(), 1u);
	EXPECT_EQ(icon.m_fScale, 2.0f);
	SUIIcon one(Box("cap"));
	EXPECT_EQ(one.m_aLayers.GetCount(), 1u);
	EXPECT_EQ(SUIIcon(SUIImage()).m_aLayers.GetCount(), 0u);
}

TEST_F(UIPrimitives, UnknownFontsSelectNothing) {
	SUIFont font;
	font.ReadFromStyle(Style("/game.ui.styles.fonts"), "font_title", "medium");
	EXPECT_EQ(font.m_iIndex, -1);
	EXPECT_EQ(font.m_fScale, 1.5f);
	m_spDraw->m_fDrawScale = 1.0f;
	font.Apply(m_spDraw);
	EXPECT_EQ(m_spDraw->m_fDrawScale, 1.0f);
}

class UISounds : public UIDrawFixture {
protected:
	void SetUp() override {
		UIDrawFixture::SetUp();
		for (const char* path : {"/samples.click", "/samples.shots.shot_a"}) {
			TSmartPtr<CSample> spSample(new CSample());
			static_cast<CDBResource*>(Style(path).GetNode())->SetObject(spSample);
		}
		ASSERT_NE(Audio(), nullptr);
	}
	CAudioManager* Audio() { return m_App.GetAudioManager(); }
};

TEST_F(UISounds, PlayIfIdleStartsOneSoundAndPlayOneEachTime) {
	SUISound sound;
	sound.ReadFromStyle(Style("/game.ui.styles.sounds"), "snd_press", "");
	ASSERT_TRUE(sound.IsValid());
	EXPECT_EQ(sound.GetName(), String("click"));
	const UI32 before = Audio()->GetPlaying().GetCount();
	sound.PlayIfIdle(1.0f);
	CSound* pFirst = sound.GetPlaying();
	ASSERT_NE(pFirst, nullptr);
	sound.PlayIfIdle(1.0f);
	EXPECT_EQ(sound.GetPlaying(), pFirst);
	EXPECT_EQ(Audio()->GetPlaying().GetCount(), before + 1);
	sound.Play(0.5f);
	sound.Play(0.25f);
	EXPECT_EQ(Audio()->GetPlaying().GetCount(), before + 3);
	EXPECT_NE(sound.GetPlaying(), pFirst);
	EXPECT_EQ(sound.GetVolume(), 0.25f);

	SUISound unknown;
	unknown.ReadFromStyle(Style("/game.ui.styles.sounds"), "snd_unknown", "");
	EXPECT_FALSE(unknown.IsValid());
	unknown.Play(1.0f);
	EXPECT_EQ(unknown.GetPlaying(), nullptr);
	EXPECT_EQ(unknown.GetVolume(), 0.0f);
}

TEST_F(UISounds, AGroupOnCooldownPlaysNothing) {
	const DBRef group = Style("/samples.shots");
	EXPECT_NE(PlaySample(Audio(), group, 1, 0, 0).Get(), nullptr);
	EXPECT_EQ(PlaySample(Audio(), group, 1, 0, 0).Get(), nullptr);
	EXPECT_EQ(PlaySample(nullptr, Style("/samples.click"), 1, 0, 0).Get(), nullptr);
	EXPECT_EQ(PlaySample(Audio(), DBRef(), 1, 0, 0).Get(), nullptr);
}

TEST_F(UIPrimitives, GradientsColourByPositionAndEqualPointsGiveColourA) {
	const Color4 a(1, 1, 0, 0), b(1, 0, 0, 1);
	SUIGradient gradient;
	InitLinearGradient(gradient, Vec2f(0, 0), Vec2f(100, 0), a, b);
	// A batch begins without a callback: it is installed inside one.
	Begin();
	m_spDraw->SetVertexCallback(LinearGradientVertex, &gradient);
	m_spDraw->m_auiColors[0] = 0x80FFFFFFu;
	m_spDraw->DrawRect(Rect(0, 0, 100, 10), 0, 0);
	std::vector<SRecordedVertex> v = End();
	m_spDraw->ClearVertexCallback();
	ASSERT_EQ(v.size(), 4u);
	for (const SRecordedVertex& p : v)
		EXPECT_EQ(p.color, p.x == 0.0f ? 0x800000FFu : 0x80FF0000u) << p.x;

	InitLinearGradient(gradient, Vec2f(50, 50), Vec2f(50, 50), a, b);
	EXPECT_EQ(gradient.m_Direction.x, 0.0f);
	Begin();
	m_spDraw->SetVertexCallback(LinearGradientVertex, &gradient);
	m_spDraw->DrawRect(Rect(0, 0, 100, 10), 0, 0);
	v = End();
	m_spDraw->ClearVertexCallback();
	for (const SRecordedVertex& p : v)
		EXPECT_EQ(p.color, 0x800000FFu);
}

TEST_F(UIPrimitives, TheTransformMovesEveryVertex) {
	SUIMatrix34 m {};
	m.m[0][1] = 1;  // x -> y
	m.m[1][0] = -1; // y -> -x
	m.m[3][0] = 100;
	SUIMatrix34 copy;
	CopyMatrix34(copy, m);
	Begin();
	m_spDraw->SetVertexCallback(TransformVertex, &copy);
	m_spDraw->DrawRect(Rect(10, 0, 20, 5), 0, 0);
	const SBounds b = Bounds(End());
	m_spDraw->ClearVertexCallback();
	EXPECT_EQ(b.x0, 95.0f);
	EXPECT_EQ(b.x1, 100.0f);
	EXPECT_EQ(b.y0, 10.0f);
	EXPECT_EQ(b.y1, 30.0f);
}

TEST_F(UIPrimitives, TheFadeReachesItsTargetOverItsDurationAndCountsAlphaOnce) {
	SUIColorFade fade;
	Begin();
	fade.Draw(m_spDraw);
	EXPECT_TRUE(End().empty());
	fade.SetTarget(Color4(1, 0, 0, 0), 0);
	EXPECT_EQ(fade.m_Current.a, 1.0f);
	fade.SetTarget(Color4(0, 0, 0, 0), 2);
	fade.Update(0.5f);
	fade.Update(0.5f);
	EXPECT_FLOAT_EQ(fade.m_Current.a, 0.5f);
	Begin();
	fade.Draw(m_spDraw);
	const std::vector<SRecordedVertex>& v = End();
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(v[0].color >> 24, 127u);
	const SBounds b = Bounds(v);
	EXPECT_EQ(b.x1 - b.x0, float(m_spDraw->GetViewport().w));
}

TEST_F(UIPrimitives, TheVignetteDrawsItsCornerIntoTheFourCorners) {
	VIGNETTE = Box("corner");
	SUIVignette vignette;
	vignette.SetTarget(Color4(0.5f, 0, 0, 0), 2.0f, 0);
	Begin();
	vignette.Draw(m_spDraw);
	const std::vector<SRecordedVertex>& v = End();
	ASSERT_EQ(v.size(), 16u);
	EXPECT_EQ(v[0].color >> 24, 127u);
	const RectI& view = m_spDraw->GetViewport();
	const SBounds all = Bounds(v, 0, 4);
	EXPECT_EQ(all.x0, float(view.x));
	EXPECT_EQ(all.x1, float(view.x + view.w));
	EXPECT_EQ(Bounds(v).x1 - Bounds(v).x0, 16.0f);
	VIGNETTE = nullptr;
}

} // namespace
} // namespace vorn::test
