/*
 * Turns a unit's raw health, speed and modifiers into the values used in play, and answers
 * distance questions about circles, capsules and boxes on the ground. Health is stored raw and
 * shown as raw times the clamped scale, rounded up; Damage and Heal take shown points, convert
 * back to raw, then read HitPoints again to report the real change. The area makers flatten their
 * points to height 0 and fill a, b and ext with meanings that depend on type, which Contains,
 * Falloff and Overlaps then switch on; an unknown type hits nothing.
 */
#include "game/scenario/UnitStats.h"

#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Modifiers never scale by more than this, nor below nothing.
Real StatScale(Real mod) { return std::clamp(mod, 0.0f, 10.0f); }

Real AreaGroundLength(Real x, Real z) { return std::sqrt(x * x + z * z); }

Vec3f AreaGround(const Vec3f& v) { return Vec3f(v.x, 0.0f, v.z); }

constexpr Real kAreaShortCapsule = 0.01f;
// Each step of a capsule's march moves at least this far along it, so a
// point on the segment cannot stall the walk.
constexpr Real kAreaCapsuleMinStep = 0.01f;
// Bounds the number of DistanceTo calls one capsule query can make.
constexpr I32 kAreaCapsuleMaxSteps = 256;

} // namespace

// ---- stats -------------------------------------------------------------------------

void SScenarioUnitStats::BindBase(CMetaData& node) {
	// These defaults repeat the struct's member initialisers, so a change belongs in both places.
	// A new base key also needs a line in CopyBase, or the target block keeps its old value.
	node.SetUInt("level", 1, &level);
	node.SetUInt("exposure", 0, &exposure);
	node.SetUInt("health", 100, &health);
	node.SetUInt("morale", 0, &morale);
	node.SetUInt("health_max", 100, &health_max);
	node.SetUInt("morale_max", 0, &morale_max);
	node.SetReal("move_speed", 4.0f, &move_speed);
	node.SetUInt("attack_damage", 10, &attack_damage);
	node.SetReal("attack_interval", 1.0f, &attack_interval);
	node.SetVector2("attack_range", Vec2f(0.0f, 4.0f), &attack_range);
	node.SetReal("vision_range", 5.0f, &vision_range);
	node.SetReal("detect_range", 1.0f, &detect_range);
	node.SetReal("relay_range", 1.0f, &relay_range);
}

void SScenarioUnitStats::BindFull(CMetaData& node) {
	BindBase(node);
	node.SetReal("mod_health", 1.0f, &mod_health);
	node.SetReal("mod_morale", 1.0f, &mod_morale);
	node.SetReal("mod_move_speed", 1.0f, &mod_move_speed);
	node.SetReal("mod_attack_damage", 1.0f, &mod_attack_damage);
	node.SetReal("mod_attack_interval", 1.0f, &mod_attack_interval);
	node.SetReal("mod_attack_range", 1.0f, &mod_attack_range);
	node.SetReal("mod_vision_range", 1.0f, &mod_vision_range);
	node.SetReal("mod_detect_range", 1.0f, &mod_detect_range);
	// The add_ values are summed in rather than multiplied, so their neutral value is 0 where the
	// mod_ keys have 1.
	node.SetReal("add_detect_range", 0.0f, &add_detect_range);
	node.SetReal("add_relay_range", 0.0f, &add_relay_range);
}

void SScenarioUnitStats::CopyBase(const SScenarioUnitStats& o) {
	level = o.level;
	exposure = o.exposure;
	morale = o.morale;
	morale_max = o.morale_max;
	health = o.health;
	health_max = o.health_max;
	move_speed = o.move_speed;
	attack_damage = o.attack_damage;
	attack_interval = o.attack_interval;
	attack_range = o.attack_range;
	vision_range = o.vision_range;
	detect_range = o.detect_range;
	relay_range = o.relay_range;
}

// Rounds up and stays at 1 or more even for a scale of 0, so HealthFraction can divide by it. With
// health_max 100 and mod_health 0.255 the product 25.5 becomes 26.
UI32 SScenarioUnitStats::MaxHitPoints() const {
	const Real shown = std::ceil(StatScale(mod_health) * static_cast<Real>(health_max));
	return shown > 1.0f ? static_cast<UI32>(shown) : 1u;
}

// Rounding up keeps a unit with raw health left and a scale above 0 at 1 shown point or more:
// health 1 at scale 0.1 shows 1. That makes 0 here agree with IsDepleted.
UI32 SScenarioUnitStats::HitPointsWithin(UI32 maxPoints) const {
	const Real shown = std::ceil(StatScale(mod_health) * static_cast<Real>(health));
	if (!(shown > 0.0f))
		return 0;
	return shown >= static_cast<Real>(maxPoints) ? maxPoints : static_cast<UI32>(shown);
}

UI32 SScenarioUnitStats::HitPoints() const { return HitPointsWithin(MaxHitPoints()); }

Real SScenarioUnitStats::HealthFraction(UI32* pMax) const {
	// The maximum once: the marks of hundreds of units ask this each frame.
	const UI32 maxPoints = MaxHitPoints();
	if (pMax)
		*pMax = maxPoints;
	return static_cast<Real>(HitPointsWithin(maxPoints)) / static_cast<Real>(maxPoints);
}

Real SScenarioUnitStats::MoveSpeed() const { return std::clamp(move_speed * StatScale(mod_move_speed), 0.0f, 100.0f); }

// Rounds the raw value down, so the shown loss can exceed the amount. At scale 1.5 with health 100
// of 100, 150 points are shown; Damage(20) leaves 130, 130 / 1.5 floors to raw 86, which shows
// 129, and the result is 21.
UI32 SScenarioUnitStats::Damage(UI32 amount) {
	if (!(mod_health > 0.0f))
		return 0;
	const Real s = StatScale(mod_health);
	const UI32 before = HitPoints();
	const UI32 left = amount < before ? before - amount : 0u;
	const Real raw = std::floor(static_cast<Real>(left) / s);
	// The cap matters when dividing by a small scale overshoots: health 1 of 1 at scale 0.3 shows
	// 1 point, and even Damage(0) would compute raw 3.
	health = std::min(raw > 0.0f ? static_cast<UI32>(raw) : 0u, health_max);
	const UI32 after = HitPoints();
	return before > after ? before - after : 0u;
}

// Rounds the raw value up, the opposite of Damage, so a small heal is not lost. At scale 1.5, raw
// 86 shows 129; Heal(1) gives 130 / 1.5, raised to raw 87, which shows 131, so the result is 2.
// Health of 0 is raised like any other value.
UI32 SScenarioUnitStats::Heal(UI32 amount) {
	if (!(mod_health > 0.0f))
		return 0;
	const Real s = StatScale(mod_health);
	const UI32 before = HitPoints();
	const Real raw = std::ceil((static_cast<Real>(before) + static_cast<Real>(amount)) / s);
	health = raw >= static_cast<Real>(health_max) ? health_max : (raw > 0.0f ? static_cast<UI32>(raw) : 0u);
	const UI32 after = HitPoints();
	return after > before ? after - before : 0u;
}

// Works in raw points, unlike Damage and Heal: n = 50 at scale 1.5 means 75 shown points. Health
// already above n stays, and health_max caps the result.
void SScenarioUnitStats::EnsureHealth(I32 n) {
	const I64 raised = std::max<I64>(static_cast<I64>(static_cast<I32>(health)), n);
	health = static_cast<UI32>(std::min<I64>(raised, static_cast<I64>(static_cast<I32>(health_max))));
}

bool ShouldWriteUnitStat(const SMetaParam& param, const SMetaValue& value) {
	const String& name = param.m_Name;
	// Must come first, since the prefix test below reads four characters.
	if (name.GetLength() < 4)
		return true;
	const char* p = name.GetText();
	const bool bMod = (p[0] == 'm' || p[0] == 'M') && (p[1] == 'o' || p[1] == 'O') && (p[2] == 'd' || p[2] == 'D') &&
	                  p[3] == '_';
	if (!bMod)
		return true;
	// A value that is not a Real is written, whatever its name. Only exactly 1.0 is left out, the
	// default BindFull gives the mod_ keys.
	const Real* pValue = value.Get<Real>();
	return !pValue || *pValue != 1.0f;
}

void SScenarioHitParams::Bind(CMetaData& node) {
	node.SetInt("hit_type", 0, &type);
	node.SetInt("hit_amount", 0, &amount);
	node.SetInt("hit_status", 0, &status);
	node.SetInt("hit_status_mod", 0, &status_mod);
	node.SetInt("hit_falloff", 0, &falloff);
}

// ---- areas -------------------------------------------------------------------------

void SScenarioArea::Bind(CMetaData& node) {
	node.SetInt("area_type", 0, &type);
	node.SetVector3("area_a", Vec3f(0, 0, 0), &a);
	node.SetVector3("area_b", Vec3f(0, 0, 0), &b);
	node.SetVector2("area_ext", Vec2f(0, 0), &ext);
}

SScenarioArea SScenarioArea::MakeCircle(const Vec3f& centre, Real radius) {
	SScenarioArea area;
	area.type = AREA_CIRCLE;
	area.a = AreaGround(centre);
	area.ext = Vec2f(radius, 0.0f);
	return area;
}

SScenarioArea SScenarioArea::MakeCapsule(const Vec3f& from, const Vec3f& to, Real radius) {
	SScenarioArea area;
	area.type = AREA_CAPSULE;
	area.a = AreaGround(from);
	area.b = AreaGround(to);
	area.ext = Vec2f(radius, 0.0f);
	return area;
}

SScenarioArea SScenarioArea::MakeBox(const Vec3f& centre, const Vec3f& direction, const Vec2f& size) {
	SScenarioArea area;
	area.type = AREA_BOX;
	area.a = AreaGround(centre);
	const Real length = AreaGroundLength(direction.x, direction.z);
	// For a box, b holds a unit direction, not a second point; BoxSignedDistance relies on its
	// length being 1. Directions up to 0.01 long fall back to the x axis, which also avoids
	// dividing by zero.
	area.b = length * length <= 0.0001f ? Vec3f(1, 0, 0) : Vec3f(direction.x / length, 0.0f, direction.z / length);
	area.ext = size;
	return area;
}

bool SScenarioArea::IsShortCapsule() const { return AreaGroundLength(b.x - a.x, b.z - a.z) < kAreaShortCapsule; }

Vec3f SScenarioArea::GetCenter() const {
	switch (type) {
	case AREA_CIRCLE:
	case AREA_BOX: return a;
	case AREA_CAPSULE: return Vec3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
	default: return Vec3f(0, 0, 0);
	}
}

// A box answers its centre because its b is a direction and not a place.
Vec3f SScenarioArea::GetEndPoint() const {
	switch (type) {
	case AREA_CIRCLE:
	case AREA_BOX: return a;
	case AREA_CAPSULE: return b;
	default: return Vec3f(0, 0, 0);
	}
}

// A circle, box or short capsule points from a towards the given point; a longer capsule points
// along its own a to b, wherever the point lies. The result has length 1, or is zero when the
// point is within 0.01 of a.
Vec3f SScenarioArea::DirectionFrom(const Vec3f& point) const {
	Real dx = 0.0f;
	Real dz = 0.0f;
	if (type == AREA_CIRCLE || type == AREA_BOX || (type == AREA_CAPSULE && IsShortCapsule())) {
		dx = point.x - a.x;
		dz = point.z - a.z;
	} else if (type == AREA_CAPSULE) {
		dx = b.x - a.x;
		dz = b.z - a.z;
	} else {
		return Vec3f(0, 0, 0);
	}
	const Real lengthSq = dx * dx + dz * dz;
	if (lengthSq <= 0.0001f)
		return Vec3f(0, 0, 0);
	const Real length = std::sqrt(lengthSq);
	return Vec3f(dx / length, 0.0f, dz / length);
}

namespace {

// Ground distance from the point to the segment a..b (parameter clamped).
Real AreaSegmentDistance(const Vec3f& a, const Vec3f& b, const Vec3f& p) {
	const Real sx = b.x - a.x;
	const Real sz = b.z - a.z;
	const Real lengthSq = sx * sx + sz * sz;
	// Projects the point onto the line, 0 at a and 1 at b; clamping then makes points beyond an
	// end measure to that end. Coinciding ends use a.
	Real t = lengthSq > 0.0f ? ((p.x - a.x) * sx + (p.z - a.z) * sz) / lengthSq : 0.0f;
	t = std::clamp(t, 0.0f, 1.0f);
	return AreaGroundLength(p.x - (a.x + sx * t), p.z - (a.z + sz * t));
}

} // namespace

// Rotates the offset into the box's own axes, then measures past each half side. For ext (2, 6), b
// along x and an offset of x 6, z 5, across is 5 and along is 6, so u = 4, v = 3 and the distance
// is 5.
Real SScenarioArea::BoxSignedDistance(const Vec3f& point) const {
	const Real dx = point.x - a.x;
	const Real dz = point.z - a.z;
	const Real across = dz * b.x - dx * b.z;
	const Real along = dx * b.x + dz * b.z;
	const Real u = std::fabs(across) - ext.x * 0.5f;
	const Real v = std::fabs(along) - ext.y * 0.5f;
	// Inside, both are negative and the larger one belongs to the nearest edge.
	if (u < 0.0f && v < 0.0f)
		return std::max(u, v);
	if (u < 0.0f)
		return v;
	if (v < 0.0f)
		return u;
	return std::sqrt(u * u + v * v);
}

bool SScenarioArea::Contains(const Vec3f& point, Real margin) const {
	switch (type) {
	case AREA_CIRCLE: return AreaGroundLength(point.x - a.x, point.z - a.z) <= ext.x + margin;
	case AREA_CAPSULE:
		if (IsShortCapsule())
			return AreaGroundLength(point.x - a.x, point.z - a.z) <= ext.x + margin;
		return AreaSegmentDistance(a, b, point) <= ext.x + margin;
	case AREA_BOX: return BoxSignedDistance(point) <= margin;
	default: return false;
	}
}

// Strength from 1 near the middle down to 0 where Contains stops holding. A circle of radius 4
// with margin 1 gives (4 + 1 - 3) / 4 = 0.5 at distance 3.
Real SScenarioArea::Falloff(const Vec3f& point, Real margin) const {
	switch (type) {
	case AREA_CIRCLE:
	case AREA_CAPSULE: {
		const Real radius = ext.x;
		if (radius <= 0.0001f)
			return 0.0f;
		const Real distance = (type == AREA_CIRCLE || IsShortCapsule())
		                          ? AreaGroundLength(point.x - a.x, point.z - a.z)
		                          : AreaSegmentDistance(a, b, point);
		return std::clamp((radius + margin - distance) / radius, 0.0f, 1.0f);
	}
	case AREA_BOX: {
		// Half the shorter side is the deepest a point can lie inside, so the centre reaches 1 at
		// margin 0.
		const Real half = std::min(ext.x, ext.y) * 0.5f;
		if (half <= 0.0001f)
			return 0.0f;
		return std::clamp((margin - BoxSignedDistance(point)) / half, 0.0f, 1.0f);
	}
	default: return 0.0f;
	}
}

bool SScenarioArea::Overlaps(const CScenarioEntity* pEntity, UI32 uiQuery) const {
	if (!pEntity)
		return false;
	switch (type) {
	case AREA_CIRCLE: return pEntity->DistanceTo(a, uiQuery, nullptr) <= ext.x;
	case AREA_BOX: {
		const Real d = pEntity->DistanceTo(a, uiQuery, nullptr);
		return d * d <= ext.x * ext.x + ext.y * ext.y;
	}
	case AREA_CAPSULE: {
		if (IsShortCapsule())
			return pEntity->DistanceTo(a, uiQuery, nullptr) <= ext.x;
		const Real length = AreaGroundLength(b.x - a.x, b.z - a.z);
		// Short capsules have returned above, so length is at least 0.01 and can be divided by
		// here and below.
		const Real minStep = kAreaCapsuleMinStep / length;
		Real t = 0.0f;
		for (I32 step = 0; step < kAreaCapsuleMaxSteps && t < 1.0f; ++step) {
			const Vec3f p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
			const Real d = pEntity->DistanceTo(p, uiQuery, nullptr);
			// The extra 1% lets the walk settle on a hit, as its steps shrink towards nothing near
			// the radius.
			if (d <= ext.x * 1.01f)
				return true;
			const Real grow = (d - ext.x) / length;
			// A NaN distance ends the walk rather than looping.
			if (!(grow == grow))
				return false;
			// Nothing can be touched closer than d - ext.x, so that stretch is skipped. With
			// length 10, radius 1 and d = 5, t grows by 0.4, which is 4 units.
			t += std::max(grow, minStep);
		}
		return false;
	}
	default: return false;
	}
}

} // namespace vorn
