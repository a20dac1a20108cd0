// Streams raw touch reports into the container: each report is 11 bytes
// (phase code in the low two bits, 16-bit identity, 32-bit x and y). Must hold: events only for
// fingers the container knows (or that go down in that report), the
// container empty once every finger is up, deltas without signed overflow.
#include "engine/platform/input/TouchContainer.h"
#include "engine/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

namespace {

class CRecordingPlatform : public vorn::CPlatform {
public:
	CRecordingPlatform() : vorn::CPlatform("/nonexistent/bundle", "/nonexistent/documents") {}
	void RaiseTouch(vorn::Event_Touch& record) override {
		if (!m_Allowed.count(record.m_iId))
			__builtin_trap();
		++m_uiEvents;
	}
	std::set<vorn::I32> m_Allowed;
	unsigned m_uiEvents = 0;
};

vorn::I32 ReadI32(const uint8_t* p) {
	uint32_t value;
	std::memcpy(&value, p, 4);
	return vorn::I32(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size == 0)
		return 0;
	CRecordingPlatform platform;
	vorn::CTouchContainer touches;
	touches.Setup(data[0] % 64 - 8, size > 1 ? data[1] % 64 - 8 : 30, size > 2 && (data[2] & 1));
	std::set<vorn::I32> down;
	for (size_t at = 3; at + 11 <= size; at += 11) {
		const vorn::I32 code = data[at] & 3;
		const vorn::I32 identity = vorn::I32(data[at + 1] | (data[at + 2] << 8));
		const vorn::I32 word = vorn::I32(uint32_t(identity) << 16) | code;
		const vorn::I32 x = ReadI32(data + at + 3), y = ReadI32(data + at + 7);
		const vorn::I32 id = vorn::CTouchContainer::IdOf(word);
		platform.m_Allowed = down;
		// Bit 0 is the down bit: codes 1 and 3 put a finger down.
		if (code & 1)
			platform.m_Allowed.insert(id);
		if (code == 2)
			touches.MoveTouch(x, y, word, &platform, true);
		else
			touches.BeginEndTouch(x, y, 0, word, &platform, true);
		if (code & 1)
			down.insert(id);
		else if (code == 0)
			down.erase(id);
		if (vorn::I32(down.size()) != touches.GetTouchCount())
			__builtin_trap();
		touches.AdvanceAges(0.016f);
	}
	platform.m_Allowed = down;
	for (vorn::I32 id : down)
		touches.BeginEndTouch(0, 0, 0, vorn::I32(uint32_t(id) << 16), &platform, true);
	if (touches.GetTouchCount() != 0)
		__builtin_trap();
	return 0;
}
