// The radial action menu over the mission fixture: the ring's layout and
// life, touch records that arm, use, drag and drop abilities (samples,
// haptics, console lines and orders read back), the buttons' quads, the
// radar's sweep and pulse, and the armed ability in the world.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIScenarioRadialMenu.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/mission/MissionScreenRig.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Stands in for the mission screen: camera moves and samples are appended to vectors instead of
// being carried out, so a test reads back what the menu asked for and in which order. The sweep
// stays at zero and the pulse is whatever the test puts in fPulse.
struct SRadialMenuHost : IRadialMenuHost {
	CGameWorldScenario* GetScenarioWorld() const override { return pWorld; }
	float GetPulseScale() const override { return fPulse; }
	float GetSweep() const override { return 0.0f; }
	void FocusCameraOnArea(const Vec3f& point, float value) override {
		focusPoints.push_back(point);
		focusValues.push_back(value);
	}
	void FocusCamera(CScenarioEntity* pEntity) override { focusEntities.push_back(pEntity); }
	void PlayMenuSample(const DBRef& sample, float volume) override {
		// An invalid reference is logged as "<missing>", so an absent sample shows up as a wrong
		// name in an expectation instead of being skipped.
		samples.push_back(sample.IsValid() ? sample.GetName().GetText() : "<missing>");
		volumes.push_back(volume);
	}
	// Exact name matches since samples was last cleared; tests clear it just before the step whose
	// sounds they count.
	size_t Count(const char* name) const { return size_t(std::count(samples.begin(), samples.end(), std::string(name))); }

	// A raw pointer filled in by SRadialMission, whose spWorld holds the reference.
	CGameWorldScenario* pWorld = nullptr;
	float fPulse = 1.0f;
	std::vector<std::string> samples;
	// Grows together with samples, but tests clear samples alone, so the indexes match only until
	// the first such clear. The same goes for focusPoints and focusValues.
	std::vector<float> volumes;
	std::vector<Vec3f> focusPoints;
	std::vector<float> focusValues;
	std::vector<CScenarioEntity*> focusEntities;
};

// The fixture level as a running mission, a camera over it and a menu.
struct SRadialMission {
	// Failure is reported through bReady alone, and a failed step can leave pRun, pCamera, spView
	// or pDraw null. A test has to assert bReady before it uses anything else here.
	explicit SRadialMission(CUIRig& rig) : menu(&host) {
		CDatabase* pDb = rig.App().GetMainDatabase();
		bReady = test::RunFixture(pDb, "ui_mission.hxx");
		const DBRef scenario = rig.App().GetScenarioNode();
		// Written before the world is built on this node, so a value left there earlier does not
		// carry over into the new mission.
		scenario.SetUI32("state", 0);
		spWorld = MakeRef<CGameWorldScenario>(scenario);
		// Init is skipped when the fixture did not run, yet the run state is still fetched below,
		// which is why that pointer gets its own check.
		bReady = bReady && spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level"));
		pRun = spWorld->GetRunState();
		host.pWorld = spWorld;
		if (!pRun) {
			bReady = false;
			return;
		}
		// The camera is a node among the run's entities, created and given its definition before
		// RestoreAfterLoad goes over the run. The cast is unchecked and relies on
		// "scenario_camera" being the class name of CScenarioCamera.
		const DBRef camera = pRun->GetEntityNode().CreateChild("scenario_camera", "camera");
		pCamera = static_cast<CScenarioCamera*>(camera.Get());
		pCamera->SetDef(CEngineGameApp::GetDBRef("/ui_mission.defs.view"));
		pRun->RestoreAfterLoad();
		spView = MakeRef<CSGCamera>();
		// No host or no drawing object leaves pDraw null, which turns bReady off, so Frame can use
		// pDraw without a check of its own.
		IUIAppHost* pHost = GetUIAppHost();
		pDraw = pHost ? pHost->GetUIDraw() : nullptr;
		bReady = bReady && pDraw;
	}
	// The run state came from the world, so its entities are taken out first and the world is let
	// go afterwards; the other way round, pRun might point at something already gone.
	~SRadialMission() {
		if (pRun)
			pRun->RemoveEntitiesFromWorld();
		spWorld = nullptr;
	}
	// Creates the entity from the definition path and returns null when that fails or when the
	// result is no operative. A null ability list leaves the entity with what its definition gives
	// it.
	CScenarioOperative* AddOperative(const char* def, const Vec3f& at, const char* abilities) {
		Matrix43 frame = Matrix43::Identity();
		// Row 3 of the matrix is the translation; the identity in the other rows leaves the
		// operative unrotated.
		frame.SetRow(3, at);
		CScenarioEntity* pEntity = pRun->CreateEntity(CEngineGameApp::GetDBRef(def), frame, true);
		// The kind is tested before the downcast at the end, because CreateEntity makes whatever
		// class the definition names.
		if (!pEntity || !IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc))
			return nullptr;
		if (abilities) {
			// The names are one comma-separated string. The rebuild follows at once so that the
			// ability list matches the names before a menu is opened on the operative.
			pEntity->AddAbilities(String(abilities));
			pEntity->RebuildAbilities();
		}
		return static_cast<CScenarioOperative*>(pEntity);
	}
	// Looks up an entity the level itself placed, by node name. A missing node and a node of
	// another class both give null, so callers assert the result.
	CScenarioUnit* Unit(const char* name) const {
		CDBNode* pNode = pRun->GetEntityNode().FindChild(name).GetNode();
		return pNode && IsKindOf(pNode, &CScenarioUnit::s_ClassDesc) ? static_cast<CScenarioUnit*>(pNode) : nullptr;
	}
	// Opened on the entity, fully faded in and drawn once over it.
	void OpenOn(CScenarioEntity* pEntity) {
		// A step of one second completes the opening fade, which puts the ring at its resting
		// radius. The frame after it comes before any button is looked up.
		menu.Open(pEntity);
		menu.Update(1.0f);
		Frame();
	}
	// The quads go to the callback when one is given.
	void Frame(float dt = 0.0f, PFN_DrawVertexCallback pfnQuads = nullptr, void* pUser = nullptr) {
		// At the default of zero the menu is drawn but not advanced, so a pass can be captured
		// without disturbing fades or cooldowns.
		if (dt > 0.0f)
			menu.Update(dt);
		// The pan has to be set before the camera is applied to the view, otherwise the menu would
		// be drawn with the view of the previous position.
		if (CScenarioEntity* pEntity = menu.GetSelected())
			pCamera->SetPan(pEntity->GetPosition());
		pCamera->ApplyToView(spView);
		pDraw->DrawBeginUntracked();
		// The callback is set inside the begin and end pair and cleared before the end, so it sees
		// the menu's own corners and never outlives the caller's buffer.
		if (pfnQuads)
			pDraw->SetVertexCallback(pfnQuads, pUser);
		menu.Draw(pDraw, spView);
		pDraw->ClearVertexCallback();
		pDraw->DrawEndUntracked(0);
	}
	// The sheet button has no ability and is passed over, as are buttons of zero width, which
	// could not be tapped. The pointer leads into the menu's own array, so look the button up
	// again after a frame; null means it is not on the ring.
	const SRadialMenuButton* Find(const char* ability) const {
		for (const SRadialMenuButton& b : menu.GetButtons())
			if (CScenarioAbility* p = b.m_Ability.m_Ability.Get())
				if (p->GetName().Equals(String(ability)) && b.m_fW > 0.0f)
					return &b;
		return nullptr;
	}

	// Has to stay declared before menu: members are constructed in the order of declaration, and
	// the menu's constructor is given this object's address.
	SRadialMenuHost host;
	UIScenarioRadialMenu menu;
	bool bReady = false;
	TSmartPtr<CGameWorldScenario> spWorld;
	// Raw and obtained from spWorld, so it is to be used only while spWorld is still set.
	CScenarioRunState* pRun = nullptr;
	CScenarioCamera* pCamera = nullptr;
	TSmartPtr<CSGCamera> spView;
	CDrawBase* pDraw = nullptr;
};

// A button stores its corner and size, so half the size is added to reach the middle.
Vec2f ButtonCentre(const SRadialMenuButton& b) { return Vec2f(b.m_fX + 0.5f * b.m_fW, b.m_fY + 0.5f * b.m_fH); }

// A finger's record: where it began and is now on screen, the ray now
// straight down onto a ground point.
struct SRadialTouch {
	SRadialTouch() : input(1, nullptr) {}
	// Fills in the screen half of the record and returns itself, so Ground can be chained on. The
	// world ray is left as it was; a tap needs no ray, a drag does.
	SRadialTouch& At(const Vec2f& start, const Vec2f& now, I32 state, bool bDown, float age = 0.1f) {
		input.m_Start.m_fX = start.x;
		input.m_Start.m_fY = start.y;
		input.m_Current.m_fX = now.x;
		input.m_Current.m_fY = now.y;
		input.m_iState = state;
		input.m_bDown = bDown;
		input.m_fAge = age;
		// Derived from the gesture, so a record cannot claim to be dragging while its state says
		// tap or hold.
		input.m_bDragging = state == GESTURE_DRAG_X || state == GESTURE_DRAG_Y;
		return *this;
	}
	// The ray starts 20 units above the point and goes straight down, so it meets the ground at
	// the point's x and z whatever the camera shows. A point that is not a number makes an origin
	// that is not one either, which one of the drag cases relies on.
	SRadialTouch& Ground(const Vec3f& point) {
		input.m_Current.m_vOrigin = point + Vec3f(0.0f, 20.0f, 0.0f);
		input.m_Current.m_vDirection = Vec3f(0.0f, -1.0f, 0.0f);
		return *this;
	}
	CGameTouchInput input;
};

// A tap on the screen point.
bool RadialTap(UIScenarioRadialMenu& menu, const Vec2f& at) {
	// A tap arrives as one record with the finger already lifted and start and current position
	// the same. The result tells whether the menu took the touch.
	SRadialTouch t;
	t.At(at, at, GESTURE_TAP, false);
	return menu.OnTouch(t.input);
}

// Out of the button, onto the ground point for two frames, released there.
void RadialDragTo(SRadialMission& m, const Vec2f& from, const Vec3f& point, bool bRelease = true) {
	// The screen offset of (120, 10) only has to take the finger off the button; where the ability
	// is aimed comes from the ray set by Ground, not from the screen position.
	SRadialTouch t;
	t.At(from, from + Vec2f(120.0f, 10.0f), GESTURE_DRAG_X, true).Ground(point);
	// Sent twice unchanged, so a sample meant to play once per drag would be counted twice if it
	// played on every frame.
	m.menu.OnTouch(t.input);
	m.menu.OnTouch(t.input);
	// The release keeps the drag gesture and changes only the finger flag. Without it the menu
	// stays armed and aiming, which lets a test read the aim before any drop.
	if (bRelease) {
		t.input.m_bDown = false;
		m.menu.OnTouch(t.input);
	}
}

} // namespace

// The passive ability gets no button, the toggle moves up behind the sheet, and the rest keep the
// order they were given in. The second half follows the opening fade, a change of operative while
// open, and the death of the selected one.
TEST(RadialMenu, TheRingListsSheetTogglesThenActivatedAbilitiesClockwiseFromTheTop) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	// The radius is not steadily shrinking or growing by chance: at half the fade it stands at
	// 150, out past the 100 where it comes to rest.
	EXPECT_FLOAT_EQ(UIScenarioRadialMenu::RingRadius(0.5f), 150.0f);
	EXPECT_FLOAT_EQ(UIScenarioRadialMenu::RingRadius(1.0f), 100.0f);
	CScenarioOperative* pOp =
		m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_frag,t_passive,t_stance,S_t_recon,t_burst");
	// Its only ability is passive, so its ring holds the sheet button and nothing else.
	CScenarioOperative* pLone = m.AddOperative("/ui_mission.defs.op", Vec3f(9, 0, 5), "t_passive");
	ASSERT_TRUE(pOp && pLone);
	m.OpenOn(pOp);
	EXPECT_EQ(m.host.samples, std::vector<std::string>{"MENU_popup"});
	// A reference to the menu's own array, so after the menu moves to the other operative it shows
	// the new ring without being fetched again.
	const TArray<SRadialMenuButton>& buttons = m.menu.GetButtons();
	ASSERT_EQ(buttons.GetCount(), 5u);
	const char* const order[] = {"", "t_stance", "t_frag", "S_t_recon", "t_burst"};
	// Five buttons are 360 / 5 = 72 degrees apart, starting at -90, which is straight up because y
	// grows downwards: -90, -18, 54, 126, 198. For the same reason growing angles run clockwise.
	const float degrees[] = {-90.0f, -18.0f, 54.0f, 126.0f, 198.0f};
	for (UI32 i = 0; i < 5; ++i) {
		const SRadialMenuButton& b = buttons[i];
		const std::string name = b.m_Ability.IsLive() ? b.m_Ability.m_Ability.Get()->GetName().GetText() : "";
		EXPECT_EQ(name, order[i]) << i;
		EXPECT_STREQ(b.m_EntryName.GetText(), i == 0 ? "sheet" : "ability");
		const Vec2f d = ButtonCentre(b) - m.menu.m_Centre;
		EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 100.0f, 0.01f) << i;
		float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
		// atan2 stays within -180 to 180, so the last button, at 198, comes back as -162 and is
		// lifted by 360. The limit lies half a degree below -90 so that rounding does not lift the
		// first button too.
		if (angle < -90.5f)
			angle += 360.0f;
		EXPECT_NEAR(angle, degrees[i], 0.05f) << i;
	}
	// Another operative: the fade and the overshoot start again, no popup
	// sample while open; alone it has the sheet straight above.
	m.menu.Open(pLone);
	EXPECT_EQ(m.menu.m_fOpenFade, 0.0f);
	// A sixteenth of a second brings the fade to one half, where RingRadius gives the 150 expected
	// below.
	m.menu.Update(1.0f / 16.0f);
	m.Frame();
	ASSERT_EQ(buttons.GetCount(), 1u);
	const Vec2f up = ButtonCentre(buttons[0]) - m.menu.m_Centre;
	EXPECT_NEAR(up.x, 0.0f, 0.01f);
	EXPECT_NEAR(up.y, -150.0f, 0.01f) << "half faded in: the overshoot";
	EXPECT_EQ(m.host.Count("MENU_popup"), 1u);
	m.menu.Close();
	EXPECT_EQ(m.host.samples.back(), "MENU_back");
	EXPECT_EQ(m.menu.GetSelected(), pLone) << "kept for the closing fade";

	// A dead selection closes the menu in the update and in the pass.
	for (int where = 0; where < 2; ++where) {
		// Each round needs a fresh operative, because the one before it was killed.
		CScenarioOperative* pVictim = m.AddOperative("/ui_mission.defs.op", Vec3f(7, 0, 8), "t_frag");
		ASSERT_NE(pVictim, nullptr);
		m.OpenOn(pVictim);
		pVictim->Kill();
		if (where == 0)
			m.menu.Update(1.0f / 60.0f);
		else
			m.Frame();
		EXPECT_FALSE(m.menu.IsOpen()) << where;
		// Only this round draws after the kill; the other one ends with the update, so its buttons
		// are not looked at.
		if (where == 1) {
			EXPECT_TRUE(m.menu.GetButtons().IsEmpty()) << "no ring for the dead";
		}
	}
}

// Both kinds of armed ability dim the rest of the ring, but to different targets: 0.5 for a
// toggle, which is used by a second tap on the ring, and 0 for a targeted one, whose aim is out in
// the world.
TEST(RadialMenu, AnArmedTargetedAbilitySlidesTheRingAToggleHalvesTheOthers) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_stance,t_frag,t_burst");
	ASSERT_NE(pOp, nullptr);
	m.OpenOn(pOp);
	const SRadialMenuButton* pStance = m.Find("t_stance");
	ASSERT_NE(pStance, nullptr);
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*pStance)));
	EXPECT_EQ(m.host.samples.back(), "MENU_action");
	m.Frame();
	EXPECT_FLOAT_EQ(m.menu.m_fMenuAlphaTarget, 0.5f);
	// Every button but the armed one loses its entry name in the frame drawn after arming.
	for (const SRadialMenuButton& b : m.menu.GetButtons())
		EXPECT_EQ(b.m_EntryName.IsEmpty(), !(b.m_Ability == m.menu.GetArmed())) << "only the armed one still acts";
	// A second tap switches it on and the menu stays open; a third off.
	pStance = m.Find("t_stance");
	ASSERT_NE(pStance, nullptr);
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*pStance)));
	EXPECT_TRUE(m.menu.IsOpen());
	EXPECT_TRUE(m.menu.GetArmed().IsEmpty());
	// Copied by value, since the button it comes from belongs to an array that later frames may
	// fill anew, while the ability's state is read again further down.
	const SAbilityRef stance = pStance->m_Ability;
	EXPECT_TRUE(stance.m_Data.Get()->IsActive());
	m.Frame();
	// The first of these taps arms the toggle again and the second uses it, which switches it off.
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*m.Find("t_stance"))));
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*m.Find("t_stance"))));
	EXPECT_FALSE(stance.m_Data.Get()->IsActive());

	// Armed by a drag, the frag's button slides over the operative and the
	// rest fade to nothing.
	m.Frame();
	const SRadialMenuButton* pFrag = m.Find("t_frag");
	ASSERT_NE(pFrag, nullptr);
	// Measured before the drag, because once the ability is armed the ring starts to move.
	const Vec2f fragAt = ButtonCentre(*pFrag) - m.menu.m_Centre;
	RadialDragTo(m, ButtonCentre(*pFrag), pOp->GetPosition() + Vec3f(3, 0, 0), false);
	m.Frame();
	EXPECT_FLOAT_EQ(m.menu.m_fMenuAlphaTarget, 0.0f);
	// The offset is the button's own place on the ring turned round, so adding it to that place
	// lands exactly on the centre, over the operative.
	EXPECT_NEAR(m.menu.m_OffsetTarget.x, -fragAt.x, 0.01f);
	EXPECT_NEAR(m.menu.m_OffsetTarget.y, -fragAt.y, 0.01f);
	// Thirty frames at 1/60 are half a second, long enough for the eased alpha to reach its
	// target.
	for (int i = 0; i < 30; ++i)
		m.Frame(1.0f / 60.0f);
	EXPECT_NEAR(m.menu.m_fMenuAlpha, 0.0f, 1e-4f);
}

// A table of drags comes first, each on a freshly opened menu; after it a tap, a hold, two taps on
// an instant ability and taps outside run in sequence, each starting from the state the one before
// left behind.
TEST(RadialMenu, TouchesArmUseDragAndDropAsTheirRulesSay) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_frag,t_burst");
	ASSERT_NE(pOp, nullptr);
	const Vec3f e = pOp->GetPosition();
	struct SCase {
		const char* what;
		Vec3f point;
		bool bOrder;
		float wantDistance;
		const char* wantSample;
		const char* wantHaptic;
	};
	// The reach of t_frag is 8 units. A drop 3 out is ordered at 3, one 20 out is pulled in to 8,
	// and one only 0.5 out counts as putting the ability back. A point that is not a number must
	// end as a cancel too and never become an order.
	const SCase cases[] = {
		{"half a unit out: cancelled", e + Vec3f(0.5f, 0, 0), false, 0.0f, "MENU_drag_cancel", "notification error"},
		{"three units out: dropped", e + Vec3f(0, 0, 3), true, 3.0f, "MENU_drop_item", "impact medium"},
		{"beyond the range: on its circle", e + Vec3f(20, 0, 0), true, 8.0f, "MENU_drop_item", "impact medium"},
		{"a ray that is not a number: cancelled", Vec3f(std::nanf(""), 0, 0), false, 0.0f, "MENU_drag_cancel", "notification error"},
	};
	for (const SCase& c : cases) {
		// An order left from the previous case would make a cancelled drag look like a successful
		// one.
		pOp->ClearOrder();
		m.host.focusValues.clear();
		m.OpenOn(pOp);
		// The haptics log is not cleared between cases, so its length is remembered; the check
		// below proves that the last entry belongs to this drag.
		const size_t haptics = rig.Haptics().size();
		const SRadialMenuButton* pFrag = m.Find("t_frag");
		ASSERT_NE(pFrag, nullptr) << c.what;
		// Cleared after opening, which keeps the popup sample out of the drag's counts.
		m.host.samples.clear();
		RadialDragTo(m, ButtonCentre(*pFrag), c.point);
		EXPECT_EQ(m.host.Count(c.wantSample), 1u) << c.what;
		EXPECT_EQ(m.host.Count("MENU_drag_item"), 1u) << c.what;
		ASSERT_GT(rig.Haptics().size(), haptics) << c.what;
		EXPECT_NE(rig.Haptics().back().find(c.wantHaptic), std::string::npos) << c.what << rig.Haptics().back();
		EXPECT_EQ(pOp->GetOrder() == CScenarioOperative::ORDER_ABILITY, c.bOrder) << c.what;
		if (c.bOrder) {
			// Measured on the ground plane, leaving out height, since the range is a circle there.
			const Vec3f d = pOp->GetOrderPosition() - e;
			EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), c.wantDistance, 1e-3f) << c.what;
			EXPECT_STREQ(pOp->GetOrderContext().GetText(), "t_frag");
			EXPECT_FALSE(m.menu.IsOpen()) << c.what;
		} else {
			// A cancelled drag hands the camera back, and the last focus value recorded has to be
			// the operative's 5.
			ASSERT_FALSE(m.host.focusValues.empty()) << c.what;
			EXPECT_EQ(m.host.focusValues.back(), 5.0f) << "back to the operative";
			EXPECT_TRUE(m.menu.GetArmed().IsEmpty());
		}
	}

	// A tap on the targeted frag refuses and teaches dragging instead.
	m.OpenOn(pOp);
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*m.Find("t_frag"))));
	EXPECT_EQ(m.host.samples.back(), "MENU_locked");
	EXPECT_TRUE(m.menu.GetArmed().IsEmpty());
	EXPECT_TRUE(m.menu.m_Hint.IsLive());
	EXPECT_EQ(m.menu.m_fHintTime, 0.0f);
	// Held 0.3 s: the info box's ability, and lifting does nothing more.
	m.Frame();
	// Taken by value and used for the hold and the tap after it; no frame is drawn in between, so
	// the button has not moved.
	const Vec2f burst = ButtonCentre(*m.Find("t_burst"));
	SRadialTouch hold;
	hold.At(burst, burst, GESTURE_HOLD, true, 0.3f);
	EXPECT_TRUE(m.menu.OnTouch(hold.input));
	EXPECT_TRUE(m.menu.m_Info.IsLive());
	hold.input.m_bDown = false;
	EXPECT_TRUE(m.menu.OnTouch(hold.input));
	EXPECT_FALSE(m.menu.m_Info.IsLive());
	EXPECT_TRUE(m.menu.GetArmed().IsEmpty());
	// The instant one arms on the first tap and is used on the second.
	EXPECT_TRUE(RadialTap(m.menu, burst));
	EXPECT_EQ(m.host.samples.back(), "MENU_action");
	m.Frame();
	// Copied while it is still armed, because the second tap closes the menu and the cooldown is
	// read after that.
	const SAbilityRef burstRef = m.menu.GetArmed();
	ASSERT_TRUE(burstRef.IsLive());
	EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(*m.Find("t_burst"))));
	EXPECT_FALSE(m.menu.IsOpen());
	EXPECT_TRUE(burstRef.m_Ability.Get()->IsCoolingDown(burstRef.m_Data.Get())) << "used";
	// A tap outside disarms; with nothing armed it closes.
	m.OpenOn(pOp);
	// Armed directly, because a tap on a targeted ability is refused, as shown above.
	m.menu.m_Armed = m.Find("t_frag")->m_Ability;
	// A point near the corner of the screen, well off the ring around the operative.
	EXPECT_TRUE(RadialTap(m.menu, Vec2f(5.0f, 5.0f)));
	EXPECT_TRUE(m.menu.IsOpen());
	EXPECT_TRUE(m.menu.GetArmed().IsEmpty());
	EXPECT_TRUE(RadialTap(m.menu, Vec2f(5.0f, 5.0f)));
	EXPECT_FALSE(m.menu.IsOpen());
}

// The operative's name may hold quotes and semicolons. In the second case each quote gets a
// backslash, so a";rig_mark x;" stays inside one quoted argument, the semicolons separate nothing,
// and rig_mark leaves no mark.
TEST(RadialMenu, TheSheetButtonRunsItsCommandWithTheNameAsOneArgument) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), nullptr);
	ASSERT_NE(pOp, nullptr);
	struct SCase {
		const char* name;
		const char* line;
	};
	const SCase cases[] = {
		{"ada", "ui_show_op_sheet \"ada\" "},
		{"a\";rig_mark x;\"", "ui_show_op_sheet \"a\\\";rig_mark x;\\\"\" "},
	};
	for (const SCase& c : cases) {
		pOp->SetName(c.name);
		m.OpenOn(pOp);
		// Emptied after opening, so that exactly one command, the tap's, is expected.
		rig.CommandsRun().clear();
		rig.Marks().clear();
		ASSERT_EQ(m.menu.GetButtons().GetCount(), 1u);
		EXPECT_TRUE(RadialTap(m.menu, ButtonCentre(m.menu.GetButtons()[0])));
		ASSERT_EQ(rig.CommandsRun().size(), 1u) << c.name;
		EXPECT_EQ(rig.CommandsRun()[0], c.line);
		EXPECT_TRUE(rig.Marks().empty()) << "nothing more ran";
	}
}

namespace {

// A host whose player profile turns the pause on friendly fire off.
struct SRadialProfileHost : IScenarioHost {
	DBRef GetProfileNode() override { return profile; }
	DBRef profile;
};

} // namespace

// The drop at (5.2, 9.2) is about 0.3 and 0.4 from the two others, so both are caught, and still
// there is one notice and one message. It is about 4.2 from the thrower, inside the range of 8, so
// the point is not pulled in.
TEST(RadialMenu, AnAreaDropOverTheSquadWarnsOnceAndStillOrders) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_frag");
	ASSERT_TRUE(m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 9), nullptr));
	ASSERT_TRUE(m.AddOperative("/ui_mission.defs.op", Vec3f(5.5f, 0, 9.5f), nullptr));
	ASSERT_NE(pOp, nullptr);
	// Gives the notice a portrait that can be recognised: it is the first argument of the
	// ui_notify line below.
	DBRef(pOp).SetString("portrait", "ICON_X");
	// The scenario host is global and the replacement lives on this stack, so the saved one has to
	// be put back before the test returns.
	IScenarioHost* pSaved = GetScenarioHost();
	SRadialProfileHost off;
	off.profile = rig.App().GetMainDatabase()->GetRoot().GetOrCreateChild("radial_profile");
	off.profile.SetBool("pause_on_friendly_fire", false);
	for (bool bPause : {true, false}) {
		if (!bPause)
			SetScenarioHost(&off);
		// Both rounds start without an order and with a reset ability, so the second cannot pass
		// on what the first left.
		pOp->ClearOrder();
		SAbilityRef frag = pOp->GetAbilityList()[0];
		frag.Reset();
		m.OpenOn(pOp);
		rig.CommandsRun().clear();
		RadialDragTo(m, ButtonCentre(*m.Find("t_frag")), Vec3f(5.2f, 0, 9.2f));
		std::vector<std::string> lines = rig.CommandsRun();
		// The rounds differ only in the leading ui_pause. The profile setting removes the pause,
		// not the warning, and the order is given either way.
		const std::vector<std::string> want = bPause
			? std::vector<std::string>{"ui_pause ", "ui_notify \"ICON_X\" \"tut_scn_friendly_fire\" \"tut_friendly_fire2\" ",
				  "ui_message \"bad\" \"scn_msg_warning\" \"scn_msg_friendly_fire\" "}
			: std::vector<std::string>{"ui_notify \"ICON_X\" \"tut_scn_friendly_fire\" \"tut_friendly_fire2\" ",
				  "ui_message \"bad\" \"scn_msg_warning\" \"scn_msg_friendly_fire\" "};
		EXPECT_EQ(lines, want) << bPause;
		EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ABILITY) << bPause;
	}
	SetScenarioHost(pSaved);
}

// For an ability that needs an entity the finger only has to come near one: 0.3 beside the grunt
// picks the grunt itself as the order's target.
TEST(RadialMenu, AnEntityAbilityHoversTheNearestTarget) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioUnit* pGrunt = m.Unit("grunt_1");
	ASSERT_NE(pGrunt, nullptr);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(6.5f, 0, 8), "t_lob");
	ASSERT_NE(pOp, nullptr);
	// The hover sample belongs to the touch layer's content; a stand-in.
	const DBRef samples = CEngineGameApp::GetDBRef("/samples");
	// Created only when absent, so a sample that is already there is not doubled.
	if (!samples.FindChild("MENU_value").IsValid())
		samples.CreateChild("node", "MENU_value");
	// Beside the grunt: hovered, its sample once, and the order on release.
	m.OpenOn(pOp);
	m.host.samples.clear();
	RadialDragTo(m, ButtonCentre(*m.Find("t_lob")), pGrunt->GetPosition() + Vec3f(0.3f, 0, 0));
	// The finger stays over the grunt for two frames, and the sample plays only when the hover
	// begins.
	EXPECT_EQ(m.host.Count("MENU_value"), 1u);
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ABILITY);
	EXPECT_EQ(pOp->GetOrderTarget(), pGrunt);
	// Open ground: no target, the aim is invalid and the drop cancelled.
	pOp->ClearOrder();
	m.OpenOn(pOp);
	// The finger is left down, so the flags below describe the aim itself.
	RadialDragTo(m, ButtonCentre(*m.Find("t_lob")), Vec3f(4.0f, 0, 10.0f), false);
	EXPECT_TRUE(m.menu.m_bAimInvalid);
	EXPECT_EQ(m.menu.m_Hovered.Get(), nullptr);

}

// Charges and cooldown are written straight into the ability's data, and each state is then
// recognised by the width and colour of the quads it draws.
TEST(RadialMenu, ButtonsShowChargesOutOfChargesAndCooldown) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_frag");
	ASSERT_NE(pOp, nullptr);
	m.OpenOn(pOp);
	const SAbilityRef frag = m.Find("t_frag")->m_Ability;
	CScenarioAbilityData* pData = frag.m_Data.Get();
	// The corners arrive one at a time, four in a row for each quad, and are grouped again when
	// counting.
	struct SQuads {
		std::vector<SDrawVertex> corners;
		static void Collect(SDrawVertex* pCorner, void* pUser) { static_cast<SQuads*>(pUser)->corners.push_back(*pCorner); }
		// Quads of that width (within a pixel) and colour.
		int Count(float width, UI32 colour) const {
			int n = 0;
			// The bound i + 3 keeps an incomplete last group from being read past the end.
			for (size_t i = 0; i + 3 < corners.size(); i += 4) {
				// Width is the span from the smallest to the largest x, so the order of the
				// corners does not matter. The colour is taken from the first corner alone.
				float x0 = corners[i].x, x1 = x0;
				for (size_t k = i; k < i + 4; ++k) {
					x0 = std::min(x0, corners[k].x);
					x1 = std::max(x1, corners[k].x);
				}
				n += std::fabs(x1 - x0 - width) < 1.0f && corners[i].uiColor == colour;
			}
			return n;
		}
	};
	const auto pass = [&] {
		// Drawn with no time step, so the charges and cooldown just written are what the pass
		// shows.
		SQuads quads;
		m.Frame(0.0f, &SQuads::Collect, &quads);
		return quads;
	};
	// The two sizes come to 10.5 and 7.5 pixels, far enough apart for a tolerance of one pixel to
	// tell the dark pips from the lit ones.
	const float dotBg = 14.0f * 0.75f, dot = 10.0f * 0.75f;
	const float button = m.Find("t_frag")->m_fW;
	// Color4 takes alpha first, so (1, 0, 0, 0) is opaque black and (1, 1, 0, 0) opaque red.
	const UI32 white = 0xFFFFFFFFu, black = PackColor(Color4(1, 0, 0, 0)), red = PackColor(Color4(1, 1, 0, 0));
	// Three charges, one left: three dark pips, one lit.
	pData->m_uiCharges = 1;
	SQuads q = pass();
	EXPECT_EQ(q.Count(dotBg, black), 3);
	EXPECT_EQ(q.Count(dot, white), 1);
	// None left: the button is red and shows no cooldown pie.
	pData->m_uiCharges = 0;
	q = pass();
	EXPECT_GE(q.Count(button, red), 1);
	EXPECT_EQ(q.Count(dot, white), 0);
	// Cooling with charges left: a half-black pie over the button.
	pData->m_uiCharges = 2;
	pData->m_fCooldown = 0.5f;
	q = pass();
	EXPECT_GE(q.Count(button, PackColor(Color4(0.5f, 0, 0, 0))), 0);
	EXPECT_EQ(q.Count(dotBg, black), 0) << "the pie replaces the pips";
	// A definition with a count of charges no loop should run to: 64 pips.
	pData->m_fCooldown = 100.0f;
	DBRef(frag.m_Ability.Get()).SetUI32("charges", 0x80000000u);
	// Shows that the huge count really reaches the ability, so the 64 below is a limit in the
	// drawing. As a signed number 0x80000000 would be negative, which a careless comparison would
	// turn into no pips at all.
	ASSERT_EQ(frag.m_Ability.Get()->GetCharges(), 0x80000000u);
	pData->m_uiCharges = 5;
	q = pass();
	EXPECT_EQ(q.Count(dotBg, black), 64);
	EXPECT_EQ(q.Count(dot, white), 5);
}

TEST(RadialMenu, TheRadarSweepsPulsesAndKeepsBlipsOfLiveHostiles) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 9), "S_t_recon,M_t_sense");
	ASSERT_NE(pOp, nullptr);
	m.OpenOn(pOp);
	RadialTap(m.menu, ButtonCentre(*m.Find("S_t_recon")));
	ASSERT_TRUE(m.menu.IsRadarArmed());
	ASSERT_EQ(m.host.focusEntities.size(), 1u) << "the camera goes to the scanning operative";
	m.host.samples.clear();
	const float dt = 1.0f / 60.0f;
	// 306 frames at 1/60 are 5.1 seconds, and 5.1 / 1.25 = 4.08, so the fourth turn is complete
	// with a little to spare and the fifth is far off.
	for (int i = 0; i < 306; ++i)
		m.menu.Update(dt);
	EXPECT_EQ(m.host.Count("RADAR_enemy_scan"), 4u) << "a turn each 1.25 s";
	EXPECT_GE(m.host.Count("RADAR_enemy_blip"), 1u);
	EXPECT_TRUE(m.menu.m_Radar.m_bGrid);
	EXPECT_FLOAT_EQ(m.menu.m_Radar.m_fOpacity, 1.0f);
	// The grunt is hostile, the guard and ally are not; an "S_" scan adds
	// the exit.
	const SScenarioRadar& radar = m.menu.m_Radar;
	CScenarioUnit* pGrunt = m.Unit("grunt_1");
	ASSERT_NE(pGrunt, nullptr);
	int units = 0, exits = 0;
	for (const SRadarBlip& blip : radar.m_aBlips) {
		units += blip.m_iKind == 0;
		exits += blip.m_iKind == SScenarioRadar::KIND_EXIT;
	}
	EXPECT_EQ(units, 1);
	EXPECT_EQ(exits, 1);
	pGrunt->Kill();
	// A single frame has to be enough: blips must not keep pointing at a unit that has died.
	m.menu.Update(dt);
	for (const SRadarBlip& blip : radar.m_aBlips)
		EXPECT_NE(blip.m_pObject, pGrunt) << "gone in the frame it died";
	// Disarmed: no opacity, no blips; a mutation scan pulses without grid.
	m.menu.m_Armed.Clear();
	// Clearing the armed ability alone changes nothing on the radar; the next update is what
	// empties it.
	m.menu.Update(dt);
	EXPECT_EQ(radar.m_fOpacity, 0.0f);
	EXPECT_TRUE(radar.m_aBlips.IsEmpty());
	// The ring is drawn again with nothing armed before the next button is looked up.
	m.Frame();
	RadialTap(m.menu, ButtonCentre(*m.Find("M_t_sense")));
	// Half a second in one step, from an opacity of zero, gives 0.5 at a rise of one per second.
	m.menu.Update(0.5f);
	EXPECT_EQ(radar.m_iMode, SScenarioRadar::MODE_PULSE);
	EXPECT_FALSE(radar.m_bGrid);
	EXPECT_FLOAT_EQ(radar.m_fOpacity, 0.5f) << "rising over a second";
}

TEST(RadialMenu, AnAimThatNeedsAGroundPathStopsShortOfAWall) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	// Open ground 40 x 40 with a wall along z = 8 for x below 16.
	CTileMap& map = m.spWorld->GetTileMap();
	// Every cell is written, so blocks of the fixture level inside this square are flattened and
	// only the wall at z = 8 is left.
	for (int z = 0; z < 40; ++z)
		for (int x = 0; x < 40; ++x)
			map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = (z == 8 && x < 16) ? 512 : 0;
	map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
	// Comes after the cells and the bounds are set, because the field is computed from them and
	// would otherwise still describe the old map.
	map.RebuildDistanceField();
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 5), "t_leap");
	ASSERT_NE(pOp, nullptr);
	const Vec3f e = pOp->GetPosition();
	struct SCase {
		const char* what;
		Vec3f point;
		float wantDistance;
		bool bInvalid;
	};
	// The operative stands at z = 5. Three units along x meet nothing. Six units along z would end
	// at 11, but the wall begins at 8, so the aim stops 8 - 5 = 3 out and is marked invalid.
	const SCase cases[] = {
		{"along the wall: as far as the finger", e + Vec3f(3, 0, 0), 3.0f, false},
		{"through the wall: at its face", e + Vec3f(0, 0, 6), 3.0f, true},
	};
	for (const SCase& c : cases) {
		m.OpenOn(pOp);
		const SRadialMenuButton* pLeap = m.Find("t_leap");
		ASSERT_NE(pLeap, nullptr);
		RadialDragTo(m, ButtonCentre(*pLeap), c.point, false);
		ASSERT_TRUE(m.menu.m_bAiming) << c.what;
		const Vec3f d = m.menu.m_vAimPoint - e;
		EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), c.wantDistance, 0.05f) << c.what;
		EXPECT_EQ(m.menu.m_bAimInvalid, c.bInvalid) << c.what;
		// Closed and stepped a whole second, so the closing fade is over before the next case
		// opens the menu.
		m.menu.Close();
		m.menu.Update(1.0f);
	}
}

// Each of two objectives gets one target still wanted and one already dealt with, so the scan has
// to look at the state of the targets and not just at the lists.
TEST(RadialMenu, AnObjectiveScanFindsWhatTheOpenObjectivesStillWant) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SRadialMission m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative("/ui_mission.defs.op", Vec3f(5, 0, 9), "T_t_goals");
	ASSERT_NE(pOp, nullptr);
	// Like AddOperative without the class check and the abilities, so the caller has to know what
	// class the definition makes.
	const auto add = [&](const char* def, const Vec3f& at) {
		Matrix43 frame = Matrix43::Identity();
		frame.SetRow(3, at);
		return m.pRun->CreateEntity(CEngineGameApp::GetDBRef(def), frame, true);
	};
	CScenarioEntity* pStanding = add("/ui_mission.defs.uplink", Vec3f(8, 0, 8));
	CScenarioEntity* pTaken = add("/ui_mission.defs.uplink", Vec3f(10, 0, 8));
	CScenarioEntity* pBrute = add("/ui_mission.defs.brute", Vec3f(3, 0, 12));
	CScenarioUnit* pFallen = static_cast<CScenarioUnit*>(add("/ui_mission.defs.brute", Vec3f(4, 0, 12)));
	ASSERT_TRUE(pStanding && pTaken && pBrute && pFallen);
	DBRef(pTaken).SetBool("captured", true);
	pFallen->Kill();
	m.pRun->AddObjectives(String("ui_obj_capture,ui_obj_kill"));
	// A link is found by the objective's name, so it exists only after AddObjectives; its data is
	// checked for null before the casts below.
	SEntityLink capture = MakeObjectiveLink(*m.pRun, String("ui_obj_capture"));
	SEntityLink kill = MakeObjectiveLink(*m.pRun, String("ui_obj_kill"));
	ASSERT_TRUE(capture.GetData() && kill.GetData());
	auto* pCapture = static_cast<CScenarioObjectiveData_Capture*>(capture.GetData());
	pCapture->SetTarget(0, pStanding);
	pCapture->SetTarget(1, pTaken);
	auto* pKill = static_cast<CScenarioObjectiveData_Kill*>(kill.GetData());
	pKill->m_aTargets.Add(TWeakRef<CScenarioUnit>(static_cast<CScenarioUnit*>(pBrute)));
	pKill->m_aTargets.Add(TWeakRef<CScenarioUnit>(pFallen));

	m.OpenOn(pOp);
	RadialTap(m.menu, ButtonCentre(*m.Find("T_t_goals")));
	ASSERT_TRUE(m.menu.IsRadarArmed());
	const auto found = [&] {
		std::vector<const void*> out;
		for (const SRadarBlip& blip : m.menu.m_Radar.m_aBlips)
			out.push_back(blip.m_pObject);
		// Sorted by address on both sides, so the comparison does not depend on the order in which
		// the scan finds things.
		std::sort(out.begin(), out.end());
		return out;
	};
	for (int i = 0; i < 60; ++i)
		m.menu.Update(1.0f / 60.0f);
	// Not the taken point, the fallen target, nor hostiles no objective names.
	std::vector<const void*> want = {pStanding, pBrute};
	std::sort(want.begin(), want.end());
	EXPECT_EQ(found(), want);
	// A done objective wants nothing more.
	capture.GetData()->m_iRating = 1;
	m.menu.Update(1.0f / 60.0f);
	EXPECT_EQ(found(), std::vector<const void*>{pBrute});
}

// This one needs the full mission screen and a campaign, because the card describes a skill of the
// campaign's operative and not just an ability of the mission's.
TEST(RadialMenu, HoldingASkillsButtonShowsItsCardInTheCornerBox) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	mission_test::SMissionRig m(rig, "info_box_campaign");
	ASSERT_TRUE(m.bReady);
	// A campaign ranger whose first level's skills list the recon scan,
	// and the mission's operative of its name.
	const DBRef barracks = m.pSim->GetCampaignNode().FindChild("stations").FindChild("barracks");
	ASSERT_TRUE(barracks.IsValid());
	const DBRef sim = barracks.CreateChild("sim_Operative", "info_ranger");
	sim.SetString("role", "ranger");
	sim.SetString("station", "barracks");
	sim.SetUI32("level", 1);
	sim.SetUI32("health", 80);
	sim.SetUI32("morale", 50);
	CScenarioOperative* pOp = m.AddOperative(5.0f, 5.0f);
	ASSERT_NE(pOp, nullptr);
	// The name is what ties the mission's operative to the campaign record, so the rename comes
	// before GetSimOperative is asked for it.
	ASSERT_TRUE(DBRef(pOp).Rename("info_ranger"));
	ASSERT_NE(pOp->GetSimOperative(), nullptr);
	pOp->AddAbilities(String("S_ranger_recon,t_frag"));
	pOp->RebuildAbilities();
	CUIGameplayScenario& screen = m.Screen();
	UIScenarioRadialMenu& menu = screen.GetRadialMenu();
	m.Frame();
	menu.Open(pOp);
	m.Frame(30);
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	ASSERT_TRUE(pDraw);
	const RectI& view = pDraw->GetViewport();
	// The box is 253 by 362 pixels and sits 20 pixels in from the right and bottom edges of the
	// viewport.
	const Rect box(float(view.x + view.w) - 20.0f - 253.0f, float(view.y + view.h) - 20.0f - 362.0f, 253.0f, 362.0f);
	// The quads of one HUD pass lying wholly in the box.
	const auto inBox = [&] {
		std::vector<SDrawVertex> corners;
		pDraw->DrawBeginUntracked();
		// The lambda captures nothing, so that it converts to the plain function pointer wanted
		// here; the vector travels through the user pointer instead.
		pDraw->SetVertexCallback(
			[](SDrawVertex* pCorner, void* pUser) { static_cast<std::vector<SDrawVertex>*>(pUser)->push_back(*pCorner); },
			&corners);
		screen.DrawHUD(pDraw);
		pDraw->ClearVertexCallback();
		pDraw->DrawEndUntracked(0);
		int count = 0;
		for (size_t i = 0; i + 3 < corners.size(); i += 4) {
			// All four corners must lie inside, with half a pixel of slack, so a large quad that
			// merely crosses the box is not counted.
			bool bInside = true;
			for (size_t k = i; k < i + 4; ++k)
				bInside = bInside && corners[k].x >= box.x - 0.5f && corners[k].x <= box.x + box.w + 0.5f &&
					corners[k].y >= box.y - 0.5f && corners[k].y <= box.y + box.h + 0.5f;
			count += bInside;
		}
		return count;
	};
	// The baseline: it proves the rest of the HUD draws nothing wholly inside the box, so any quad
	// found there later belongs to the card.
	EXPECT_EQ(inBox(), 0) << "nothing held, nothing armed";
	struct SCase {
		const char* pszAbility;
		bool bCard;
	};
	// A skill of the campaign operative has a card; a plain ability none.
	for (const SCase& c : {SCase{"S_ranger_recon", true}, SCase{"t_frag", false}}) {
		const SRadialMenuButton* pButton = nullptr;
		for (const SRadialMenuButton& b : menu.GetButtons())
			if (const CScenarioAbility* p = b.m_Ability.m_Ability.Get())
				if (p->GetName().Equals(String(c.pszAbility)) && b.m_fW > 0.0f)
					pButton = &b;
		ASSERT_NE(pButton, nullptr) << c.pszAbility;
		SRadialTouch hold;
		const Vec2f at = ButtonCentre(*pButton);
		hold.At(at, at, GESTURE_HOLD, true, 0.3f);
		EXPECT_TRUE(menu.OnTouch(hold.input));
		ASSERT_TRUE(menu.m_Info.IsLive()) << c.pszAbility;
		// inBox draws a new pass on each call, so this sees the screen while the finger is still
		// holding the button.
		EXPECT_EQ(inBox() > 0, c.bCard) << c.pszAbility;
		hold.input.m_bDown = false;
		menu.OnTouch(hold.input);
		EXPECT_EQ(inBox(), 0) << "let go";
	}
}

TEST(RadialRadar, AnObjectKeepsOneBlipWhateverOrderTheScansFindItIn) {
	// Each scan finds the objects in its own order, some missing, some
	// back again: every object found has one blip, at its newest place,
	// the very blip it got when it came into sight (its kind is the scan's
	// that made it), and the ones a scan missed are gone after it.
	int objects[6] = {};
	const std::vector<std::vector<int>> scans = {
		{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {4, 1, 3}, {0, 1, 2, 3, 4, 5}, {5, 3, 1}, {2, 0, 5, 4}, {2, 0, 5, 4}};
	int since[6] = {-1, -1, -1, -1, -1, -1};
	SScenarioRadar radar;
	for (size_t s = 0; s < scans.size(); ++s) {
		// The caller clears the marks, Found sets them again for what the scan sees, and Update
		// drops the blips left at zero. Without this step an object the scan missed would stay.
		for (SRadarBlip& blip : radar.m_aBlips)
			blip.m_uiSeen = 0;
		for (int k : scans[s])
			radar.Found(&objects[k], Vec3f(float(k), 0.0f, float(s)), I32(s));
		radar.Update(0.0f);
		for (int k = 0; k < 6; ++k) {
			const bool bFound = std::find(scans[s].begin(), scans[s].end(), k) != scans[s].end();
			// Keeps the scan in which the present sighting began. Object 0 is seen in scans 0 and
			// 1, missed in 2, back in 3, missed in 4 and back in 5, so its kind has to go 0, 0, 3,
			// 5, 5.
			since[k] = !bFound ? -1 : since[k] < 0 ? int(s) : since[k];
		}
		// Together with the check for exactly one blip per object found, the equal count rules out
		// leftovers.
		ASSERT_EQ(radar.m_aBlips.GetCount(), scans[s].size()) << s;
		for (int k : scans[s]) {
			int blips = 0;
			for (const SRadarBlip& blip : radar.m_aBlips)
				if (blip.m_pObject == &objects[k]) {
					++blips;
					EXPECT_EQ(blip.m_vPosition.z, float(s)) << s << " " << k;
					EXPECT_EQ(blip.m_iKind, since[k]) << s << " " << k;
				}
			EXPECT_EQ(blips, 1) << s << " " << k;
		}
	}
}

TEST(RadialRadar, APulseLightsABlipOnceItsFrontHasPassed) {
	struct SCase {
		float phase;
		float wantWeight;
	};
	// A blip 10 away shows at v = 2.4; range 7.5 puts the front there at
	// phase 0.32, and full weight 0.1 beyond.
	const float v = 2.4f;
	// The front is at phase times range. At 0.2 it is at 1.5, short of 2.4, so the weight is the
	// floor 0.01 times 1 - 0.2. At 0.9 it is at 6.75, long past, leaving 1 - 0.9 = 0.1. In the
	// last case it is at 2.5, just 0.1 past, so the ramp is full and the weight is 1 - 0.333 =
	// 0.667.
	const SCase cases[] = {{0.2f, 0.01f * 0.8f}, {0.9f, 0.1f}, {(v + 0.1f) / 7.5f, 1.0f - (v + 0.1f) / 7.5f}};
	for (const SCase& c : cases) {
		SScenarioRadar radar;
		radar.m_iMode = SScenarioRadar::MODE_PULSE;
		radar.m_fRange = 7.5f;
		radar.m_fSpeed = 1.0f;
		radar.m_fPhase = c.phase;
		// The radar's own address serves as the object, since any distinct pointer will do.
		radar.Found(&radar, Vec3f(10, 0, 0), 0);
		radar.Update(0.0f);
		ASSERT_EQ(radar.m_aBlips.GetCount(), 1u);
		// For the last case this comes to 0.35 * 0.667 * 2.4 = 0.56.
		EXPECT_NEAR(radar.m_aBlips[0].m_fIntensity, 0.35f * c.wantWeight * v, 1e-3f) << c.phase;
		EXPECT_NEAR(radar.m_aBlips[0].m_vOffset.x, v, 1e-2f);
	}
	// Each blip plays once a second while the pulse runs.
	struct SCount {
		static void Play(const DBRef&, float, void* pUser) { ++*static_cast<int*>(pUser); }
	};
	// The first half works on a bare radar; from here on the database is needed to look up the
	// blip sample.
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	int plays = 0;
	SScenarioRadar radar;
	radar.m_iMode = SScenarioRadar::MODE_PULSE;
	radar.m_fSpeed = 1.2f;
	radar.m_fRange = 7.5f;
	radar.m_BlipSample = CEngineGameApp::GetDBRef("/samples.RADAR_enemy_blip");
	ASSERT_TRUE(radar.m_BlipSample.IsValid());
	// The radar plays through a plain function and a user pointer, which here is the counter that
	// Play raises.
	radar.m_pfnSample = &SCount::Play;
	radar.m_pSampleUser = &plays;
	// 180 steps of 1/60 are three seconds, hence three plays. The blip is found again on every
	// frame, so it stays the same one and does not start over as new.
	for (int i = 0; i < 180; ++i) {
		for (SRadarBlip& blip : radar.m_aBlips)
			blip.m_uiSeen = 0;
		radar.Found(&radar, Vec3f(3, 0, 4), 0);
		radar.Update(1.0f / 60.0f);
	}
	EXPECT_EQ(plays, 3);
}
