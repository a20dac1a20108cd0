/*
 * SoundEmitter.h: SSoundEmitter, the sound channel that world entities
 * (characters, lights, effects, the game world itself) embed. Bound to a
 * sound definition (a "sample" node or a group the audio manager picks
 * from), it either fires one-shot sounds or keeps one looping sound alive
 * while it is triggered at least once per hold time, and plays an end sound
 * once when the loop stops. It follows a world object, stands at a fixed
 * position, or plays flat. The emitter holds its looping sound counted; the
 * audio manager's playing list holds it too while it sounds. Main thread
 * only; the audio manager (AudioManager()) must outlive the emitter's use.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSGObject;

struct SSoundEmitter {
	static constexpr Real DEFAULT_HOLD = 0.1f;

	SSoundEmitter();
	~SSoundEmitter();
	SSoundEmitter(const SSoundEmitter&) = delete;
	SSoundEmitter& operator=(const SSoundEmitter&) = delete;

	// Binds the definition, following the object (or flat without one). A
	// looping emitter makes its sound now, not yet playing; binding the same
	// node again keeps it (rewinding a sample that does not loop).
	void Set(const DBRef& sound, CSGObject* pObject, bool bOneShot, const DBRef& end, Real defaultHold);
	// The same at a fixed position.
	void SetSoundAtPosition(const DBRef& sound, const Vec3f& position, bool bOneShot, const DBRef& end, Real defaultHold);
	// A one-shot emitter fires now; a looping one is kept alive for the hold
	// (a negative hold: the default) at the volume and pitch.
	void PlayOnce(Real hold, Real pitch, Real volume);
	// As PlayOnce; a positioned emitter first moves to the position.
	void PlayAt(const Vec3f& position, Real hold, Real pitch, Real volume);
	// The frame's step of a looping emitter.
	void Play(Real dt);
	// Ends the loop now, with its end sound when asked and not yet played.
	void StopLoop(bool bPlayEnd);
	// Stops the sound at once and unbinds.
	void Stop();

	bool IsBound() const { return m_bBound; }
	bool IsOneShot() const { return m_bOneShot; }
	bool IsPositioned() const { return m_bPositioned; }
	CSound* GetSound() const { return m_spSound; }
	// The definition bound last; null before the first.
	const DBRef& GetSoundNode() const { return m_SoundNode; }
	Real GetHoldTime() const { return m_fHoldTime; }
	const Vec3f& GetPosition() const { return m_vPosition; }

private:
	// What both setters share: the binding, and a looping emitter's sound
	// kept or released. Answers the sample that a new looping sound is to
	// be made from, or null when none is to be made.
	CSample* BindDefinition(const DBRef& sound, bool bOneShot, const DBRef& end, Real defaultHold);
	// Fires the node once: on the followed object while it lives, else at
	// the position of a positioned emitter when bAtPosition, else flat.
	void Fire(const DBRef& node, Real volume, Real pitch, bool bAtPosition);
	void ReleaseSound();
	// Stores the trigger of a looping emitter.
	void Hold(Real hold, Real pitch, Real volume);

	bool m_bBound = false;
	bool m_bOneShot = false;
	bool m_bPositioned = false;
	TWeakRef<CSGObject> m_Target;
	DBRef m_SoundNode;
	TSmartPtr<CSound> m_spSound;
	Real m_fVolume = 0.0f;
	Real m_fPitch = 0.0f;
	Real m_fHoldTime = 0.0f;
	Real m_fDefaultHold = DEFAULT_HOLD;
	DBRef m_EndNode;
	bool m_bEndPlayed = true;
	Vec3f m_vPosition;
};

} // namespace vorn
