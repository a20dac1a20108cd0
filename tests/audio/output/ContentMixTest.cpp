// The sample content heard as the game plays it, frame by frame at 60
// frames a second into WAV files a person can play ("<build>/listen/"):
// the base camp's music, its crossfade to the world map's, and a shot in a
// cave whose zone sends it through the echo and reverb buses. Each file is
// read back and measured: the music's levels per frame and the straight
// one-second ramps, the shot's echoes and reverb tail.
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/AudioZones.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/core/io/FileDevice.h"
#include "engine/db/Database.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "tests/TestPaths.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

using namespace audio_test;
using namespace audio_soft;

constexpr Real DT = 1.0f / 60.0f;
constexpr UI32 FRAME = 735; // samples per frame at 44100 Hz

std::string BuildFolder() {
	const std::string fixtures(VORN_FIXTURE_DIR);
	return fixtures.substr(0, fixtures.find_last_of('/') + 1);
}

// Every cell has the one preset.
class CPresetWorld : public IAudioZoneWorld {
public:
	explicit CPresetWorld(UI32 id) : m_uiId(id) {}
	UI32 GetAudioPresetId(Real, Real) const override { return m_uiId; }
	UI32 m_uiId;
};

// The content's database and sounds, the platform's mixer capturing into a
// WAV file, and the game's audio manager over them.
class ContentMixTest : public ::testing::Test {
protected:
	void SetUp() override {
		std::filesystem::create_directories(BuildFolder() + "listen");
		ASSERT_TRUE(m_Platform.GetFileDevice()->Mount("data.bar", 0));
	}

	// Runs the scene on a fresh mixer into the WAV file and reads it back
	// (left and right).
	template <class F> void Capture(const char* name, F scene, std::vector<I16>& left, std::vector<I16>& right) {
		const std::string path = BuildFolder() + "listen/" + name;
		SAudioOutputChoice choice;
		choice.m_strWavPath = String(path.c_str());
		choice.m_bCaptureThread = false;
		SetAudioOutputChoice(choice);
		SetOutputSampleRate(44100);
		SetOutputBufferFrames(FRAME);
		{
			CAudioDeviceSoft_iOS device;
			m_Platform.SetAudioDevice(&device);
			SetDBSampleLoader(&device);
			ASSERT_TRUE(device.Init(0));
			SetupAudioOutputs(CEngineGameApp::GetDBRef("/game.audio.outputs"), 12);
			{
				CAudioManager manager;
				manager.Init();
				auto frame = [&](UI32 count) {
					for (UI32 i = 0; i < count; ++i) {
						manager.Update(DT);
						device.Update(DT);
						ASSERT_TRUE(static_cast<CCaptureAudioOutput*>(device.GetOutput())->Pump(FRAME));
					}
				};
				scene(manager, frame);
				manager.Shutdown();
			}
			CDBAudioPreset::ReleaseRegistry();
			m_Content.Get()->GetRoot().UnloadResources();
			SetDBSampleLoader(nullptr);
			m_Platform.SetAudioDevice(nullptr);
		}
		SetAudioOutputChoice(SAudioOutputChoice());
		const std::string bytes = CTempRoots::Read(path);
		ASSERT_GT(bytes.size(), 44u);
		left.clear();
		right.clear();
		for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
			I16 l, r;
			std::memcpy(&l, bytes.data() + i, 2);
			std::memcpy(&r, bytes.data() + i + 2, 2);
			left.push_back(l);
			right.push_back(r);
		}
	}
	DBRef At(const char* path) { return CEngineGameApp::GetDBRef(path); }
	// Follows a playlist entry's "music_l" or "music_r" path.
	DBRef Track(const char* playlist, I32 index, const char* side) {
		const DBRef entry = At(playlist).GetChild(index);
		const String none;
		return At(entry.GetString(side, none).GetText());
	}
	static double FrameRms(const std::vector<I16>& v, UI32 frame) {
		return Rms(v, size_t(frame) * FRAME, size_t(frame + 1) * FRAME);
	}

	CTempRoots m_Roots;
	CPlatform m_Platform{(BuildFolder() + "content").c_str(), m_Roots.Documents().c_str()};
	// A room of echo alone, to hear the delay bus by itself.
	CAudioContentDb m_Content{"node game { node audio { node presets { audio_preset echo_only { uint id = 3;\n"
							  "  node echo { string name = \"echo\"; real gain = 1; }\n"
							  "  node dry { string name = \"master\"; real gain = 1; } } } } }\n"};
};

} // namespace

TEST_F(ContentMixTest, TheBaseCampMusicCrossfadesToTheWorldMapsInOneSecondEach) {
	std::vector<I16> left, right;
	UI32 switchFrame = 0;
	Capture(
		"music_crossfade.wav",
		[&](CAudioManager& manager, auto frame) {
			manager.PlayMusic(Track("/music.pl_basecamp", 0, "music_l"), Track("/music.pl_basecamp", 0, "music_r"), true);
			frame(120);
			manager.PlayMusic(Track("/music.pl_homebase", 0, "music_l"), Track("/music.pl_homebase", 0, "music_r"), true);
			const CSound* pOld = manager.GetMusicSound(0);
			for (UI32 i = 0; i < 70 && manager.GetMusicSound(0) == pOld; ++i) {
				frame(1);
				switchFrame = 121 + i;
			}
			frame(120);
		},
		left, right);
	ASSERT_EQ(left.size(), size_t(120 + (switchFrame - 120) + 120) * FRAME);
	// Full levels: a tone at its file's peak plays at that peak, one per side.
	const double base = 8000 / std::sqrt(2.0), home = 12000 / std::sqrt(2.0);
	EXPECT_NEAR(FrameRms(left, 100), base, base * 0.02);
	EXPECT_NEAR(FrameRms(right, 100), base, base * 0.02);
	const UI32 last = UI32(left.size() / FRAME) - 1;
	EXPECT_NEAR(FrameRms(left, last), home, home * 0.02);
	// Straight ramps: the level moves by one sixtieth of the full level a
	// frame, up for the base camp's pair over its first 60 frames, down for
	// it after the request, then up for the world map's pair: the music
	// follows the crossfade without easing after it, although it loops.
	// Levels are taken over three frames, a whole number of cycles of the
	// left tones.
	auto Level = [&](UI32 frame) { return Rms(left, size_t(frame) * FRAME, size_t(frame + 3) * FRAME); };
	for (UI32 k = 3; k + 6 < 60; k += 3) {
		EXPECT_NEAR((Level(k + 3) - Level(k)) / base, 3.0 / 60.0, 0.002) << k;
		EXPECT_NEAR((Level(120 + k + 3) - Level(120 + k)) / base, -3.0 / 60.0, 0.002) << k;
		EXPECT_NEAR((Level(switchFrame + k + 3) - Level(switchFrame + k)) / home, 3.0 / 60.0, 0.002) << k;
	}
	EXPECT_GE(switchFrame, 180u);
	EXPECT_LE(switchFrame, 182u);
	// The old pair is cut once it has faded out.
	EXPECT_LT(FrameRms(left, switchFrame - 1), base * 0.02);
	// Two distinct tones a side: zero crossings of 220 and 330 Hz, then 440 and 550 Hz.
	auto Hz = [&](const std::vector<I16>& v, UI32 from) {
		int crossings = 0;
		for (size_t i = size_t(from) * FRAME + 1; i < size_t(from + 60) * FRAME; ++i)
			crossings += (v[i - 1] < 0) != (v[i] < 0);
		return crossings / 2;
	};
	EXPECT_NEAR(Hz(left, 60), 220, 2);
	EXPECT_NEAR(Hz(right, 60), 330, 2);
	EXPECT_NEAR(Hz(left, last - 59), 440, 2);
	EXPECT_NEAR(Hz(right, last - 59), 550, 2);
}

TEST_F(ContentMixTest, AShotRingsThroughTheEchoAndReverbBuses) {
	// One shot on "world" at 2.5 units from the listener, alone or in a zone
	// of the given preset (0: none).
	auto Shot = [&](UI32 preset) {
		return [&, preset](CAudioManager& manager, auto frame) {
			CPresetWorld world(preset);
			CAudioZones zones;
			ASSERT_TRUE(zones.Init(&world, 16, preset, 4.0f));
			DBRef shot = At("/game.audio.sounds.shot.shot_0");
			shot.LoadResources(nullptr, 0);
			CSample* pSample = manager.ResolveSample(shot);
			ASSERT_NE(pSample, nullptr);
			manager.PlaySound3D(pSample, Vec3f(2.5f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f);
			for (UI32 i = 0; i < 150; ++i) {
				if (preset)
					zones.Update(Vec3f(0.0f, 0.0f, 0.0f), DT);
				frame(1);
			}
		};
	};
	std::vector<I16> dryL, dryR, echoL, echoR, caveL, caveR;
	Capture("shot_dry.wav", Shot(0), dryL, dryR);
	Capture("shot_echo.wav", Shot(3), echoL, echoR);
	Capture("shot_cave.wav", Shot(2), caveL, caveR);
	ASSERT_EQ(caveL.size(), dryL.size());
	// Dry: the 0.3 s shot through "world" to the master, then silence.
	const size_t shotEnd = 13230 + FRAME;
	EXPECT_GT(Rms(dryL, 0, 13230), 1000.0);
	EXPECT_EQ(Rms(dryL, shotEnd), 0.0);
	// The echo bus adds nothing until its delay has passed: 8820 frames
	// (0.2 s) on the left and 13230 (0.3 s) on the right, then repeats.
	auto Wet = [](const std::vector<I16>& wet, const std::vector<I16>& dry, size_t from, size_t to) {
		double sum = 0;
		for (size_t i = from; i < to; ++i)
			sum += (double(wet[i]) - dry[i]) * (double(wet[i]) - dry[i]);
		return std::sqrt(sum / double(to - from));
	};
	EXPECT_EQ(Wet(echoL, dryL, 0, 8820), 0.0);
	EXPECT_GT(Wet(echoL, dryL, 8820, 8820 + 2205), 100.0);
	EXPECT_EQ(Wet(echoR, dryR, 0, 13230), 0.0);
	EXPECT_GT(Wet(echoR, dryR, 13230, 13230 + 2205), 100.0);
	// The second repeat of the left, with feedback 0.3, is quieter.
	EXPECT_LT(Wet(echoL, dryL, 17640, 17640 + 2205), Wet(echoL, dryL, 8820, 8820 + 2205));
	// In the cave the shot keeps sounding after it ended, and the reverb's
	// tail dies away over its 1.5 s.
	EXPECT_GT(Rms(caveL, shotEnd, shotEnd + 8820), 100.0);
	EXPECT_GT(Rms(caveR, shotEnd, shotEnd + 8820), 100.0);
	const double early = Rms(caveL, 22050, 22050 + 11025), late = Rms(caveL, 66150, 66150 + 11025);
	EXPECT_GT(early, 10.0);
	EXPECT_GT(early, 10.0 * late);
}

// What the states' "playsnd" and its stopping counterpart do with a sample
// node: heard within two frames, silent within half a second and a piece of
// stopping with no fade.
TEST_F(ContentMixTest, APlayedSampleIsHeardAtOnceAndStopsToSilence) {
	std::vector<I16> left, right;
	UI32 stopFrame = 0;
	Capture(
		"tone_play_stop.wav",
		[&](CAudioManager& manager, auto frame) {
			DBRef tone = At("/game.audio.sounds.tone");
			tone.LoadResources(nullptr, 0);
			DBRef pick = tone;
			ASSERT_NE(manager.PlaySound(manager.ResolveSample(pick), false, 1.0f, 0.0f, 0.0f).Get(), nullptr);
			frame(20);
			manager.StopSound(tone, 0.0f);
			stopFrame = 20;
			frame(40);
		},
		left, right);
	EXPECT_GT(Rms(left, 0, 2 * FRAME), 1000.0);
	// Silent from half a second and one piece after the stop, to the end.
	const size_t silentFrom = size_t(stopFrame) * FRAME + 22050 + FRAME;
	ASSERT_LT(silentFrom, left.size());
	EXPECT_EQ(Rms(left, silentFrom), 0.0);
	EXPECT_EQ(Rms(right, silentFrom), 0.0);
	// The tone was still sounding when it was stopped.
	EXPECT_GT(Rms(left, size_t(stopFrame - 1) * FRAME, size_t(stopFrame) * FRAME), 1000.0);
}

} // namespace vorn
