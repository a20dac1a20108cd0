// The game's program extensions: the uniform table they attach, the records
// a draw takes them from, the outline stencil, the ground layers and the
// skin upload.
#include "game/world/render/AppShaderPrograms.h"

#include "engine/render/Render.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/shader/ShaderProgram.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppShaderFactory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CPEBase, CShaderProgramExtension);
VORN_DEFINE_CLASS(PE_Test, CPEBase);
VORN_DEFINE_CLASS(PE_Outline, CPEBase);
VORN_DEFINE_CLASS(PE_Ground, CPEBase);

namespace {

// The rows of the game table, in binding order.
enum EGameUniform : UI32 {
	// A row's value is its index in kGameUniformNames and also the user pointer that SetUniform
	// switches on. The five bloom rows must stay consecutive, because the level is computed as row
	// - GU_BLOOM0.
	GU_BLOOM0,
	GU_BLOOM1,
	GU_BLOOM2,
	GU_BLOOM3,
	GU_BLOOM4,
	GU_SHADOW_MAP,
	GU_SHADOW_MAP_CSM,
	GU_LIGHT_MAP,
	GU_ENV_MAP,
	GU_CUSTOM_STENCIL_MAP,
	GU_CUSTOM_DEPTH_MAP,
	GU_CUSTOM_NORMAL_MAP,
	GU_FOG_BACK,
	GU_FOG_FRONT,
	GU_PBR_ALBEDO,
	GU_PBR_CONST,
	GU_PROJECTION_SCALE,
	GU_LIGHT_NORMAL,
	GU_LIGHT_NORMAL_WS,
	GU_LIGHT_COLOR,
	GU_SHADOW_COLOR,
	GU_HILIGHT,
	GU_GRID_COLOR,
	GU_LIGHT_MAP_MATRIX,
	GU_LIGHT_MAP_SCALE,
	GU_LIGHT_MAP_TRANSLATE,
	GU_ENV_INTENSITY,
	GU_SHADOW_MAP_MATRIX,
	GU_SKIN,
	GU_EMISSIVE,
	GU_CONST_EMISSIVE,
	GU_BLOOM_THRESHOLD,
	GU_BLOOM_TINTS,
	GU_EXPOSURE,
	GU_GRADIENT_RANGE,
	GU_GRADIENT_MIN,
	GU_GRADIENT_MAX,
	GU_WORLD_PROJECTION,
	GU_FOG,
	GU_FOG2,
	GU_FOG_TINT,
	GU_OUTLINE,
	GU_CUSTOM_STENCIL,
	GU_SHADOW_MAP_SIZE,
	GU_OUTLINE_COLORS,
	GU_CSM_MATRICES,
	GU_CSM_SPHERES,
	GU_UV0_OFFSET,
	GU_UV1_OFFSET,
	GU_TIME,
	GU_GRID_MATRIX,
	GU_COUNT
};

// Must keep the order of EGameUniform exactly. A name too many does not compile, but a missing one
// compiles and leaves a null at the end, with the names after the gap tied to the wrong rows.
const char* const kGameUniformNames[GU_COUNT] = {"u_texBloom", "u_texBloom1", "u_texBloom2", "u_texBloom3",
	"u_texBloom4", "u_texShadowMap", "u_texShadowMapCSM", "u_texLightMap", "u_texEnvMap", "u_texCustomStencil",
	"u_texCustomDepthMap", "u_texCustomNormalMap", "u_texFogBack", "u_texFogFront", "u_PBRAlbedo", "u_PBRConst",
	"u_vecProjectionScale", "u_vecLightNormal", "u_vecLightNormalWS", "u_colLight", "u_colShadowMap", "u_colHilight",
	"u_colGrid", "u_mtxLightMap", "u_vLightMapScale", "u_vLightMapTranslate", "u_envIntensity", "u_mtxShadowMap",
	"u_mtx34Skin", "u_emissiveStrength", "u_constEmissiveStrength", "u_bloomThreshold", "u_bloomTints",
	"u_exposure", "u_vYGradientMinMax", "u_colYGradientMin", "u_colYGradientMax", "u_projection", "u_fogParams",
	"u_fogParams2", "u_fogTint", "u_colOutline", "u_customStencil", "u_vecShadowMapSize", "u_aOutlineColors",
	"u_mtxShadowMapCsm", "u_csmBoundingSpheres", "u_vUV0Offset", "u_vUV1Offset", "u_time", "u_matGrid"};

// The first eight names follow the rows of m_aafLayers: four from the layer parameters, then four
// from the spec parameters. The last one is the splat scale, which SetGroundUniform handles apart.
const char* const kGroundUniformNames[PE_Ground::LAYER_UNIFORMS + 1] = {"u_rough0", "u_rough1", "u_metal0",
	"u_metal1", "u_spec0", "u_spec1", "u_height0", "u_height1", "u_splatUVScale"};

CShaderProgram* DeviceProgram(UI32 uiKey) {
	CRender* pRender = CRender::Get();
	CShadersFactory* pFactory = pRender ? pRender->GetShaderFactory() : nullptr;
	return pFactory ? pFactory->FindProgram(uiKey) : nullptr;
}

// A value of up to sixteen floats through the device's cached upload; a
// uniform declared larger than that takes one element uncached.
int UploadValue(const float* pValue, void* pData, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return 0;
	// Sixteen floats are 64 bytes, the size of the scratch array v in SetUniform.
	if (var.m_iSize > I32(16 * sizeof(float)))
		return pRender->SetShaderVar(pValue, 1, pData, var);
	return pRender->SetShaderVarCached(pValue, pData, var);
}

int UploadArray(const float* pValues, UI32 uiCount, void* pData, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	if (!pRender || uiCount == 0)
		return 0;
	// Never sends more elements than the uniform declares: 32 colours for a uniform of 16 send 16.
	// A declared count of 0 or less is taken as 1.
	const UI32 declared = var.m_iCount > 0 ? UI32(var.m_iCount) : 1;
	return pRender->SetShaderVar(pValues, uiCount < declared ? uiCount : declared, pData, var);
}

int UploadColor(const Color4& color, void* pData, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->SetShaderVarColor(color, pData, var) : 0;
}

int UploadTexture(IRenderTarget* pTarget, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->SetShaderVarTexture(pTarget ? pTarget->GetTexture() : nullptr, var) : 0;
}

int UploadAttachment(IRenderTarget* pTarget, UI32 uiAttachment, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return 0;
	// Without a target a null texture is set, so the unit is not left with the texture of an
	// earlier draw.
	if (!pTarget)
		return pRender->SetShaderVarTexture(nullptr, var);
	return pRender->SetShaderVarTarget(pTarget, uiAttachment, var.m_ucUnit, var);
}

void StoreMatrix(const TMatrix44<float>& m, float* pOut) { std::memcpy(pOut, m.m_aValue, sizeof(m.m_aValue)); }

Vec3f Normalised(const Vec3f& v) {
	const Real length = v.Length();
	// The squared length is compared, so vectors of length 0.01 or less come back unchanged
	// instead of being divided by nearly zero.
	return length * length > 0.0001f ? v * (1.0f / length) : v;
}

} // namespace

// ---- CPEBase --------------------------------------------------------------------------------

void CPEBase::OnCreated() {
	CShaderProgram* pProgram = DeviceProgram(GetId());
	// Each name is bound with its row number packed into the user pointer, so one method serves
	// the whole table. Row 0 is therefore a null pointer, which is a valid value here and must not
	// be taken for "none".
	for (UI32 i = 0; i < GU_COUNT; ++i)
		BindShaderVariable<CPEBase>(pProgram, kGameUniformNames[i], 255, this, &CPEBase::SetUniform,
			reinterpret_cast<void*>(uintptr_t(i)));
}

// The hook for derived programs, called by Apply between binding and the upload of the uniforms.
// Returning 0 there makes Apply give up the draw; the base has nothing to prepare and returns 1.
int CPEBase::SetupInstance(CASInstanceEnv&, CASWorldEnv&, const SRenderCall&) { return 1; }

int CPEBase::Apply(const SRenderCall& call) {
	// The call's context link has to be an instance environment; dynamic_cast gives null for
	// anything else, and the call is refused with 0. Both pointers are kept in members because
	// SetUniform, called back with only the variable and the call, reads them.
	m_pInstance = dynamic_cast<CASInstanceEnv*>(call.m_ContextLink.Get());
	if (!m_pInstance)
		return 0;
	m_pWorld = m_pInstance->m_WorldEnv.Get();
	if (!m_pWorld)
		return 0;
	if (!Bind(false))
		return 0;
	// Has to come before ApplyContext: PE_Ground computes in it the rows that its uniforms then
	// upload.
	if (!SetupInstance(*m_pInstance, *m_pWorld, call))
		return 0;
	CRender* pRender = CRender::Get();
	if (CShadersFactory* pFactory = pRender ? pRender->GetShaderFactory() : nullptr) {
		// The device named the call when its states were set; a call drawn
		// without them is named here.
		if (!pFactory->GetContext())
			pFactory->SetContext(&call);
		pFactory->ApplyContext();
	}
	return 1;
}

int CPEBase::SetUniform(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser) {
	const CASInstanceEnv* pI = m_pInstance;
	CASWorldEnv* pW = m_pWorld;
	if (!pI || !pW || !pCall)
		return 0;
	const SRenderCall& call = *pCall;
	// Zeroed, so components that a case leaves unset are sent as 0. It has room for a 4x4 matrix,
	// the largest value stored in it.
	float v[16] = {};
	const UI32 row = UI32(reinterpret_cast<uintptr_t>(pUser));
	switch (row) {
	case GU_BLOOM0:
	case GU_BLOOM1:
	case GU_BLOOM2:
	case GU_BLOOM3:
	case GU_BLOOM4: return UploadTexture(pW->m_Blur.GetLevel(row - GU_BLOOM0), var);
	case GU_SHADOW_MAP:
	// Both names get the same shadow target; a program takes the one that it declares.
	case GU_SHADOW_MAP_CSM: return UploadTexture(pW->m_spShadowTarget, var);
	case GU_LIGHT_MAP: return UploadTexture(pW->m_spLightMap, var);
	case GU_ENV_MAP: {
		CRender* pRender = CRender::Get();
		// The environment map is set as a texture directly, where the other maps come from render
		// targets.
		return pRender ? pRender->SetShaderVarTexture(pW->m_spEnvMap, var) : 0;
	}
	// One target supplies three maps: attachment 0 is the depth map, 1 the stencil map and 2 the
	// normal map. The fog target below gives its front map from attachment 0 and its back map from
	// 1.
	case GU_CUSTOM_STENCIL_MAP: return UploadAttachment(pW->m_spCustomTarget, 1, var);
	case GU_CUSTOM_DEPTH_MAP: return UploadAttachment(pW->m_spCustomTarget, 0, var);
	case GU_CUSTOM_NORMAL_MAP: return UploadAttachment(pW->m_spCustomTarget, 2, var);
	case GU_FOG_BACK: return UploadAttachment(pW->m_spFogTarget, 1, var);
	case GU_FOG_FRONT: return UploadAttachment(pW->m_spFogTarget, 0, var);
	case GU_PBR_ALBEDO: return UploadValue(pW->m_afPBRAlbedo, pData, var);
	case GU_PBR_CONST: return UploadValue(pW->m_afPBRConst, pData, var);
	case GU_PROJECTION_SCALE: {
		const CRender* pRender = CRender::Get();
		if (!pRender)
			return 0;
		const TMatrix44<>& p = pRender->GetProjectionMatrix();
		v[0] = p(0, 0);
		v[1] = p(1, 1);
		v[2] = p(2, 2);
		return UploadValue(v, pData, var);
	}
	case GU_LIGHT_NORMAL: {
		const Vec3f& l = pW->m_vLightDirection;
		// The dot products with the object matrix's three rows turn the world direction into the
		// object's axes, which is a multiplication by the transposed matrix. Normalising
		// afterwards takes out a uniform scale of the object.
		const Vec3f local = Normalised(Vec3f(l.Dot(call.m_mObject.Row(0)), l.Dot(call.m_mObject.Row(1)),
			l.Dot(call.m_mObject.Row(2))));
		v[0] = local.x, v[1] = local.y, v[2] = local.z;
		return UploadValue(v, pData, var);
	}
	case GU_LIGHT_NORMAL_WS: {
		const Vec3f n = Normalised(pW->m_vLightDirection);
		v[0] = n.x, v[1] = n.y, v[2] = n.z;
		return UploadValue(v, pData, var);
	}
	case GU_LIGHT_COLOR: {
		const Color4& l = pW->m_colLight;
		const Color4& s = pW->m_colShadow;
		// The difference between light and shadow: adding it to the shadow colour gives the full
		// light again. A light component of 1.0 with a shadow of 0.3 sends 0.7.
		return UploadColor(Color4(l.a - s.a, l.r - s.r, l.g - s.g, l.b - s.b), pData, var);
	}
	case GU_SHADOW_COLOR: return UploadColor(pW->m_colShadow, pData, var);
	case GU_HILIGHT: return UploadColor(pI->m_colHighlight, pData, var);
	case GU_GRID_COLOR: return UploadColor(pW->m_colGrid, pData, var);
	case GU_LIGHT_MAP_MATRIX:
		// Vectors are rows here, so the object matrix stands on the left: object space to world
		// first, then world to light map.
		StoreMatrix(TMatrix44<float>::FromMatrix43(call.m_mObject) * pW->m_mLightMap, v);
		return UploadValue(v, pData, var);
	case GU_LIGHT_MAP_SCALE: {
		const TMatrix44<float>& m = pW->m_mLightMap;
		// Takes entries (1, 2) and (2, 1) instead of the diagonal, because this mapping exchanges
		// y and z: world y goes to the third component and world z to the second. Other rotation
		// terms of the matrix are not sent.
		v[0] = m(0, 0), v[1] = m(1, 2), v[2] = m(2, 1);
		return UploadValue(v, pData, var);
	}
	case GU_LIGHT_MAP_TRANSLATE: {
		const TMatrix44<float>& m = pW->m_mLightMap;
		// The instance's own light-map height is taken off the third component, the one that world
		// y feeds.
		v[0] = m(3, 0), v[1] = m(3, 1), v[2] = m(3, 2) - pI->m_fLightMapHeight;
		return UploadValue(v, pData, var);
	}
	case GU_ENV_INTENSITY: return UploadValue(&pW->m_fEnvIntensity, pData, var);
	case GU_SHADOW_MAP_MATRIX:
		StoreMatrix(TMatrix44<float>::FromMatrix43(call.m_mObject) * pW->m_mShadowMap, v);
		return UploadValue(v, pData, var);
	case GU_SKIN: {
		// The shape that made the call keeps the palette: three rows a bone.
		const CSGPolyShape* pShape = static_cast<const CSGPolyShape*>(call.m_pCuller);
		if (!pShape || !call.m_pMaterialBones)
			return 0;
		const TArray<SPaletteRow>& palette = pShape->GetPalette();
		if (palette.IsEmpty())
			return 0;
		// Scratch space for bones that are not in one run, 12 floats each. pRows may point into
		// it, so it must live until UploadArray has returned.
		float gather[SKIN_GATHER_BONES * 12];
		const float* pRows = nullptr;
		const UI32 bones = SelectSkinRows(palette[0].m_af, palette.GetCount(), *call.m_pMaterialBones, gather, &pRows);
		if (!bones || !pRows)
			return 0;
		// A vec4 uniform counts rows, three to a bone, any other type counts bones: 20 bones are
		// 60 elements in the first case and 20 in the second.
		const UI32 perBone = var.m_usType == SVT_VEC4 ? 3 : 1;
		return UploadArray(pRows, perBone * bones, pData, var);
	}
	case GU_EMISSIVE: v[0] = pI->m_vGlow.x, v[1] = pI->m_vGlow.y, v[2] = pI->m_vGlow.z; return UploadValue(v, pData, var);
	case GU_CONST_EMISSIVE: v[0] = v[1] = v[2] = 3.0f; return UploadValue(v, pData, var);
	case GU_BLOOM_THRESHOLD: return UploadValue(&pW->m_fBloomThreshold, pData, var);
	case GU_BLOOM_TINTS: {
		// Each tint is multiplied by its intensity before the upload, alpha included, so the two
		// arrive as one vec4 per level.
		float tints[CASWorldEnv::BLOOM_COUNT * 4];
		for (UI32 i = 0; i < CASWorldEnv::BLOOM_COUNT; ++i) {
			const Color4& c = pW->m_acolBloomTint[i];
			const float k = pW->m_afBloomIntensity[i];
			tints[i * 4 + 0] = c.r * k;
			tints[i * 4 + 1] = c.g * k;
			tints[i * 4 + 2] = c.b * k;
			tints[i * 4 + 3] = c.a * k;
		}
		return UploadArray(tints, CASWorldEnv::BLOOM_COUNT, pData, var);
	}
	case GU_EXPOSURE: {
		const float e = pW->m_fExposure;
		v[0] = e;
		// The reciprocal goes along as the second component: an exposure of 2 sends (2, 0.5). An
		// exposure of 0 sends 1 there instead of dividing by zero.
		v[1] = e != 0.0f ? 1.0f / e : 1.0f;
		return UploadValue(v, pData, var);
	}
	case GU_GRADIENT_RANGE: {
		const float h0 = pW->m_fGradientStartY, h1 = pW->m_fGradientEndY;
		v[0] = h0;
		v[1] = h1;
		// Sends the reciprocal of the height range: from 10 to 30 it is 0.05. A range that is
		// empty or runs downwards gives 1.
		v[2] = h1 - h0 > 0.0001f ? 1.0f / (h1 - h0) : 1.0f;
		return UploadValue(v, pData, var);
	}
	case GU_GRADIENT_MIN: return UploadColor(pI->m_bGradient ? pW->m_colGradientStart : Color4(), pData, var);
	case GU_GRADIENT_MAX: return UploadColor(pI->m_bGradient ? pW->m_colGradientEnd : Color4(), pData, var);
	case GU_WORLD_PROJECTION: StoreMatrix(pW->m_mProjection, v); return UploadValue(v, pData, var);
	case GU_FOG: return UploadValue(pI->m_afFog, pData, var);
	case GU_FOG2: {
		// The distance between the last two fog values, in either order, is sent as a reciprocal:
		// 20 and 70 give 0.02. The floor of 0.01 limits the factor to 100 when they coincide.
		const float range = std::fabs(pI->m_afFog[3] - pI->m_afFog[2]);
		v[0] = pI->m_fFogExponent;
		v[1] = 1.0f / (range > 0.01f ? range : 0.01f);
		return UploadValue(v, pData, var);
	}
	case GU_FOG_TINT: return UploadColor(pI->m_colFogTint, pData, var);
	case GU_OUTLINE: return UploadColor(pI->m_colOutline, pData, var);
	case GU_CUSTOM_STENCIL:
		// The low five bits select one of the 32 outline colours, and / 255 is how an 8-bit
		// channel stores the number: 5 is sent as about 0.0196, and 37 gives the same. A constant
		// of 0 sends zeros, its weight included.
		if (pI->m_uiShaderConstant != 0) {
			v[0] = float(pI->m_uiShaderConstant & 31) / 255.0f;
			v[3] = pI->m_fShaderConstantWeight;
		}
		return UploadValue(v, pData, var);
	case GU_SHADOW_MAP_SIZE:
		// Size and texel size together: a width of 2048 sends 2048 and 1/2048. With no shadow
		// target all four components stay 0.
		if (const IRenderTarget* pShadow = pW->m_spShadowTarget) {
			const float w = float(pShadow->GetWidth()), h = float(pShadow->GetHeight());
			v[0] = w, v[1] = h;
			v[2] = w > 0.0f ? 1.0f / w : 0.0f;
			v[3] = h > 0.0f ? 1.0f / h : 0.0f;
		}
		return UploadValue(v, pData, var);
	case GU_OUTLINE_COLORS: return UploadArray(GetOutlineColorTable(), 32, pData, var);
	case GU_CSM_MATRICES: {
		// The cascade matrices are packed one after another, 16 floats each, since the upload
		// takes a single block of memory.
		float m[CASWorldEnv::CASCADE_COUNT * 16];
		for (UI32 i = 0; i < CASWorldEnv::CASCADE_COUNT; ++i)
			StoreMatrix(pW->m_amCascade[i], m + i * 16);
		return UploadArray(m, CASWorldEnv::CASCADE_COUNT, pData, var);
	}
	case GU_CSM_SPHERES: return UploadArray(&pW->m_aafCascadeSpheres[0][0], CASWorldEnv::CASCADE_COUNT, pData, var);
	case GU_UV0_OFFSET: v[0] = call.m_afTranslateUV[0], v[1] = call.m_afTranslateUV[1]; return UploadValue(v, pData, var);
	// Uses the same scroll as the first set, with the second component reversed.
	case GU_UV1_OFFSET: v[0] = call.m_afTranslateUV[0], v[1] = -call.m_afTranslateUV[1]; return UploadValue(v, pData, var);
	// Wrapped while still a double: 12345.25 becomes 345.25. A growing time cast straight to float
	// would lose its fraction and make animation jerky; the price is a jump back to 0 every 1000.
	case GU_TIME: v[0] = float(std::fmod(pW->m_dTime, 1000.0)); return UploadValue(v, pData, var);
	case GU_GRID_MATRIX: {
		const Vec3f& x = pW->m_vGridAxisX;
		const Vec3f& z = pW->m_vGridAxisZ;
		// The grid's axes become the rows of a rotation whose up row is fixed at (0, 1, 0); the
		// last row and column keep the identity. It is applied after the call's view matrix.
		TMatrix44<float> basis = TMatrix44<float>::Identity();
		const Vec3f rows[3] = {x, Vec3f(0.0f, 1.0f, 0.0f), z};
		for (int r = 0; r < 3; ++r) {
			basis(r, 0) = rows[r].x;
			basis(r, 1) = rows[r].y;
			basis(r, 2) = rows[r].z;
		}
		StoreMatrix(TMatrix44<float>::FromMatrix43(call.m_mView) * basis, v);
		return UploadValue(v, pData, var);
	}
	default: return 0;
	}
}

// ---- PE_Test, PE_Outline ------------------------------------------------------------------

int PE_Test::Apply(const SRenderCall&) { return Bind(true); }

int PE_Outline::SetupInstance(CASInstanceEnv& instance, CASWorldEnv&, const SRenderCall&) {
	// The instance's constant goes to the stencil whole, whereas the custom stencil uniform sends
	// its low five bits. CPEBase::Apply calls this after the program is bound, so the state is in
	// place before the uniforms are applied.
	if (CRender* pRender = CRender::Get())
		pRender->SetStencil(true, 5, instance.m_uiShaderConstant, 0xFFFFFFFFu, 0, 0, 0);
	return 1;
}

// ---- PE_Ground ----------------------------------------------------------------------------

void PE_Ground::OnCreated() {
	// The base binds the game's table first; the ground's names are added to it, so this program
	// has both sets.
	CPEBase::OnCreated();
	CShaderProgram* pProgram = DeviceProgram(GetId());
	// Runs up to and including LAYER_UNIFORMS, whose entry is the splat scale.
	for (UI32 i = 0; i <= LAYER_UNIFORMS; ++i)
		BindShaderVariable<PE_Ground>(pProgram, kGroundUniformNames[i], 255, this, &PE_Ground::SetGroundUniform,
			reinterpret_cast<void*>(uintptr_t(i)));
}

namespace {

// A material parameter as four floats: integers / 255, four components in
// stored order, fewer after a leading 0, a single number in all four.
bool GroundRow(const CRenderMaterial& material, I32 index, float* pRow) {
	// A negative index stands for a parameter that the material lacks. It gives false, as does a
	// value of an unlisted type, and the caller then falls back on its defaults.
	const SMetaValue* pValue = index >= 0 ? material.GetParamValue(UI32(index)) : nullptr;
	if (!pValue || !pValue->HasValue())
		return false;
	switch (pValue->GetType()) {
	case META_TYPE_INT:
		// An integer is taken as 0 to 255: 128 becomes about 0.502 in all four places. There is no
		// clamping, so larger numbers give more than 1.
		if (const I32* p = pValue->Get<I32>())
			pRow[0] = pRow[1] = pRow[2] = pRow[3] = float(*p) / 255.0f;
		return true;
	case META_TYPE_UINT:
		if (const UI32* p = pValue->Get<UI32>())
			pRow[0] = pRow[1] = pRow[2] = pRow[3] = float(*p) / 255.0f;
		return true;
	case META_TYPE_REAL:
		if (const Real* p = pValue->Get<Real>())
			pRow[0] = pRow[1] = pRow[2] = pRow[3] = *p;
		return true;
	case META_TYPE_VECTOR2:
		if (const Vec2f* p = pValue->Get<Vec2f>())
			pRow[0] = 0.0f, pRow[1] = p->x, pRow[2] = p->y, pRow[3] = 0.0f;
		return true;
	case META_TYPE_VECTOR3:
		// The leading 0 stands where a colour has its alpha, so x, y and z line up with red, green
		// and blue of the colour case.
		if (const Vec3f* p = pValue->Get<Vec3f>())
			pRow[0] = 0.0f, pRow[1] = p->x, pRow[2] = p->y, pRow[3] = p->z;
		return true;
	case META_TYPE_COLOR:
		if (const Color4* p = pValue->Get<Color4>())
			pRow[0] = p->a, pRow[1] = p->r, pRow[2] = p->g, pRow[3] = p->b;
		return true;
	default: return false;
	}
}

// The index is checked against the parameter count before the name is read, because it may have
// been found in another material with more parameters.
bool NameAt(const CRenderMaterial& material, I32 index, const char* name) {
	return index >= 0 && UI32(index) < material.GetParamCount() && material.GetParamName(UI32(index)) == name;
}

} // namespace

int PE_Ground::SetupInstance(CASInstanceEnv&, CASWorldEnv& world, const SRenderCall& call) {
	// Taken before the material is looked at: a call without one still gets this world's splat
	// scale, while the layer rows stay as the previous call left them.
	m_fSplatScale = world.m_fSplatScale;
	const CRenderMaterial* pMaterial = call.m_pMaterial;
	if (!pMaterial)
		return 1;
	char layerNames[4][12], specNames[4][12];
	for (UI32 n = 0; n < 4; ++n) {
		// "pbr_layer0" has 10 characters, so with its terminator it fits the 12 bytes; n stays a
		// single digit.
		std::snprintf(layerNames[n], sizeof(layerNames[n]), "pbr_layer%u", n);
		std::snprintf(specNames[n], sizeof(specNames[n]), "pbr_spec%u", n);
	}
	// Indices kept from an earlier material hold while its layout does;
	// a material of another layout has them found again.
	for (UI32 n = 0; n < 4; ++n) {
		// Searches again in three cases: on the first call, when the kept index no longer carries
		// this name, and when the name was absent before but this material has it. An index that
		// still fits costs one name comparison. The spec index below follows the same rule.
		if (!m_bIndicesFound || (m_aiLayer[n] >= 0 && !NameAt(*pMaterial, m_aiLayer[n], layerNames[n])) ||
			(m_aiLayer[n] < 0 && pMaterial->FindIndex(layerNames[n]) >= 0))
			m_aiLayer[n] = pMaterial->FindIndex(layerNames[n]);
		if (!m_bIndicesFound || (m_aiSpec[n] >= 0 && !NameAt(*pMaterial, m_aiSpec[n], specNames[n])) ||
			(m_aiSpec[n] < 0 && pMaterial->FindIndex(specNames[n]) >= 0))
			m_aiSpec[n] = pMaterial->FindIndex(specNames[n]);
	}
	m_bIndicesFound = true;
	float layers[4][4], specs[4][4];
	for (UI32 n = 0; n < 4; ++n) {
		const float layerDefault[4] = {0.5f, 1.0f, 0.0f, 0.0f};
		const float specDefault[4] = {0.5f, 0.5f, 1.0f, 1.0f};
		std::memcpy(layers[n], layerDefault, sizeof(layerDefault));
		std::memcpy(specs[n], specDefault, sizeof(specDefault));
		// A layer without a texture keeps both default rows, whatever parameters the material
		// gives for it.
		if (!pMaterial->m_aspTextures[n])
			continue;
		if (!GroundRow(*pMaterial, m_aiLayer[n], layers[n]))
			std::memcpy(layers[n], layerDefault, sizeof(layerDefault));
		if (!GroundRow(*pMaterial, m_aiSpec[n], specs[n]))
			std::memcpy(specs[n], specDefault, sizeof(specDefault));
	}
	for (UI32 k = 0; k < 4; ++k)
		for (UI32 n = 0; n < 4; ++n) {
			// Turns the data round: a uniform holds one component of all four layers, last layer
			// first. Component 1 of layer 2 goes to m_aafLayers[1][1], and layer 0 is always in
			// the fourth place. The spec rows follow from row 4 in the same way.
			m_aafLayers[k][3 - n] = layers[n][k];
			m_aafLayers[4 + k][3 - n] = specs[n][k];
		}
	return 1;
}

int PE_Ground::SetGroundUniform(void* pData, const SShaderVar& var, const SRenderCall*, void* pUser) {
	const UI32 row = UI32(reinterpret_cast<uintptr_t>(pUser));
	// Rows below LAYER_UNIFORMS are the ones SetupInstance has just filled for this call; the one
	// bound index left over is the splat scale.
	if (row < LAYER_UNIFORMS)
		return UploadValue(m_aafLayers[row], pData, var);
	float v[16] = {m_fSplatScale};
	return UploadValue(v, pData, var);
}

// ---- the class registry ------------------------------------------------------------------

CPEBase* CProgramFactory<CPEBase>::Create(const char* className) {
	// The type names in the program definitions are matched here exactly, case included, so a new
	// program class needs a line of its own. An unknown name gives null, which makes
	// LoadAppShaderPrograms skip the definition. The caller owns the object.
	if (!className)
		return nullptr;
	if (std::strcmp(className, "CPEBase") == 0)
		return new CPEBase();
	if (std::strcmp(className, "PE_Test") == 0)
		return new PE_Test();
	if (std::strcmp(className, "PE_Outline") == 0)
		return new PE_Outline();
	if (std::strcmp(className, "PE_Ground") == 0)
		return new PE_Ground();
	return nullptr;
}

// ---- the skin --------------------------------------------------------------------------------

UI32 SelectSkinRows(const float* pRows, UI32 uiRowCount, const SRenderMaterialBones& bones, float* pGather,
	const float** ppOut) {
	*ppOut = nullptr;
	if (!pRows || uiRowCount == 0)
		return 0;
	// Three rows of four floats make a bone, hence the 12 floats in the steps below. Rows left
	// over are not counted: 62 rows are 20 bones.
	const UI32 skinBones = uiRowCount / 3;
	// Both ends are included: first 4 and last 9 are 6 bones. A last below the first means no
	// bones and gives 0, not a wrapped number.
	const UI32 n = bones.m_uiLast >= bones.m_uiFirst ? bones.m_uiLast - bones.m_uiFirst + 1 : 0;
	if (n == 0)
		return 0;
	// A run short enough for the uniform is used where it lies, without a copy, so the result
	// points into the caller's rows and is valid only as long as they are. The sum is made in 64
	// bits because a large first bone could wrap in 32 and pass the check.
	if (n <= SKIN_GATHER_BONES) {
		// The whole run must lie in the skin, from bone first on.
		if (UI64(bones.m_uiFirst) + n > skinBones)
			return 0;
		*ppOut = pRows + size_t(bones.m_uiFirst) * 12;
		return n;
	}
	// A longer run is replaced by the listed bones, at most SKIN_GATHER_BONES of them, because
	// pGather has room for no more. An empty list gives 0, which the caller treats as no skin.
	const UI32 count = bones.m_aIndices.GetCount() < SKIN_GATHER_BONES ? bones.m_aIndices.GetCount() : SKIN_GATHER_BONES;
	// All indices are checked before the first copy, so one bone outside the skin refuses the
	// whole set and pGather is left untouched.
	for (UI32 i = 0; i < count; ++i)
		if (bones.m_aIndices[i] >= skinBones)
			return 0;
	// The bones are packed in list order: the bone at place i of the list becomes bone i of the
	// upload.
	for (UI32 i = 0; i < count; ++i)
		std::memcpy(pGather + size_t(i) * 12, pRows + size_t(bones.m_aIndices[i]) * 12, 12 * sizeof(float));
	*ppOut = pGather;
	return count;
}

} // namespace vorn
