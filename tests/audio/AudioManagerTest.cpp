// The audio manager frame by frame at 60 updates a second over the real
// mixer: which sounds start, stay, pause, stop or are dropped, the limits on
// voices, stopping by node, the music's crossfade and its return after the
// sound was switched off, fades, and a looping sound that falls silent for a
// while and plays again.
#include "engine/audio/AudioManager.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "engine/db/Database.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/console/DBConsole.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn;
using namespace vorn::audio_test;

namespace {

constexpr Real DT = 1.0f / 60.0f;

class AudioManagerTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		SetDBSampleLoader(&m_Rig.Device());
		m_spDb = new CDatabase();
		CDBConsole console(m_spDb, 0);
		console.Execute(
			"node snd {\n"
			"  sample one { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; }\n"
			"  sample two { string url = \"file:sine1k_44100.wav\"; real volume = 0.25; }\n"
			"  sample hum { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; bool loop = true; }\n"
			"  node group { sample a { string url = \"file:mono16_1000.wav\"; real volume = 0.5; }\n"
			"               sample b { string url = \"file:stereo16.wav\"; real volume = 0.5; } }\n"
			"  sample a_l { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; real pitch = -1; }\n"
			"  sample a_r { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; real pitch = -2; }\n"
			"  sample b_l { string url = \"file:sine1k_22050.wav\"; real volume = 0.5; }\n"
			"  sample b_r { string url = \"file:sine1k_22050.wav\"; real volume = 0.5; real pitch = 1; }\n"
			"}\n");
		CDBConsole::FreeLexicons();
		for (const char* name : {"one", "two", "hum"})
			At(name).LoadResources(nullptr, 0);
		At("group").LoadResources(nullptr, 0);
		m_Manager.Init();
	}
	void TearDown() override {
		m_Manager.Shutdown();
		SetDBSampleLoader(nullptr);
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	DBRef At(const char* name) const { return m_spDb->GetRoot().FindChild("snd").FindChild(name); }
	CSample* Sample(const char* name) const { return static_cast<CSample*>(At(name).GetResource()); }
	// One frame: the manager, the device hands its voices over, and the
	// mixer renders the frame's 735 samples.
	void Frame(UI32 count = 1) {
		std::vector<I16> l, r;
		for (UI32 i = 0; i < count; ++i) {
			m_Manager.Update(DT);
			m_Rig.Device().Update(DT);
			m_Rig.Render16(735, l, r);
		}
	}
	bool IsPlaying(const CSound* p) const { return p->GetList() == &m_Manager.GetPlaying(); }
	bool IsStopping(const CSound* p) const { return p->GetList() == &m_Manager.GetStopping(); }
	TWeakRef<CSound> Play(const char* name, bool bLoop = false) {
		return m_Manager.PlaySound(Sample(name), bLoop, 1.0f, 0.0f, 0.0f);
	}
	Real MusicVolume() const {
		const CSound* p = m_Manager.GetMusicSound(0);
		return p ? p->GetVolume() : -1.0f;
	}

	CFixturePlatform m_Platform;
	CRenderRig m_Rig;
	TSmartPtr<CDatabase> m_spDb;
	CAudioManager m_Manager;
};

} // namespace

TEST_F(AudioManagerTest, SoundsOfOneFrameStartTogetherNewestFirst) {
	EXPECT_EQ(m_Manager.PlaySound(nullptr, false, 1.0f, 0.0f, 0.0f).Get(), nullptr);
	TWeakRef<CSound> first = Play("one"), second = Play("two");
	EXPECT_EQ(m_Manager.GetPlaying().GetFirst(), second.Get());
	EXPECT_EQ(m_Manager.GetPlaying().GetLast(), first.Get());
	EXPECT_FALSE(first.Get()->IsPlaying());
	Frame();
	EXPECT_TRUE(first.Get()->IsPlaying());
	EXPECT_TRUE(second.Get()->IsPlaying());
	EXPECT_EQ(m_Rig.Device().GetActiveVoiceCount(), 2);
	// A one-shot ends when its voice does, then leaves with its voice freed.
	std::vector<I16> l, r;
	m_Rig.Render16(44100 + 1024, l, r);
	Frame(3);
	EXPECT_EQ(first.Get(), nullptr);
	EXPECT_EQ(m_Manager.GetPlaying().GetCount() + m_Manager.GetStopping().GetCount(), 0u);
}

TEST_F(AudioManagerTest, NewSoundsStartWhileAtMost23VoicesWereCounted) {
	for (int i = 0; i < 23; ++i)
		Play("hum", true);
	Frame();
	ASSERT_EQ(m_Rig.Device().GetActiveVoiceCount(), 23);
	// 23 counted: every sound of this frame starts.
	TWeakRef<CSound> a = Play("one"), b = Play("one");
	Frame();
	EXPECT_TRUE(a.Get()->IsPlaying());
	EXPECT_TRUE(b.Get()->IsPlaying());
	ASSERT_EQ(m_Rig.Device().GetActiveVoiceCount(), 25);
	// 24 or more counted: a new sound is dropped, not queued; with no voice
	// to wait for it is gone within the same update.
	TWeakRef<CSound> late = Play("one");
	m_Manager.Update(DT);
	EXPECT_EQ(late.Get(), nullptr);
	m_Rig.Device().Update(DT);
	EXPECT_EQ(m_Rig.Device().GetActiveVoiceCount(), 25);
}

TEST_F(AudioManagerTest, StopSoundTakesTheFirstMatchAndStopSoundAllEvery) {
	DBRef group = At("group");
	CSample* a = static_cast<CSample*>(group.FindChild("a").GetResource());
	CSample* b = static_cast<CSample*>(group.FindChild("b").GetResource());
	TWeakRef<CSound> s1 = m_Manager.PlaySound(a, true, 1, 0, 0);
	TWeakRef<CSound> s2 = m_Manager.PlaySound(b, true, 1, 0, 0);
	TWeakRef<CSound> s3 = m_Manager.PlaySound(a, true, 1, 0, 0);
	TWeakRef<CSound> other = Play("hum", true);
	Frame();
	// The head of the playing list is the newest sound that matches: s3.
	m_Manager.StopSound(group, 0.0f);
	EXPECT_TRUE(IsStopping(s3.Get()));
	EXPECT_TRUE(IsPlaying(s2.Get()));
	EXPECT_TRUE(IsPlaying(s1.Get()));
	m_Manager.StopSoundAll(group, 0.0f);
	EXPECT_TRUE(IsStopping(s2.Get()));
	EXPECT_TRUE(IsStopping(s1.Get()));
	EXPECT_TRUE(IsPlaying(other.Get()));
	// Faded at once, stopped, and gone once the mixer freed the voices.
	Frame(4);
	EXPECT_EQ(s1.Get(), nullptr);
	EXPECT_NE(other.Get(), nullptr);
}

TEST_F(AudioManagerTest, MusicCrossfadesAtOnePerSecond) {
	m_Manager.PlayMusic(At("a_l"), At("a_r"), true);
	Frame();
	CSound* pLeft = m_Manager.GetMusicSound(0);
	CSound* pRight = m_Manager.GetMusicSound(1);
	ASSERT_TRUE(pLeft && pRight);
	EXPECT_TRUE(pLeft->m_bMusic);
	EXPECT_EQ(pLeft->m_fPan, -1.0f);
	EXPECT_EQ(pRight->m_fPan, 1.0f);
	EXPECT_EQ(MusicVolume(), 0.0f);
	// Up to music x master in 60 frames, in equal steps; the music loops,
	// yet its voices take each step as it is, without easing after it.
	m_Manager.SetMusicVolume(1.0f);
	for (int i = 1; i <= 60; ++i) {
		Frame();
		EXPECT_NEAR(MusicVolume(), i * DT, 1e-4f) << i;
		EXPECT_EQ(pRight->GetVolume(), pLeft->GetVolume());
		EXPECT_EQ(pLeft->m_fCurrentGain, pLeft->GetVolume()) << i;
	}
	EXPECT_TRUE(pLeft->IsPlaying());
	Frame();
	EXPECT_EQ(MusicVolume(), 1.0f);
	// The same pair again changes nothing.
	m_Manager.PlayMusic(At("a_l"), At("a_r"), true);
	Frame();
	EXPECT_EQ(m_Manager.GetMusicSound(0), pLeft);
	// A new pair: the old one fades to 0 in 60 frames (a frame more when
	// the sixty steps leave a rounding crumb), then the new one starts at
	// 0 and rises to its target (0.5 x 0.8 here) in 24 frames.
	m_Manager.SetMasterVolume(0.5f);
	m_Manager.SetMusicVolume(0.8f);
	m_Manager.PlayMusic(At("b_l"), At("b_r"), true);
	TWeakRef<CSound> old(pLeft);
	int frames = 0;
	while (m_Manager.GetMusicSound(0) == old.Get() && frames < 70) {
		Frame();
		++frames;
		if (m_Manager.GetMusicSound(0) == old.Get()) {
			EXPECT_NEAR(MusicVolume(), std::max(0.0f, 1.0f - frames * DT), 1e-4f) << frames;
			EXPECT_EQ(pLeft->m_fCurrentGain, pLeft->GetVolume()) << frames;
		}
	}
	EXPECT_GE(frames, 61);
	EXPECT_LE(frames, 62);
	CSound* pNewLeft = m_Manager.GetMusicSound(0);
	EXPECT_TRUE(pNewLeft->m_bMusic);
	EXPECT_EQ(MusicVolume(), 0.0f);
	EXPECT_EQ(m_Manager.GetMusicLeft().GetNode(), At("b_l").GetNode());
	for (int i = 1; i <= 24; ++i) {
		Frame();
		EXPECT_NEAR(MusicVolume(), i * DT, 1e-4f) << i;
	}
	Frame(5);
	EXPECT_NEAR(MusicVolume(), 0.4f, 1e-6f);
	EXPECT_TRUE(pNewLeft->IsPlaying());
	// The old pair has left both lists and died.
	EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(AudioManagerTest, SoundOffDropsEffectsAndSilencesTheMusicUntilItIsBack) {
	m_Manager.PlayMusic(At("a_l"), At("a_r"), true);
	Frame(62);
	CSound* pLeft = m_Manager.GetMusicSound(0);
	ASSERT_EQ(MusicVolume(), 1.0f);
	m_Manager.SetMasterVolume(0.0f);
	// A new effect is dropped at its first update (it never had a voice).
	TWeakRef<CSound> effect = Play("one");
	Frame();
	EXPECT_EQ(effect.Get(), nullptr);
	Frame(59);
	EXPECT_NEAR(MusicVolume(), 0.0f, 1e-5f);
	Frame(2);
	// At gain 0 the music gives up its voices but stays the music.
	EXPECT_TRUE(pLeft->IsVoiceStopped());
	EXPECT_TRUE(IsPlaying(pLeft));
	EXPECT_FALSE(pLeft->HasFinished());
	std::vector<I16> l, r;
	m_Rig.Render16(4096, l, r);
	EXPECT_EQ(Rms(l), 0.0);
	m_Manager.SetMasterVolume(1.0f);
	Frame();
	// Started again from the beginning of its track, fading up.
	audio_soft::CSoundRefSoft* pRef = static_cast<audio_soft::CSoundRefSoft*>(pLeft->GetRef());
	ASSERT_NE(pRef->m_pVoice, nullptr);
	EXPECT_LT(pRef->m_pVoice->GetPositionFrames(), 735.0f); // one frame, at half speed
	EXPECT_GT(pRef->m_pVoice->GetPositionFrames(), 0.0f);
	EXPECT_NEAR(MusicVolume(), DT, 1e-5f);
	m_Rig.Render16(512, l, r);
	EXPECT_GT(Rms(l), 0.0);
}

TEST_F(AudioManagerTest, FadeOutAllSparesTheMusicUnlessAsked) {
	m_Manager.PlayMusic(At("a_l"), At("a_r"), true);
	Frame(2);
	TWeakRef<CSound> effect = Play("hum", true);
	Frame();
	m_Manager.FadeOutAll(false, 0.5f);
	EXPECT_TRUE(IsStopping(effect.Get()));
	EXPECT_TRUE(IsPlaying(m_Manager.GetMusicSound(0)));
	// A smooth sound fades over the half second on the stopping list.
	Frame(15);
	ASSERT_NE(effect.Get(), nullptr);
	EXPECT_NEAR(effect.Get()->m_fFadeLevel, 0.5f, 1e-4f);
	Frame(20);
	EXPECT_EQ(effect.Get(), nullptr);
	m_Manager.StopAll(true);
	EXPECT_TRUE(IsStopping(m_Manager.GetMusicSound(0)));
}

TEST_F(AudioManagerTest, SilentLoopingSoundsComeBackAndSilentOneShotsEnd) {
	TWeakRef<CSound> loop = Play("hum", true), shot = Play("one");
	Frame();
	loop.Get()->SetVolume(0.0f);
	shot.Get()->SetVolume(0.0f);
	Frame(3);
	EXPECT_EQ(shot.Get(), nullptr);
	// The loop eases down from the fifth of its level it rose to in one
	// frame, lets go below 0.07 five frames on and its voice ends in the
	// next.
	Frame(3);
	ASSERT_NE(loop.Get(), nullptr);
	EXPECT_TRUE(IsPlaying(loop.Get()));
	EXPECT_TRUE(loop.Get()->IsVoiceStopped());
	loop.Get()->SetVolume(1.0f);
	Frame();
	EXPECT_TRUE(loop.Get()->IsPlaying());
	std::vector<I16> l, r;
	m_Rig.Render16(512, l, r);
	const double first = Rms(l);
	EXPECT_GT(first, 100.0);
	// Rising again as it eased in at first.
	Frame(10);
	m_Rig.Render16(512, l, r);
	EXPECT_GT(Rms(l), 3.0 * first);
}

TEST_F(AudioManagerTest, ListenerVelocityFollowsInFourStagesAndDtZeroClearsIt) {
	Matrix43f at = Matrix43f::Identity();
	at.SetRow(3, Vec3f(1.0f, 0.0f, 0.0f));
	// 1 unit in 1/60 s is 60 units a second; each stage halves its distance.
	m_Manager.SetListener(at, DT);
	EXPECT_NEAR(m_Manager.GetListenerVelocity().x, 60.0f / 16.0f, 1e-3f);
	at.SetRow(3, Vec3f(5.0f, 0.0f, 0.0f));
	m_Manager.SetListener(at, 0.0f);
	EXPECT_EQ(m_Manager.GetListenerVelocity().x, 0.0f);
	EXPECT_EQ(m_Manager.GetListener().Row(3).x, 5.0f);
}

TEST_F(AudioManagerTest, ClearDropsEverySoundAndTheMusic) {
	m_Manager.PlayMusic(At("a_l"), At("a_r"), true);
	Frame(2);
	Play("hum", true);
	TSmartPtr<CSound> spQueued = m_Manager.CreateSound(Sample("one"));
	m_Manager.GetVoiceQueue()->Add(spQueued);
	Frame();
	EXPECT_TRUE(IsPlaying(spQueued));
	m_Manager.Clear();
	EXPECT_EQ(m_Manager.GetPlaying().GetCount(), 0u);
	EXPECT_EQ(m_Manager.GetStopping().GetCount(), 0u);
	EXPECT_EQ(m_Manager.GetVoiceQueue()->GetCount(), 0u);
	EXPECT_EQ(m_Manager.GetMusicSound(0), nullptr);
	EXPECT_FALSE(m_Manager.GetRequestedMusicLeft().IsValid());
	// Voices stop as their sounds die; the queued sound dies with our hold.
	spQueued.Release();
	Frame(2);
	EXPECT_EQ(m_Rig.Device().GetActiveVoiceCount(), 0);
}
