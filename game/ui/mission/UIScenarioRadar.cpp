// The radar of a scan ability: its phase and samples, its blips and its
// drawing on the ground plane.
#include "game/ui/mission/UIScenarioRadar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/FastMath.h"
#include "engine/draw/Genbox.h"
#include "game/draw/Draw3D.h"

namespace vorn {

namespace {

float RadarClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Does not clamp t, so callers pass weights already held to 0..1. Color4 takes alpha first, hence
// the order a, r, g, b.
Color4 RadarLerp(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

Color4 RadarScaled(const Color4& c, float s) { return Color4(c.a * s, c.r * s, c.g * s, c.b * s); }

// A blip's glow and icon colour: alpha a^2, channels c x a, times the
// factor, every channel clamped.
UI32 BlipColour(const Color4& c, float factor) {
	// White at alpha 0.5 with factor 0.85 gives alpha 0.2125 and channels 0.425.
	const float a = c.a;
	return PackColor(Color4(RadarClamp01(a * a * factor), RadarClamp01(c.r * a * factor),
		RadarClamp01(c.g * a * factor), RadarClamp01(c.b * a * factor)));
}

// The order is fixed by the bare indices passed to Box: 0 the dark base, 1 the glow and sweep, 2
// the ordinary blip, 3 the exit arrow.
const char* const kRadarBoxes[4] = {"LIGHTBLOB", "LIGHTBLOB_ADD", "ICON_DOT", "MAP_ICON_EXTRACTIONARROW"};

// One full turn in radians, so one unit of phase is one turn of the sweep.
constexpr float kRadarTurn = 6.283f;

} // namespace

void SScenarioRadar::Play(const DBRef& sample, float volume) const {
	if (m_pfnSample && sample.IsValid())
		m_pfnSample(sample, volume, m_pSampleUser);
}

// The index is not checked and must be 0 to 3.
SGenbox* SScenarioRadar::Box(CDraw3D* pDraw, UI32 which) {
	if (!m_aspBoxes[which] && pDraw)
		m_aspBoxes[which] = pDraw->FindGenbox(kRadarBoxes[which]);
	return m_aspBoxes[which].Get();
}

// A known blip gets a new position and seen mark but keeps its kind, brightness and cooldown.
// Update tests m_uiSeen without resetting it, so the mark has to be cleared elsewhere before a
// gathering pass for lost objects to drop out.
void SScenarioRadar::Found(const void* pObject, const Vec3f& position, I32 kind) {
	// An object has one blip at most, so the first match is the match
	// wherever the search starts; from the likely place a scan over a few
	// hundred units stays one step a unit instead of a pass over all.
	const UI32 count = m_aBlips.GetCount();
	for (UI32 k = 0; k < count; ++k) {
		// The modulo wraps the search and also brings back a start index left past the end by
		// removals. With 3 blips and a start of 2 the order is 2, 0, 1. An empty list skips the
		// loop, so there is no division by zero.
		const UI32 i = (m_uiFoundNext + k) % count;
		SRadarBlip& blip = m_aBlips[i];
		if (blip.m_pObject == pObject) {
			blip.m_vPosition = position;
			blip.m_uiSeen = 1;
			m_uiFoundNext = i + 1;
			return;
		}
	}
	SRadarBlip blip;
	blip.m_pObject = pObject;
	blip.m_vPosition = position;
	blip.m_iKind = kind;
	m_aBlips.Add(blip);
	m_uiFoundNext = m_aBlips.GetCount();
}

void SScenarioRadar::Update(float dt) {
	// A frame time that is not a number would stop the phase for good.
	if (!std::isfinite(dt))
		dt = 0.0f;
	const float before = m_fPhase;
	m_fPhase += m_fSpeed * dt;
	if (m_iMode == MODE_PULSE) {
		m_fPhase = std::fmod(m_fPhase, 1.0f);
		// After the wrap a smaller phase means that a new pulse has begun: 0.95 plus 0.1 becomes
		// 0.05, and the scan sample plays.
		if (m_fPhase < before)
			Play(m_ScanSample, 1.0f);
	} else {
		// The sweep's phase is not wrapped; its whole part counts turns, and a change in it, as
		// from 2.98 to 3.02, plays the scan sample.
		const float angle = kRadarTurn * m_fPhase;
		m_vSweepDir = Vec3f(std::cos(angle), 0.0f, std::sin(angle));
		// The sweep direction turned a quarter turn onward, so it points the way the sweep is
		// moving.
		m_vSweepSide = Vec3f(-std::sin(angle), 0.0f, std::cos(angle));
		if (std::floor(m_fPhase) != std::floor(before))
			Play(m_ScanSample, 1.0f);
	}
	for (UI32 i = 0; i < m_aBlips.GetCount();) {
		SRadarBlip& blip = m_aBlips[i];
		if (!blip.m_uiSeen) {
			// The last blip takes its place and is looked at next.
			m_aBlips[i] = m_aBlips[m_aBlips.GetCount() - 1];
			m_aBlips.RemoveAt(m_aBlips.GetCount() - 1);
			continue;
		}
		// Must come before the early continue below, or a blip at the centre would be visited
		// forever.
		++i;
		// Brightness drains by one a second; the mode branches below add to it again.
		blip.m_fIntensity = std::max(blip.m_fIntensity - dt, 0.0f);
		blip.m_fCooldown -= dt;
		const float dx = blip.m_vPosition.x - m_vCentre.x;
		const float dz = blip.m_vPosition.z - m_vCentre.z;
		const float squared = dx * dx + dz * dz;
		// An object at the centre has no direction to push its blip in. The negated test also
		// catches a squared distance that is not a number. Such a blip keeps its last look, and a
		// new one keeps scale 0, which DrawBlips skips.
		if (!(squared > 0.0001f) || !std::isfinite(squared))
			continue;
		const float inv = FastInvSqrt(squared);
		// Squared distance times inverse distance is the distance, without a square root.
		const float dist = squared * inv;
		const Vec3f u(dx * inv, 0.0f, dz * inv);
		if (m_iMode == MODE_PULSE) {
			// How far from the centre the blip is drawn: 1.5 close by, 3.75 for an object 25 away,
			// and 6 from 50 onward.
			const float v = 1.5f + 4.5f * RadarClamp01(0.02f * dist);
			// The weight is full once the front, at range times phase, is 0.1 past v, and it fades
			// as the pulse ages. With range 10, phase 0.5 and v 3.75 the front is at 5 and w is
			// 0.5.
			const float w = RadarClamp01(1.0f - m_fPhase) * RadarClamp01(10.0f * std::max(m_fRange * m_fPhase - v, 0.001f));
			blip.m_fIntensity = std::clamp(blip.m_fIntensity + 0.35f * w * v, 0.0f, 2.0f);
			const float k = RadarClamp01(blip.m_fIntensity * 0.5f);
			blip.m_fScale = 2.0f;
			blip.m_Color = RadarLerp(m_BlipDim, m_BlipBright, k);
			// Pulse blips keep at least 0.4 alpha between pulses, whereas sweep blips fade out
			// completely with k.
			blip.m_Color.a = std::max(k, 0.4f);
			blip.m_vOffset = u * v;
			if (w > 0.0f && blip.m_fCooldown <= 0.0f) {
				Play(m_BlipSample, RadarClamp01(0.02f * dist));
				blip.m_fCooldown = 1.0f;
			}
		} else {
			// For a blip at angle x ahead of the sweep this is (1 - cos x) / 2: 0 on the sweep
			// line, 0.5 at a right angle, near 1 opposite. Blips in the other half gain nothing.
			const float h = u.x * m_vSweepSide.x + u.z * m_vSweepSide.z >= 0.0f
				? (1.0f - (u.x * m_vSweepDir.x + u.z * m_vSweepDir.z)) * 0.5f
				: 0.0f;
			blip.m_fIntensity = std::clamp(blip.m_fIntensity + 0.35f * h, 0.0f, 4.0f);
			const float k = RadarClamp01(blip.m_fIntensity * 0.25f);
			blip.m_fScale = 2.0f;
			blip.m_Color = RadarLerp(m_BlipDim, m_BlipBright, k);
			// Distance costs up to half the alpha: the factor is 1 at the centre, 0.75 at 50 and
			// 0.5 from 100 onward.
			blip.m_Color.a = (0.5f + 0.5f * (1.0f - RadarClamp01(0.01f * dist))) * k;
			// Brighter blips sit slightly further out. With the default push values, distance 40
			// and k 1 give 2 + 43 * 0.05 = 4.15.
			blip.m_vOffset = u * (m_fPushBase + (dist + 3.0f * k) * m_fPushFactor);
			if (h > 0.0f && blip.m_fCooldown <= 0.0f) {
				Play(m_BlipSample, RadarClamp01(0.01f * dist));
				blip.m_fCooldown = 1.0f;
			}
		}
	}
}

// ---- drawing ------------------------------------------------------------------------------

void SScenarioRadar::DrawBase(CDraw3D* pDraw, const Vec3f& at) {
	if (!pDraw)
		return;
	pDraw->SetPlane(0);
	pDraw->SetOrigin(at);
	pDraw->SetBlendMode(BLEND_NORMAL);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	const float side = 300.0f * m_fRange;
	if (SGenbox* pBlob = Box(pDraw, 0)) {
		pDraw->m_auiColors[0] = PackColor(Color4(RadarClamp01(m_fOpacity), 0.0f, 0.0f, 0.0f));
		pDraw->DrawGenboxRect(Rect(-0.5f * side, -0.5f * side, side, side), pBlob, 0, 0);
	}
	if (m_bGrid) {
		Color4 grid = m_ScanColor1;
		// Opacity touches alpha alone here because the grid uses normal blending; the additive
		// scan scales its colour channels too.
		grid.a = RadarClamp01(0.85f * m_fOpacity) * m_ScanColor1.a;
		pDraw->m_auiColors[0] = PackColor(grid);
		const float len = 160.0f * m_fRange;
		// The bars are centred by their own coordinates, so alignment is off for them. Each arm
		// reaches 80 times the range, where the outer ring starts.
		pDraw->m_uiAlign = 0;
		pDraw->FillRectAA(Rect(-2.5f, -0.5f * len, 5.0f, len));
		pDraw->FillRectAA(Rect(-0.5f * len, -2.5f, len, 5.0f));
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->DrawRingAA(0, 0.0f, 0.0f, 40.0f * m_fRange, 40.0f * m_fRange + 5.0f, kRadarTurn, 1.0f);
		pDraw->DrawRingAA(0, 0.0f, 0.0f, 80.0f * m_fRange, 80.0f * m_fRange + 5.0f, kRadarTurn, 1.0f);
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

void SScenarioRadar::DrawScan(CDraw3D* pDraw, const Vec3f& at) {
	if (!pDraw)
		return;
	// Slot 1 is handed back as it was found, while slot 0 is reset to white as in the other draw
	// methods.
	const UI32 saved1 = pDraw->m_auiColors[1];
	pDraw->SetOrigin(at);
	pDraw->SetBlendMode(BLEND_ADD);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	// Black adds nothing under additive blending, so a gradient towards it fades out.
	const Color4 black(1.0f, 0.0f, 0.0f, 0.0f);
	if (m_iMode == MODE_PULSE) {
		pDraw->SetPlane(0);
		// Rises from 0 to about 0.43 near phase 0.43 and is back to 0 at about 0.87, so the front
		// has vanished before the phase wraps.
		const float b = RadarClamp01(2.0f * m_fPhase * std::max(1.0f - 1.15f * m_fPhase, 0.0f));
		pDraw->m_auiColors[0] = PackColor(RadarScaled(RadarLerp(m_ScanColor0, m_ScanColor1, b), m_fOpacity));
		pDraw->m_auiColors[1] = PackColor(black);
		pDraw->DrawRing(DRAW_SHADE_V, 0.0f, 0.0f, 0.0f, 100.0f * m_fRange, kRadarTurn, 1.0f);
		const float r = 100.0f * m_fRange * m_fPhase;
		const UI32 front = PackColor(RadarScaled(m_ScanColor1, b * m_fOpacity));
		pDraw->m_auiColors[0] = PackColor(black);
		pDraw->m_auiColors[1] = front;
		// Inside 40 units the trailing band would have a negative inner radius, hence the floor at
		// 0. The next ring meets this one at r with the two colours swapped, which mirrors the
		// gradient across the front.
		pDraw->DrawRing(DRAW_SHADE_V, 0.0f, 0.0f, std::max(r - 40.0f, 0.0f), r, kRadarTurn, 1.0f);
		pDraw->m_auiColors[0] = front;
		pDraw->m_auiColors[1] = PackColor(black);
		pDraw->DrawRing(DRAW_SHADE_V, 0.0f, 0.0f, r, r + 10.0f, kRadarTurn, 1.0f);
	} else if (SGenbox* pBlob = Box(pDraw, 1)) {
		// The plane's axes are the sweep vectors, so the rotation comes from here and the ring
		// angles below stay constant. Both vectors are zero until Update has run in sweep mode.
		pDraw->SetCustomPlane(m_vSweepDir, m_vSweepSide, Vec2f(-0.01f, -0.01f));
		const float angle = pDraw->m_fDrawAngle;
		// This start plus a full turn, and the later -0.1 plus 0.15, both come to 0.05, so the
		// wide ring and the narrow wedge share an edge.
		pDraw->m_fDrawAngle = 0.05f - kRadarTurn;
		pDraw->m_auiColors[0] = PackColor(RadarScaled(m_ScanColor0, m_fOpacity));
		pDraw->m_auiColors[1] = PackColor(RadarScaled(m_ScanColor1, m_fOpacity));
		pDraw->DrawTexturedRing(Vec2f(0.0f, 0.0f), pBlob, DRAW_SHADE_V | DRAW_ROTATE, 0.0f, 70.0f * m_fRange, kRadarTurn, 1.0f);
		pDraw->m_fDrawAngle = -0.1f;
		pDraw->m_auiColors[0] = PackColor(black);
		pDraw->DrawTexturedRing(Vec2f(0.0f, 0.0f), pBlob, DRAW_SHADE_V | DRAW_ROTATE, 0.0f, 100.0f * m_fRange, 0.15f, 1.0f);
		pDraw->m_fDrawAngle = angle;
		pDraw->SetPlane(0);
	}
	pDraw->SetBlendMode(BLEND_NORMAL);
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
	pDraw->m_auiColors[1] = saved1;
	pDraw->m_uiAlign = 0;
}

void SScenarioRadar::DrawBlips(CDraw3D* pDraw, const Vec3f& at) {
	if (!pDraw)
		return;
	pDraw->SetPlane(0);
	pDraw->SetBlendMode(BLEND_ADD);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SGenbox* pGlow = Box(pDraw, 1);
	for (const SRadarBlip& blip : m_aBlips) {
		// Written as negated comparisons so that values that are not numbers are skipped too.
		if (!(blip.m_fScale > 0.0001f) || !(blip.m_Color.a > 0.0001f))
			continue;
		// The blip stands at its compressed offset from the radar's centre, not at the object's
		// real position.
		pDraw->SetOrigin(at + blip.m_vOffset);
		if (pGlow) {
			pDraw->m_auiColors[0] = BlipColour(blip.m_Color, 0.85f * m_fOpacity);
			pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pGlow, 0, 0, blip.m_fScale);
		}
		if (SGenbox* pIcon = Box(pDraw, blip.m_iKind == KIND_EXIT ? 3 : 2)) {
			pDraw->m_auiColors[0] = BlipColour(blip.m_Color, 1.25f * m_fOpacity);
			pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pIcon, 0, 0, blip.m_fScale);
		}
	}
	// The loop moved the origin to the last blip drawn.
	pDraw->SetOrigin(at);
	pDraw->SetBlendMode(BLEND_NORMAL);
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
