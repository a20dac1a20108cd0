// Stat rows, the appearance child and the combined stats of an operative.
#include "game/sim/operatives/SimOperative.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperativeInternal.h"

#include <cstdint>

namespace vorn {

namespace {

// Builds the numbers an operative fights with: the data of its role for the current level, weapon
// and armor are summed, and its own health and morale modifiers go on top. SumStats does this in a
// fixed order for the current levels and for the previews that raise one of them by a step. Icons
// are taken over only if the resolver function set from outside accepts them, so until it is set a
// sum keeps the icons it started with. The appearance child holds just two ids and looks up image,
// name and gender in the definitions at each call.
SimGenboxResolver s_pGenboxResolver = nullptr;

// 64-bit sum kept within the unsigned 32-bit range: a large negative
// modifier must give 0, not a maximum near 2^32.
UI32 AddMaxMod(UI32 max, I32 mod) {
	// A max of 10 with a modifier of -15 gives -5 here and so 0; the same sum in 32 unsigned bits
	// would wrap to 4294967291.
	const I64 sum = I64(max) + I64(mod);
	if (sum < 0)
		return 0;
	if (sum > I64(UINT32_MAX))
		return UINT32_MAX;
	return UI32(sum);
}

} // namespace

void SetSimGenboxResolver(SimGenboxResolver pResolver) { s_pGenboxResolver = pResolver; }

// An empty name or an unset resolver counts as "not resolved", so callers need not test for
// either.
bool ResolveSimGenbox(const String& name) {
	if (name.IsEmpty() || !s_pGenboxResolver)
		return false;
	return s_pGenboxResolver(name);
}

// Numbers add up, but titles and icons replace, so the order of the Add calls decides which title
// stays: the last one that isn't empty.
void SSimOperativeStats::Add(const SSimOperativeStats& other) {
	// Integer sums wrap as 32-bit values, as the rows are meant to add.
	health_max = UI32(UI64(health_max) + other.health_max);
	morale_max = UI32(UI64(morale_max) + other.morale_max);
	move_speed += other.move_speed;
	// The signed fields are added as UI32, because signed overflow is undefined in C++ while
	// unsigned overflow wraps.
	attack_damage = I32(UI32(attack_damage) + UI32(other.attack_damage));
	attack_interval += other.attack_interval;
	display_rpm_factor += other.display_rpm_factor;
	attack_range.x += other.attack_range.x;
	attack_range.y += other.attack_range.y;
	vision_range += other.vision_range;
	detect_range += other.detect_range;
	relay_range += other.relay_range;
	exposure_max = UI32(UI64(exposure_max) + other.exposure_max);
	weight_capacity = I32(UI32(weight_capacity) + UI32(other.weight_capacity));
	if (!other.weapon_title.IsEmpty())
		weapon_title = other.weapon_title;
	if (!other.armor_title.IsEmpty())
		armor_title = other.armor_title;
	// Stricter than the titles: an icon name that doesn't resolve leaves the earlier icon in
	// place, even if the name isn't empty.
	if (ResolveSimGenbox(other.weapon_icon))
		weapon_icon = other.weapon_icon;
	if (ResolveSimGenbox(other.armor_icon))
		armor_icon = other.armor_icon;
}

// ---- stat rows ----------------------------------------------------------------

VORN_DEFINE_SIMNODE(CSimOperativeStats, CDBNode, "sOst", "sim_OperativeStats");

// Each key is tied to one field of m_Stats. A new field needs a line here and one in Add, or the
// combined stats would leave it out.
CSimOperativeStats::CSimOperativeStats() {
	SimBindKey(*this, "health_max", UI32(0), &m_Stats.health_max);
	SimBindKey(*this, "morale_max", UI32(0), &m_Stats.morale_max);
	SimBindKey(*this, "move_speed", Real(0), &m_Stats.move_speed);
	SimBindKey(*this, "attack_damage", I32(0), &m_Stats.attack_damage);
	SimBindKey(*this, "attack_interval", Real(0), &m_Stats.attack_interval);
	SimBindKey(*this, "display_rpm_factor", Real(0), &m_Stats.display_rpm_factor);
	SimBindKey(*this, "attack_range", Vec2f(0, 0), &m_Stats.attack_range);
	SimBindKey(*this, "vision_range", Real(0), &m_Stats.vision_range);
	SimBindKey(*this, "detect_range", Real(0), &m_Stats.detect_range);
	SimBindKey(*this, "relay_range", Real(0), &m_Stats.relay_range);
	SimBindKey(*this, "exposure_max", UI32(0), &m_Stats.exposure_max);
	SimBindKey(*this, "weapon_title", "", &m_Stats.weapon_title);
	SimBindKey(*this, "armor_title", "", &m_Stats.armor_title);
	SimBindKey(*this, "weapon_icon", "", &m_Stats.weapon_icon);
	SimBindKey(*this, "armor_icon", "", &m_Stats.armor_icon);
	SimBindKey(*this, "weight_capacity", I32(0), &m_Stats.weight_capacity);
}

// ---- appearance ----------------------------------------------------------------

VORN_DEFINE_SIMNODE(CSimOperativeAppearance, CDBNode, "sOap", "sim_OperativeAppearance");

CSimOperativeAppearance::CSimOperativeAppearance() {
	// The two ids are looked up in different definitions, so the same default text names a face in
	// one and a name in the other.
	SimBindKey(*this, "appearanceId", "ap0001", &m_strAppearanceId);
	SimBindKey(*this, "nameId", "ap0001", &m_strNameId);
}

CSimOperativeAppearance::~CSimOperativeAppearance() {}

String CSimOperativeAppearance::GetImage() const {
	const CSimCard* pCard = FindSimChild<CSimCard>(SimOp::OperativeAppearances(), m_strAppearanceId);
	return pCard ? pCard->GetImage() : String();
}

String CSimOperativeAppearance::GetNameKey() const {
	const CSimCard* pCard = FindSimChild<CSimCard>(SimOp::OperativeNames(), m_strNameId);
	return pCard ? pCard->GetTitle() : String();
}

String CSimOperativeAppearance::GetGender() const {
	// The gender is read as a plain property of the definition, so the lookup asks for CDBNode and
	// not for CSimCard.
	const DBConstRef portrait(FindSimChild(SimOp::OperativeAppearances(), m_strAppearanceId.GetText(),
										   &CDBNode::s_ClassDesc));
	return portrait.GetString("gender", EmptyString());
}

// ---- combined stats --------------------------------------------------------------

SSimOperativeStats CSimOperative::SumStats(UI32 level, UI32 weaponLevel, UI32 armorLevel) const {
	// The modifiers come after all three rows, so the floor of 0 acts on the full sum. Level 10,
	// armor 5 and a modifier of -12 give 3; applied to the level row alone, they would give 0 + 5
	// = 5.
	SSimOperativeStats stats = SimOp::LevelData(m_strRole, level);
	stats.Add(SimOp::WeaponData(m_strRole, weaponLevel));
	stats.Add(SimOp::ArmorData(m_strRole, armorLevel));
	stats.health_max = AddMaxMod(stats.health_max, m_iHealthMaxMod);
	stats.morale_max = AddMaxMod(stats.morale_max, m_iMoraleMaxMod);
	return stats;
}

SSimOperativeStats CSimOperative::GetStats() const { return SumStats(m_uiLevel, m_uiWeaponLevel, m_uiArmorLevel); }

SSimOperativeStats CSimOperative::GetArmorStats() const { return SimOp::ArmorData(m_strRole, m_uiArmorLevel); }

SSimOperativeStats CSimOperative::GetNextLevelStats() const {
	// At the top level there is no further row to preview, so the result equals the current stats.
	if (m_uiLevel >= GetMaxLevel())
		return GetStats();
	return SumStats(m_uiLevel + 1, m_uiWeaponLevel, m_uiArmorLevel);
}

SSimOperativeStats CSimOperative::GetNextWeaponStats() const {
	if (m_uiWeaponLevel >= GetWeaponLevelCap())
		return GetCurrentStats();
	return SumStats(m_uiLevel, m_uiWeaponLevel + 1, m_uiArmorLevel);
}

// Returns the armor row alone, to be set beside GetArmorStats; the level and weapon previews
// return full sums instead.
SSimOperativeStats CSimOperative::GetNextArmorStats() const {
	// The smaller of next level and cap is used: level 2 with cap 3 reads row 3, and so does level
	// 3. A plain + 1 on the largest UI32 would wrap to 0 and pass the cap test.
	const UI32 next = SatAdd(m_uiArmorLevel, UI32(1));
	const UI32 cap = GetArmorLevelCap();
	return SimOp::ArmorData(m_strRole, next < cap ? next : cap);
}

ISimOperativeAppearance* CSimOperative::GetOrCreateAppearance() {
	const DBRef child = DBRef(this).CreateChild("sim_OperativeAppearance", "appearance");
	CDBNode* pChild = child.GetNode();
	// static_cast checks nothing, so the kind is tested first; a child of another class leads to
	// the empty appearance instead.
	if (pChild && IsKindOf(pChild, &CSimOperativeAppearance::s_ClassDesc))
		return static_cast<CSimOperativeAppearance*>(pChild);
	return SimOp::EmptyAppearance();
}

} // namespace vorn
