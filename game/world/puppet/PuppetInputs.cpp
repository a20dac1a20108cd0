#include "game/world/puppet/PuppetInputs.h"

#include "engine/db/Database.h"

namespace vorn {

namespace {

constexpr SDBKind kPuppetInputKind = {FourCC("dbPB"), "puppet_input"};

struct SInputDefault {
	const char* pszName;
	Real fValue;
	Real fMax;
};

// In binding order, which is the order node templates list the parameters.
constexpr SInputDefault kInputs[CDBFXPuppet_BlendTreeInputs::INPUT_COUNT] = {
	{"move_speed", 0.0f, 1.0f}, {"move", 0.0f, 1.0f}, {"move_yaw", 0.0f, 1.0f}, {"turn_speed", 1.0f, 5.0f},
	{"rotate_lower", 0.0f, 1.0f}, {"weapon", 0.0f, 1.0f}, {"heavy", 0.0f, 1.0f}, {"grenade", 0.0f, 1.0f},
	{"melee", 0.0f, 3.0f}, {"aiming", 0.0f, 1.0f}, {"aim_yaw", 0.0f, 1.0f}, {"death_instant", 0.0f, 1.0f},
	{"death_type", 0.0f, 2.0f}, {"death_yaw", 0.0f, 1.0f}, {"death_time", 0.0f, 1.0f}, {"kill_yaw", 0.0f, 1.0f},
	{"ko_type", 0.0f, 1.0f}, {"ko_yaw", 0.0f, 1.0f}, {"look_time", 0.0f, 1.0f}, {"submerged", 0.0f, 1.0f},
	{"emerge_time", 0.0f, 1.0f}, {"charge_progress", 0.0f, 1.0f}};

// "beavy" is the name content has always used.
constexpr const char* kAttackDelays[CDBFXPuppet_BlendTreeInputs::DELAY_COUNT] = {"attack_delay_gun",
	"attack_delay_rifle", "attack_delay_beavy", "attack_delay_grenade", "attack_delay_melee",
	"attack_delay_melee2", "attack_delay_charge"};

} // namespace

VORN_DEFINE_DBNODE(CDBFXPuppet_BlendTreeInputs, CDBNode, kPuppetInputKind);

CDBFXPuppet_BlendTreeInputs::CDBFXPuppet_BlendTreeInputs() {
	for (UI32 i = 0; i < INPUT_COUNT; ++i) {
		const String name(kInputs[i].pszName);
		SPuppetRangedInput& input = m_aInputs[i];
		SetReal(name, kInputs[i].fValue, &input.m_fValue);
		SetReal(name + String("_min"), 0.0f, &input.m_fMin);
		SetReal(name + String("_max"), kInputs[i].fMax, &input.m_fMax);
		SetBool(name + String("_wrap"), false, &input.m_bWrap);
	}
	for (UI32 i = 0; i < DELAY_COUNT; ++i)
		SetReal(kAttackDelays[i], 0.0f, &m_afAttackDelays[i]);
}

const char* CDBFXPuppet_BlendTreeInputs::GetInputName(EInput which) {
	return which < INPUT_COUNT ? kInputs[which].pszName : "";
}

const char* CDBFXPuppet_BlendTreeInputs::GetAttackDelayName(EAttackDelay which) {
	return which < DELAY_COUNT ? kAttackDelays[which] : "";
}

void RegisterPuppetInputType(CDatabase& database) {
	if (!database.GetObjectFactory().FindCreator(CDBFXPuppet_BlendTreeInputs::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBFXPuppet_BlendTreeInputs::s_Creator);
	RegisterDBNodeTypeName(kPuppetInputKind.pszTypeName);
}

} // namespace vorn
