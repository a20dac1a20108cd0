/*
 * UnitStats.h: the numbers a mission unit fights and moves by, and the
 * shapes that abilities and effects hit. SScenarioUnitStats is the unit's
 * stats block: raw values bound under their keys (the thirteen base keys on
 * definitions and operative descriptions, the ten modifier keys on top for
 * units), read by everyone else only through its derived values, which
 * clamp every modifier to 0..10. SScenarioArea is a circle, capsule or box
 * on the ground. The hit parameter keys and the rule that keeps unchanged
 * "mod_" keys out of a unit's save live here once. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/reflection/MetaData.h"

#include <algorithm>
#include <cmath>

namespace vorn {

class CScenarioEntity;

struct SScenarioUnitStats {
	UI32 level = 1;
	UI32 exposure = 0;
	UI32 morale = 0;
	UI32 morale_max = 0;
	UI32 health = 100;
	UI32 health_max = 100;
	Real move_speed = 4.0f;
	UI32 attack_damage = 10;
	Real attack_interval = 1.0f;
	Vec2f attack_range = Vec2f(0.0f, 4.0f);
	Real vision_range = 5.0f;
	Real detect_range = 1.0f;
	Real relay_range = 1.0f;
	Real mod_health = 1.0f;
	Real mod_morale = 1.0f;
	Real mod_move_speed = 1.0f;
	Real mod_attack_damage = 1.0f;
	Real mod_attack_interval = 1.0f;
	Real mod_attack_range = 1.0f;
	Real mod_vision_range = 1.0f;
	Real mod_detect_range = 1.0f;
	Real add_detect_range = 0.0f;
	Real add_relay_range = 0.0f;

	// The thirteen base keys, in the order definitions and descriptions keep.
	void BindBase(CMetaData& node);
	// The base keys, then the modifiers (units only).
	void BindFull(CMetaData& node);
	// The base values of another block; the modifiers stay.
	void CopyBase(const SScenarioUnitStats& other);

	UI32 MaxHitPoints() const;
	UI32 HitPoints() const;
	// HitPoints () == 0 without the maximum's rounding.
	// Inline: every query of a unit asks whether it is dead. A number's
	// ceiling is above 0 exactly when the number is, and rounding up costs
	// a dozen instructions where the target has no rounding instruction.
	bool IsDepleted() const { return !(ModScale(mod_health) * static_cast<Real>(health) > 0.0f); }
	// Shown points over the maximum; the maximum through pMax when given.
	Real HealthFraction(UI32* pMax = nullptr) const;
	// HitPoints () for the maximum already worked out.
	UI32 HitPointsWithin(UI32 maxPoints) const;
	Real MoveSpeed() const;
	// Inline, as the ranges below: a unit's tick reads them every tick.
	UI32 AttackDamage() const {
		const Real damage = std::ceil(ModScale(mod_attack_damage) * static_cast<Real>(attack_damage));
		return damage > 0.0f ? static_cast<UI32>(damage) : 0u;
	}
	Real AttackInterval() const { return std::max(attack_interval * ModScale(mod_attack_interval), 0.001f); }
	Vec2f AttackRange() const {
		const Real s = ModScale(mod_attack_range);
		return Vec2f(std::max(attack_range.x * s, 0.0f), std::max(attack_range.y * s, 0.0f));
	}
	Real VisionRange() const { return std::max(vision_range * ModScale(mod_vision_range), 0.0f); }
	Real DetectRange() const {
		return std::max(detect_range * ModScale(mod_detect_range) + std::clamp(add_detect_range, -100.0f, 100.0f),
		                0.0f);
	}
	Real RelayRange() const { return std::max(relay_range + std::clamp(add_relay_range, -100.0f, 100.0f), 0.0f); }
	UI32 GetHealth() const { return health; }
	UI32 GetMorale() const { return morale; }

	// Both in shown points; each answers the shown points actually lost or
	// gained, and does nothing while the health scale is 0 or below.
	UI32 Damage(UI32 amount);
	UI32 Heal(UI32 amount);
	void EnsureHealth(I32 n);
	void ZeroHealth() { health = 0; }

	void AddHealthScale(Real v) { mod_health += v; }
	void AddMoveSpeedMod(Real v) { mod_move_speed += v; }
	void AddAttackIntervalMod(Real v) { mod_attack_interval += v; }
	void AddDetectRangeMod(Real v) { mod_detect_range += v; }
	void AddDetectRangeBonus(Real v) { add_detect_range += v; }
	void AddRelayRangeBonus(Real v) { add_relay_range += v; }

	// Modifiers never scale by more than this, nor below nothing.
	static Real ModScale(Real mod) { return std::clamp(mod, 0.0f, 10.0f); }
};

// Whether a unit saves a parameter: "mod_" ones (any capitals) only when
// they are not 1.0.
bool ShouldWriteUnitStat(const SMetaParam& param, const SMetaValue& value);

// The hit parameters abilities and effects bind, in their order.
struct SScenarioHitParams {
	I32 type = 0;
	I32 amount = 0;
	I32 status = 0;
	I32 status_mod = 0;
	I32 falloff = 0;

	void Bind(CMetaData& node);
};

enum EScenarioAreaType : I32 {
	AREA_NONE = 0,
	AREA_CIRCLE = 1,
	AREA_CAPSULE = 2,
	AREA_BOX = 3,
};

// All heights count as 0.
struct SScenarioArea {
	I32 type = AREA_NONE;
	Vec3f a = Vec3f(0, 0, 0);
	Vec3f b = Vec3f(0, 0, 0);
	Vec2f ext = Vec2f(0, 0);

	void Bind(CMetaData& node);

	static SScenarioArea MakeCircle(const Vec3f& centre, Real radius);
	static SScenarioArea MakeCapsule(const Vec3f& from, const Vec3f& to, Real radius);
	// ext = (width, length); a direction too short to tell runs along x.
	static SScenarioArea MakeBox(const Vec3f& centre, const Vec3f& direction, const Vec2f& size);

	Vec3f GetCenter() const;
	Vec3f GetEndPoint() const;
	Vec3f DirectionFrom(const Vec3f& point) const;
	bool Contains(const Vec3f& point, Real margin) const;
	Real Falloff(const Vec3f& point, Real margin) const;
	bool Overlaps(const CScenarioEntity* pEntity, UI32 uiQuery) const;
	// Negative inside the box.
	Real BoxSignedDistance(const Vec3f& point) const;

private:
	// A capsule too short to have a direction acts as a circle at a.
	bool IsShortCapsule() const;
};

} // namespace vorn
