/*
 * WorldEnv.h: CASWorldEnv, the game world's render environment: the block
 * of quality settings, shader values and render targets that the world
 * fills every frame and the game's shaders and passes read. The world makes
 * one with itself and holds it counted; objects link to it weakly through
 * their own shading environment. The fields are public because the world's
 * update, evaluation and passes each write their share; whoever writes one
 * is named beside it. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/render/RenderEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"

namespace vorn {

// A world target's description: its kind, the descriptor's flag word, its
// size, one sample and its count of colour images (their formats are the
// caller's).
inline SRenderTargetDesc WorldTargetDesc(I32 type, UI32 flags, I32 width, I32 height, I32 colorAttachments) {
	SRenderTargetDesc desc;
	desc.m_iType = type;
	desc.m_uiFlags = flags;
	desc.m_iWidth = width;
	desc.m_iHeight = height;
	desc.m_iSampleCount = 1;
	desc.m_iColorAttachments = colorAttachments;
	return desc;
}

struct SSGRenderContext;

// A post pass of the world's presentation laid over the composed frame:
// Prepare draws what it needs and answers the image the frame's post
// shader takes (null: no pass this frame).
class IWorldPostPass : public CRefObject {
public:
	virtual IRenderTarget* Prepare(const SSGRenderContext& context) = 0;
};

// Answers the plain parameter list's class descriptor: nothing looks for
// the environment by class.
class CASWorldEnv : public CMetaData {
public:
	static constexpr UI32 QUALITY_SWITCH_COUNT = 4;
	static constexpr UI32 BLOOM_COUNT = 5;
	// Indices of the quality switches.
	static constexpr UI32 QUALITY_BLOOM = 0;

	CASWorldEnv();
	// Members go in reverse order of declaration: the blur and outline
	// effects first, then the targets, then the presentation references.
	~CASWorldEnv() override;

	// ---- graphics quality ("set_detaillevel") ----
	I32 m_iDetailLevel = -1;  // -1 until set; 0 low, 1 medium, 2 high
	I32 m_iQualityClass = 4;  // 1, 2, 3 for low, medium, high
	Real m_fRange = 300.0f;   // the shadow view's range
	I32 m_iSizeValue = 1024;  // the shadow target's size class
	I32 m_iLightMapSize = 128;
	UI8 m_abQualitySwitches[QUALITY_SWITCH_COUNT] = {1, 1, 1, 1};
	I32 m_iParticleBudget = 500;
	Real m_fParticleFactor = 1.0f;

	// ---- targets and references ----
	// The fog renderer reads the second.
	TSmartPtr<CRefObject> m_aspPresentation[2];
	TSmartPtr<IRenderTarget> m_spSceneTarget;
	// The colour the scene target's first attachment was last cleared to.
	Color4 m_colSceneCleared;
	TSmartPtr<IRenderTarget> m_spShadowTarget;
	TSmartPtr<IRenderTarget> m_spLightMap;
	TSmartPtr<IRenderTarget> m_spMainTarget;
	TSmartPtr<CTexture> m_spEnvMap;
	TSmartPtr<IRenderTarget> m_spFogTarget;
	TMatrix44<float> m_mLightMap = TMatrix44<float>::Identity();
	TMatrix44<float> m_mSecond = TMatrix44<float>::Identity();

	// ---- shader values ----
	// Written first by the environment evaluation.
	Vec3f m_vLightDirection {0.0f, 1.0f, 0.0f};
	Color4 m_colLight;  // colour l x brightness
	Color4 m_colShadow; // colour s x brightness
	Real m_afFurther[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	Real m_fOutdoor = 1.0f; // 0 in indoor cells
	Real m_fGradientStartY = 100.0f;
	Real m_fGradientEndY = 100.0f;
	Color4 m_colGradientStart;
	Color4 m_colGradientEnd;
	Real m_fSplatScale = 0.25f; // "wuv"
	double m_dTime = 0.0;       // the application's clock at the frame
	Vec3f m_vViewFocus {0.0f, 0.0f, 0.0f};
	Vec3f m_vWind {1.0f, 0.0f, 0.0f};
	// 2 / projection width, +-2 / projection height, far, 1 / far.
	Real m_afProjection[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	CRenderOutlines m_Outlines;
	TSmartPtr<IWorldPostPass> m_spPost;
	CRenderBlurFast m_Blur;
	Real m_fBloomThreshold = 1.0f;
	Color4 m_acolBloomTint[BLOOM_COUNT];
	Real m_afBloomIntensity[BLOOM_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	Real m_fExposure = 1.5f;
	Real m_fEnvIntensity = 1.0f;

	// ---- the programs' further inputs ----
	Real m_afPBRAlbedo[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	Real m_afPBRConst[4] = {0.5f, 0.0f, 1.0f, 1.0f};
	Color4 m_colGrid {0.0f, 0.0f, 0.0f, 0.0f}; // the grid overlay's
	Vec3f m_vGridAxisX {1.0f, 0.0f, 0.0f};
	Vec3f m_vGridAxisZ {0.0f, 0.0f, 1.0f};
	Real m_fFade = 1.0f;                 // the world fade's alpha
	Vec3f m_vFadePoint {0.0f, 0.0f, 0.0f}; // the facing fade's point
	// Depth (0), stencil (1) and normal (2) of the pre-pass, when drawn.
	TSmartPtr<IRenderTarget> m_spCustomTarget;
	Real m_fDepthScale = 1.0f;
	static constexpr UI32 CASCADE_COUNT = 4;
	Real m_aafCascadeSpheres[CASCADE_COUNT][4] = {};
	TMatrix44<float> m_amCascade[CASCADE_COUNT] = {TMatrix44<float>::Identity(), TMatrix44<float>::Identity(),
		TMatrix44<float>::Identity(), TMatrix44<float>::Identity()};
	TMatrix44<float> m_mShadowMap = TMatrix44<float>::Identity();
	// The shadow cascades' light camera, made on the first shadowed frame.
	TSmartPtr<CSGCamera> m_spLightCamera;
	// The device's projection as the frame's camera set it.
	TMatrix44<float> m_mProjection = TMatrix44<float>::Identity();
};

} // namespace vorn
