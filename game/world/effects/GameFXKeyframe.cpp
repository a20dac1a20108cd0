/*
 * Declares a keyframe's keys with their defaults and turns its emitter, sound and light paths into
 * definition nodes on demand. The getters share one resolver, which keeps the node it found in a
 * weak reference per path. OnChanged empties those references so that the next getter call looks
 * the paths up again. A path field written directly, without OnChanged, goes on returning the old
 * node for as long as that node lives.
 */
#include "game/world/effects/GameFXKeyframe.h"

namespace vorn {

namespace {

constexpr SDBKind kGameFXKeyframeKind = {FourCC("dbXK"), "gFX_key"};

// A lone "/" counts as no path, just like an empty string.
bool KeyframeNamesSomething(const String& path) { return !path.IsEmpty() && !(path == "/"); }

} // namespace

namespace db {

VORN_DEFINE_DBNODE(CDBGameFX_Keyframe, IDBGameDef, kGameFXKeyframeKind);

CDBGameFX_Keyframe::CDBGameFX_Keyframe()
	: m_cEmissive(0, 0, 0, 0), m_cEmissiveParams(0, 0, 0, 0) {
	SetString("emit", "", &m_strEmit);
	SetReal("emit_Y", 0.0f, &m_fEmitY);
	SetString("emit2", "", &m_strEmit2);
	SetReal("emit2_Y", 0.0f, &m_fEmit2Y);
	// With "*" as the default, a keyframe that sets no sound keeps the current one; an empty path
	// has to be written out to silence it.
	SetString("sound", "*", &m_strSound);
	SetReal("sound_Y", 0.0f, &m_fSoundY);
	SetReal("sound_duration", 0.1f, &m_fSoundDuration);
	SetString("light", "", &m_strLight);
	SetVector2("duration", Vec2f(0, 0), &m_vDuration);
	SetReal("radius", 0.0f, &m_fRadius);
	SetReal("damage_tick", -1.0f, &m_fDamageTick);
	SetReal("damage", 0.0f, &m_fDamage);
	SetUInt("damage_type", 0, &m_uiDamageType);
	SetUInt("damage_context", 0, &m_uiDamageContext);
	SetReal("afflict_dur", 0.0f, &m_fAfflictDuration);
	SetReal("afflict_str", 1.0f, &m_fAfflictStrength);
	SetUInt("afflict", 0, &m_uiAfflict);
	SetInt("body_mesh", -1, &m_iBodyMesh);
	SetInt("swing_flags", 0, &m_iSwingFlags);
	SetColor("emis_color", Color4(0, 0, 0, 0), &m_cEmissive);
	SetUInt("emis_anim", 0, &m_uiEmissiveAnim);
	SetColor("emis_params", Color4(0, 0, 0, 0), &m_cEmissiveParams);
	SetString("sticky", "", &m_strSticky);
	SetReal("force", 0.0f, &m_fForce);
	SetReal("rumble", 0.0f, &m_fRumble);
	SetBool("friendly_fire", true, &m_bFriendlyFire);
	SetBool("teleresp", false, &m_bTeleResp);
	SetReal("shockwave_radius", 0.0f, &m_fShockwaveRadius);
	SetReal("shockwave_time", 0.0f, &m_fShockwaveTime);
	SetString("shockwave_fx_ground", "", &m_strShockwaveGround);
	SetString("shockwave_fx_wall_hit", "", &m_strShockwaveWallHit);
}

void CDBGameFX_Keyframe::OnChanged() {
	IDBGameDef::OnChanged();
	m_light = nullptr;
	m_sound = nullptr;
	m_emit[0] = nullptr;
	m_emit[1] = nullptr;
}

// A lookup that finds nothing leaves the cache null, so the path is tried again on the next call.
// The same happens once the cached node has died.
DBRef CDBGameFX_Keyframe::Cached(TWeakRef<CDBNode>& cache, const String& path) const {
	if (!KeyframeNamesSomething(path))
		return DBRef();
	if (CDBNode* pCached = cache.Get())
		return DBRef(pCached);
	const DBRef resolved = ResolveDefinition(path, this);
	cache = resolved.GetNode();
	return resolved;
}

DBRef CDBGameFX_Keyframe::GetEmitter(UI32 index) const {
	if (index > 1)
		return DBRef();
	return Cached(m_emit[index], index == 0 ? m_strEmit : m_strEmit2);
}

DBRef CDBGameFX_Keyframe::GetSound(const DBRef& fallback) const {
	// Tested first so that "*" never reaches the resolver as a path.
	if (KeepsSound())
		return fallback;
	return Cached(m_sound, m_strSound);
}

DBRef CDBGameFX_Keyframe::GetLight() const { return Cached(m_light, m_strLight); }

} // namespace db

CDBGameFX_Keyframe* AsGameFXKeyframe(CDBNode* pNode) {
	return pNode && IsKindOf(pNode, &CDBGameFX_Keyframe::s_ClassDesc) ? static_cast<CDBGameFX_Keyframe*>(pNode)
																	   : nullptr;
}

} // namespace vorn
