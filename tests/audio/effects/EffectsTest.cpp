// The bus effects against references of their own formulas: the delay's echo
// positions, signs and tails, the multi-tap's taps, the reverb's comb lengths
// and gains, the biquad against a 64-bit reference and its attenuation, the
// values that would make an effect unstable, and a bus that goes idle past
// its tail and comes back silent.
#include "engine/audio/effects/DelayEffects.h"
#include "engine/audio/effects/FilterEffect.h"
#include "engine/audio/effects/ReverbEffect.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace vorn;
using namespace vorn::audio_test;

namespace {

constexpr UI32 RATE = 44100;

// Runs the effect over interleaved frames in place, in pieces of 512.
void ProcessAll(audio_soft::IAudioEffect& effect, std::vector<I32>& frames) {
	const UI32 count = UI32(frames.size() / 2);
	for (UI32 done = 0; done < count; done += 512) {
		const UI32 n = count - done < 512 ? count - done : 512;
		effect.Process(frames.data() + 2 * done, frames.data() + 2 * done, n);
	}
}

std::vector<I32> Impulse(UI32 frames, I32 value) {
	std::vector<I32> v(2 * size_t(frames), 0);
	v[0] = value;
	v[1] = value;
	return v;
}

std::vector<I32> Noise(UI32 frames, I32 peak, unsigned seed = 7) {
	std::mt19937 gen(seed);
	std::uniform_int_distribution<I32> dist(-peak, peak);
	std::vector<I32> v(2 * size_t(frames));
	for (I32& s : v)
		s = dist(gen);
	return v;
}

std::vector<I32> StereoSine(double freq, UI32 frames, double peak) {
	std::vector<I32> v(2 * size_t(frames));
	for (UI32 n = 0; n < frames; ++n)
		v[2 * n] = v[2 * n + 1] = I32(std::lround(peak * std::sin(2 * M_PI * freq * n / RATE)));
	return v;
}

double ChannelRms(const std::vector<I32>& v, size_t from, int channel) {
	double sum = 0;
	size_t n = 0;
	for (size_t i = 2 * from + size_t(channel); i < v.size(); i += 2, ++n)
		sum += double(v[i]) * double(v[i]);
	return n ? std::sqrt(sum / double(n)) : 0.0;
}

size_t FirstNonZero(const std::vector<I32>& v, int channel) {
	for (size_t i = size_t(channel); i < v.size(); i += 2)
		if (v[i] != 0)
			return i / 2;
	return size_t(-1);
}

} // namespace

TEST(Effects, SimpleDelayAnswersAnImpulseWithNegativeEchoesAtItsDelays) {
	CAudioEffect_SimpleDelay delay;
	delay.Configure(RATE, false, 0.2f, 0.3f, 0.2f, 0.2f, 0.5f, 0.5f, 1000.0f);
	EXPECT_EQ(delay.GetDelayL(), 8820);
	EXPECT_EQ(delay.GetDelayR(), 13230);
	EXPECT_EQ(delay.GetFeedbackL(), 64);
	EXPECT_EQ(delay.GetTailLength(), 8 * 13230);

	std::vector<I32> v = Impulse(3 * 8820 + 100, 1 << 20);
	ProcessAll(delay, v);
	EXPECT_EQ(FirstNonZero(v, 0), 8820u);
	EXPECT_EQ(FirstNonZero(v, 1), 13230u);
	EXPECT_LT(v[2 * 8820], 0);
	EXPECT_LT(v[2 * 13230 + 1], 0);
	// The second echo comes back through the feedback, also inverted.
	EXPECT_LT(v[2 * 2 * 8820], 0);
	EXPECT_LT(std::abs(v[2 * 2 * 8820]), std::abs(v[2 * 8820]));

	// The first echo is the low-passed input scaled by the output gain.
	const double c = delay.GetLowPass();
	const double s0 = std::floor(((1 << 19) * c + 64) / 128.0); // m = (2^21 + 2) >> 2
	EXPECT_EQ(v[2 * 8820], I32(-26 * std::floor((s0 + 64) / 128.0)));
}

TEST(Effects, SimpleDelayFeedbackAndGainTable) {
	struct SCase {
		Real fb;
		I32 stored;
		I32 tail;
	} cases[] = {
		{0.0f, 0, 13230},      // one echo per side: the longer delay
		{1.0f, 120, 0},        // held at 120/128
		{-0.5f, 64, 8 * 13230}, // by its magnitude
	};
	for (const SCase& c : cases) {
		CAudioEffect_SimpleDelay delay;
		delay.Configure(RATE, true, 0.2f, 0.3f, -0.5f, 0.25f, c.fb, c.fb, 1000.0f);
		EXPECT_EQ(delay.GetFeedbackL(), c.stored) << c.fb;
		EXPECT_EQ(delay.GetFeedbackR(), c.stored) << c.fb;
		if (c.tail) {
			EXPECT_EQ(delay.GetTailLength(), c.tail) << c.fb;
		}
		EXPECT_EQ(delay.GetGainL(), -64);
		EXPECT_EQ(delay.GetGainR(), -32);
		EXPECT_TRUE(delay.IsPingPong());
	}
	// 120/128: 1 - floor(4.6051702 / ln(0.9375)) = 1 - floor(-71.36) = 73 echoes.
	CAudioEffect_SimpleDelay held;
	held.Configure(RATE, false, 0.2f, 0.3f, 0.2f, 0.2f, 2.0f, 0.0f, 1000.0f);
	EXPECT_EQ(held.GetTailLength(), 73 * 8820);

	// Feedback 0: nothing after the one echo has passed.
	CAudioEffect_SimpleDelay once;
	once.Configure(RATE, false, 0.01f, 0.01f, 1.0f, 1.0f, 0.0f, 0.0f, 22050.0f);
	std::vector<I32> v = Impulse(2000, 1 << 20);
	ProcessAll(once, v);
	EXPECT_NE(v[2 * 441], 0);
	for (size_t i = 2 * 441 + 2 * 100; i < v.size(); ++i)
		ASSERT_EQ(v[i] == 0 || std::abs(v[i]) < 256, true) << i;
}

TEST(Effects, MultiTapTapsReadTheLineWithoutFeedback) {
	CAudioEffect_MultiTap silent;
	silent.SetLowPass(1000.0f, RATE);
	std::vector<I32> v = Noise(2048, 1 << 20);
	ProcessAll(silent, v);
	EXPECT_EQ(ChannelRms(v, 0, 0) + ChannelRms(v, 0, 1), 0.0);

	CAudioEffect_MultiTap taps;
	taps.SetLowPass(1e9f, RATE); // c from the cosine of a huge angle: any value, the line holds the state
	taps.AddTap(RATE, 0.5f, 0.5f, -0.5f);
	ASSERT_EQ(taps.GetTaps().GetCount(), 1u);
	EXPECT_EQ(taps.GetTaps()[0].uiDelay, 22050u);
	EXPECT_EQ(taps.GetTaps()[0].iGainL, 64);
	EXPECT_EQ(taps.GetTaps()[0].iGainR, 64);
	EXPECT_EQ(taps.GetTailLength(), 0);

	// A tap of one frame reads the value just written: the smoothed input
	// comes out at once, scaled by the tap's gain.
	CAudioEffect_MultiTap now;
	now.AddTap(RATE, 1.0f / RATE, 1.0f, 2.0f);
	std::vector<I32> one = Impulse(4, 1 << 12);
	ProcessAll(now, one); // coefficient 128: the state is the mono input
	EXPECT_EQ(one[0], 128 * ((4096 + 64) >> 7));
	EXPECT_EQ(one[1], 256 * ((4096 + 64) >> 7));
	EXPECT_EQ(one[2], 0);
}

TEST(Effects, ReverbCombLengthsAndGainsFollowTheRoomAndDecay) {
	CAudioEffect_Reverb reverb; // construction: room 3 m, decay 2 s
	const I32 small[] = {389, 433, 467, 523, 557, 607};
	for (UI32 k = 0; k < 6; ++k)
		EXPECT_EQ(reverb.GetCombLength(k), small[k]) << k;

	EXPECT_TRUE(reverb.Configure(RATE, 1.0f, 40.0f, 0.0f, 2000.0f, 1.0f, 1.0f));
	const I32 large[] = {5189, 5807, 6329, 7057, 7459, 8093};
	for (UI32 k = 0; k < 6; ++k) {
		EXPECT_EQ(reverb.GetCombLength(k), large[k]) << k;
		const double fb = 128.0 * std::pow(10.0, -3.0 * large[k] / (RATE * 1.0));
		EXPECT_EQ(reverb.GetCombFeedback(k), I32(std::floor(fb + 0.5))) << k;
	}
	EXPECT_EQ(reverb.GetTailLength(), 44100);
	EXPECT_EQ(reverb.GetLateGain(), 32);
	ASSERT_EQ(reverb.GetEarlyTaps().GetCount(), 6u);
	EXPECT_EQ(reverb.GetEarlyTaps()[0].uiDelay, UI32(std::lround(RATE * 40.0 / 12 * 0.0199)));
	EXPECT_EQ(reverb.GetEarlyTaps()[0].iGainL, 131);
	EXPECT_EQ(reverb.GetLateOffset(), I32(reverb.GetEarlyTaps()[5].uiDelay >> 1));

	// No early part: no taps, no offset, the late part alone.
	EXPECT_TRUE(reverb.Configure(RATE, 1.0f, 40.0f, 0.0f, 2000.0f, 0.001f, 1.0f));
	EXPECT_EQ(reverb.GetEarlyTaps().GetCount(), 0u);
	EXPECT_EQ(reverb.GetLateOffset(), 0);
	std::vector<I32> v = Impulse(8192, 1 << 20);
	ProcessAll(reverb, v);
	EXPECT_EQ(FirstNonZero(v, 0), 5189u); // through the shortest comb
	EXPECT_GT(ChannelRms(v, 5189, 0), 0.0);
	// The right channel is the late part inverted, 456 frames later.
	for (size_t j = 5189; j + 456 < 8192; ++j)
		ASSERT_EQ(v[2 * (j + 456) + 1], -v[2 * j]) << j;

	// Neither part: silence.
	EXPECT_TRUE(reverb.Configure(RATE, 1.0f, 40.0f, 0.0f, 2000.0f, 0.0f, 0.0f));
	std::vector<I32> quiet = Noise(2048, 1 << 20);
	ProcessAll(reverb, quiet);
	EXPECT_EQ(ChannelRms(quiet, 0, 0) + ChannelRms(quiet, 0, 1), 0.0);
}

TEST(Effects, FilterTypesAndHeldFrequency) {
	CAudioEffect_Filter hp, hpCaps, band, lp;
	hp.Configure(RATE, String("highpass"), 1000.0f, 1.0f, 1.0f);
	hpCaps.Configure(RATE, String("HighPass"), 1000.0f, 1.0f, 1.0f);
	band.Configure(RATE, String("band"), 1000.0f, 1.0f, 1.0f);
	lp.Configure(RATE, String("lowpass"), 1000.0f, 1.0f, 1.0f);
	EXPECT_EQ(hpCaps.GetLeft().b0, hp.GetLeft().b0);
	EXPECT_EQ(hpCaps.GetLeft().b1, hp.GetLeft().b1);
	EXPECT_NE(hp.GetLeft().b1, lp.GetLeft().b1);
	EXPECT_EQ(band.GetLeft().b0, lp.GetLeft().b0);
	EXPECT_EQ(band.GetLeft().b1, lp.GetLeft().b1);
	EXPECT_EQ(band.GetLeft().a1, lp.GetLeft().a1);

	// Butterworth low-pass at 1 kHz: W = 1/tan(pi f/rate), b0 = 4096 / (1 + 1.4142 W + W^2).
	const double w = 1.0 / std::tan(3.1415 * 1000.0 / RATE);
	EXPECT_EQ(lp.GetLeft().b0, I32(std::floor(4096.0 / (1 + 1.4142 * w + w * w) + 0.5)));

	CAudioEffect_Filter top, beyond;
	top.Configure(RATE, String("lowpass"), 0.499f * RATE, 1.0f, 1.0f);
	beyond.Configure(RATE, String("lowpass"), 30000.0f, 1.0f, 1.0f);
	EXPECT_EQ(beyond.GetLeft().b0, top.GetLeft().b0);
	EXPECT_EQ(beyond.GetLeft().a1, top.GetLeft().a1);
	EXPECT_EQ(beyond.GetLeft().a2, top.GetLeft().a2);
}

TEST(Effects, BiquadStaysWithinOneOfAReferenceAndAttenuates) {
	for (const char* type : {"lowpass", "highpass", "peak"}) {
		CAudioEffect_Filter filter;
		filter.Configure(RATE, String(type), 800.0f, 0.7f, 2.0f);
		const SBiquadChannel c = filter.GetLeft();
		std::vector<I32> v = Noise(RATE, 1 << 22);
		const std::vector<I32> in = v;
		ProcessAll(filter, v);
		double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
		for (UI32 n = 0; n < RATE; ++n) {
			const double x = in[2 * n];
			const double y = std::floor((c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2 + 2048) / 4096.0);
			ASSERT_LE(std::fabs(y - v[2 * n]), 1.0) << type << " " << n;
			x2 = x1, x1 = x, y2 = y1, y1 = v[2 * n];
		}
	}
	// The content's muffle: a low-pass at 800 Hz.
	struct SCase {
		double freq;
		double low, high;
	} cases[] = {{100, 0.95, 1.05}, {800, 0.65, 0.76}, {5000, 0.0, 0.04}};
	for (const SCase& c : cases) {
		CAudioEffect_Filter filter;
		filter.Configure(RATE, String("lowpass"), 800.0f, 1.0f, 1.0f);
		std::vector<I32> v = StereoSine(c.freq, RATE / 2, 1 << 20);
		const double before = ChannelRms(v, 4410, 0);
		ProcessAll(filter, v);
		const double ratio = ChannelRms(v, 4410, 0) / before;
		EXPECT_GE(ratio, c.low) << c.freq;
		EXPECT_LE(ratio, c.high) << c.freq;
	}
}

TEST(Effects, UnstableValuesAreHeldAndTheOutputStaysBounded) {
	CAudioEffect_Reverb reverb;
	EXPECT_FALSE(reverb.Configure(RATE, 0.0f, 40.0f, 0.0f, 2000.0f, 1.0f, 1.0f));
	for (UI32 k = 0; k < 6; ++k)
		EXPECT_LE(reverb.GetCombFeedback(k), 127);
	EXPECT_FALSE(reverb.Configure(RATE, -1.0f, 0.001f, 0.0f, 2000.0f, 1.0f, 1.0f));
	for (UI32 k = 0; k < 6; ++k)
		EXPECT_GE(reverb.GetCombLength(k), 3);
	// A decay long enough to round the comb gain up to one is held below it.
	EXPECT_FALSE(reverb.Configure(RATE, 1000.0f, 3.0f, 0.0f, 2000.0f, 1.0f, 1.0f));
	for (UI32 k = 0; k < 6; ++k)
		EXPECT_EQ(reverb.GetCombFeedback(k), 127);

	CAudioEffect_Filter zeroFreq, zeroQ, zeroPeak;
	EXPECT_FALSE(zeroFreq.Configure(RATE, String("lowpass"), 0.0f, 1.0f, 1.0f));
	EXPECT_FALSE(zeroQ.Configure(RATE, String("highpass"), 1000.0f, 0.0f, 1.0f));
	EXPECT_FALSE(zeroPeak.Configure(RATE, String("peak"), 1000.0f, 1.0f, 0.0f));
	EXPECT_TRUE(zeroPeak.Configure(RATE, String("peak"), 1000.0f, 1.0f, 0.5f));
	EXPECT_FALSE(zeroPeak.Configure(RATE, String("peak"), 1000.0f, 1.0f, 0.0f));

	CAudioEffect_Reverb zeroDecay, tinyRoom;
	zeroDecay.Configure(RATE, 0.0f, 40.0f, 0.0f, 2000.0f, 1.0f, 1.0f);
	tinyRoom.Configure(RATE, 1.0f, 0.001f, 0.0f, 2000.0f, 1.0f, 1.0f);
	audio_soft::IAudioEffect* effects[] = {&reverb, &zeroDecay, &tinyRoom, &zeroFreq, &zeroQ, &zeroPeak};
	for (audio_soft::IAudioEffect* pEffect : effects) {
		std::vector<I32> v = Noise(RATE, 1 << 22);
		ProcessAll(*pEffect, v);
		std::vector<I32> tail(2 * size_t(RATE), 0);
		ProcessAll(*pEffect, tail);
		// Full-scale 8.24 noise would be 2^31; a stable effect stays near its input.
		for (size_t i = 0; i < v.size(); ++i)
			ASSERT_LT(std::abs(I64(v[i])), I64(1) << 28) << i;
		EXPECT_LT(ChannelRms(tail, RATE / 2, 0), double(1 << 22)) << pEffect;
	}
}

TEST(Effects, BusIdlePastItsTailStartsSilentWhenActiveAgain) {
	CRenderRig rig(RATE, 512);
	audio_soft::CAudioDeviceSoft& d = rig.Device();
	audio_soft::SMixBus* pEcho = d.AddBus(String("echo"));
	ASSERT_TRUE(pEcho->SetSend(7, d.GetBus(0), 1.0f));
	CAudioEffect_SimpleDelay* pDelay = new CAudioEffect_SimpleDelay();
	pDelay->Configure(RATE, false, 0.02f, 0.02f, 1.0f, 1.0f, 0.5f, 0.5f, 5000.0f);
	ASSERT_TRUE(pEcho->AddEffect(pDelay));
	EXPECT_EQ(pEcho->m_iTail, 882 * 8);

	SSampleParams params;
	params.m_strOutput = String("echo");
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(Sine(440, RATE, 512, 8000), RATE), params);
	rig.Play(spSample, 1.0f);
	std::vector<I32> l, r, first;
	rig.Render32(512, first, r);
	EXPECT_EQ(Rms(first), 0.0); // the delay carries only its echo
	rig.Render32(512, l, r);
	EXPECT_GT(Rms(l), 0.0);
	d.Update(0.0f);
	for (int i = 0; i < 16 && pEcho->m_bActive; ++i)
		rig.Render32(512, l, r);
	EXPECT_FALSE(pEcho->m_bActive);

	// The cleared lines: the new start sounds exactly as the first did.
	rig.Play(spSample, 1.0f);
	rig.Render32(512, l, r);
	EXPECT_EQ(l, first);
	rig.Render32(512, l, r);
	EXPECT_GT(Rms(l), 0.0);
}
