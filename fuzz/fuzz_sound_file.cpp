// Decodes the input as a sound file ("QSND" or RIFF WAVE) with ADPCM
// decoding on and off. Malformed input must give null; what is accepted must
// stay within the bytes the input holds (the decoded ADPCM block four times
// them) plus a pad.
#include "engine/audio/codec/AudioCodec.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/object/Memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	for (bool bDecode : {false, true}) {
		vorn::CConstBufferStream stream(data, vorn::UI32(size));
		vorn::CStreamReader reader;
		reader.Begin(&stream, true);
		vorn::CAudioCodecQSN codec;
		vorn::byte* pBlock = codec.Decode(reader, bDecode);
		if (pBlock) {
			const size_t limit = (bDecode ? 4 * size : size) + 16;
			if (codec.GetDataSize() > limit || (codec.GetChannels() != 1 && codec.GetChannels() != 2) ||
				codec.GetSampleRate() == 0)
				std::abort();
			// Every byte of the block is read once, as a player would.
			volatile vorn::byte sum = 0;
			for (vorn::UI32 i = 0; i < codec.GetDataSize(); ++i)
				sum = vorn::byte(sum + pBlock[i]);
			vorn::MemFree(pBlock);
		}
	}
	return 0;
}
