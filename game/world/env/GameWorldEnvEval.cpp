// CGameWorld: the frame's look. The time-of-day entries, the indoor
// crossing and a lightning flash become m_Env, and the numbers the shaders
// read go into the render environment.
#include "game/world/GameWorld.h"

#include "engine/audio/AudioPreset.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The texture manager's flag for an environment map.
constexpr UI32 kEnvEvalEnvMapLoadFlags = 4;
// Strength of the colour swing while the focus crosses an indoor edge.
constexpr Real kEnvEvalPulseSwing = 1.95f;
constexpr Real kEnvEvalDegToRad = 3.1415f * (1.0f / 180.0f);

Real EnvEvalLerp(Real a, Real b, Real t) { return a + (b - a) * t; }

Color4 EnvEvalLerpColor(const Color4& a, const Color4& b, Real t) {
	return Color4(EnvEvalLerp(a.a, b.a, t), EnvEvalLerp(a.r, b.r, t), EnvEvalLerp(a.g, b.g, t),
		EnvEvalLerp(a.b, b.b, t));
}

Color4 EnvEvalScale(const Color4& c, Real f) { return Color4(c.a * f, c.r * f, c.g * f, c.b * f); }

CTextureManager* EnvEvalTextures() {
	CEngineGameApp* pApp = EngineApp();
	CResourceManager* pResources = pApp ? pApp->GetResourceManager() : nullptr;
	return pResources ? pResources->GetTextureManager() : nullptr;
}

} // namespace

I32 CGameWorld::FloorOfZ(Real z) {
	// The 16-bit wrap belongs to the rule: bands repeat every 64 floors.
	const UI32 biased = UI16(I32(std::floor(z)) + 32767);
	return I32(((biased + 511) >> 10) & 0x3F) - 32;
}

void CGameWorld::LerpTimeOfDay(STimeOfDayValues& out, const STimeOfDayValues& a, const STimeOfDayValues& b, Real t) {
	out.m_fDuration = EnvEvalLerp(a.m_fDuration, b.m_fDuration, t);
	out.m_fDistance = EnvEvalLerp(a.m_fDistance, b.m_fDistance, t);
	out.m_fShadowMin = EnvEvalLerp(a.m_fShadowMin, b.m_fShadowMin, t);
	out.m_fShadowMax = EnvEvalLerp(a.m_fShadowMax, b.m_fShadowMax, t);
	out.m_fHeading = EnvEvalLerp(a.m_fHeading, b.m_fHeading, t);
	out.m_fElevation = EnvEvalLerp(a.m_fElevation, b.m_fElevation, t);
	out.m_fBrightness = EnvEvalLerp(a.m_fBrightness, b.m_fBrightness, t);
	out.m_fBloomThreshold = EnvEvalLerp(a.m_fBloomThreshold, b.m_fBloomThreshold, t);
	for (UI32 k = 0; k < STimeOfDayValues::BLOOM_COUNT; ++k) {
		out.m_afBloomIntensity[k] = EnvEvalLerp(a.m_afBloomIntensity[k], b.m_afBloomIntensity[k], t);
		out.m_acolBloomTint[k] = EnvEvalLerpColor(a.m_acolBloomTint[k], b.m_acolBloomTint[k], t);
	}
	out.m_fExposure = EnvEvalLerp(a.m_fExposure, b.m_fExposure, t);
	out.m_fEnvIntensity = EnvEvalLerp(a.m_fEnvIntensity, b.m_fEnvIntensity, t);
	out.m_colLight = EnvEvalLerpColor(a.m_colLight, b.m_colLight, t);
	out.m_colShadow = EnvEvalLerpColor(a.m_colShadow, b.m_colShadow, t);
	out.m_strEnvMap = t < 0.5f ? a.m_strEnvMap : b.m_strEnvMap;
}

void CGameWorld::EvaluateEnvironment(bool bForceDefault) {
	const bool bDefault = bForceDefault || m_bDefaultLight || m_bDefaultLightBright;
	if (bDefault) {
		STimeOfDayValues& env = m_Env;
		env.m_fDuration = 1.0f;
		env.m_fDistance = 120.0f;
		env.m_fShadowMin = -30.0f;
		env.m_fShadowMax = 60.0f;
		env.m_fHeading = 0.0f;
		env.m_fElevation = 90.0f;
		env.m_fBrightness = 5.0f;
		env.m_fBloomThreshold = 0.0f;
		for (UI32 k = 0; k < STimeOfDayValues::BLOOM_COUNT; ++k) {
			env.m_afBloomIntensity[k] = 1.0f;
			env.m_acolBloomTint[k] = Color4(1.0f, 1.0f, 1.0f, 1.0f);
		}
		env.m_fExposure = 1.5f;
		env.m_fEnvIntensity = 1.0f;
		env.m_colLight = Color4(0.5f, 0.5f, 0.5f, 0.5f);
		const Real shadow = m_bDefaultLightBright ? 0.5f : 0.35f;
		env.m_colShadow = Color4(shadow, shadow, shadow, shadow);
		m_fShadowMin = -15.0f;
		m_fShadowMax = 28.0f;
		m_spEnv->m_vLightDirection = Vec3f(0.0f, 1.0f, 0.0f);
	} else {
		// Only the floor can change: the root is the one in force.
		SelectEnvironment(m_TimeOfDayRoot, FloorOfZ(m_vViewFocus.z), false);
		const I32 n = m_TimeOfDay.GetChildCount();
		const I32 i = m_iTimeOfDay;
		if (i >= n)
			return;
		I32 j = i + 1;
		if (j >= n)
			j = m_bTimeOfDayLoop ? 0 : n - 1;

		const Real blend = m_fIndoorBlend;
		if (blend >= 1.0f)
			m_iIndoorPrev = m_iIndoor;
		const CellKey cell = tilemap::MakeCellKey(std::floor(m_vViewFocus.x), std::floor(m_vViewFocus.z));
		const I32 indoor = (m_TileMap.FindCell(cell).m_uiFlags & tilemap::FLAG_INDOOR) ? 1 : 0;
		if (indoor != m_iIndoor) {
			if (indoor == 0)
				m_fLeaveIndoorPulse = 1.0f;
			else
				m_fEnterIndoorPulse = 1.0f;
			// A crossing during a running transition waits for it to end;
			// its pulse restarts every frame until then.
			if (blend >= 1.0f || blend == 0.0f) {
				m_iIndoor = indoor;
				m_fIndoorBlend = 0.0f;
			}
		}

		if (i == j && m_iIndoor == m_iIndoorPrev) {
			m_Env = GetTimeOfDayValues(i, m_iIndoor);
		} else {
			STimeOfDayValues a = GetTimeOfDayValues(i, m_iIndoor);
			STimeOfDayValues b = GetTimeOfDayValues(j, m_iIndoor);
			if (m_iIndoor != m_iIndoorPrev) {
				LerpTimeOfDay(a, GetTimeOfDayValues(i, m_iIndoorPrev), GetTimeOfDayValues(i, m_iIndoor), m_fIndoorBlend);
				LerpTimeOfDay(b, GetTimeOfDayValues(j, m_iIndoorPrev), GetTimeOfDayValues(j, m_iIndoor), m_fIndoorBlend);
			}
			const Real e = a.m_fDuration > 0.0001f ? m_fTimeOfDayTime / a.m_fDuration : 0.0f;
			LerpTimeOfDay(m_Env, a, b, e);
			m_Env.m_fDuration = a.m_fDuration;
		}

		if (m_fLeaveIndoorPulse > 0.0f) {
			const Real p = m_fLeaveIndoorPulse;
			const Real f = 1.0f + kEnvEvalPulseSwing * p * (1.0f - p);
			m_Env.m_colLight = EnvEvalScale(m_Env.m_colLight, f);
			m_Env.m_colShadow = EnvEvalScale(m_Env.m_colShadow, f);
		}
		if (m_fEnterIndoorPulse > 0.0f) {
			const Real q = m_fEnterIndoorPulse;
			const Real f = 1.0f - kEnvEvalPulseSwing * q * (1.0f - q);
			m_Env.m_colLight = EnvEvalScale(m_Env.m_colLight, f);
			m_Env.m_colShadow = EnvEvalScale(m_Env.m_colShadow, f);
		}

		// An entry without "lightning" (or no entry at all) stops it.
		const DBRef entry = n > 0 ? m_TimeOfDay.GetChild(std::min(std::max(i, 0), n - 1)) : DBRef();
		SetLightning(entry.IsValid() ? entry.FollowLink("lightning", DBRef()) : DBRef(), true);

		// A flash shows all or nothing of its preset.
		if (m_fLightningIntensity > 0.0f && m_iLightningPreset >= 0 &&
			m_iLightningPreset < m_Lightning.GetChildCount()) {
			CMetaData* pPreset = m_Lightning.GetChild(m_iLightningPreset).Get();
			if (IsKindOf(pPreset, &CDBTimeOfDay::s_ClassDesc))
				m_Env = static_cast<CDBTimeOfDay*>(pPreset)->GetValues();
		}

		const Real alpha = kEnvEvalDegToRad * m_Env.m_fElevation;
		const Real beta = kEnvEvalDegToRad * (m_Env.m_fHeading - 90.0f + m_fSunHeadingOffset);
		m_spEnv->m_vLightDirection =
			Vec3f(std::cos(beta) * std::cos(alpha), std::sin(alpha), std::sin(beta) * std::cos(alpha));
		m_fShadowMin = m_Env.m_fShadowMin;
		m_fShadowMax = m_Env.m_fShadowMax;
	}

	// A missing map is asked for once per name: level data may name a file
	// that is not there, and asking each frame costs file access and a log
	// line every time.
	if (!m_spEnv->m_spEnvMap || m_bEnvMapDirty) {
		if (m_bEnvMapDirty)
			m_strEnvMapMissing = String();
		m_bEnvMapDirty = 0;
		const bool bKnownMissing = m_strEnvMapMissing == m_Env.m_strEnvMap;
		if (m_Env.m_strEnvMap.IsEmpty()) {
			// No name, no map: nothing to ask the manager for.
			m_spEnv->m_spEnvMap = nullptr;
		} else if (!bKnownMissing) {
			CTextureManager* pTextures = EnvEvalTextures();
			m_spEnv->m_spEnvMap = pTextures ? pTextures->CreateTexture(m_Env.m_strEnvMap, kEnvEvalEnvMapLoadFlags) : nullptr;
			m_strEnvMapMissing = m_spEnv->m_spEnvMap ? String() : m_Env.m_strEnvMap;
		}
	}

	if (!m_Env.m_strAudioPreset.IsEmpty()) {
		if (CDBAudioPreset* pPreset = CDBAudioPreset::Find(m_Env.m_strAudioPreset)) {
			m_iAudioPresetIndex = UI8(pPreset->GetId() & 0xFF);
			m_AudioZones.SetDefaultPreset(m_iAudioPresetIndex);
		}
	}

	if (bDefault) {
		m_spEnv->m_fEnvIntensity = 1.0f;
		m_spEnv->m_fBloomThreshold = 1.0f;
	} else {
		m_spEnv->m_fEnvIntensity = std::max(0.0f, m_Env.m_fEnvIntensity);
		m_spEnv->m_fBloomThreshold = std::max(0.0f, m_Env.m_fBloomThreshold);
		for (UI32 k = 0; k < STimeOfDayValues::BLOOM_COUNT; ++k) {
			m_spEnv->m_afBloomIntensity[k] = std::clamp(m_Env.m_afBloomIntensity[k], -100.0f, 100.0f);
			m_spEnv->m_acolBloomTint[k] = m_Env.m_acolBloomTint[k];
		}
		m_spEnv->m_fExposure = std::max(0.0f, m_Env.m_fExposure);
	}
	m_spEnv->m_colLight = EnvEvalScale(m_Env.m_colLight, m_Env.m_fBrightness);
	m_spEnv->m_colShadow = EnvEvalScale(m_Env.m_colShadow, m_Env.m_fBrightness);
}

void CGameWorld::UpdateAudioMix(const Vec3f& listener, Real dt) { m_AudioZones.Update(listener, dt); }

} // namespace vorn
