// CGameWorldMap's destination overlay: a marker for every point of interest
// and drop point, the squad's route as a textured strip with moving dots and
// a light running ahead, the beam over the squad, the dashed line to a
// destination being dragged, and the ground grid.
#include "game/world/GameWorldMap.h"

#include <cmath>

#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/objects/GameLights.h"
#include "game/world/tilemap/TileMap.h"

namespace vorn {

namespace {

// The route strip's program, "aPLA" in memory order.
constexpr int kMapRouteShader = 0x414C5061;
// Blended over the ground: no depth or alpha writes, both faces.
constexpr UI32 kMapRouteBlend = 1;
constexpr UI32 kMapRouteFlags = 0x12A0;
constexpr UI32 kMapRouteContextValue = 19;
// Upper bound on the waypoints BuildRouteStrip visits, including those already behind the squad,
// so a very long route is cut off rather than filling the mesh without limit.
constexpr UI32 kMapRouteMaxWaypoints = 1024;
// Rings, dots, the route strip and the dashed line are all laid at this height, and marker beams
// start from it, so the overlay shares one plane just above zero.
constexpr float kMapOverlayHeight = 0.1f;
// Has to stay equal to the swamp's case in GetBiomeColor; BuildRouteStrip picks its texture
// section by it.
constexpr UI32 kBiomeSwamp = 40;

// Colours here are written alpha first, then red, green and blue. The selected width replaces the
// plain one for the destination in use, and the same number also sets how far the beam's foot is
// lifted.
struct SMapMarkerLook {
	Color4 m_colBeam;
	float m_fBeamHeight;
	float m_fSelectedWidth, m_fWidth;
	Color4 m_colPlate;
	Color4 m_colText;
};

// By marker type: points of interest (other, "mission", "mia"), drop
// points in the base camp and elsewhere. The route's end has no beam,
// plate or text.
const SMapMarkerLook kMapMarkerLooks[5] = {
	{Color4(0.75f, 0.285f, 0.268f, 0.344f), 6.0f, 1.25f, 0.125f, Color4(1.0f, 0.0f, 0.0f, 0.0f), Color4(1.0f, 0.75f, 0.75f, 0.75f)},
	{Color4(0.75f, 0.697f, 0.621f, 0.344f), 12.0f, 1.25f, 0.125f, Color4(1.0f, 0.0f, 0.0f, 0.0f),
		Color4(1.0f, 0.929f, 0.827f, 0.459f)},
	{Color4(0.75f, 0.688f, 0.571f, 0.535f), 12.0f, 1.25f, 0.125f, Color4(1.0f, 0.0f, 0.0f, 0.0f),
		Color4(1.0f, 0.918f, 0.761f, 0.714f)},
	{Color4(0.25f, 0.237f, 0.205f, 0.106f), 8.0f, 1.25f, 0.25f, Color4(0.5625f, 1.0f, 1.0f, 0.3f), Color4(1.0f, 0.0f, 0.0f, 0.0f)},
	{Color4(0.25f, 0.237f, 0.205f, 0.106f), 8.0f, 1.25f, 0.25f, Color4(1.0f, 0.0f, 0.0f, 0.0f), Color4(1.0f, 0.75f, 0.75f, 0.75f)},
};

// The negated test also catches a NaN, which compares false with everything and so comes out as 0.
float MapOverlayClamp01(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

Color4 MapOverlayWithAlpha(const Color4& c, float a) { return Color4(a, c.r, c.g, c.b); }

// Height is ignored and the root is left out, so callers compare the result with a squared
// distance: a trim of 0.15 is tested as 0.0225.
float MapGroundDistSq(const Vec3f& a, const Vec3f& b) {
	const float dx = a.x - b.x, dz = a.z - b.z;
	return dx * dx + dz * dz;
}

// Folds only the ASCII letters A to Z. The last comparison makes the lengths count: "MIA" equals
// "mia", while "miami" stops with an 'm' against the terminator and fails.
bool MapOverlaySameText(const String& a, const char* b) {
	const char* p = a.GetText();
	for (; *p && *b; ++p, ++b) {
		const char ca = *p >= 'A' && *p <= 'Z' ? char(*p + 32) : *p;
		const char cb = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
		if (ca != cb)
			return false;
	}
	return *p == *b;
}

// The rise and fall of a flash over the phase 0..1.
float MapFlash(float phase) {
	// k runs from -1 to 1, so the result is 0 at both ends and 1 in the middle; a phase of 0.25
	// gives k = -0.5 and a result of 0.75.
	const float k = (phase - 0.5f) * 2.0f;
	return 1.0f - k * k;
}

// The tile-map cell under a world point.
CellKey MapOverlayCellKey(const Vec3f& world) {
	// Flooring before the cast puts -0.5 in cell -1 rather than 0. The offset 0x7FFF then makes
	// small negative cells positive, with x in the low half and z in the high one: (2.5, -0.5)
	// becomes 0x8001 and 0x7FFE, key 0x7FFE8001. Cells beyond 16 bits wrap.
	const UI32 x = UI32(I32(std::floor(world.x)) + 0x7FFF) & 0xFFFF, z = UI32(I32(std::floor(world.z)) + 0x7FFF) & 0xFFFF;
	return x | (z << 16);
}

} // namespace

// The ring, the dots and the route strip all take their tint from here and replace the alpha, so
// only the hue matters to them. A biome without a case shows as full red.
Color4 CGameWorldMap::GetBiomeColor(const Vec3f& world) {
	switch (GetBiomeId(MapOverlayCellKey(world))) {
	case 20:
		return Color4(1.0f, 90.0f / 255.0f, 165.0f / 255.0f, 150.0f / 255.0f);
	case 30:
		return Color4(1.0f, 180.0f / 255.0f, 190.0f / 255.0f, 150.0f / 255.0f);
	case 40:
		return Color4(1.0f, 155.0f / 255.0f, 120.0f / 255.0f, 200.0f / 255.0f);
	case 50:
		return Color4(1.0f, 0.5f, 0.0f, 0.0f);
	default:
		return Color4(1.0f, 1.0f, 0.0f, 0.0f);
	}
}

// Draws in a fixed order: grid, points of interest, drop points, then either the pending line or
// the route and squad beam. Once Begin3D has been called on draw 1, each way out must call End3D,
// and each way out that draws no route must switch the route light off.
void CGameWorldMap::DrawDestinations(CSGCamera* pCamera) {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	CDraw3D* pD1 = pHost ? pHost->GetDraw3D(1) : nullptr;
	CDraw3D* pD2 = pHost ? pHost->GetDraw3D(2) : nullptr;
	m_uiDrawnRouteQuads = 0;
	m_bSquadBeamDrawn = false;
	if (pD1)
		pD1->Begin3D(pCamera);
	// The grid needs no source, so it is drawn before the check below. It uses draw 2's own camera
	// when there is one, to line up with the markers drawn through draw 2.
	DrawGrid(pD2 && pD2->GetCamera() ? pD2->GetCamera().Get() : pCamera);
	if (!m_pSource || !pD2) {
		SwitchOffRouteLight();
		if (pD1)
			pD1->End3D();
		return;
	}
	const Color4 pulse(1.0f, 0.8627f, 1.0f, 1.0f);
	const bool bBaseCamp = m_pSource->GetState() == 1;
	const SWorldMapSquad squad = m_pSource->GetSquad();
	// Without a squad the strength is 0, which below means "unknown" and keeps any place from
	// being marked dangerous.
	const UI32 strength = squad.m_bPresent ? m_pSource->GetSquadStrength() : 0;
	// While a new destination is pending the old one loses its selected look, so no place gets the
	// ring or the wide beam.
	CDBNode* pSelected = m_bPending ? nullptr : m_SelectedDestination.Get();
	bool bAnySelected = false;

	// The same array serves both lists, so the points of interest must be drawn before the drop
	// points are fetched into it.
	m_pSource->GetPointsOfInterest(m_aPlaces);
	for (const SWorldMapEvent& place : m_aPlaces) {
		const bool bSelected = pSelected && place.m_Node.Get() == pSelected;
		bAnySelected |= bSelected;
		const UI32 type = MapOverlaySameText(place.m_strCategory, "mission") ? UI32(MARKER_MISSION)
			: MapOverlaySameText(place.m_strCategory, "mia")				 ? UI32(MARKER_MIA)
																			 : UI32(MARKER_POINT);
		// Only a severity above the strength counts: against a strength of 3, severity 3 is normal
		// and 4 is dangerous.
		const bool bDangerous = strength > 0 && place.m_uiSeverity > strength;
		DrawDestinationMarker(type, *pD2, place.m_vMap, place.m_strTitle, pulse, place.m_uiSeverity,
			(bDangerous ? UI32(MARKER_DANGEROUS) : 0u) | (bSelected ? UI32(MARKER_SELECTED) : 0u), &place);
	}
	m_pSource->GetDropPoints(m_aPlaces);
	for (const SWorldMapEvent& place : m_aPlaces) {
		const bool bSelected = pSelected && place.m_Node.Get() == pSelected;
		bAnySelected |= bSelected;
		DrawDestinationMarker(bBaseCamp ? UI32(MARKER_DROP_BASECAMP) : UI32(MARKER_DROP), *pD2, place.m_vMap, place.m_strTitle, pulse,
			0, bSelected ? UI32(MARKER_SELECTED) : 0u, nullptr);
	}

	// A pending destination replaces the route, its end marker and the squad's beam. In the base
	// camp, or without a squad, there is no line either.
	if (m_bPending) {
		SwitchOffRouteLight();
		if (squad.m_bPresent && !bBaseCamp)
			DrawPendingLine(*pD1, *pD2, squad.m_vMap);
		if (pD1)
			pD1->End3D();
		return;
	}
	const IWorldMapRoute* pRoute = m_pSource->GetRoute();
	const Vec2f routeEnd = pRoute ? pRoute->GetDestination() : Vec2f(0.0f, 0.0f);
	bool bRoute = false;
	// A selected place already carries the ring, so the separate end marker is drawn only for a
	// route that leads to none of the listed places.
	if (bAnySelected) {
		bRoute = true;
	} else if (routeEnd.x != 0.0f || routeEnd.y != 0.0f) {
		const Vec2f d = routeEnd - squad.m_vMap;
		// The limit is squared: an end within about 0.03 map units of the squad counts as reached
		// and gets neither marker nor route.
		if (d.x * d.x + d.y * d.y > 0.001f) {
			DrawDestinationMarker(MARKER_ROUTE_END, *pD2, routeEnd, String(), pulse, 0, 0, nullptr);
			bRoute = true;
		}
	}
	// The light belongs to the route's animation: where no route is drawn
	// it must not stay lit where the last drawing left it.
	if (bBaseCamp || !bRoute)
		SwitchOffRouteLight();
	if (!bBaseCamp) {
		if (bRoute)
			DrawRoute(pulse);
		if (squad.m_bPresent && m_spLights) {
			const Vec3f s = MapToWorld(squad.m_vMap, 0.0f);
			SDynamicLight beam;
			// The beam stands 12 units tall over the squad at a fixed height, whatever the overlay
			// height is.
			beam.m_vStart = Vec3f(s.x, 1.4f, s.z);
			beam.m_vEnd = Vec3f(s.x, 13.4f, s.z);
			beam.m_fStartWidth = beam.m_fEndWidth = 1.25f;
			beam.m_colStart = Color4(0.25f, 0.2157f, 0.25f, 0.25f);
			beam.m_colEnd = Color4(1.0f, 0.0f, 0.0f, 0.0f);
			m_spLights->SetDynamicLight(beam);
			m_bSquadBeamDrawn = true;
		}
	}
	if (pD1)
		pD1->End3D();
}

void CGameWorldMap::SwitchOffRouteLight() {
	if (m_spRouteLight)
		m_spRouteLight->SetOn(false);
}

// Draws the line and its end ring twice, first faintly through d1 and then at full strength
// through d2. Both draws are shared with other callers, so alignment and colour are put back after
// each pass.
void CGameWorldMap::DrawPendingLine(CDraw3D& d1, CDraw3D& d2, const Vec2f& squadMap) {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	// White while the pending spot is valid, otherwise the interface's negative text colour, or
	// plain red if there is no host to ask.
	const Color4 colour = m_bPendingValid ? Color4(1.0f, 1.0f, 1.0f, 1.0f)
										  : (pHost ? pHost->GetUIColor("text_negative") : Color4(1.0f, 1.0f, 0.0f, 0.0f));
	const Vec3f from = MapToWorld(m_vPending, kMapOverlayHeight), to = MapToWorld(squadMap, kMapOverlayHeight);
	const SGenbox* pRing = d2.FindGenbox("MAP_ICON_EVENTCIRCLE");
	CDraw3D* apDraw[2] = {&d1, &d2};
	for (UI32 i = 0; i < 2; ++i) {
		CDraw3D& draw = *apDraw[i];
		const UI32 uiAlign = draw.m_uiAlign, uiColor = draw.m_auiColors[0];
		// The d1 pass keeps an eighth of the alpha, so an opaque line is drawn there at 0.125.
		draw.m_auiColors[0] = PackColor(i == 0 ? MapOverlayWithAlpha(colour, colour.a * 0.125f) : colour);
		draw.DrawDashedLine(from, to, 0.25f, 1.5f, 0.3f, 1.08f, 0.2f);
		if (pRing) {
			draw.SetPlaneScale(0, 3.0f);
			draw.SetOrigin(from);
			draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			draw.DrawGenboxScaled(Vec2f(0.0f, 0.0f), pRing, 0, 0, 1.0f);
		}
		draw.m_uiAlign = uiAlign;
		draw.m_auiColors[0] = uiColor;
	}
}

// Works from the ground up: ring, beam, then the label with its icons. Drop points and the route's
// end pass a null pEvent, which leaves out the supply and time limit icons. Alignment and colour
// of the draws it uses are restored on each return.
void CGameWorldMap::DrawDestinationMarker(UI32 type, CDraw3D& draw, const Vec2f& map, const String& title, const Color4& pulse,
	UI32 skulls, UI32 flags, const SWorldMapEvent* pEvent) {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	const bool bSelected = (flags & MARKER_SELECTED) != 0, bDangerous = (flags & MARKER_DANGEROUS) != 0;
	const Vec3f W = MapToWorld(map, kMapOverlayHeight);
	const UI32 uiAlign = draw.m_uiAlign, uiColor = draw.m_auiColors[0];

	// The ring on the ground, in the land's colour, with a flash while the
	// destination pulse fades in.
	const char* pszRing = bSelected ? "MAP_ICON_EVENTCIRCLE" : type == MARKER_ROUTE_END ? "MAP_ICON_EVENTPOINT" : nullptr;
	if (const SGenbox* pRing = pszRing ? draw.FindGenbox(pszRing) : nullptr) {
		draw.SetPlaneScale(0, 3.0f);
		draw.SetOrigin(W);
		draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		draw.m_auiColors[0] = PackColor(MapOverlayWithAlpha(GetBiomeColor(W), 0.7f));
		draw.DrawGenboxScaled(Vec2f(0.0f, 0.0f), pRing, 0, 0, 1.0f);
		if (m_fRoutePhase < 1.0f) {
			// The flash is a second drawing of the ring over the first; its alpha peaks at 0.4
			// when the phase is 0.5.
			draw.m_auiColors[0] = PackColor(MapOverlayWithAlpha(pulse, MapFlash(m_fRoutePhase) * 0.4f));
			draw.DrawGenboxScaled(Vec2f(0.0f, 0.0f), pRing, 0, 0, 1.0f);
		}
	}
	// Must come before the table lookup: kMapMarkerLooks has no row for the route's end.
	if (type >= MARKER_ROUTE_END) {
		draw.m_uiAlign = uiAlign;
		draw.m_auiColors[0] = uiColor;
		return;
	}
	const SMapMarkerLook& look = kMapMarkerLooks[type];
	if (m_spLights) {
		// The width doubles as the lift. A selected mission has s = 1.25 and its beam runs from
		// 1.35 to 13.35; unselected, s = 0.125 and it runs from 0.225 to 12.225.
		const float s = bSelected ? look.m_fSelectedWidth : look.m_fWidth;
		SDynamicLight beam;
		beam.m_vStart = Vec3f(W.x, kMapOverlayHeight + s, W.z);
		beam.m_vEnd = Vec3f(W.x, kMapOverlayHeight + s + look.m_fBeamHeight, W.z);
		beam.m_fStartWidth = beam.m_fEndWidth = s;
		beam.m_colStart = look.m_colBeam;
		beam.m_colEnd = Color4(0.0f, 0.0f, 0.0f, 0.0f);
		m_spLights->SetDynamicLight(beam);
	}

	// An item engaging needs: unmet while the squad carries none of it
	// (never in the base camp, where it is still to be bought).
	String itemIcon;
	bool bSupply = false, bUnmet = false;
	// FindItemIcon both fills itemIcon and decides the case: an item without an icon is treated as
	// no requirement at all.
	if (pEvent && m_pSource && !pEvent->m_strEngageSupply.IsEmpty() && m_pSource->FindItemIcon(pEvent->m_strEngageSupply, itemIcon)) {
		bSupply = true;
		bUnmet = m_pSource->GetState() != 1 && m_pSource->GetSquadItemCount(pEvent->m_strEngageSupply) == 0;
	}

	// The cover hides only the label and its icons. Ring and beam are already drawn by now, so
	// they stay visible at a cover of 1.
	const float shown = 1.0f - m_fLabelCover;
	if (shown <= 0.0f) {
		draw.m_uiAlign = uiAlign;
		draw.m_auiColors[0] = uiColor;
		return;
	}
	// Every label colour goes through this so that all parts fade together; only alpha is scaled,
	// so a plate alpha of 0.5625 at half cover becomes about 0.28.
	const auto Shown = [shown](Color4 colour) {
		colour.a *= shown;
		return PackColor(colour);
	};
	// The label stands one unit towards the viewer from the ring, upright.
	IGameWorldAppHost* pLabelHost = pHost;
	CDraw3D* pD0 = pLabelHost ? pLabelHost->GetDraw3D(0) : nullptr;
	// label may be the same object as draw when draw 0 is missing, so from here on changes to one
	// can be changes to the other.
	CDraw3D& label = pD0 ? *pD0 : draw;
	const UI32 uiLabelAlign = label.m_uiAlign, uiLabelColor = label.m_auiColors[0];
	Vec3f d(0.0f, 0.0f, 0.0f);
	if (TSmartPtr<CSGCamera> spCamera = label.GetCamera()) {
		const Vec3f z = spCamera->GetWorldTransform().Row(2);
		d = Vec3f(-z.x, 0.0f, -z.z);
	}
	const float dl = d.Length();
	// Without a camera, or with one looking straight down, the flattened direction has no length.
	// Dividing by it would give no usable offset, so the label then moves along x.
	d = dl > 0.0001f ? d * (1.0f / dl) : Vec3f(1.0f, 0.0f, 0.0f);
	label.SetPlaneScale(1, 3.0f);
	label.SetOrigin(W + d);
	label.SelectFont(2);
	SLocString text(title);
	const Vec2f size = label.GetTextSize(text.GetText());
	const float tw = size.x, th = size.y;
	// Rounded to whole units so the text starts on a full step: a text of 51 by 15 gives x0 = -26
	// and y0 = -8, and the plate then spans -28 to 27 across.
	const float x0 = std::round(-tw * 0.5f), y0 = std::round(-th * 0.5f);
	label.m_uiAlign = 0;
	label.m_auiColors[0] = Shown(look.m_colPlate);
	label.DrawRect(Rect(x0 - 2.0f, y0, tw + 4.0f, th), 0, 0);
	Color4 textColour = look.m_colText;
	if (bUnmet) {
		// Pulls red a quarter of the way to 1 and cuts the others by a quarter: a grey of 0.75
		// turns into 0.8125, 0.5625, 0.5625.
		textColour.r += (1.0f - textColour.r) * 0.25f;
		textColour.g *= 0.75f;
		textColour.b *= 0.75f;
	}
	label.m_auiColors[0] = Shown(textColour);
	// The title goes in as an argument, not as the format, so a percent sign in it is printed as
	// it stands.
	label.DrawTextPos(Vec2f(x0, y0), u"%s", text.GetText());

	const float pulseNow = float(GetPulse());
	const float q = 0.75f + 0.25f * pulseNow;
	if (skulls > 0) {
		if (const SGenbox* pSkull = label.FindGenbox("ICON_SKULL_LARGE")) {
			const SGenbox* pGlow = label.FindGenbox("LIGHTBLOB_ADD");
			// The skulls are drawn at half size and set one and a half drawn widths apart: an icon
			// 40 wide is drawn 20 wide with a spacing of 30.
			const float spacing = std::round(label.GetGenboxSize(pSkull).x * 0.5f * 1.5f);
			const float y = y0 + th + 4.0f;
			// Centres the row under the text. With a spacing of 30, three skulls start 30 left of
			// the middle and two start 15 left of it.
			float x = x0 + tw * 0.5f - std::round(float(skulls - 1) * spacing * 0.5f);
			for (UI32 i = 0; i < skulls; ++i, x += spacing) {
				label.m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
				if (bDangerous) {
					if (pGlow) {
						const float g = 0.25f + 0.25f * pulseNow;
						label.m_auiColors[0] = Shown(Color4(g * 0.65f, g, 0.0f, 0.0f));
						// Additive blending is only for the glow behind the skull; it must be back
						// to normal before the skull and all later icons are drawn.
						label.SetBlendMode(BLEND_ADD);
						label.DrawGenboxScaled(Vec2f(x, y - 18.0f), pGlow, DRAW_SCALE, 0, 0.5f);
						label.SetBlendMode(BLEND_NORMAL);
					}
					label.m_auiColors[0] = Shown(Color4(0.9f, 1.0f, 1.0f - 0.5f * q, 1.0f - 0.5f * q));
				} else {
					label.m_auiColors[0] = Shown(look.m_colText);
				}
				label.DrawGenboxScaled(Vec2f(x, y), pSkull, DRAW_SCALE, 0, 0.5f);
			}
		}
	}
	if (type == 3) {
		if (const SGenbox* pHeli = label.FindGenbox("ICON_EXTRACT_HELICOPTER")) {
			label.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			label.m_auiColors[0] = Shown(Color4(0.75f, 1.0f, 1.0f, 1.0f));
			label.DrawGenboxScaled(Vec2f(0.0f, -40.0f), pHeli, DRAW_SCALE, 0, 0.4f);
		}
	}
	if (bSupply) {
		const Vec2f at(x0 - 26.0f, y0 + th * 0.5f);
		label.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		label.m_auiColors[0] = Shown(Color4(1.0f, 1.0f, 1.0f, 1.0f));
		if (const SGenbox* pTriangle = label.FindGenbox("GEAR_REQ_TRIANGLE"))
			label.DrawGenboxScaled(at, pTriangle, DRAW_SCALE, 0, 0.6f);
		// Set after the triangle has been drawn, so the triangle stays white. As the pulse goes
		// from 0 to 1, green and blue fall from 0.25 to 0.
		if (bUnmet)
			label.m_auiColors[0] = Shown(Color4(0.9f, 1.0f, 1.0f - q, 1.0f - q));
		// The image appears only once the label is at least half shown. A met requirement pulses
		// in size, from 0.5 to 0.55, an unmet one keeps its size.
		if (pHost && !itemIcon.IsEmpty() && shown >= 0.5f)
			pHost->DrawUIImage(label, itemIcon, at, bUnmet ? 0.5f : 0.5f + 0.05f * pulseNow);
	}
	if (pEvent && pEvent->m_iRoundDuration > 0) {
		if (const SGenbox* pClock = pHost ? pHost->GetTimeLimitIcon(pEvent->m_iRoundDuration) : nullptr) {
			label.m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
			label.m_auiColors[0] = Shown(Color4(1.0f, 1.0f, 1.0f, 1.0f));
			label.DrawGenboxScaled(Vec2f(x0 + tw + 4.0f, y0 + th * 0.5f), pClock, DRAW_SCALE, 0, 0.65f);
		}
	}
	// The order matters when label and draw are the same object: its label values were saved after
	// the ring had changed them, so draw's original values must be written last.
	label.m_uiAlign = uiLabelAlign;
	label.m_auiColors[0] = uiLabelColor;
	draw.m_uiAlign = uiAlign;
	draw.m_auiColors[0] = uiColor;
}

// Animates the dots and the light, then rebuilds and draws the strip. The animation is either
// running, with m_fRoutePause at or below 0, or paused, when the light flashes at the destination
// while m_fRoutePhase is below 1.
void CGameWorldMap::DrawRoute(const Color4& pulse) {
	(void)pulse;
	const IWorldMapRoute* pRoute = m_pSource ? m_pSource->GetRoute() : nullptr;
	if (!pRoute) {
		SwitchOffRouteLight();
		return;
	}
	const SWorldMapSquad squad = m_pSource->GetSquad();
	const Vec3f S = MapToWorld(squad.m_vMap, kMapOverlayHeight), A = MapToWorld(pRoute->GetDestination(), kMapOverlayHeight);
	// How far from the destination the route ends: further out when a place is selected, to stay
	// clear of its large ring. Dots and strip share this value, so they stop at the same distance.
	const float trim = m_SelectedDestination.Get() ? 1.125f : 0.15f;
	const float Q = trim * trim;
	if (MapGroundDistSq(S, A) < Q) {
		SwitchOffRouteLight();
		return;
	}
	const float p = squad.m_fRouteProgress;
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	CDraw3D* pD2 = pHost ? pHost->GetDraw3D(2) : nullptr;

	// Dots run from the squad towards the destination; the light runs
	// with the first of them.
	if (m_fRoutePause <= 0.0f) {
		// Once Advance reports true the run is over: a pause begins, the phase returns to 0 to
		// start the flash, and the next run begins at the squad's progress p.
		if (pRoute->Advance(m_fRouteStart, 5.0f)) {
			m_fRoutePause = 2.0f;
			m_fRoutePhase = 0.0f;
			m_fRouteStart = p;
		} else if (pD2) {
			const SGenbox* pDot = pD2->FindGenbox("MAP_ICON_EVENTPOINT");
			const UI32 uiAlign = pD2->m_uiAlign, uiColor = pD2->m_auiColors[0];
			pD2->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			float d = m_fRouteStart;
			// The first dot leads and the others trail behind it. Those that fall behind the
			// squad's progress are skipped.
			for (UI32 i = 0; i < 40; ++i) {
				if (d >= p) {
					const Vec3f P = MapToWorld(pRoute->GetPointAt(d), kMapOverlayHeight);
					// A dot that comes within the trim ends the run with a shorter pause, and the
					// remaining dots are left out of this drawing.
					if (MapGroundDistSq(P, A) < Q) {
						m_fRoutePause = 0.5f;
						m_fRoutePhase = 0.0f;
						m_fRouteStart = p;
						break;
					}
					// Hides dots close to the squad: 0 up to a distance of 0.8, 0.5 at 1.15 and 1
					// from 1.5 onwards.
					const float fade = MapOverlayClamp01((std::sqrt(MapGroundDistSq(P, S)) - 0.8f) / 0.7f);
					pD2->SetPlaneScale(0, 40.0f / (float(i) + 20.0f));
					pD2->SetOrigin(P);
					const Color4 biome = GetBiomeColor(P);
					// Alpha falls along the tail, from 0.2 at the first dot to 0.1 at the
					// twentieth after it, and the biome colour is moved halfway to white: 0.6
					// becomes 0.8.
					const Color4 light((0.2f - float(i) / 40.0f * 0.2f) * fade, biome.r + (1.0f - biome.r) * 0.5f,
						biome.g + (1.0f - biome.g) * 0.5f, biome.b + (1.0f - biome.b) * 0.5f);
					pD2->m_auiColors[0] = PackColor(light);
					if (pDot)
						pD2->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pDot, 0, 0, 1.0f);
					if (i == 0 && m_spRouteLight) {
						m_spRouteLight->SetOn(true);
						m_spRouteLight->m_colColor = Color4(1.0f, 1.0f, 1.0f, 1.0f);
						m_spRouteLight->SetPosition(P);
						m_spRouteLight->SetRadius(3.0f);
						m_spRouteLight->m_fIntensity = fade * 0.5f;
					}
				}
				// Moves d itself, three units back along the route; nothing else in the loop
				// changes it.
				pRoute->Advance(d, -3.0f);
			}
			pD2->m_uiAlign = uiAlign;
			pD2->m_auiColors[0] = uiColor;
		}
	} else if (m_spRouteLight) {
		if (m_fRoutePhase >= 1.0f) {
			m_spRouteLight->SetOn(false);
		} else {
			m_spRouteLight->SetOn(true);
			m_spRouteLight->m_colColor = Color4(1.0f, 1.0f, 1.0f, 1.0f);
			m_spRouteLight->SetPosition(A);
			m_spRouteLight->SetRadius(4.0f);
			m_spRouteLight->m_fIntensity = MapFlash(m_fRoutePhase) * 0.8f;
		}
	}
	BuildRouteStrip(*pRoute, S, A, trim, p);
	// Taken after the build, and 0 if the mesh is still locked.
	m_uiDrawnRouteQuads = m_RouteMesh.IsLocked() ? 0 : m_RouteMesh.GetQuadCount();
	m_RouteMesh.GetContext() = m_renderContext;
	m_RouteMesh.Draw(CShaderFactory::Get()->GetShader(kMapRouteShader), 0);
}

// Adds one quad for each waypoint ahead of the progress p, each running from the previous waypoint
// to this one, and stops at the trim distance from A. Position, biome and colour of the previous
// waypoint are carried along for the near edge.
void CGameWorldMap::BuildRouteStrip(const IWorldMapRoute& route, const Vec3f& S, const Vec3f& A, float trim, float p) {
	SRenderCall& call = m_RouteMesh.GetCall();
	// Cleared first, so a missing resource, or one that is not a texture, leaves no texture
	// instead of the last one used.
	call.m_apTextures[0] = nullptr;
	const DBRef ui = CEngineGameApp::GetDBRef("/game.ui.worldmap");
	if (ui.IsValid()) {
		CEngineGameApp* pApp = EngineApp();
		ui.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0);
		CRefObject* pObject = ui.FindChild("path_texture_tex").GetResource();
		if (pObject && IsKindOf(pObject, &CTexture::s_ClassDesc))
			call.m_apTextures[0] = static_cast<CTexture*>(pObject);
	}
	call.m_uiBlendType = kMapRouteBlend;
	call.m_uiFlags = kMapRouteFlags;
	call.m_iColorMode = 0;
	call.m_uiContextValue = kMapRouteContextValue;
	if (!m_RouteMesh.Lock())
		return;
	const float Q = trim * trim;
	const Vec3f P0 = MapToWorld(route.GetPointAt(0.0f), kMapOverlayHeight);
	Vec3f previous = P0;
	UI32 previousBiome = GetBiomeId(MapOverlayCellKey(P0));
	Color4 previousColour = MapOverlayWithAlpha(GetBiomeColor(P0), 0.56f);
	CQuadMesh::SVertex* pLast = nullptr;
	const UI32 count = route.GetWaypointCount();
	for (UI32 i = 0; i < count && i < kMapRouteMaxWaypoints; ++i) {
		const SWorldMapWaypoint waypoint = route.GetWaypoint(i);
		Vec3f W = waypoint.m_vWorld;
		const UI32 biome = GetBiomeId(MapOverlayCellKey(W));
		// Passed waypoints only move the starting edge. With p = 2.4, waypoints 0 to 2 are skipped
		// and the first quad runs from 2 to 3.
		if (float(i) < p) {
			previous = W;
			previousBiome = biome;
			previousColour = MapOverlayWithAlpha(GetBiomeColor(W), 0.56f);
			continue;
		}
		bool bLast = false;
		if (MapGroundDistSq(W, A) < Q) {
			// Stop short of the destination's marker.
			Vec3f back = previous - A;
			back.y = 0.0f;
			const float length = back.Length();
			// Places the end on the line from A back to the previous point. With A at x = 10, the
			// previous point at x = 7 and a trim of 1.125, W lands at x = 8.875. If the two points
			// coincide there is no direction, and W stays.
			if (length > 0.0001f)
				W = Vec3f(A.x + back.x * (trim / length), W.y, A.z + back.z * (trim / length));
			bLast = true;
		}
		const Vec3f squadAt(S.x, kMapOverlayHeight, S.z);
		// The same fade as for the dots, scaled to 0.7, so the strip starts invisible near the
		// squad.
		const Color4 colour = MapOverlayWithAlpha(GetBiomeColor(W), MapOverlayClamp01(((W - squadAt).Length() - 0.8f) / 0.7f) * 0.7f);
		const Vec3f N = waypoint.m_vSide * 0.1f;
		const bool bFromSwamp = previousBiome == kBiomeSwamp, bToSwamp = biome == kBiomeSwamp;
		// The texture is split along u into four sections: land up to 0.03125, entering the swamp
		// up to 0.09375, swamp up to 0.9375, and leaving it up to 1. The biomes at both ends of
		// the quad choose the section.
		const float u0 = bFromSwamp ? (bToSwamp ? 0.09375f : 0.9375f) : (bToSwamp ? 0.03125f : 0.0f);
		const float u1 = bFromSwamp ? (bToSwamp ? 0.9375f : 1.0f) : (bToSwamp ? 0.09375f : 0.03125f);
		CQuadMesh::SVertex* q = m_RouteMesh.AddQuad();
		if (!q)
			break;
		const UI32 c0 = PackColor(previousColour), c1 = PackColor(colour);
		// Corners 0 and 3 form the near edge, 1 and 2 the far edge. The joining step below relies
		// on this order.
		q[0] = {previous - N, c0, u0, 0.0f};
		q[1] = {W - N, c1, u1, 0.0f};
		q[2] = {W + N, c1, u1, 1.0f};
		q[3] = {previous + N, c0, u0, 1.0f};
		// The strip has no gaps: the last quad's far edge is this one's near
		// edge.
		if (pLast) {
			pLast[1].m_vPosition = q[0].m_vPosition;
			pLast[2].m_vPosition = q[3].m_vPosition;
		}
		// Kept across AddQuad calls, so quads already added must stay in place while the mesh is
		// locked.
		pLast = q;
		previous = W;
		previousBiome = biome;
		previousColour = colour;
		if (bLast)
			break;
	}
	// Each way out of the loop, a failed AddQuad included, ends here; DrawRoute counts no quads
	// while the mesh is locked.
	m_RouteMesh.Unlock();
}

} // namespace vorn
