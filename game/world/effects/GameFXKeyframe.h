/*
 * GameFXKeyframe.h: CDBGameFX_Keyframe ("gFX_key"), one step of a keyframed
 * effect: what it emits, sounds and lights, how long it lasts, and what it
 * does to the character it hangs on (body mesh, swing trails, emissive
 * colour) and to a mission's camera. A definition's keyframes are its
 * children in order; a simple effect with "predef" takes its sources from a
 * keyframe too. The damage, affliction and shockwave keys travel with the
 * node for the mission code and drive nothing here. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CDatabase;

namespace db {

class CDBGameFX_Keyframe : public IDBGameDef {
	VORN_DECLARE_DBNODE(CDBGameFX_Keyframe)
public:
	CDBGameFX_Keyframe();

	// Forgets the resolved paths, so edited keys take effect.
	void OnChanged() override;
	// A keyframe places nothing and collides with nothing.
	I32 GetCapability1() const override { return 0; }
	I32 GetCapability2() const override { return 0; }
	I32 GetCapability5() const override { return 0; }
	I32 GetCapability6() const override { return 0; }

	// "emit" (0) or "emit2" (1); null for another index or no path.
	DBRef GetEmitter(UI32 index) const;
	// "*" keeps what plays (the fallback); no path stops it.
	DBRef GetSound(const DBRef& fallback) const;
	DBRef GetLight() const;
	bool KeepsSound() const { return m_strSound == "*"; }

	String m_strEmit;
	Real m_fEmitY = 0.0f;
	String m_strEmit2;
	Real m_fEmit2Y = 0.0f;
	String m_strSound;
	Real m_fSoundY = 0.0f;
	Real m_fSoundDuration = 0.1f;
	String m_strLight;
	// Lower and upper bound of the random length.
	Vec2f m_vDuration;
	Real m_fRadius = 0.0f;
	Real m_fDamageTick = -1.0f;
	Real m_fDamage = 0.0f;
	UI32 m_uiDamageType = 0;
	UI32 m_uiDamageContext = 0;
	Real m_fAfflictDuration = 0.0f;
	Real m_fAfflictStrength = 1.0f;
	UI32 m_uiAfflict = 0;
	// 0 to 3 switch a followed character's body; others leave it.
	I32 m_iBodyMesh = -1;
	I32 m_iSwingFlags = 0;
	// Target colour; its a is the blend factor per frame.
	Color4 m_cEmissive;
	UI32 m_uiEmissiveAnim = 0;
	// p0..p3 in the a, r, g, b slots.
	Color4 m_cEmissiveParams;
	String m_strSticky;
	Real m_fForce = 0.0f;
	Real m_fRumble = 0.0f;
	bool m_bFriendlyFire = true;
	bool m_bTeleResp = false;
	Real m_fShockwaveRadius = 0.0f;
	Real m_fShockwaveTime = 0.0f;
	String m_strShockwaveGround;
	String m_strShockwaveWallHit;

private:
	DBRef Cached(TWeakRef<CDBNode>& cache, const String& path) const;

	// Weak: a keyframe that names its own effect (one that spawns itself)
	// would otherwise keep its definition alive past its database.
	mutable TWeakRef<CDBNode> m_light;
	mutable TWeakRef<CDBNode> m_sound;
	mutable TWeakRef<CDBNode> m_emit[2];
};

} // namespace db

using db::CDBGameFX_Keyframe;

// The keyframe the node is, or null.
CDBGameFX_Keyframe* AsGameFXKeyframe(CDBNode* pNode);

} // namespace vorn
