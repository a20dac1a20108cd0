// The music player device over the mixer, and the silent base device.
#include "engine/audio/output/MusicPlayerDeviceIOS.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;

// Checks the music player interface twice: the base device, which refuses every request and
// reports zeros, and the iOS device playing through the mixer. The second test follows one track
// through play, pause, a repeated request and a failed one, calling Update after the changes so
// that the mixer acts on them.
TEST(MusicPlayer, BaseDeviceAnswersNothing) {
	CMusicPlayerDevice base;
	// Starts non-zero to show that a refused Play clears it.
	Real duration = 5.0f;
	EXPECT_FALSE(base.Play(String("x.wav"), duration));
	EXPECT_EQ(duration, 0.0f);
	EXPECT_FALSE(base.SetVolume(1.0f));
	EXPECT_EQ(base.GetVolume(), 0.0f);
	EXPECT_FALSE(base.IsSystemMusicPlaying());
	base.Stop();
	base.Pause();
	base.Resume();
	base.StopSystemMusic();
}

TEST(MusicPlayer, PlaysThroughTheMixerKeepsTheSameTrackAndDropsAMissingOne) {
	CFixturePlatform platform;
	CRenderRig rig;
	// The player is not handed a device, so the rig's is set on the platform before the player
	// exists.
	platform.Get().SetAudioDevice(&rig.Device());
	{
		ios::CMusicPlayerDeviceIOS music;
		EXPECT_TRUE(music.SetVolume(0.5f)); // nothing loaded
		EXPECT_EQ(music.GetVolume(), 0.0f);

		Real duration = 0.0f;
		ASSERT_TRUE(music.Play(String("sine1k_44100.wav"), duration));
		EXPECT_NEAR(duration, 1.0f, 1e-4);
		CSoundRef* pRef = music.GetSoundRef();
		rig.Device().Update(0.0f);
		std::vector<I32> l, r;
		rig.Render32(512, l, r);
		EXPECT_GT(Rms(l), 0.0);
		auto* pVoice = static_cast<audio_soft::CSoundRefSoft*>(pRef)->m_pVoice;
		ASSERT_NE(pVoice, nullptr);
		// Nothing is rendered between here and the comparison below, so an equal position means
		// the track was not restarted.
		const I64 position = pVoice->GetPosition();

		// The same file again (any case): kept, a paused one resumes.
		music.Pause();
		rig.Device().Update(0.0f);
		EXPECT_TRUE(rig.Device().IsPaused(pRef));
		EXPECT_TRUE(music.Play(String("SINE1K_44100.WAV"), duration));
		EXPECT_EQ(music.GetSoundRef(), pRef);
		rig.Device().Update(0.0f);
		EXPECT_TRUE(rig.Device().IsPlaying(pRef));
		EXPECT_EQ(pVoice->GetPosition(), position);
		EXPECT_TRUE(rig.Device().IsSoundLooping(pRef));

		// A missing file stops the old music.
		EXPECT_FALSE(music.Play(String("missing.wav"), duration));
		EXPECT_EQ(duration, 0.0f);
		EXPECT_EQ(music.GetSoundRef(), nullptr);
		rig.Device().Update(0.0f);
		// No fade here: the first piece after the failed Play is already silent.
		rig.Render32(512, l, r);
		EXPECT_EQ(Rms(l), 0.0);
		EXPECT_EQ(rig.Device().GetActiveVoiceCount(), 0);
		EXPECT_FALSE(music.IsSystemMusicPlaying());
	}
	// Cleared after the player is gone and while the rig still exists, so the platform never keeps
	// a pointer to a destroyed device.
	platform.Get().SetAudioDevice(nullptr);
}

} // namespace
} // namespace vorn
