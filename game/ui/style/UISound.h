/*
 * UISound.h: SUISound, a control's sound slot: a sample (or sound group) of
 * "/samples" bound by name when the style is read, played through
 * PlaySample and followed by a weak link that goes dead when the audio
 * manager frees the sound. A slot stops its sound when it goes. Main
 * thread only.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/db/DBRef.h"

namespace vorn {

struct SUISound {
	SUISound() = default;
	SUISound(const SUISound&) = default;
	SUISound& operator=(const SUISound&) = default;
	~SUISound();

	// The child of "/samples" of that name (ASCII case ignored); unbound
	// when there is none.
	void Set(const char* name);
	void ReadFromStyle(const DBRef& style, const char* key, const char* defaultName);
	// Starts the sample at the volume and keeps the link to the new sound.
	void Play(float fVolume);
	// Play, unless the last sound still plays.
	void PlayIfIdle(float fVolume);
	// Fades out over half a second the first playing sound of the sample
	// (or of a child sample), which may be one another slot started.
	void Stop();
	// The volume of the last sound; nothing, and 0, once it has ended.
	void SetVolume(float fVolume);
	float GetVolume() const;

	bool IsValid() const { return m_Sample.IsValid(); }
	const String& GetName() const { return m_Sample.GetName(); }
	CSound* GetPlaying() const { return m_Playing.Get(); }

	DBRef m_Sample;
	TWeakRef<CSound> m_Playing;
};

} // namespace vorn
