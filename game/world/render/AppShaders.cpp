// The game's shader classes: flags before the draw, the fades, the state
// override and the choice of program.
#include "game/world/render/AppShaders.h"

#include "engine/render/Render.h"
#include "engine/render/RenderMaterial.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/render/AppShaderPrograms.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppShader_Default, CShader);
VORN_DEFINE_CLASS(CAppShader_NoDraw, CAppShader_Default);
VORN_DEFINE_CLASS(CAppShader_DefaultSkinning, CAppShader_Default);
VORN_DEFINE_CLASS(CAppShader_Solids, CAppShader_Default);
VORN_DEFINE_CLASS(CAppShader_Multi, CAppShader_Solids);
VORN_DEFINE_CLASS(CAppShader_Program, CAppShader_Solids);
VORN_DEFINE_CLASS(CAppShader_Ground, CAppShader_Solids);
VORN_DEFINE_CLASS(CAppShader_DepthSkinning, CShaderDepth);

namespace {

constexpr UI32 kFlagSoftSkin = RCF_VARIANT_A;
constexpr UI32 kFlagHardSkin = RCF_VARIANT_B;

bool DrawsThrough(const SRenderCall& call) {
	return call.m_pMaterial && (call.m_pMaterial->m_usFlags & APP_MATERIAL_THROUGH);
}

// Additive blending writes no depth; a material drawn through everything
// writes no alpha.
void FinishFlags(SRenderCall& call) {
	if ((call.m_uiFlags & RCF_BLEND) && call.m_uiBlendType == 2)
		call.m_uiFlags |= RCF_NO_DEPTH_WRITE;
	if (DrawsThrough(call))
		call.m_uiFlags |= RCF_NO_ALPHA_WRITE;
}

// The context link can hold other kinds of object, so the cast is checked; a call without an
// instance record gives null.
CASInstanceEnv* InstanceOf(const SRenderCall& call) { return dynamic_cast<CASInstanceEnv*>(call.m_ContextLink.Get()); }

int ApplyProgram(CPEBase* pProgram, const SRenderCall& call) { return pProgram ? pProgram->Apply(call) : 0; }

} // namespace

bool IsSkinnedCall(const SRenderCall& call) {
	// The cast is unchecked, so a call's culler has to be a CSGPolyShape here; a null culler
	// counts as unskinned.
	const CSGPolyShape* pShape = static_cast<const CSGPolyShape*>(call.m_pCuller);
	return pShape && !pShape->GetPalette().IsEmpty();
}

// ---- CAppShader_Default ----------------------------------------------------------------

int CAppShader_Default::PrepareCall(SRenderCall& call) {
	FinishFlags(call);
	return 1;
}

int CAppShader_Default::Apply(const SRenderCall& call) {
	if (!CShader::Apply(call))
		return 0;
	if (DrawsThrough(call))
		if (CRender* pRender = CRender::Get()) {
			pRender->EnableCulling(false);
			pRender->EnableDepthTest(false);
		}
	return 1;
}

void CAppShader_Default::RestoreStates(const SRenderCall& call) {
	// Both states are switched on outright, not put back to what they were before Apply.
	if (DrawsThrough(call))
		if (CRender* pRender = CRender::Get()) {
			pRender->EnableCulling(true);
			pRender->EnableDepthTest(true);
		}
	CShader::RestoreStates(call);
}

// ---- CAppShader_DefaultSkinning ---------------------------------------------------------

int CAppShader_DefaultSkinning::BindProgram(UI32 uiIndex, const SRenderCall& call) {
	if (IsSkinnedCall(call)) {
		// The mask keeps the low two bits, so only slots 0 to 3 and 32 to 35 are reached: index 5
		// with soft skinning gives 1 + 32 = 33. An empty slot falls through to the engine's
		// program, but a program that answers 0 does not.
		const UI32 slot = (GetDefaultProgramIndex(call) & 3) + ((call.m_uiFlags & kFlagSoftSkin) ? 32 : 0);
		if (CPEBase* pProgram = m_apPrograms[slot])
			return pProgram->Apply(call);
	}
	return CShader::BindProgram(uiIndex, call);
}

// ---- CAppShader_Solids ----------------------------------------------------------------------

void CAppShader_Solids::SetStateOverride(UI32 uiSet, UI32 uiClear, UI32 uiBlend, UI32 uiCull, UI32 uiPriority) {
	m_bOverride = true;
	m_uiSetFlags = uiSet;
	// Stored inverted for PrepareCall, which masks first and sets after, so a flag in both sets
	// ends up set: flags 6, clear 3, set 1 give 4 | 1 = 5.
	m_uiKeepMask = ~uiClear;
	m_uiBlend = uiBlend;
	m_uiCull = uiCull;
	m_uiPriority = uiPriority;
}

int CAppShader_Solids::PrepareCall(SRenderCall& call) {
	if (m_uiFade != FADE_NONE) {
		CASInstanceEnv* pInstance = InstanceOf(call);
		CASWorldEnv* pWorld = pInstance ? pInstance->m_WorldEnv.Get() : nullptr;
		if (!pInstance || !pWorld) {
			FinishFlags(call);
			return 1;
		}
		float alpha = 1.0f;
		if (m_uiFade == FADE_FACING) {
			const double now = pWorld->m_dTime;
			const double last = pInstance->m_dLastFadeTime;
			// A clock that stands still or runs back gives a zero step, so further calls of the
			// same instance at one world time don't advance the fade again.
			const float dt = now > last ? float(now - last) : 0.0f;
			pInstance->m_dLastFadeTime = now;
			// Four per unit of time, so a full fade takes a quarter unit: from 0.5 rising, a step
			// of 0.1 gives 0.9 and the next is clamped to 1. The direction used is the one the
			// previous call left.
			float fade = pInstance->m_fFade + dt * pInstance->m_fFadeDirection * 4.0f;
			fade = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
			pInstance->m_fFade = fade;
			const Vec3f toObject = call.m_mObject.Row(3) - pWorld->m_vFadePoint;
			// Takes effect from the next call on. The sign of the object's offset from the fade
			// point along the view's third row decides: negative fades out, zero or more fades in.
			pInstance->m_fFadeDirection = call.m_mView.Row(2).Dot(toObject) < 0.0f ? -1.0f : 1.0f;
			alpha = fade;
		} else if (m_uiFade == FADE_WORLD) {
			alpha = pWorld->m_fFade;
		}
		// The fade state is already advanced by now, so an instance at 0 can still rise again on a
		// later call.
		if (alpha <= 0.0f)
			return 0;
		// At full alpha the call keeps its own colour and blending.
		if (alpha < 1.0f) {
			call.m_colColor.a = alpha;
			call.m_uiFlags |= RCF_BLEND;
			call.m_uiBlendType = 1;
		}
	}
	if (m_bOverride) {
		call.m_uiFlags = (call.m_uiFlags & m_uiKeepMask) | m_uiSetFlags;
		call.m_uiBlendType = m_uiBlend;
		if (m_uiPriority != 0xFFFF)
			call.m_uiRenderPriority = m_uiPriority;
	}
	// Has to come last, since the override may have changed the blend type or cleared the very
	// flags this adds.
	FinishFlags(call);
	return 1;
}

void CAppShader_Solids::ApplyOverrideStates() const {
	if (!m_bOverride)
		return;
	// PrepareCall changes only the call's fields; the cull mode and the blend mode reach the
	// device here, when a program is bound.
	if (CRender* pRender = CRender::Get()) {
		pRender->SetBlendMode((m_uiSetFlags & RCF_BLEND) != 0, m_uiBlend);
		pRender->SetCullMode(m_uiCull);
	}
}

// ---- CAppShader_Multi, CAppShader_Program ----------------------------------------------------

int CAppShader_Multi::BindProgram(UI32, const SRenderCall& call) {
	ApplyOverrideStates();
	const CASInstanceEnv* pInstance = InstanceOf(call);
	if (!pInstance)
		return 0;
	// Soft wins when both skin flags are set. A highlighted, hard skinned call takes 6 + 2 = slot
	// 8, the highest one reached.
	UI32 slot = pInstance->m_colHighlight.a > 0.0001f ? 6 : 3;
	if (call.m_uiFlags & kFlagSoftSkin)
		slot += 1;
	else if (call.m_uiFlags & kFlagHardSkin)
		slot += 2;
	return ApplyProgram(m_apPrograms[slot], call);
}

// The plain slots must be filled first, because the highlight loop copies from them: with no name
// at index 4, slot 7 repeats slot 4. Only highlight names are tested for null before the lookup.
void CAppShader_Multi::Fill(const char* const apNames[6]) {
	for (UI32 i = 0; i < 3; ++i)
		m_apPrograms[3 + i] = static_cast<CPEBase*>(FindAppShaderProgram(apNames[i]));
	for (UI32 i = 0; i < 3; ++i) {
		CPEBase* pHighlight = apNames[3 + i] ? static_cast<CPEBase*>(FindAppShaderProgram(apNames[3 + i])) : nullptr;
		m_apPrograms[6 + i] = pHighlight ? pHighlight : m_apPrograms[3 + i];
	}
}

int CAppShader_Program::BindProgram(UI32, const SRenderCall& call) {
	ApplyOverrideStates();
	return ApplyProgram(m_pProgram, call);
}

// ---- CAppShader_Ground ------------------------------------------------------------------------

int CAppShader_Ground::PrepareCall(SRenderCall& call) {
	if (!CAppShader_Solids::PrepareCall(call))
		return 0;
	// Cleared after the base has run, because a state override may have set it.
	call.m_uiFlags &= ~RCF_NO_CULLING;
	return 1;
}

int CAppShader_Ground::BindProgram(UI32, const SRenderCall& call) {
	// Counting stops at the first gap: textures on inputs 1 and 3 but not 2 give n = 1.
	UI32 n = 0;
	while (n < 3 && call.m_apTextures[1 + n])
		++n;
	return ApplyProgram(m_apPrograms[n], call);
}

// ---- CAppShader_DepthSkinning ------------------------------------------------------------------

void CAppShader_DepthSkinning::CreatePrograms() {
	CShaderDepth::CreatePrograms();
	static const char* const s_apNames[4] = {"DepthSkinning", "DepthSkinningAlphaTest", "DepthSkinningHard",
		"DepthSkinningHardAlphaTest"};
	// Slot 0 stays empty so that unskinned calls take the engine's path in BindProgram.
	m_apPrograms[0] = nullptr;
	for (UI32 i = 0; i < 4; ++i)
		m_apPrograms[1 + i] = static_cast<CPEBase*>(FindAppShaderProgram(s_apNames[i]));
}

int CAppShader_DepthSkinning::BindProgram(UI32 uiIndex, const SRenderCall& call) {
	UI32 slot = 0;
	// A skinned call without the soft flag counts as hard, whether or not the hard flag is set;
	// with alpha test it takes 3 + 1 = slot 4, matching the name order in CreatePrograms.
	if (IsSkinnedCall(call))
		slot = ((call.m_uiFlags & kFlagSoftSkin) ? 1 : 3) + ((call.m_uiFlags & RCF_ALPHA_TEST) ? 1 : 0);
	CPEBase* pProgram = m_apPrograms[slot];
	if (!pProgram)
		return CShaderDepth::BindProgram(uiIndex, call);
	// This path bypasses the base's BindProgram, so the depth states are applied here before the
	// program.
	ApplyDepthStates(call);
	return pProgram->Apply(call);
}

} // namespace vorn
