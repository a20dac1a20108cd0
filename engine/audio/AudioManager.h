/*
 * AudioManager.h: CAudioManager, the game-side owner of every sound that
 * plays. Sounds live on its playing list until they finish, are stopped or
 * are dropped, then on its stopping list until their voice is free; its
 * per-frame update decides for each whether its voice starts, stays,
 * pauses, stops or goes. It also applies the player's volumes, crossfades
 * the music pairs (both sides fade at 1.0 per second), keeps the listener
 * and its smoothed velocity, pauses the whole output, and picks samples
 * from sound groups: a group node is a plain node of sample nodes, and
 * every play picks one child (in turn, or at random never repeating the
 * last pick) under an optional cooldown. Group state is kept by the group
 * node's name, so it outlives the node and groups of one name share it;
 * only Clear resets it.
 * One instance, made by the engine application's modules; the mix zones
 * reach it through the engine application, and AudioManager() returns the
 * most recently made one for programs without it. Sounds that follow world
 * objects are made through the hook the world installs
 * (SetSoundActorCreator). Main thread only.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/audio/SoundControllers.h"
#include "engine/core/containers/Map.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSample;
class CSGObject;
class IDBObjectLoader;

// Makes the sound that follows a scene object (a world object, or a scene
// node of its model); the world installs it.
typedef CSound* (*FSoundActorCreator)(CSoundRef* pRef, CAudioManager* pManager, CSGObject* pObject);

struct SSoundGroupState {
	// Seconds until the group plays again; 0 or less is expired.
	Real fCooldown = 0.0f;
	// Child index of the last pick; -1 before the first.
	I32 iLastPick = -1;

	bool operator==(const SSoundGroupState& o) const { return fCooldown == o.fCooldown && iLastPick == o.iLastPick; }
};

class CAudioManager {
public:
	static constexpr UI32 LISTENER_STAGES = 4;
	// A new sound starts only while the device counted at most this many
	// active voices at its last update.
	static constexpr I32 MAX_STARTING_VOICES = 23;
	typedef TSmartDoubleLinkList<CSound> CSoundList;

	CAudioManager();
	virtual ~CAudioManager();
	CAudioManager(const CAudioManager&) = delete;
	CAudioManager& operator=(const CAudioManager&) = delete;

	virtual bool Init();
	virtual void Shutdown();

	// Once per frame after the application state's update.
	void Update(Real dt);
	// Stops the music, drops every sound and the voice queue, and forgets
	// every group's state.
	void Clear();

	// ---- playing: a null sample makes nothing ----
	// A sound on no list; the caller starts it with CSound::Play.
	TSmartPtr<CSound> CreateSound(CSample* pSample);
	TSmartPtr<CSound> CreateSound3D(CSample* pSample, const Vec3f& position);
	// Null also while no world installed the hook.
	TSmartPtr<CSound> CreateSoundActor(CSample* pSample, CSGObject* pObject);
	// Weak handles: the playing list holds the sound. A sound loops when its
	// sample does or bLoop asks for it.
	TWeakRef<CSound> PlaySound(CSample* pSample, bool bLoop, Real volume, Real pitch, Real fadeIn);
	TWeakRef<CSound> PlaySound3D(CSample* pSample, const Vec3f& position, Real volume, Real rangeScale, Real pitch);
	// The playing list owns the sound returned.
	CSound* PlaySoundOnActor(CSample* pSample, CSGObject* pObject, Real volume, Real rangeScale, Real pitch);
	void AddToPlaying(CSound* pSound);
	static void SetSoundActorCreator(FSoundActorCreator pCreator);

	// ---- stopping ----
	void StopSoundObject(CSound* pSound, Real fadeOut);
	// The first playing sound of the node's sample (or of a group's children).
	void StopSound(const DBRef& node, Real fadeOut);
	void StopSoundAll(const DBRef& node, Real fadeOut);
	void FadeOutAll(bool bIncludeMusic, Real fadeOut);
	void StopAll(bool bIncludeMusic);

	// The sample behind a sample node, or a group's pick; the reference then
	// names the chosen child. Null for a group on cooldown (the reference
	// unchanged), an empty node or a pick that is no sample.
	CSample* ResolveSample(DBRef& ref);
	// Whether the node's sample, or one of its direct children's, is the sample.
	static bool SampleMatches(const CSample* pSample, const DBRef& node);
	SSoundGroupState GetGroupState(const String& name) const;

	// The music pair the next music update switches to.
	void PlayMusic(const DBRef& left, const DBRef& right, bool bLoop);
	// Fades the playing pair out over 0.5 s and requests no music.
	void StopMusic();
	const DBRef& GetRequestedMusicLeft() const { return m_RequestedLeft; }
	const DBRef& GetRequestedMusicRight() const { return m_RequestedRight; }
	const DBRef& GetMusicLeft() const { return m_MusicLeft; }
	CSound* GetMusicSound(UI32 side) const { return side ? m_spMusicRight.Get() : m_spMusicLeft.Get(); }
	// What the music's sample nodes load with (the application's resource
	// manager); null loads without one.
	void SetObjectLoader(IDBObjectLoader* pLoader) { m_pObjectLoader = pLoader; }

	void SetMasterVolume(Real v) { m_fMasterVolume = v; }
	void SetMusicVolume(Real v) { m_fMusicVolume = v; }
	void SetSfxVolume(Real v) { m_fSfxVolume = v; }
	Real GetMasterVolume() const { return m_fMasterVolume; }
	Real GetMusicVolume() const { return m_fMusicVolume; }
	Real GetSfxVolume() const { return m_fSfxVolume; }
	bool IsWorldMuted() const { return m_bWorldMuted; }

	// Pauses or resumes the platform's audio output (focus changes).
	void SetActive(bool bActive);

	// Moves the listener; with dt above 0 its velocity runs through four
	// smoothers, each halving its distance to its input every 1/60 s.
	void SetListener(const Matrix43f& transform, Real dt);
	// to - from, each component brought within half the wrap box while the
	// box is on: in a periodic world the nearest copy of a source is heard.
	Vec3f PositionDelta(const Vec3f& from, const Vec3f& to) const;
	// A box size of 0 (or less) on an axis leaves that axis unwrapped; all
	// zero turns wrapping off, as it starts.
	void SetWrapBox(const Vec3f& size);
	const Vec3f& GetWrapBox() const { return m_vWrapBox; }
	const Matrix43f& GetListener() const { return m_Listener; }
	const Vec3f& GetListenerVelocity() const { return m_aListenerVelocity[0]; }
	Real GetInverseSpeedOfSound() const { return m_fInverseSpeedOfSound; }
	Real Get3DVolumeScale() const { return m_f3DVolumeScale; }

	const CSoundList& GetPlaying() const { return m_Playing; }
	const CSoundList& GetStopping() const { return m_Stopping; }
	CVoiceManager* GetVoiceQueue() const { return m_spVoices; }
	CSkidSound* GetSkidSound() const { return m_spSkid; }

private:
	typedef TMap<String, SSoundGroupState> CGroupTable;

	void UpdateMusic(Real dt);
	TWeakRef<CSound> CreateMusicSound(const DBRef& node, bool bLoop);
	void UpdatePlaying(Real dt);
	void UpdateStopping(Real dt);
	// BeginStop and the front of the stopping list, for a playing sound.
	void MoveToStopping(CSound* pSound, Real fadeOut);
	void StopMatching(const DBRef& node, Real fadeOut, bool bAll);
	void ReleaseCompanions();
	// A sample node without a loaded sample (start-up did not load it, or
	// its file is missing or damaged) is named through the platform's log,
	// once per node, instead of playing silence without a word.
	void ReportUnloaded(const DBRef& ref);

	TSmartPtr<CCollisionSound> m_spCollision;
	TSmartPtr<CSkidSound> m_spSkid;

	bool m_bWorldMuted;
	Real m_fMasterVolume;
	Real m_fMusicVolume;
	Real m_fSfxVolume;
	Real m_fInverseSpeedOfSound;
	Matrix43f m_Listener;
	Vec3f m_aListenerVelocity[LISTENER_STAGES];
	Real m_f3DVolumeScale;
	Vec3f m_vWrapBox;
	bool m_bWrap = false;
	CSoundList m_Playing;
	CSoundList m_Stopping;
	DBRef m_MusicLeft;
	DBRef m_MusicRight;
	TSmartPtr<CSound> m_spMusicLeft;
	TSmartPtr<CSound> m_spMusicRight;
	DBRef m_RequestedLeft;
	DBRef m_RequestedRight;
	bool m_bRequestedLoop;
	bool m_bMusicInterrupted;
	TSmartPtr<CVoiceManager> m_spVoices;
	CGroupTable* m_pGroups;
	IDBObjectLoader* m_pObjectLoader;
	// The sample nodes already reported as not loaded, by path.
	TArray<String> m_aUnloadedReported;
};

// The most recently made manager; null before the first and after it died.
CAudioManager* AudioManager();

} // namespace vorn
