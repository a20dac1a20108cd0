/*
 * Fades the grid's colour and draws it as a full-screen pass. SetFade sets the course, Update
 * moves the clock, and Evaluate turns the clock into the current colour, which Render does before
 * drawing. Since a new fade starts from the last evaluated colour, Evaluate must run for that
 * start to be up to date.
 */
#include "game/world/worldmap/MapGridOverlay.h"

#include "engine/render/Render.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/env/WorldEnv.h"
#include "game/world/render/AppShaders.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr int kGridShaderId = 0x44495267; // gRID

// Drops the height and normalises: (3, 5, 4) becomes (0.6, 0, 0.8). Below a length of 0.01 it
// stays unscaled, which avoids dividing by nearly zero.
Vec3f GridGroundAxis(const Vec3f& axis) {
	const Vec3f ground(axis.x, 0.0f, axis.z);
	const float l2 = ground.LengthSq();
	return l2 > 0.0001f ? ground * (1.0f / std::sqrt(l2)) : ground;
}

} // namespace

void CMapGridOverlay::Init() {
	m_fClock = m_fInvDuration = m_fDuration = 0.0f;
	m_Target = m_Start = m_Current = Color4(1.0f, 0.0f, 0.0f, 0.0f);
	m_vAxisU = Vec3f(1.0f, 0.0f, 0.0f);
	m_vAxisV = Vec3f(0.0f, 0.0f, 1.0f);
}

// The clock stops at the duration, so the fade cannot overshoot its target. A NaN step would stick
// in the clock for good.
void CMapGridOverlay::Update(float dt) {
	if (!std::isfinite(dt))
		return;
	m_fClock = std::clamp(m_fClock + dt, 0.0f, m_fDuration);
}

void CMapGridOverlay::SetFade(const Color4& color, float duration) {
	if (color == m_Target && duration == m_fDuration)
		return;
	if (!(duration > 0.0f)) {
		// No time to fade in: 1 / 0 would leave the colour NaN.
		m_fClock = m_fDuration = m_fInvDuration = 0.0f;
		m_Start = m_Target = m_Current = color;
		return;
	}
	m_fClock = 0.0f;
	m_fDuration = duration;
	m_fInvDuration = 1.0f / duration;
	m_Start = m_Current;
	m_Target = color;
}

Color4 CMapGridOverlay::Evaluate(CASWorldEnv* pEnv) {
	if (m_fDuration > 0.0f) {
		const float t = m_fClock * m_fInvDuration;
		// Halfway through the time, a quarter of the change is done.
		const float e = t * t;
		m_Current = Color4(m_Start.a + (m_Target.a - m_Start.a) * e, m_Start.r + (m_Target.r - m_Start.r) * e,
			m_Start.g + (m_Target.g - m_Start.g) * e, m_Start.b + (m_Target.b - m_Start.b) * e);
	}
	if (pEnv)
		pEnv->m_colGrid = m_Current;
	return m_Current;
}

void CMapGridOverlay::SetAxes(CASWorldEnv* pEnv, const Vec3f& a, const Vec3f& b) {
	m_vAxisU = GridGroundAxis(a);
	m_vAxisV = GridGroundAxis(b);
	if (pEnv) {
		pEnv->m_vGridAxisX = m_vAxisU;
		pEnv->m_vGridAxisZ = m_vAxisV * -1.0f;
	}
}

void CMapGridOverlay::Render(CGameWorld& world, CSGCamera* pCamera) {
	CASWorldEnv* pEnv = world.GetEnv();
	// Comes before the visibility test, which reads the current colour, and so also hands black to
	// the environment.
	Evaluate(pEnv);
	if (!IsVisible() || !pEnv || !pCamera)
		return;
	CRender* pRender = CRender::Get();
	CShaderFactory* pFactory = CShaderFactory::Get();
	CShader* pShader = pFactory ? pFactory->GetShader(kGridShaderId) : nullptr;
	if (!pRender || !pShader || !IsKindOf(pShader, &CAppShader_Program::s_ClassDesc))
		return;
	pCamera->Apply();
	pRender->ApplyShader(pEnv->m_spSceneTarget, pEnv->m_spMainTarget, pShader, 2, &world.GetRenderContext(), pCamera);
}

} // namespace vorn
