// The device's sample list and sound references: sharing by name and
// parameters, variants over one data block, null references everywhere,
// and removal of a playing sample.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;

TEST(AudioDevice, SamplesShareByNameAndParametersAndVariantsShareData) {
	CFixturePlatform platform;
	CRenderRig rig;
	CAudioDevice& d = rig.Device();
	SSampleParams params;
	EXPECT_FLOAT_EQ(params.m_fVolume, 1.0f);
	TSmartPtr<CSample> spFirst = d.FindOrCreateSample(String("mono16_1000.wav"), params);
	ASSERT_TRUE(spFirst && spFirst->HasData());
	EXPECT_EQ(d.FindOrCreateSample(String("mono16_1000.wav"), params), spFirst);
	// Duration is frames over the file's own rate: 500 / 22050 is about 0.0227 s.
	EXPECT_NEAR(spFirst->GetDuration(), 500.0f / 22050.0f, 1e-6);

	SSampleParams louder = params;
	// One differing parameter is enough for a separate sample, but the sound data is not loaded
	// into a second block.
	louder.m_fVolume = 0.5f;
	TSmartPtr<CSample> spVariant = d.FindOrCreateSample(String("mono16_1000.wav"), louder);
	ASSERT_NE(spVariant, spFirst);
	EXPECT_EQ(spVariant->GetData(), spFirst->GetData());
	EXPECT_FLOAT_EQ(spVariant->GetParams().m_fVolume, 0.5f);
	// Only the first sample and its variant are listed; the repeated request above returned the
	// existing entry.
	EXPECT_EQ(d.GetSampleCount(), 2u);

	// Names compare exactly; the loader still shares the live data.
	EXPECT_EQ(d.FindSample(String("MONO16_1000.WAV")), nullptr);
	// The differing case misses the listed sample and makes a third entry, which still points to
	// the same data block.
	TSmartPtr<CSample> spUpper = d.FindOrCreateSample(String("MONO16_1000.WAV"), params);
	ASSERT_NE(spUpper, spFirst);
	EXPECT_EQ(spUpper->GetData(), spFirst->GetData());

	// A file that cannot be read still makes a listed sample, without data.
	TSmartPtr<CSample> spMissing = d.FindOrCreateSample(String("missing.wav"), params);
	ASSERT_NE(spMissing, nullptr);
	EXPECT_FALSE(spMissing->HasData());
	EXPECT_EQ(spMissing->GetDuration(), 0.0f);
	// The four are the first sample, the louder variant, the upper-case name and the missing file.
	EXPECT_EQ(d.GetSampleCount(), 4u);

	// Only the list entry goes. The local smart pointer still holds the variant, so the object
	// itself lives on.
	d.RemoveSample(spVariant);
	EXPECT_EQ(d.GetSampleCount(), 3u);
	spFirst->m_fCooldownTimer = 0.5f;
	d.UpdateCooldowns(0.2f);
	// The timer counts down by the time passed: 0.5 - 0.2 leaves 0.3.
	EXPECT_FLOAT_EQ(spFirst->m_fCooldownTimer, 0.3f);
	// Samples still held by the test's pointers are dropped from the list too, so a later lookup
	// by name finds nothing.
	d.ReleaseSamples();
	EXPECT_EQ(d.GetSampleCount(), 0u);
	EXPECT_EQ(d.FindSample(String("mono16_1000.wav")), nullptr);
}

TEST(AudioDevice, WithoutSoundSamplesAreNamedButEmpty) {
	CFixturePlatform platform;
	// Set before the rig is built and before the sample is requested, so both already see the
	// sound as disabled.
	platform.Get().SetSoundDisabled(true);
	CRenderRig rig;
	TSmartPtr<CSample> spSample = rig.Device().LoadSample(String("mono16_1000.wav"));
	// Callers get a real object even without sound and can tell the difference only through
	// HasData.
	ASSERT_NE(spSample, nullptr);
	EXPECT_STREQ(spSample->GetName().GetText(), "mono16_1000.wav");
	EXPECT_FALSE(spSample->HasData());
}

TEST(AudioDevice, EveryOperationAcceptsANullReference) {
	CRenderRig rig;
	CAudioDevice& d = rig.Device();
	// A null reference counts as stopped, and as neither playing nor paused.
	EXPECT_TRUE(d.IsStopped(nullptr));
	EXPECT_FALSE(d.IsPlaying(nullptr));
	EXPECT_FALSE(d.IsPaused(nullptr));
	// These calls have no result to compare; the test is that each one returns normally.
	d.SetPan(nullptr, 1.0f);
	d.SetPitch(nullptr, 1.0f);
	d.SetPitchScale(nullptr, 1.0f);
	d.SetVolume(nullptr, 1.0f);
	d.SetFilter(nullptr, 0.5f, 0.5f);
	d.SetLoop(nullptr, true);
	d.Play(nullptr, true);
	d.Pause(nullptr);
	d.Stop(nullptr);
	d.StopSample(nullptr);
	d.RemoveSample(nullptr);
	EXPECT_EQ(d.GetSoundVolume(nullptr), 0.0f);
	EXPECT_FALSE(d.IsSoundLooping(nullptr));
	EXPECT_TRUE(d.GetSoundOutputName(nullptr).IsEmpty());

	// A reference without sample: no data, no voice, empty names.
	CSoundRef* pRef = d.CreateSoundRef(nullptr);
	ASSERT_NE(pRef, nullptr);
	// Play only asks for a voice, and the Update after it would start one. Without sample data the
	// reference remains stopped.
	d.Play(pRef, false);
	d.Update(0.0f);
	EXPECT_TRUE(d.IsStopped(pRef));
	EXPECT_EQ(d.GetSoundDoppler(pRef), 0.0f);
	EXPECT_TRUE(d.GetSoundOutputName(pRef).IsEmpty());
	delete pRef;

	// The plain base device fails to initialise and hands out null for references and samples, so
	// code using it must expect null.
	CAudioDevice base;
	EXPECT_FALSE(base.Init(0));
	EXPECT_EQ(base.CreateSoundRef(nullptr), nullptr);
	EXPECT_EQ(base.LoadSample(String("x.wav")), nullptr);
}

TEST(AudioDevice, ReferenceTakesTheSampleParametersAndItsOwnOutputName) {
	CRenderRig rig;
	SSampleParams params;
	params.m_fVolume = 0.25f;
	params.m_fPitch = 1.0f;
	params.m_bLoop = true;
	params.m_fDoppler = 3.0f;
	params.m_strOutput = String("sfx");
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(16, 0), 44100), params);
	CSoundRef* pRef = rig.Device().CreateSoundRef(spSample);
	auto* pSoft = static_cast<audio_soft::CSoundRefSoft*>(pRef);
	// The reference holds converted values: volume 0.25 becomes 0.5, its square root, and pitch 1
	// becomes a speed factor of 2, one octave up.
	EXPECT_FLOAT_EQ(pSoft->m_fVolume, 0.5f);
	EXPECT_FLOAT_EQ(pSoft->m_fPitch, 2.0f);
	EXPECT_TRUE(pSoft->m_bLoop);
	EXPECT_FLOAT_EQ(rig.Device().GetSoundDoppler(pRef), 3.0f);
	EXPECT_STREQ(rig.Device().GetSoundOutputName(pRef).GetText(), "sfx");
	// A name set on the reference takes precedence over the "sfx" that came from its sample.
	pSoft->SetOutputName(String("ui"));
	EXPECT_STREQ(rig.Device().GetSoundOutputName(pRef).GetText(), "ui");
	// The caller owns what CreateSoundRef returns and has to delete it.
	delete pRef;
}

TEST(AudioDevice, PauseResumeAndRemovingAPlayingSampleSilencesIt) {
	CRenderRig rig;
	// A constant non-zero level means the first rendered value alone tells sound from silence, and
	// 8192 values far outlast these renders of 64.
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(8192, 5000), 44100));
	CSoundRef* pRef = rig.Play(spSample);
	std::vector<I32> l, r;
	rig.Render32(64, l, r);
	EXPECT_NE(l[0], 0);

	rig.Device().Pause(pRef);
	EXPECT_TRUE(rig.Device().IsPaused(pRef));
	EXPECT_FALSE(rig.Device().IsPlaying(pRef));
	rig.Device().Update(0.0f);
	rig.Render32(64, l, r);
	EXPECT_EQ(Rms(l), 0.0); // a paused voice still owns its bus and writes silence
	rig.Device().Play(pRef, false);
	// The resumed playback is handed to the mixer here, so this has to come before the render.
	rig.Device().Update(0.0f);
	rig.Render32(64, l, r);
	EXPECT_NE(l[0], 0);

	rig.Device().FindOrCreateSample(String("unused"), SSampleParams()); // a listed neighbour
	rig.Device().RemoveSample(spSample);
	// Rendered with no Update after the removal: the silence must not wait for the next one. The
	// stopped state is checked only after that Update.
	rig.Render32(64, l, r);
	EXPECT_EQ(Rms(l), 0.0);
	rig.Device().Update(0.0f);
	EXPECT_TRUE(rig.Device().IsStopped(pRef));
}

// A reference destroyed while its voice plays leaves nothing behind.
TEST(AudioDevice, DestroyingAPlayingReferenceFreesItsVoice) {
	CRenderRig rig;
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(8192, 5000), 44100));
	CSoundRef* pRef = rig.Device().CreateSoundRef(spSample);
	rig.Device().Play(pRef, false);
	// A voice is counted as active only once Update has followed Play.
	rig.Device().Update(0.0f);
	EXPECT_EQ(rig.Device().GetActiveVoiceCount(), 1);
	// The sample is still held by spSample, so only the reference disappears while its voice is in
	// use. The next render must already be silent, and the voice is counted as free after the
	// Update that follows.
	delete pRef;
	std::vector<I32> l, r;
	rig.Render32(64, l, r);
	EXPECT_EQ(Rms(l), 0.0);
	rig.Device().Update(0.0f);
	EXPECT_EQ(rig.Device().GetActiveVoiceCount(), 0);
}

} // namespace
} // namespace vorn
