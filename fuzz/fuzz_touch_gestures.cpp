// Random raw touch reports through the device platform's InjectTouch into its
// touch container and a gesture manager, between updates of random frame
// times (zero, tiny, huge, NaN, negative) and releases. Checked: inputs
// exist only for reported ids, none is left one update after every finger
// is up or after a release, and no age is ever NaN.
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/PlatformIOS.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

namespace {

using namespace vorn;

class CFeed {
public:
	explicit CFeed(CPlatform& platform) { m_Listener.Subscribe(platform.m_evTouch, this, &CFeed::OnTouch); }
	void OnTouch(Event_Touch& e) {
		m_Ids.insert(e.m_iId);
		m_Manager.OnTouch(e);
	}
	CGameTouchManager m_Manager {nullptr};
	std::set<I32> m_Ids;
	TEventListener<Event_Touch> m_Listener;
};

void Check(bool ok) {
	if (!ok)
		__builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static CPlatformIOS* s_pPlatform =
		new CPlatformIOS("/nonexistent-fuzz-bundle", "/nonexistent-fuzz-documents", SShellOptions());
	CFeed feed(*s_pPlatform);
	size_t at = 0;
	while (at + 6 <= size) {
		const uint8_t op = data[at];
		I16 x, y;
		std::memcpy(&x, data + at + 1, 2);
		std::memcpy(&y, data + at + 3, 2);
		const uint8_t arg = data[at + 5];
		at += 6;
		switch (op % 4) {
		case 0:
		case 1: // a report: phase in the low bits, a small id above
			s_pPlatform->InjectTouch(I32((arg & 3) | (I32(arg >> 2) << 16)), Real(x), Real(y));
			break;
		case 2: {
			const Real dts[] = {0, 1e-6f, 1e6f, std::numeric_limits<Real>::quiet_NaN(), -1.0f, 0.016f};
			const Real dt = dts[arg % 6];
			s_pPlatform->GetTouchContainer().AdvanceAges(dt);
			feed.m_Manager.Update(dt);
			for (I32 i = 0; i < feed.m_Manager.GetInputCount(); ++i) {
				const CGameTouchInput* pInput = feed.m_Manager.GetInput(i);
				Check(!std::isnan(pInput->m_fAge));
				Check(feed.m_Ids.count(pInput->m_iId) == 1);
			}
			break;
		}
		default:
			feed.m_Manager.ReleaseAll();
			feed.m_Manager.Update(0.016f);
			feed.m_Manager.Update(0.016f);
			Check(feed.m_Manager.GetInputCount() == 0);
			break;
		}
	}
	// Every finger still down goes up; one update later no input is left.
	for (I32 id = 0; id < 64; ++id)
		s_pPlatform->InjectTouch(I32(id << 16), 0, 0);
	feed.m_Manager.Update(0.016f);
	feed.m_Manager.Update(0.016f);
	Check(feed.m_Manager.GetInputCount() == 0);
	s_pPlatform->ResetTouches();
	return 0;
}
