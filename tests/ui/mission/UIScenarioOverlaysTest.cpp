// The mission's marks in the world over the fixture level, read back as
// the quads each mark lays on its plane: effect and area warnings on the
// ground, the squad's bars and the marks on other units.
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/world/objects/GameLights.h"
#include "tests/ui/mission/MissionScreenRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::mission_test;

namespace overlays_test {

// The upright box around a quad's four corners, so a turned quad is given by its extent. Colour
// and alpha are kept apart to let a test match a colour at any stage of a fade.
struct SQuad {
	float x, y, w, h;
	UI32 rgb;
	UI32 alpha;
};

// Gathers corners in the order they are drawn. The callback is static and finds its collector
// through pUser, so that pointer must be an SCollected that lives as long as the callback is set.
struct SCollected {
	std::vector<SDrawVertex> corners;
	static void Collect(SDrawVertex* pCorner, void* pUser) { static_cast<SCollected*>(pUser)->corners.push_back(*pCorner); }
	std::vector<SQuad> Quads() const {
		std::vector<SQuad> out;
		// Four corners in a row make a quad; a rest of fewer than four is dropped.
		for (size_t i = 0; i + 3 < corners.size(); i += 4) {
			float x0 = corners[i].x, y0 = corners[i].y, x1 = x0, y1 = y0;
			for (size_t k = i; k < i + 4; ++k) {
				x0 = std::min(x0, corners[k].x);
				y0 = std::min(y0, corners[k].y);
				x1 = std::max(x1, corners[k].x);
				y1 = std::max(y1, corners[k].y);
			}
			// The first corner's colour stands for the whole quad. Alpha is the top byte:
			// 0x80FF0000 splits into rgb 0xFF0000 and alpha 128.
			out.push_back({x0, y0, x1 - x0, y1 - y0, corners[i].uiColor & 0xFFFFFFu, corners[i].uiColor >> 24});
		}
		return out;
	}
};

// What one call lays down.
template <typename F>
std::vector<SQuad> Drawn(F&& draw) {
	// Without a host or a 3D draw the result is empty, just as when nothing is drawn. A test that
	// expects no quads therefore needs another call on the same rig that does give some.
	IUIAppHost* pHost = GetUIAppHost();
	CDraw3D* pDraw = pHost ? pHost->GetDraw3D(0) : nullptr;
	if (!pDraw)
		return {};
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	SCollected collected;
	pDraw->Begin3D(spCamera);
	// The collector is a local, so the callback is cleared again before this function returns;
	// left set, later drawing would write through a dead pointer.
	pDraw->SetVertexCallback(&SCollected::Collect, &collected);
	draw();
	pDraw->ClearVertexCallback();
	pDraw->End3D();
	return collected.Quads();
}

// The span of the quads of that colour: (min x, max x).
std::pair<float, float> Span(const std::vector<SQuad>& quads, UI32 rgb) {
	// With no quad of the colour the bounds stay crossed at 1e9 and -1e9, so the width comes out
	// hugely negative and fails a comparison instead of passing as zero.
	float lo = 1e9f, hi = -1e9f;
	for (const SQuad& q : quads)
		if (q.rgb == rgb) {
			lo = std::min(lo, q.x);
			hi = std::max(hi, q.x + q.w);
		}
	return {lo, hi};
}

// Color4 takes alpha first, then red, green and blue. The mask drops the alpha, as SQuad does, or
// the two would never compare equal.
const UI32 kRed = PackColor(Color4(1.0f, 1.0f, 0.0f, 0.0f)) & 0xFFFFFFu;

// Builds the record as raw words: the type in word 0, then eight floats in words 1 to 8, which
// puts x in word 1, z in word 3 and the radius in word 7. The bits are copied, because assigning a
// float to an integer word would convert its value.
SScenarioAreaRecord Circle(float x, float z, float r) {
	SScenarioAreaRecord record;
	const I32 type = 1;
	const float values[8] = {x, 0.0f, z, 0.0f, 0.0f, 0.0f, r, 0.0f};
	std::memcpy(&record.m_auiValues[0], &type, 4);
	std::memcpy(&record.m_auiValues[1], values, sizeof(values));
	return record;
}

} // namespace overlays_test

using namespace overlays_test;

TEST(MissionOverlays, ShellsAboutToLandAndDangerousAreasAreMarkedOnTheGround) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CUIGameplayScenario& screen = m.Screen();
	// The wanted span is the diameter at 100 units to one of the world: a radius of 1.5 gives 2 x
	// 1.5 x 100 = 300, and 2 gives 400. A minimum of 0 means that nothing at all may be drawn.
	struct SCase {
		const char* def;
		float radius;
		bool bHit;
		size_t wantMin;
		float wantSpan;
	};
	const SCase cases[] = {
		{"/ui_mission.defs.glow", 1.5f, false, 1, 300.0f},
		{"/ui_mission.defs.shell", 2.0f, false, 8, 400.0f},
		{"/ui_mission.defs.shell", 0.0005f, false, 0, 0.0f},
		{"/ui_mission.defs.shell", 2.0f, true, 0, 0.0f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.radius) + (c.bHit ? " landed" : ""));
		Matrix43 at = Matrix43::Identity();
		CScenarioEntity* pEntity = m.pRun->CreateEntity(CEngineGameApp::GetDBRef(c.def), at, false);
		ASSERT_TRUE(pEntity && IsKindOf(pEntity, &CScenarioEffect::s_ClassDesc));
		CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pEntity);
		pEffect->SetTargetPos(Vec3f(5.0f, 0.0f, 5.0f));
		pEffect->SetHit(SScenarioHitParams(), SScenarioArea::MakeCircle(Vec3f(5.0f, 0.0f, 5.0f), c.radius));
		if (c.bHit)
			DBRef(pEffect).SetBool("hit", true);
		// These checks rule out other reasons for an empty result: the effect does have a warning,
		// the radius was taken over and the hit state is the one the case asks for.
		ASSERT_NE(pEffect->GetEffectDef(), nullptr);
		ASSERT_NE(pEffect->GetEffectDef()->m_uiWarningType, 0u);
		ASSERT_EQ(pEffect->GetArea().ext.x, c.radius);
		ASSERT_EQ(pEffect->HasHit(), c.bHit);
		// Under unrevealed fog nothing is marked.
		if (!m.spWorld->IsRevealed(5.0f, 0.0f, 5.0f, 0.0f)) {
			EXPECT_TRUE(Drawn([&] { screen.DrawAreaWarnings(); }).empty());
			// The revealed spot stays revealed for the cases after this one, since they share the
			// rig, so the fog is checked only in the pass that first finds it.
			m.spWorld->AddRevealCircle(5.0f, 0.0f, 5.0f, 3.0f);
		}
		ASSERT_TRUE(m.spWorld->IsRevealed(5.0f, 0.0f, 5.0f, 0.0f));
		const std::vector<SQuad> quads = Drawn([&] { screen.DrawAreaWarnings(); });
		EXPECT_GE(quads.size(), c.wantMin);
		// A count is never below 0, so the check above cannot fail for these cases and emptiness
		// needs its own.
		if (c.wantMin == 0) {
			EXPECT_TRUE(quads.empty());
		}
		if (!quads.empty()) {
			float lo = 1e9f, hi = -1e9f;
			for (const SQuad& q : quads)
				lo = std::min(lo, q.x), hi = std::max(hi, q.x + q.w);
			EXPECT_NEAR(hi - lo, c.wantSpan, c.wantSpan * 0.01f);
		}
		if (std::string(c.def).find("glow") != std::string::npos && !quads.empty()) {
			// The glow's alpha moves with time, so only its range is fixed: 0.2 and 0.4 of 255 are
			// 51 and 102, with one step of room for rounding on either side.
			EXPECT_GE(quads[0].alpha, UI32(0.2f * 255.0f) - 1);
			EXPECT_LE(quads[0].alpha, UI32(0.4f * 255.0f) + 1);
		}
		// Every case uses the same screen and spot; an effect left behind would still be marked
		// and spoil the cases that want nothing.
		DBRef(pEffect).RemoveFromParent();
	}
	// An area warning rings its centre out to 100 x its radius.
	screen.ShowAreaWarning(Circle(3.0f, 4.0f, 1.25f), 1, 2.0f);
	const std::vector<SQuad> ring = Drawn([&] { screen.DrawAreaWarnings(); });
	ASSERT_FALSE(ring.empty());
	const auto span = Span(ring, kRed);
	// The diameter again: 2 x 1.25 x 100 = 250, measured on the red quads alone.
	EXPECT_NEAR(span.second - span.first, 250.0f, 2.5f);
}

TEST(MissionOverlays, AShieldedOperativeShowsTheShieldBarAndAnArmedRadarHidesTheSquadsMarks) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative(5.0f, 5.0f);
	ASSERT_TRUE(pOp && pOp->GetWorldObject());
	CUIGameplayScenario& screen = m.Screen();
	// Counts the bars by size: 30 x 0.7 = 21 high for health, 18 x 0.7 = 12.6 for the shield, both
	// 140 wide. Only full-width quads match, so a fill shortened by damage would not be counted.
	const auto bars = [&] {
		const std::vector<SQuad> quads = Drawn([&] { screen.DrawOperativeOverlay(pOp->GetWorldObject()); });
		// The health bar is 30 x 0.7 high, the shield's 18 x 0.7.
		int health = 0, shield = 0;
		for (const SQuad& q : quads) {
			health += std::fabs(q.h - 21.0f) < 0.01f && std::fabs(q.w - 140.0f) < 0.01f;
			shield += std::fabs(q.h - 12.6f) < 0.01f && std::fabs(q.w - 140.0f) < 0.01f;
		}
		return std::make_pair(health, shield);
	};
	const auto plain = bars();
	EXPECT_GE(plain.first, 1);
	EXPECT_EQ(plain.second, 0);
	pOp->Buffs().AddPermanent(0x20000);
	const auto shielded = bars();
	// The shield bar takes the health bar's place; the two are not shown together.
	EXPECT_EQ(shielded.first, 0);
	EXPECT_GE(shielded.second, 1);
	// A scan armed in the menu: its sweep has the screen to itself.
	pOp->AddAbilities(String("S_t_recon"));
	// The added ability is looked up by name further down, so the list is rebuilt before the menu
	// opens on the operative.
	pOp->RebuildAbilities();
	UIScenarioRadialMenu& menu = screen.GetRadialMenu();
	menu.Open(pOp);
	menu.m_Armed = SAbilityRef::Find(pOp, String("S_t_recon"));
	ASSERT_TRUE(menu.IsRadarArmed());
	// The same call gave a shield bar just before, so the empty result comes from the armed scan
	// and not from a missing draw.
	EXPECT_TRUE(Drawn([&] { screen.DrawOperativeOverlay(pOp->GetWorldObject()); }).empty());
}

// Takes the label through its sources in turn: a drag over the point, an order to go there, the
// work itself, and an attack. The attack order given during the drag shows that the drag comes
// first.
TEST(MissionOverlays, AnOperativesLabelSaysWhatItDoesAtACapturePoint) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative(2.0f, 2.0f);
	CScenarioEntity* pBrute = m.Add("/ui_mission.defs.brute", 4.0f, 9.0f);
	CScenarioEntity* pEntity = m.Add("/ui_mission.defs.uplink", 8.0f, 8.0f);
	ASSERT_TRUE(pOp && pBrute && pEntity && IsKindOf(pEntity, &CScenarioCapturePoint::s_ClassDesc));
	CScenarioCapturePoint* pPoint = static_cast<CScenarioCapturePoint*>(pEntity);
	pPoint->SetFlags(pPoint->GetFlags() | 4);
	CUIGameplayScenario& screen = m.Screen();
	m.Frame();
	// Joins the label as "line1|line2|percent", with "-" for a negative progress, which means
	// there is none. Characters are narrowed one by one, so this reads plain ASCII labels only.
	const auto lines = [&] {
		const CUIGameplayScenario::SOperativeLabel label = screen.OperativeLabel(*pOp);
		std::string out;
		for (const StringW* pLine : {&label.line1, &label.line2}) {
			for (I32 i = 0; i < I32(pLine->GetLength()); ++i)
				out += char((*pLine)[i]);
			out += "|";
		}
		return out + (label.progress >= 0.0f ? std::to_string(int(label.progress * 100.0f + 0.5f)) : "-");
	};

	// Dragged over the point, it says what letting go would do, whatever
	// its order.
	CGameTouchManager manager(nullptr);
	// The input belongs to the manager, so the reference is good only while that lives.
	CGameTouchInput& drag = *manager.GetInput(manager.AddInput(1));
	drag.m_iState = GESTURE_DRAG_X;
	drag.m_bDown = true;
	// The touches are rays from a height of 10 straight down, so they meet the ground right below:
	// at (2, 2), where the operative stands, and at (8, 8), on the point.
	drag.m_Start.m_vOrigin = Vec3f(2.0f, 10.0f, 2.0f);
	drag.m_Current.m_vOrigin = drag.m_Previous.m_vOrigin = Vec3f(8.0f, 10.0f, 8.0f);
	for (STouchSnapshot* pAt : {&drag.m_Start, &drag.m_Current, &drag.m_Previous})
		pAt->m_vDirection = Vec3f(0.0f, -1.0f, 0.0f);
	EXPECT_TRUE(screen.GetUX().HandleTouch(drag));
	ASSERT_EQ(screen.GetUX().GetDraggedEntity(), pOp);
	ASSERT_EQ(screen.GetUX().GetDragTarget(), pPoint);
	pOp->OrderAttack(pBrute);
	EXPECT_EQ(lines(), "Hack|Uplink|-");
	// With the drag gone the attack order decides the label again. That order is then cleared, so
	// it cannot colour the checks on working the point.
	screen.GetUX().m_Drag.Cancel();
	EXPECT_NE(lines(), "Hack|Uplink|-");
	pOp->ClearOrder();

	// Sent to work it: what working it is called, and the point's name.
	ASSERT_TRUE(pOp->OrderInteract(pPoint, -1));
	EXPECT_EQ(lines(), "Hack|Uplink|-");
	// Working it: the progress shows as a blue bar in a box 210 wide.
	pOp->SetInteractTarget(pPoint, 0);
	DBRef(pPoint).SetReal("capture_timer", 2.5f);
	// 2.5 seconds read as 50 per cent, so the point takes 5. Being at work also turns "Hack" into
	// "Hacking".
	EXPECT_EQ(lines(), "Hacking|Uplink|50");
	const UI32 blue = PackColor(Color4(1.0f, 0.137f, 0.382f, 0.775f)) & 0xFFFFFFu;
	const std::vector<SQuad> quads = Drawn([&] { screen.DrawOperativeOverlay(pOp->GetWorldObject()); });
	const auto has = [&](float w, float h, UI32 rgb) {
		return std::any_of(quads.begin(), quads.end(), [&](const SQuad& q) {
			return std::fabs(q.w - w) < 0.01f && std::fabs(q.h - h) < 0.01f && q.rgb == rgb;
		});
	};
	// Each line is 34 high, so two make 68; the progress bar is one line high and 210 x 0.5 = 105
	// wide.
	EXPECT_TRUE(has(210.0f, 68.0f, 0)) << "the box, both lines";
	EXPECT_TRUE(has(105.0f, 34.0f, blue)) << "half the box";
	// Attacking, it is not said to be working the point.
	pOp->OrderAttack(pBrute);
	DBRef(pOp).SetString("target", pBrute->GetName().GetText());
	DBRef(pOp).SetReal("attack_timer", 1.0f);
	ASSERT_TRUE(pOp->GetTarget() && pOp->GetAttackTimer() > 0.0f);
	// Searching backwards from position 0 can only match at the start, so this says the label does
	// not begin with "Hacking".
	EXPECT_EQ(lines().rfind("Hacking", 0), std::string::npos);
}

// One brute is drawn in a series of states, and flags and orders are kept from step to step. The
// last check relies on that: the unit is still a marked target when its health goes to 0.
TEST(MissionOverlays, HostileUnitsShowHealthOnlyWhilePausedAndTargetsArePulsedAndLit) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioEntity* pBrute = m.Add("/ui_mission.defs.brute", 9.0f, 9.0f);
	CScenarioOperative* pOp = m.AddOperative(5.0f, 5.0f);
	ASSERT_TRUE(pBrute && pOp && pBrute->GetWorldObject());
	CUIGameplayScenario& screen = m.Screen();
	const auto marks = [&] { return Drawn([&] { screen.DrawUnitMarkers(pBrute->GetWorldObject()); }); };
	// Health bars are told from the other marks by their height of exactly 8.
	const auto healthBars = [](const std::vector<SQuad>& quads) {
		return std::count_if(quads.begin(), quads.end(), [](const SQuad& q) { return q.h == 8.0f; });
	};
	m.pRun->Resume(0xFFFFFFFFu);
	EXPECT_EQ(healthBars(marks()), 0);
	m.pRun->Pause(SCN_PAUSE_PLAYER);
	EXPECT_EQ(healthBars(marks()), 2) << "background and fill";
	m.pRun->Resume(0xFFFFFFFFu);
	// A kill objective's target pulses its red ring.
	pBrute->SetFlags(pBrute->GetFlags() | 0x10);
	EXPECT_FALSE(marks().empty());
	// The squad's attack target turns its mark and stands a light over it.
	pOp->OrderAttack(pBrute);
	ASSERT_EQ(pOp->GetAttackOrderTarget(), pBrute);
	// Drawing the marks is what adds the light, so the count is taken right before a single draw
	// and the new light is the last in the list.
	const UI32 lightsBefore = m.spWorld->GetLights().GetDynamicLights().GetCount();
	EXPECT_FALSE(marks().empty());
	const TArray<SDynamicLight>& lights = m.spWorld->GetLights().GetDynamicLights();
	ASSERT_EQ(lights.GetCount(), lightsBefore + 1);
	const SDynamicLight& light = lights[lights.GetCount() - 1];
	// The beam stands upright over the unit, from 4 to 16 above its position.
	EXPECT_EQ(light.m_vStart, pBrute->GetPosition() + Vec3f(0, 4, 0));
	EXPECT_EQ(light.m_vEnd, pBrute->GetPosition() + Vec3f(0, 16, 0));
	EXPECT_FLOAT_EQ(light.m_fStartWidth, 0.15f);
	// A down unit carries no marks.
	static_cast<CScenarioUnit*>(pBrute)->Stats().health = 0;
	EXPECT_TRUE(marks().empty());
}
