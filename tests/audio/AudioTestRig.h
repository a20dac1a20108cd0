/*
 * AudioTestRig.h: what the audio tests share: the sound fixtures (written by
 * tools/audio/make_sounds.py through tests/tools/make_fixtures.py), a
 * platform whose bundle is the fixture folder, and a render rig that hands
 * the mixer its output format, runs Init and renders pieces into buffers.
 */
#pragma once

#include "engine/audio/AudioPreset.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/core/object/Memory.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::audio_test {

inline std::string FixtureDir() {
	return std::string(VORN_FIXTURE_DIR) + "/audio";
}

inline std::vector<byte> ReadFixture(const std::string& name) {
	const std::string bytes = CTempRoots::Read(FixtureDir() + "/" + name);
	return std::vector<byte>(bytes.begin(), bytes.end());
}

inline std::vector<I16> ReadPcm(const std::string& name) {
	const std::vector<byte> bytes = ReadFixture(name);
	std::vector<I16> out(bytes.size() / 2);
	std::memcpy(out.data(), bytes.data(), out.size() * 2);
	return out;
}

// A platform whose bundle is the sound fixture folder.
class CFixturePlatform {
public:
	CFixturePlatform() : m_Platform(FixtureDir().c_str(), m_Roots.Documents().c_str()) {}
	CPlatform& Get() { return m_Platform; }

private:
	CTempRoots m_Roots;
	CPlatform m_Platform;
};

// Mono PCM data made in memory: the samples and the silent pad frame.
inline TSmartPtr<CAudioData> MakePcm(const std::vector<I16>& samples, UI32 rate, bool bStereo = false) {
	const UI32 pad = bStereo ? 2 : 1;
	const UI32 size = UI32((samples.size() + pad) * 2);
	byte* pBlock = static_cast<byte*>(MemAlloc(size));
	std::memset(pBlock, 0, size);
	std::memcpy(pBlock, samples.data(), samples.size() * 2);
	TSmartPtr<CAudioData> spData(audio_soft::CAudioDataSoft::Create());
	spData->SetData(bStereo ? 2 : 1, pBlock, size, rate, bStereo ? 1 : 0);
	return spData;
}

inline TSmartPtr<CSample> MakeSample(CAudioData* pData, const SSampleParams& params = SSampleParams()) {
	TSmartPtr<CSample> spSample(new CSample());
	spSample->SetData(pData);
	spSample->SetParams(params);
	return spSample;
}

inline std::vector<I16> Sine(double freq, UI32 rate, UI32 frames, double peak) {
	std::vector<I16> out(frames);
	for (UI32 n = 0; n < frames; ++n)
		out[n] = I16(std::lround(peak * std::sin(2 * M_PI * freq * n / rate)));
	return out;
}

// The mixer at a given output format, initialised without an output.
class CRenderRig {
public:
	explicit CRenderRig(UI32 rate = 44100, UI32 frames = 512) {
		SetOutputSampleRate(rate);
		SetOutputBufferFrames(frames);
		m_Device.Init(0);
	}

	audio_soft::CAudioDeviceSoft& Device() { return m_Device; }

	// Renders count frames in pieces of at most chunk frames, 16-bit.
	void Render16(UI32 count, std::vector<I16>& left, std::vector<I16>& right) {
		left.assign(count, 0);
		right.assign(count, 0);
		for (UI32 done = 0; done < count;) {
			UI32 n = count - done;
			if (n > m_Device.GetChunkFrames())
				n = m_Device.GetChunkFrames();
			m_Device.Render(left.data() + done, 1, right.data() + done, 1, n, audio_soft::CAudioDeviceSoft::FORMAT_S16);
			done += n;
		}
	}
	// One piece in the bus scale (8.24 output).
	void Render32(UI32 count, std::vector<I32>& left, std::vector<I32>& right) {
		left.assign(count, 0);
		right.assign(count, 0);
		m_Device.Render(left.data(), 1, right.data(), 1, count, audio_soft::CAudioDeviceSoft::FORMAT_FIXED_8_24);
	}

	// A reference playing the sample, handed to its voice by one update.
	CSoundRef* Play(CSample* pSample, Real volume = 0.5f, Real pan = 0.0f) {
		CSoundRef* pRef = m_Device.CreateSoundRef(pSample);
		m_Device.Play(pRef, false);
		m_Device.SetVolume(pRef, volume);
		m_Device.SetPan(pRef, pan);
		m_Device.Update(0.0f);
		m_Refs.emplace_back(pRef);
		return pRef;
	}

	~CRenderRig() {
		for (CSoundRef* pRef : m_Refs)
			delete pRef;
	}

private:
	audio_soft::CAudioDeviceSoft m_Device;
	std::vector<CSoundRef*> m_Refs;
};

// The content's audio definitions ("data/db/ios/audio.hxx", then any extra
// console text) in a database that an engine application serves, as the
// presets and the music reach it through CEngineGameApp::GetDBRef. The
// preset registry is emptied on both ends.
class CAudioContentDb : public CEngineGameApp {
public:
	explicit CAudioContentDb(const char* pszExtra = nullptr) {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterAudioNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		m_spDb = new CDatabase();
		m_spDb->RegisterCreator(&CDBAudioPreset::s_Creator);
		std::ifstream in(vorn::test::SourcePath("/data/db/ios/audio.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		CDBConsole console(m_spDb, 0);
		console.Execute(text.str().c_str());
		if (pszExtra)
			console.Execute(pszExtra);
		CDBConsole::FreeLexicons();
		CDBAudioPreset::ReleaseRegistry();
	}
	~CAudioContentDb() override { CDBAudioPreset::ReleaseRegistry(); }
	CDatabase* GetDatabase(const char*) override { return m_spDb; }
	CDatabase* Get() const { return m_spDb; }

private:
	TSmartPtr<CDatabase> m_spDb;
};

// RMS of a range of samples.
template <class T> double Rms(const std::vector<T>& v, size_t from = 0, size_t to = size_t(-1)) {
	if (to > v.size())
		to = v.size();
	double sum = 0;
	for (size_t i = from; i < to; ++i)
		sum += double(v[i]) * double(v[i]);
	return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

} // namespace vorn::audio_test
