// Sounds turning their state into voice settings on the real mixer: fades
// and their curve, the easing of looping sounds, muting, and positional
// sounds (distance, pan, the filter split, Doppler, a source at the
// listener, the wrap box), and the skid controller's requested sounds.
#include "engine/audio/AudioManager.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::audio_test;

namespace {

constexpr Real SOUND_DT = 1.0f / 60.0f;

class SoundTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		m_spData = MakePcm(Sine(1000.0, 44100, 4410, 8000.0), 44100);
		m_Manager.Init();
	}
	void TearDown() override {
		m_Manager.Shutdown();
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	TSmartPtr<CSample> Sample(bool bLoop, Real range = 0.0f, Real volume = 0.5f) {
		SSampleParams params;
		params.m_bLoop = bLoop;
		params.m_fRange = range;
		params.m_fVolume = volume;
		return MakeSample(m_spData, params);
	}
	static audio_soft::CSoundRefSoft* Voice(CSound* pSound) {
		return static_cast<audio_soft::CSoundRefSoft*>(pSound->GetRef());
	}
	CSound3D* At(CSample* pSample, const Vec3f& position) {
		m_spKeep = m_Manager.CreateSound3D(pSample, position);
		CSound3D* p = static_cast<CSound3D*>(m_spKeep.Get());
		p->SetVolume(1.0f);
		return p;
	}

	CFixturePlatform m_Platform;
	CRenderRig m_Rig;
	TSmartPtr<CAudioData> m_spData;
	CAudioManager m_Manager;
	TSmartPtr<CSound> m_spKeep;
};

} // namespace

TEST_F(SoundTest, FadesReachTheirLevelAndTheCurveHalvesTheVolumeMidway) {
	TSmartPtr<CSample> spSample = Sample(false);
	TSmartPtr<CSound> spSound = m_Manager.CreateSound(spSample);
	spSound->Update(SOUND_DT);
	EXPECT_EQ(spSound->m_fFadeLevel, 1.0f);
	EXPECT_EQ(Voice(spSound)->m_fVolume, 2.0f * 0.5f);
	EXPECT_EQ(spSound->m_fFadeOutTime, 0.5f) << "the default fade-out";

	TSmartPtr<CSound> spSlow = m_Manager.CreateSound(spSample);
	spSlow->m_fFadeInTime = 0.5f;
	spSlow->Update(0.25f);
	EXPECT_EQ(spSlow->m_fFadeLevel, 0.5f);
	EXPECT_EQ(Voice(spSlow)->m_fVolume, 2.0f * 0.5f * 0.5f);
}

TEST_F(SoundTest, LoopsEaseTowardsTheirVolumeAndMutedSoundsSinkInFifteenUpdates) {
	TSmartPtr<CSound> spLoop = m_Manager.CreateSound(Sample(true));
	for (int k = 1; k <= 10; ++k) {
		spLoop->Update(SOUND_DT);
		EXPECT_NEAR(spLoop->m_fCurrentGain, 1.0f - std::pow(0.8f, Real(k)), 1e-5f) << k;
		EXPECT_EQ(spLoop->m_fAppliedVolume, spLoop->m_fCurrentGain);
	}
	// Falling to silence, a loop lets go below 0.07.
	spLoop->SetVolume(0.0f);
	for (int k = 0; k < 12 && spLoop->m_fCurrentGain > 0.0f; ++k)
		spLoop->Update(SOUND_DT);
	EXPECT_EQ(spLoop->m_fCurrentGain, 0.0f);
	// A sound that does not loop, or is not smooth, jumps.
	TSmartPtr<CSound> spShot = m_Manager.CreateSound(Sample(false));
	spShot->Update(SOUND_DT);
	EXPECT_EQ(spShot->m_fCurrentGain, 1.0f);

	spShot->m_bFreeze = true;
	for (int k = 0; k < 14; ++k)
		spShot->Update(SOUND_DT);
	EXPECT_GT(spShot->m_fCurrentGain, 0.0f);
	spShot->Update(SOUND_DT);
	EXPECT_EQ(spShot->m_fCurrentGain, 0.0f);
}

TEST_F(SoundTest, DistanceAttenuatesWhileDirectionPansAndSplitsTheFilter) {
	TSmartPtr<CSample> spSample = Sample(false, 40.0f);
	// 20 units to a side: pan and split grow with the distance beyond 2.
	const Real side = (0.5f + 396.0f * 0.5f / 1600.0f) * 1.5f * 0.25f;
	const struct {
		Vec3f at;
		Real volume, pan;
		bool split;
	} cases[] = {
		{Vec3f(0.0f, 0.0f, 40.0f), 0.0f, 0.0f, false},   // at the range: silent
		{Vec3f(0.0f, 0.0f, 41.0f), 0.0f, 0.0f, false},   // beyond it
		{Vec3f(0.0f, 0.0f, 20.0f), 0.75f * 0.8f, 0.0f, false}, // ahead: no side
		{Vec3f(1.5f, 0.0f, 0.0f), -1.0f, 0.0f, false},   // within 2 units: no split, no pan
		{Vec3f(20.0f, 0.0f, 0.0f), 0.75f * 0.8f, -side, true},
		{Vec3f(-20.0f, 0.0f, 0.0f), 0.75f * 0.8f, side, true},
	};
	for (const auto& c : cases) {
		CSound3D* p = At(spSample, c.at);
		p->Update(SOUND_DT);
		if (c.volume >= 0.0f) {
			EXPECT_NEAR(p->m_fVolume, c.volume, 1e-5f) << c.at.x << " " << c.at.z;
		}
		EXPECT_NEAR(p->m_fPan, c.pan, 1e-5f) << c.at.x;
		EXPECT_EQ(Voice(p)->m_fPan, p->m_fPan);
		EXPECT_EQ(Voice(p)->m_fFilterL != Voice(p)->m_fFilterR, c.split) << c.at.x;
	}
	// The listener's position delta wraps inside the box once it is set.
	m_Manager.SetWrapBox(Vec3f(100.0f, 0.0f, 100.0f));
	CSound3D* pWrapped = At(spSample, Vec3f(95.0f, 0.0f, 0.0f));
	pWrapped->Update(SOUND_DT);
	EXPECT_NEAR(pWrapped->m_fVolume, 0.8f * (1.0f - 25.0f / 1600.0f), 1e-5f) << "5 units away across the edge";
	EXPECT_GT(pWrapped->m_fPan, 0.0f);
}

TEST_F(SoundTest, AnApproachingSourcePlaysHigherAndOneAtTheListenerStaysSound) {
	TSmartPtr<CSample> spSample = Sample(true, 1000.0f);
	CSound3D* p = At(spSample, Vec3f(100.0f, 0.0f, 0.0f));
	Matrix43 m = Matrix43::Identity();
	for (int frame = 0; frame <= 60; ++frame) {
		m.SetRow(3, Vec3f(100.0f - 34.32f * SOUND_DT * Real(frame), 0.0f, 0.0f));
		p->SetTransform(m, frame ? SOUND_DT : 0.0f);
		p->Update(SOUND_DT);
	}
	EXPECT_NEAR(p->m_fRate, 1.1f, 1e-3f);
	EXPECT_NEAR(Voice(p)->m_fPitchScale, 1.1f, 1e-3f);

	// A moving source at the listener itself has no direction.
	m.SetRow(3, Vec3f());
	p->SetTransform(m, SOUND_DT);
	p->Update(SOUND_DT);
	EXPECT_EQ(p->m_fRate, 1.0f);
	EXPECT_EQ(p->m_fPan, 0.0f);
	EXPECT_EQ(Voice(p)->m_fFilterL, Voice(p)->m_fFilterR);
	EXPECT_FALSE(std::isnan(Voice(p)->m_fVolume));
	EXPECT_GT(p->m_fVolume, 0.0f);
}

TEST_F(SoundTest, SkidEntriesPlayWhileRequestedAndFadeWhenNot) {
	CSkidSound* pSkid = m_Manager.GetSkidSound();
	ASSERT_NE(pSkid, nullptr);
	TSmartPtr<CSound> spSound = m_Manager.CreateSound(Sample(true));
	CSkidSound::SEntry* pEntry = pSkid->Add(spSound);
	CSkidSound::Request(pEntry);
	m_Manager.Update(SOUND_DT);
	EXPECT_EQ(spSound->GetList(), &m_Manager.GetPlaying());
	EXPECT_FALSE(pEntry->m_bRequested);
	m_Manager.Update(SOUND_DT);
	EXPECT_EQ(spSound->GetList(), &m_Manager.GetStopping());
	EXPECT_TRUE(spSound->m_bStopping);
	EXPECT_EQ(spSound->m_fFadeOutTime, 0.5f);
}
