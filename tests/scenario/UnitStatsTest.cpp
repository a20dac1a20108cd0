// A unit's stats block, its derived values and changes, and the ground
// areas abilities and effects hit.
#include "game/scenario/UnitStats.h"

#include "game/scenario/ScenarioUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vorn;

namespace {

// Dead exactly when no point is shown, at the edges of the rounding up.
TEST(UnitStatsTest, DepletedExactlyWhenNoPointIsShown) {
	const Real nan = std::numeric_limits<Real>::quiet_NaN();
	const struct {
		Real scale;
		UI32 health;
		bool bDepleted;
	} cases[] = {
		{1.0f, 0, true},      {1.0f, 1, false},   {0.0001f, 1, false}, {1e-30f, 1, false},
		{0.0f, 100, true},    {-1.0f, 100, true}, {nan, 100, true},    {50.0f, 4000000000u, false},
	};
	for (const auto& c : cases) {
		SScenarioUnitStats s;
		s.mod_health = c.scale;
		// The maximum is at least 1 and not below health, so only the scale and the raw health
		// decide the row.
		s.health_max = std::max(c.health, 1u);
		s.health = c.health;
		EXPECT_EQ(s.IsDepleted(), c.bDepleted) << c.scale << " " << c.health;
		// The two must agree on every row: even 0.0001 of a point rounds up to one shown point and
		// means alive, while a NaN scale counts as none.
		EXPECT_EQ(s.IsDepleted(), s.HitPoints() == 0) << c.scale << " " << c.health;
	}
}

TEST(UnitStatsTest, HealthScaleShowsAndClamps) {
	SScenarioUnitStats s;
	s.mod_health = 1.5f;
	s.health = 33;
	// Shown points are raw health times the scale, rounded up: 100 * 1.5 = 150, and 33 * 1.5 =
	// 49.5 shows as 50.
	EXPECT_EQ(s.MaxHitPoints(), 150u);
	EXPECT_EQ(s.HitPoints(), 50u);
	UI32 maxPoints = 0;
	EXPECT_FLOAT_EQ(s.HealthFraction(&maxPoints), 50.0f / 150.0f);
	EXPECT_EQ(maxPoints, 150u);

	// Above 10 counts as 10.
	s.mod_health = 50.0f;
	EXPECT_EQ(s.MaxHitPoints(), 1000u);
	EXPECT_EQ(s.HitPoints(), 330u);

	// No scale: one point at most, none shown, and nothing changes it.
	for (const Real scale : {0.0f, -2.0f}) {
		s.mod_health = scale;
		s.health = 40;
		EXPECT_EQ(s.MaxHitPoints(), 1u);
		EXPECT_EQ(s.HitPoints(), 0u);
		EXPECT_EQ(s.Damage(10), 0u);
		EXPECT_EQ(s.Heal(10), 0u);
		EXPECT_EQ(s.health, 40u);
	}
}

TEST(UnitStatsTest, DamageAndHealMoveRawHealthInShownSteps) {
	SScenarioUnitStats s;
	s.mod_health = 1.5f;
	s.health = 33; // shows 50
	// More than shown: raw 0 and exactly the points before.
	EXPECT_EQ(s.Damage(80), 50u);
	EXPECT_EQ(s.health, 0u);
	EXPECT_TRUE(s.HitPoints() == 0u);

	s.health = 33;
	// A hit works on the shown points, turns what is left back into raw health, and returns the
	// drop that is seen, so a hit of 10 can report 11.
	EXPECT_EQ(s.Damage(10), 50u - 39u); // 40 / 1.5 = 26.7 rounds down to 26, shows 39
	EXPECT_EQ(s.health, 26u);
	EXPECT_EQ(s.Heal(10), 11u); // (39 + 10) / 1.5 = 32.7 rounds up to 33, shows 50
	EXPECT_EQ(s.health, 33u);
	EXPECT_EQ(s.Heal(1000), 100u);
	EXPECT_EQ(s.health, 100u);

	s.health = 0;
	s.EnsureHealth(1);
	EXPECT_EQ(s.health, 1u);
	// Raises raw health to at least the given value but not past health_max, so 500 ends at 100.
	s.EnsureHealth(500);
	EXPECT_EQ(s.health, 100u);
	s.ZeroHealth();
	EXPECT_EQ(s.health, 0u);
}

TEST(UnitStatsTest, DerivedValues) {
	SScenarioUnitStats s;
	EXPECT_FLOAT_EQ(s.MoveSpeed(), 4.0f);
	s.mod_move_speed = -1.0f;
	EXPECT_EQ(s.MoveSpeed(), 0.0f);
	s.mod_move_speed = 1.0f;
	s.move_speed = 500.0f;
	EXPECT_EQ(s.MoveSpeed(), 100.0f);

	s.attack_interval = 0.0f;
	EXPECT_FLOAT_EQ(s.AttackInterval(), 0.001f);
	s.mod_attack_damage = 0.25f;
	EXPECT_EQ(s.AttackDamage(), 3u);
	s.mod_attack_range = 2.0f;
	// Each end is scaled by 2 and held at 0 from below: -1 gives 0 and 4 gives 8.
	s.attack_range = Vec2f(-1.0f, 4.0f);
	EXPECT_EQ(s.AttackRange().x, 0.0f);
	EXPECT_FLOAT_EQ(s.AttackRange().y, 8.0f);

	s.add_detect_range = 500.0f;
	EXPECT_FLOAT_EQ(s.DetectRange(), 101.0f);
	s.add_detect_range = -500.0f;
	EXPECT_EQ(s.DetectRange(), 0.0f);
	s.AddRelayRangeBonus(-3.0f);
	EXPECT_EQ(s.RelayRange(), 0.0f);
	// The bonus is added to the stored key, which still holds -500 and not a clamped value: -500 +
	// 502 = 2.
	s.AddDetectRangeBonus(502.0f);
	s.AddDetectRangeMod(1.0f);
	EXPECT_FLOAT_EQ(s.DetectRange(), 4.0f);
	s.mod_vision_range = 20.0f;
	EXPECT_FLOAT_EQ(s.VisionRange(), 50.0f);
}

TEST(UnitStatsTest, ModKeysAreSavedOnlyWhenChanged) {
	struct SCase {
		const char* name;
		Real value;
		bool bWritten;
	};
	// A key is skipped only when its name starts with mod_, in either case, and its value is the
	// neutral 1. For an add_ key 1 is a real change, and mod and modx lack the full prefix.
	const SCase cases[] = {
	    {"mod_health", 1.0f, false}, {"MOD_Health", 1.0f, false}, {"mod_health", 1.5f, true},
	    {"mod_", 1.0f, false},       {"mod", 1.0f, true},         {"add_detect_range", 1.0f, true},
	    {"modx", 1.0f, true},
	};
	for (const SCase& c : cases) {
		CMetaData node;
		node.SetReal(c.name, c.value);
		const SMetaParam* pParam = node.GetParam(0);
		ASSERT_NE(pParam, nullptr);
		EXPECT_EQ(ShouldWriteUnitStat(*pParam, pParam->m_Value), c.bWritten) << c.name;
	}
}

TEST(UnitStatsTest, AreaShapes) {
	// The centre is dropped to the ground and heights are ignored: (3, 9, 1) is exactly 2 away,
	// and the rim counts as inside. The second argument widens the reach, so a point 2.5 away is
	// in once 0.5 is added.
	const SScenarioArea circle = SScenarioArea::MakeCircle(Vec3f(1, 5, 1), 2.0f);
	EXPECT_EQ(circle.a.y, 0.0f);
	EXPECT_TRUE(circle.Contains(Vec3f(3, 9, 1), 0.0f));
	EXPECT_FALSE(circle.Contains(Vec3f(3.5f, 0, 1), 0.0f));
	EXPECT_TRUE(circle.Contains(Vec3f(3.5f, 0, 1), 0.5f));
	EXPECT_FLOAT_EQ(circle.Falloff(Vec3f(2, 0, 1), 0.0f), 0.5f);
	// From the centre itself there is no direction to take, and x comes out as 0.
	EXPECT_EQ(circle.DirectionFrom(Vec3f(1, 0, 1)).x, 0.0f);
	EXPECT_FLOAT_EQ(circle.DirectionFrom(Vec3f(1, 0, 4)).z, 1.0f);

	const SScenarioArea capsule = SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(10, 0, 0), 1.0f);
	EXPECT_TRUE(capsule.Contains(Vec3f(5, 0, 0.9f), 0.0f));
	EXPECT_FALSE(capsule.Contains(Vec3f(11.5f, 0, 0), 0.0f));
	EXPECT_FLOAT_EQ(capsule.GetCenter().x, 5.0f);
	EXPECT_FLOAT_EQ(capsule.GetEndPoint().x, 10.0f);
	// A capsule answers with the direction of its axis, not the way from the axis to the point, so
	// (0, 0, 99) still gets +x.
	EXPECT_FLOAT_EQ(capsule.DirectionFrom(Vec3f(0, 0, 99)).x, 1.0f);
	EXPECT_FLOAT_EQ(capsule.Falloff(Vec3f(5, 0, 0.5f), 0.0f), 0.5f);
	// Shorter than 0.01 it is a circle at its start.
	const SScenarioArea dot = SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(0.005f, 0, 0), 1.0f);
	// As a circle it points away from its start, here along z; as a capsule it would give x.
	EXPECT_FLOAT_EQ(dot.DirectionFrom(Vec3f(0, 0, 3)).z, 1.0f);
	EXPECT_TRUE(dot.Contains(Vec3f(0, 0, 0.99f), 0.0f));

	// Width 2 across, length 4 along z.
	const SScenarioArea box = SScenarioArea::MakeBox(Vec3f(0, 0, 0), Vec3f(0, 0, 3), Vec2f(2, 4));
	// Half sizes are 1 and 2, and inside is negative: the centre is 1 from the nearest side, (0,
	// 0, 3) is 3 - 2 = 1 outside, and past the corner the gaps of 3 and 4 combine to 5.
	EXPECT_FLOAT_EQ(box.BoxSignedDistance(Vec3f(0, 0, 0)), -1.0f);
	EXPECT_FLOAT_EQ(box.BoxSignedDistance(Vec3f(0, 0, 3)), 1.0f);
	EXPECT_FLOAT_EQ(box.BoxSignedDistance(Vec3f(4, 0, 0)), 3.0f);
	EXPECT_FLOAT_EQ(box.BoxSignedDistance(Vec3f(4, 0, 6)), 5.0f);
	EXPECT_TRUE(box.Contains(Vec3f(0.9f, 0, 1.9f), 0.0f));
	EXPECT_FALSE(box.Contains(Vec3f(1.5f, 0, 0), 0.0f));
	EXPECT_FLOAT_EQ(box.Falloff(Vec3f(0, 0, 0), 0.0f), 1.0f);
	// A direction too short to tell runs along x.
	EXPECT_EQ(SScenarioArea::MakeBox(Vec3f(0, 0, 0), Vec3f(0, 1, 0), Vec2f(1, 1)).b.x, 1.0f);

	const SScenarioArea none;
	// A default area has no shape, so even a reach of 100 touches nothing.
	EXPECT_FALSE(none.Contains(Vec3f(0, 0, 0), 100.0f));
	EXPECT_EQ(none.Falloff(Vec3f(0, 0, 0), 100.0f), 0.0f);
	EXPECT_FALSE(none.Overlaps(nullptr, 0x100));
}

// Answers a fixed distance to every point, or the ground distance from its
// position when none is set.
class CDistanceEntity : public CScenarioEntity {
public:
	Real DistanceTo(const Vec3f& point, UI32, I32*) const override {
		// DistanceTo is const, so the counter is mutable; it lets a test bound how often an area
		// asks.
		++m_uiCalls;
		if (m_fFixed >= 0.0f)
			return m_fFixed;
		return std::sqrt((point.x - m_vAt.x) * (point.x - m_vAt.x) + (point.z - m_vAt.z) * (point.z - m_vAt.z));
	}
	Vec3f m_vAt = Vec3f(0, 0, 0);
	Real m_fFixed = -1.0f;
	mutable UI32 m_uiCalls = 0;
};

TEST(UnitStatsTest, AreaOverlapsEntities) {
	TSmartPtr<CDistanceEntity> spEntity(new CDistanceEntity());
	spEntity->m_vAt = Vec3f(5, 0, 2);
	// The entity is exactly 2 from the centre: touching counts, and a radius of 1.9 falls short.
	EXPECT_TRUE(SScenarioArea::MakeCircle(Vec3f(5, 0, 0), 2.0f).Overlaps(spEntity.Get(), 0x100));
	EXPECT_FALSE(SScenarioArea::MakeCircle(Vec3f(5, 0, 0), 1.9f).Overlaps(spEntity.Get(), 0x100));
	EXPECT_TRUE(SScenarioArea::MakeBox(Vec3f(5, 0, 0), Vec3f(1, 0, 0), Vec2f(1, 2)).Overlaps(spEntity.Get(), 0));
	EXPECT_TRUE(SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(10, 0, 0), 2.0f).Overlaps(spEntity.Get(), 0));
	EXPECT_FALSE(SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(10, 0, 0), 1.5f).Overlaps(spEntity.Get(), 0));

	// Radius 0 and an entity always just out of reach: the march moves on
	// by a least step and gives up instead of stalling.
	spEntity->m_fFixed = 1e-20f;
	spEntity->m_uiCalls = 0;
	EXPECT_FALSE(SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(1000, 0, 0), 0.0f).Overlaps(spEntity.Get(), 0));
	EXPECT_LE(spEntity->m_uiCalls, 256u);
	spEntity->m_fFixed = std::numeric_limits<Real>::quiet_NaN();
	EXPECT_FALSE(SScenarioArea::MakeCapsule(Vec3f(0, 0, 0), Vec3f(10, 0, 0), 1.0f).Overlaps(spEntity.Get(), 0));
}

TEST(UnitStatsTest, BindersKeepTheirKeysAndOrder) {
	CMetaData base;
	SScenarioUnitStats a;
	a.BindBase(base);
	const char* baseKeys[] = {"level", "exposure", "health", "morale", "health_max", "morale_max", "move_speed",
	                          "attack_damage", "attack_interval", "attack_range", "vision_range", "detect_range",
	                          "relay_range"};
	// ASSERT, not EXPECT: with fewer keys the loop below would ask for parameters that are not
	// there.
	ASSERT_EQ(base.GetParamCount(), 13u);
	for (UI32 i = 0; i < 13; ++i)
		EXPECT_EQ(base.GetParam(i)->m_Name, String(baseKeys[i]));

	CMetaData full;
	SScenarioUnitStats b;
	b.BindFull(full);
	ASSERT_EQ(full.GetParamCount(), 23u);
	// The modifiers follow the 13 base keys, at indexes 13 to 22.
	EXPECT_EQ(full.GetParam(13)->m_Name, String("mod_health"));
	EXPECT_EQ(full.GetParam(22)->m_Name, String("add_relay_range"));
	// A value set on the node shows up in the struct at once: the binder ties the parameter to the
	// field instead of copying it.
	full.SetReal("mod_health", 2.0f);
	EXPECT_EQ(b.mod_health, 2.0f);

	CMetaData hit;
	SScenarioHitParams params;
	params.Bind(hit);
	hit.SetInt("hit_amount", 7);
	EXPECT_EQ(params.amount, 7);
	EXPECT_EQ(hit.GetParam(4)->m_Name, String("hit_falloff"));
}

} // namespace
