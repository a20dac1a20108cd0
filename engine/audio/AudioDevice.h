/*
 * AudioDevice.h: CAudioDevice, the platform's audio device as the database's
 * sample resources see it (their sample loader): it loads samples by file
 * path with their sound settings, shares a loaded sample among users that ask
 * for the same file with the same settings, and releases them. CSample is a
 * loaded sound.
 * The platform hands the device out (CPlatform::GetAudioDevice) and the
 * engine application installs it as the database's sample loader
 * (SetDBSampleLoader); whoever makes it keeps it alive while either points
 * at it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBResourceLoaders.h"

namespace vorn {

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

// Sound settings (SSoundSettings) are the database's.
class CAudioDevice : public IDBSampleLoader {
public:
	CAudioDevice();
	~CAudioDevice() override;
	CAudioDevice(const CAudioDevice&) = delete;
	CAudioDevice& operator=(const CAudioDevice&) = delete;

	// The loaded sample of that path (ASCII case ignored) and identical
	// settings, else a new one for a file the platform's file device has;
	// null otherwise.
	virtual TSmartPtr<CSample> LoadSample(const char* path, const SSoundSettings& settings);
	// Takes the sample out of the list of loaded samples.
	virtual void ReleaseSample(CSample* pSample);

	// The sample loader's side: LoadSample keeping only a valid sample, and
	// ReleaseSample of a sample.
	TSmartPtr<CRefObject> LoadSampleObject(const char* path, const SSoundSettings& settings) override;
	void ReleaseSampleObject(CRefObject* pSample) override;

	UI32 GetSampleCount() const { return m_aSamples.GetCount(); }

protected:
	// Every sample handed out stays listed until it is released.
	TArray<TSmartPtr<CSample>> m_aSamples;
};

} // namespace vorn
