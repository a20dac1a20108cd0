// Plays the input as a block of sound data through the mixer for ten
// seconds: the first bytes pick the kind (mono or stereo PCM, mono ADPCM),
// the pitch (1/8 to 8 times), looping and the block's length (0, 1, 511,
// 512, 513 bytes or the rest of the input); the rest is the block. Nothing
// may read outside the block.
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/core/object/Memory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace vorn;
using namespace vorn::audio_soft;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 4)
		return 0;
	const I32 kind = data[0] % 3;
	const Real pitch = Real(data[1]) / 255.0f * 6.0f - 3.0f; // octaves: 1/8 .. 8 times
	const bool bLoop = (data[2] & 1) != 0;
	const UI32 lengths[5] = {0, 1, 511, 512, 513};
	const UI32 rest = UI32(size - 4);
	UI32 length = data[3] < 5 * 40 ? lengths[data[3] % 5] : rest;
	// The block holds exactly its bytes (the input's, zero beyond), so that a
	// read past it is caught.
	byte* pBlock = static_cast<byte*>(MemAlloc(length ? length : 1));
	std::memset(pBlock, 0, length ? length : 1);
	std::memcpy(pBlock, data + 4, length < rest ? length : rest);

	SetOutputSampleRate(44100);
	SetOutputBufferFrames(512);
	CAudioDeviceSoft device;
	device.Init(0);
	TSmartPtr<CAudioData> spData(CAudioDataSoft::Create());
	spData->SetData(1, pBlock, length, 11025u + 11025u * (data[2] >> 6), kind);
	TSmartPtr<CSample> spSample(new CSample());
	spSample->SetData(spData);
	CSoundRef* pRef = device.CreateSoundRef(spSample);
	device.Play(pRef, false);
	device.SetPitch(pRef, pitch);
	device.SetLoop(pRef, bLoop);
	device.SetFilter(pRef, Real(data[2] >> 1 & 7) / 7.0f, 1.0f);
	device.Update(0.0f);
	std::vector<I16> out(1024);
	for (int piece = 0; piece < 44100 * 10 / 512; ++piece) {
		device.Render(out.data(), 2, out.data() + 1, 2, 512, CAudioDeviceSoft::FORMAT_S16);
		if (piece % 16 == 0)
			device.Update(0.0f);
	}
	delete pRef;
	return 0;
}
