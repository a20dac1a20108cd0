/*
 * AudioDevice.h: CAudioDevice, the platform's audio device as the database's
 * sample resources see it: it loads samples by file path with their sound
 * settings, shares a loaded sample among users that ask for the same file
 * with the same settings, and releases them. CSample is a loaded sound.
 * The platform hands the device out (CPlatform::GetAudioDevice); whoever makes
 * it keeps it alive while the platform points at it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

// How a sample is played; two loads share a sample only when these match.
struct SSoundSettings {
	bool m_bLoop = false;
	Real m_fVolume = 0.0f;
	Real m_fRange = 0.0f;
	Real m_fPitch = 0.0f;
	Real m_fCooldown = 0.0f;
	Real m_fDoppler = 1.0f;
	bool m_bSmooth = true;
	String m_strOutput;

	bool operator==(const SSoundSettings& o) const;
};

class CSample : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	CSample(const String& path, const SSoundSettings& settings) : m_strPath(path), m_Settings(settings) {}

	// Whether the sound data could be used; a sample resource keeps only
	// valid samples.
	virtual bool IsValid() const { return true; }

	const String& GetPath() const { return m_strPath; }
	const SSoundSettings& GetSettings() const { return m_Settings; }

private:
	String m_strPath;
	SSoundSettings m_Settings;
};

class CAudioDevice {
public:
	CAudioDevice();
	virtual ~CAudioDevice();
	CAudioDevice(const CAudioDevice&) = delete;
	CAudioDevice& operator=(const CAudioDevice&) = delete;

	// The loaded sample of that path (ASCII case ignored) and identical
	// settings, else a new one for a file the platform's file device has;
	// null otherwise.
	virtual TSmartPtr<CSample> LoadSample(const char* path, const SSoundSettings& settings);
	// Takes the sample out of the list of loaded samples.
	virtual void ReleaseSample(CSample* pSample);

	UI32 GetSampleCount() const { return m_aSamples.GetCount(); }

protected:
	// Every sample handed out stays listed until it is released.
	TArray<TSmartPtr<CSample>> m_aSamples;
};

} // namespace vorn
