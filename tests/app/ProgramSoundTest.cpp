// The program's sound as a headless run records it (--audio-wav), one frame
// of 735 samples at 60 frames a second, into "<build>/listen/" where a
// person can play it: the base camp's music fading in and, once the squad
// is deployed, its one-second crossfade to the world map's; and a sample
// played by "playsnd" in the base camp, heard at once and silenced by its
// stopping command. Script lines run one a frame, so "echo" lines space
// the commands out.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vorn {
namespace {

constexpr size_t FRAME = 735;

struct SWav {
	std::vector<short> left, right;
	size_t Frames() const { return left.size() / FRAME; }
};

// Runs vorn on the script (one command a line) and reads its recording.
SWav Record(const char* name, const std::string& arguments, const std::vector<std::string>& lines) {
	std::filesystem::create_directories(test::BuildFolder() + "listen");
	const std::string path = test::BuildFolder() + "listen/" + name;
	std::string script;
	for (const std::string& line : lines)
		script += line + "\\n";
	const test::SRun run = test::RunVorn(arguments + " --audio-wav " + test::Quoted(path) + " 2>&1", script.c_str());
	EXPECT_EQ(run.exitCode, 0) << run.output;
	const std::string bytes = CTempRoots::Read(path);
	SWav wav;
	for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
		short l, r;
		std::memcpy(&l, bytes.data() + i, 2);
		std::memcpy(&r, bytes.data() + i + 2, 2);
		wav.left.push_back(l);
		wav.right.push_back(r);
	}
	return wav;
}

double Rms(const std::vector<short>& v, size_t from, size_t to) {
	to = std::min(to, v.size());
	double sum = 0;
	for (size_t i = from; i < to; ++i)
		sum += double(v[i]) * v[i];
	return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Level over three frames from the frame, a whole number of cycles of the
// left tones (220 and 440 Hz).
double Level(const SWav& wav, size_t frame) { return Rms(wav.left, frame * FRAME, (frame + 3) * FRAME); }

size_t FirstSounding(const std::vector<short>& v, size_t fromFrame = 0) {
	for (size_t f = fromFrame; f < v.size() / FRAME; ++f)
		if (Rms(v, f * FRAME, (f + 1) * FRAME) > 0.0)
			return f;
	return size_t(-1);
}

size_t FirstSilent(const std::vector<short>& v, size_t fromFrame) {
	for (size_t f = fromFrame; f < v.size() / FRAME; ++f)
		if (Rms(v, f * FRAME, (f + 1) * FRAME) == 0.0)
			return f;
	return size_t(-1);
}

// Half the zero crossings over one second from the frame.
int Hz(const std::vector<short>& v, size_t frame) {
	int crossings = 0;
	for (size_t i = frame * FRAME + 1; i < (frame + 60) * FRAME && i < v.size(); ++i)
		crossings += (v[i - 1] < 0) != (v[i] < 0);
	return crossings / 2;
}

std::vector<std::string> Spacers(size_t count) { return std::vector<std::string>(count, "echo ."); }

// A console run loads no start-up sounds: a sample played there is named
// once in the log instead of passing for silence.
TEST(ProgramSound, ASampleThatIsNotLoadedIsNamedOnce) {
	const test::SRun run = test::RunVorn("--campaign easy --exec 'playsnd /game.audio.sounds.tone' "
										 "--exec 'playsnd /game.audio.sounds.tone' 2>&1");
	EXPECT_EQ(run.exitCode, 0) << run.output;
	const std::string line = "sound : sample '/game.audio.sounds.tone' is not loaded and plays nothing.\n";
	const size_t at = run.output.find(line);
	EXPECT_NE(at, std::string::npos) << run.output;
	EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << run.output;
}

// The music's ramps are read in frames, as a listener hears them: from the
// first frame a ramp changes the level to the first at full level, or from
// the last at full level to the cut, with the level of the three frames
// around each.
TEST(ProgramSound, TheBaseCampMusicCrossfadesToTheWorldMapsWhenTheSquadDeploys) {
	std::vector<std::string> lines = Spacers(100);
	lines.push_back("sim deploy dp_0");
	const SWav wav = Record("program_music_crossfade.wav", "--campaign easy --frames 240", lines);
	ASSERT_GT(wav.Frames(), 300u);
	// The tones' own levels: the base camp's at peak 8000, the world map's
	// at 12000.
	const double base = 8000 / std::sqrt(2.0), home = 12000 / std::sqrt(2.0);
	// The new campaign passes through the intro on its way to the base
	// camp: the intro's music rises for the few frames it is current, and
	// leaving the intro stops it at once. The base camp's starts after that
	// silence.
	const size_t intro = FirstSounding(wav.left);
	ASSERT_LT(intro, 60u);
	const size_t start = FirstSounding(wav.left, FirstSilent(wav.left, intro));
	ASSERT_LT(start, 60u);
	EXPECT_LT(start - intro, 15u);
	// The old pair reaches digital silence before the new one starts.
	size_t cut = size_t(-1);
	for (size_t f = start + 70; f < wav.Frames() && cut == size_t(-1); ++f)
		if (Rms(wav.left, f * FRAME, (f + 1) * FRAME) == 0.0)
			cut = f;
	ASSERT_LT(cut + 140, wav.Frames());
	const size_t rise = FirstSounding(wav.left, cut);
	ASSERT_LE(rise, cut + 3);
	auto Full = [&](size_t frame, double level) { return Level(wav, frame - 1) >= 0.99 * level; };
	auto FullFrom = [&](size_t from, double level) {
		size_t f = from;
		while (f + 2 < wav.Frames() && !Full(f, level))
			++f;
		return f;
	};
	size_t lastFull = cut - 1;
	while (lastFull > start && !Full(lastFull, base))
		--lastFull;
	// One second each at 60 frames a second: the base camp's pair up, down
	// once the squad deploys, then the world map's pair up.
	EXPECT_NEAR(double(FullFrom(start, base) - start), 60.0, 2.0);
	EXPECT_NEAR(double(cut - lastFull), 60.0, 2.0);
	EXPECT_NEAR(double(FullFrom(rise, home) - rise), 60.0, 2.0);
	// Straight ramps: a sixtieth of the tone's level a frame.
	for (size_t k = 3; k + 6 < 60; k += 3) {
		EXPECT_NEAR((Level(wav, start + k + 3) - Level(wav, start + k)) / base, 3.0 / 60.0, 0.003) << k;
		EXPECT_NEAR((Level(wav, cut - 60 + k + 3) - Level(wav, cut - 60 + k)) / base, -3.0 / 60.0, 0.003) << k;
		EXPECT_NEAR((Level(wav, rise + k + 3) - Level(wav, rise + k)) / home, 3.0 / 60.0, 0.003) << k;
	}
	EXPECT_NEAR(Level(wav, rise + 80), home, home * 0.03);
	// The base camp's pair is 220 and 330 Hz, the world map's 440 and 550.
	EXPECT_NEAR(Hz(wav.left, start + 62), 220, 2);
	EXPECT_NEAR(Hz(wav.right, start + 62), 330, 2);
	EXPECT_NEAR(Hz(wav.left, rise + 63), 440, 2);
	EXPECT_NEAR(Hz(wav.right, rise + 63), 550, 2);
}

// The base camp's music plays under the sample, so the sample is what a run
// with "playsnd" adds to the same run without it: the mix is a sum, and the
// fake clock makes both runs alike frame for frame.
TEST(ProgramSound, APlayedSampleIsHeardAtOnceAndItsStopWithoutFadeSilencesIt) {
	std::vector<std::string> played = {"go Basecamp", "playsnd /game.mission.sounds.bell 1 0 0"};
	std::vector<std::string> quiet = {"go Basecamp", "echo ."};
	for (const std::string& spacer : Spacers(20)) {
		played.push_back(spacer);
		quiet.push_back(spacer);
	}
	played.push_back("stopsnd /game.mission.sounds.bell 0");
	quiet.push_back("echo .");
	const SWav with = Record("program_playsnd.wav", "--frames 60", played);
	const SWav without = Record("program_playsnd_reference.wav", "--frames 60", quiet);
	ASSERT_EQ(with.left.size(), without.left.size());
	SWav sample;
	for (size_t i = 0; i < with.left.size(); ++i) {
		sample.left.push_back(short(with.left[i] - without.left[i]));
		sample.right.push_back(short(with.right[i] - without.right[i]));
	}
	// The base camp's music starts the frame its state is entered; the
	// command runs the frame after, and is heard within two frames of it.
	const size_t entered = FirstSounding(without.left);
	const size_t heard = FirstSounding(sample.left);
	ASSERT_LT(entered, without.Frames());
	EXPECT_LE(heard, entered + 1 + 2);
	EXPECT_GT(Rms(sample.left, heard * FRAME, (heard + 1) * FRAME), 1000.0);
	// Still sounding the frame before its stop, 21 lines later; digital
	// silence from half a second and one 512-frame piece after the stop.
	const size_t stop = entered + 1 + 21;
	EXPECT_GT(Rms(sample.left, (stop - 1) * FRAME, stop * FRAME), 1000.0);
	const size_t silentFrom = stop * FRAME + 22050 + 512;
	ASSERT_LT(silentFrom, sample.left.size());
	EXPECT_EQ(Rms(sample.left, silentFrom, sample.left.size()), 0.0);
	EXPECT_EQ(Rms(sample.right, silentFrom, sample.right.size()), 0.0);
}

// A looping sound eases in: the base camp's hum rises over its first frames
// to 1 - 0.8^k of its level at frame k. The mixer ramps a voice's gain
// across a frame, so the level is read at the frame's end, against the same
// samples one loop (two seconds, 120 frames) later, where the waveform is
// the same.
TEST(ProgramSound, ALoopingHumRisesToItsLevelInsteadOfStartingThere) {
	std::vector<std::string> played = {"go Basecamp", "playsnd /game.mission.sounds.hum 1 0 0"};
	std::vector<std::string> quiet = {"go Basecamp", "echo ."};
	const SWav with = Record("program_hum.wav", "--frames 180", played);
	const SWav without = Record("program_hum_reference.wav", "--frames 180", quiet);
	ASSERT_EQ(with.left.size(), without.left.size());
	std::vector<short> hum;
	for (size_t i = 0; i < with.left.size(); ++i)
		hum.push_back(short(with.left[i] - without.left[i]));
	const size_t heard = FirstSounding(hum);
	ASSERT_LT(heard + 131, hum.size() / FRAME);
	constexpr size_t TAIL = 128;
	for (size_t k = 1; k <= 10; ++k) {
		const size_t end = (heard + k) * FRAME, loop = 120 * FRAME;
		const double steady = Rms(hum, end + loop - TAIL, end + loop);
		ASSERT_GT(steady, 500.0) << k;
		EXPECT_NEAR(Rms(hum, end - TAIL, end) / steady, 1.0 - std::pow(0.8, double(k)), 0.05) << k;
	}
}

// The camp's signal fire, lit by its channel (as examples/headless_fx.txt
// lights it), roars from its first frames for as long as it burns: what the
// run adds over one of the same script without the channel.
TEST(ProgramSound, TheCampsSignalFireRoarsWhileItsChannelLightsIt) {
	const SWav lit = Record("program_fire.wav", "--frames 120", {"go Basecamp", "camera_set view 1", "set_channel 7 1"});
	const SWav dark = Record("program_fire_reference.wav", "--frames 120", {"go Basecamp", "camera_set view 1", "echo ."});
	ASSERT_EQ(lit.left.size(), dark.left.size());
	std::vector<short> fire;
	for (size_t i = 0; i < lit.left.size(); ++i)
		fire.push_back(short(lit.left[i] - dark.left[i]));
	const size_t heard = FirstSounding(fire);
	ASSERT_LT(heard + 60, fire.size() / FRAME) << "the fire is never heard";
	// A loop held every frame: each later second sounds, none falls silent.
	for (size_t f = heard + 10; f + 10 < fire.size() / FRAME; f += 10)
		EXPECT_GT(Rms(fire, f * FRAME, (f + 10) * FRAME), 100.0) << "frame " << f;
}

// A headless run records the frames it was asked for, at 735 samples each
// (its first frame also steps the time since the start-up, which the
// platform bounds). Only the sound is read: the frames are drawn at the
// smallest size, which records the same samples as the default size.
TEST(ProgramSound, AHeadlessRunRecordsEveryFrameItWasAskedFor) {
	const SWav longer = Record("program_headless_120.wav", "--headless --size 160x120 --frames 120", {});
	const SWav shorter = Record("program_headless_60.wav", "--headless --size 160x120 --frames 60", {});
	EXPECT_EQ(longer.left.size() % FRAME, 0u);
	EXPECT_GE(longer.Frames(), 120u);
	EXPECT_EQ(longer.Frames() - shorter.Frames(), 60u);
}

} // namespace
} // namespace vorn
