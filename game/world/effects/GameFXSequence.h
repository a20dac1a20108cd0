/*
 * GameFXSequence.h: CDBGameFX_Sequence ("gFX_seq"), an effect that steps
 * through its definition's keyframes: each lasts a random time between its
 * two durations, re-spawns the attachments, switches sound and light and
 * acts on the character it follows. At the end it starts over when the
 * definition loops, else it stops and reports itself finished, so the
 * world's effect set drops it. Main thread only.
 */
#pragma once

#include "game/world/effects/GameFX.h"

namespace vorn {

namespace db {

class CDBGameFX_Sequence : public CDBGameFX {
	VORN_DECLARE_DBNODE(CDBGameFX_Sequence)
public:
	CDBGameFX_Sequence();
	~CDBGameFX_Sequence() override;

	void Play() override;
	void Update(Real dt) override;
	bool IsFinished() const override { return m_bFinished; }
	void Stop() override;

	// Makes the definition's child at the index current; false when it is
	// no keyframe.
	bool EnterKeyframe(I32 index);
	// The emissive animation's level this frame (see the modes in the
	// source); changed is true on the frame a keyframe was entered.
	Real EmissiveLevel(bool bChanged, Real t, Real dt);

	SSoundEmitter& GetSoundEmitter() { return m_soundEmitter; }
	CDBGameLight* GetLight() const { return m_spLight; }
	I32 GetKey() const { return m_iKey; }
	Real GetKeyTime() const { return m_fKeyTime; }
	Real GetKeyDuration() const { return m_fKeyDuration; }
	Real GetTotalTime() const { return m_fTotalTime; }
	bool IsLooping() const { return m_bLoop; }

private:
	// The followed object's emissive colour moved towards the keyframe's.
	void AnimateEmissive(bool bChanged, Real dt);

	bool m_bLoop = false;
	TSmartPtr<CDBGameLight> m_spLight;
	SSoundEmitter m_soundEmitter;
	Real m_fSoundY = 0.0f;
	Real m_fTotalTime = 0.0f;
	Real m_fKeyDuration = 0.0f;
	Real m_fKeyTime = 0.0f;
	I32 m_iKey = -1;
	bool m_bFinished = false;
};

} // namespace db

using db::CDBGameFX_Sequence;

} // namespace vorn
