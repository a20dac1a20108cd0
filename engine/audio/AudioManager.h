/*
 * AudioManager.h: CAudioManager, the game-side owner of the game's sounds.
 * This far it holds what does not need the world's sound objects: the
 * player's volumes, the listener and its smoothed velocity, the pause of the
 * whole output, the music request and the sound groups: a group node is a
 * plain node of sample nodes, and every play picks one child (in turn, or at
 * random never repeating the last pick) under an optional cooldown. Group
 * state is kept by the group node's name, so it outlives the node and groups
 * of one name share it; only Clear resets it.
 * One instance, owned by the engine application. Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSample;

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

	CAudioManager();
	virtual ~CAudioManager();
	CAudioManager(const CAudioManager&) = delete;
	CAudioManager& operator=(const CAudioManager&) = delete;

	virtual bool Init();
	virtual void Shutdown();

	// Once per frame after the application state's update.
	void Update(Real dt);
	// Forgets the music request and every group's state.
	void Clear();

	// The sample behind a sample node, or a group's pick; the reference then
	// names the chosen child. Null for a group on cooldown (the reference
	// unchanged), an empty node or a pick that is no sample.
	CSample* ResolveSample(DBRef& ref);
	// Whether the node's sample, or one of its direct children's, is the sample.
	static bool SampleMatches(const CSample* pSample, const DBRef& node);
	SSoundGroupState GetGroupState(const String& name) const;

	// The music pair the next music update switches to.
	void PlayMusic(const DBRef& left, const DBRef& right, bool bLoop);
	const DBRef& GetRequestedMusicLeft() const { return m_RequestedLeft; }
	const DBRef& GetRequestedMusicRight() const { return m_RequestedRight; }

	// Sound requests. Until the mixer plays them they are kept, in order, as
	// lines such as "FadeOutAll 1 0.5", which GetSoundRequests answers.
	// A handle of 0 is no sound.
	UI32 PlaySample(const DBRef& sample, Real volume, Real pitch, Real fadeIn);
	void StopSound(const DBRef& sample, Real fade);
	void StopSoundAll(const DBRef& sample, Real fade);
	void StopAll(bool bIncludeMusic);
	void FadeOutAll(bool bIncludeMusic, Real fade);
	void StopMusic();
	const TArray<String>& GetSoundRequests() const { return m_aSoundRequests; }
	void ClearSoundRequests() { m_aSoundRequests.RemoveAll(); }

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
	static Vec3f PositionDelta(const Vec3f& from, const Vec3f& to) { return to - from; }
	const Matrix43f& GetListener() const { return m_Listener; }
	const Vec3f& GetListenerVelocity() const { return m_aListenerVelocity[0]; }
	Real GetInverseSpeedOfSound() const { return m_fInverseSpeedOfSound; }
	Real Get3DVolumeScale() const { return m_f3DVolumeScale; }

private:
	typedef TMap<String, SSoundGroupState> CGroupTable;

	bool m_bWorldMuted;
	Real m_fMasterVolume;
	Real m_fMusicVolume;
	Real m_fSfxVolume;
	Real m_fInverseSpeedOfSound;
	Matrix43f m_Listener;
	Vec3f m_aListenerVelocity[LISTENER_STAGES];
	Real m_f3DVolumeScale;
	DBRef m_RequestedLeft;
	DBRef m_RequestedRight;
	bool m_bRequestedLoop;
	CGroupTable* m_pGroups;
	TArray<String> m_aSoundRequests;
	UI32 m_uiNextSound = 1;
};

} // namespace vorn
