/*
 * Keeps one global pointer to the installed host and reads a node's four reward amounts, scaled by
 * the given balance row.
 */
#include "game/scenario/ScenarioHost.h"

namespace vorn {

namespace {
IScenarioHost* s_pScenarioHost = nullptr;
}

void IScenarioHost::ReadResources(const DBConstRef& node, const DBConstRef& row, I32 out[4]) {
	static const char* const s_apAmounts[4] = {"biological_samples", "research_documents", "experimental_technology", "funds"};
	static const char* const s_apPercents[4] = {"bio", "data", "tech", "cash"};
	for (int i = 0; i < 4; ++i) {
		const I32 amount = node.GetI32(s_apAmounts[i], 0);
		if (amount == 0 || row.IsNull()) {
			out[i] = amount;
			continue;
		}
		const float scaled = float(amount) * 0.01f * float(row.GetI32(s_apPercents[i], 100));
		// 2147483520 is the largest float below 2^31, so bigger products stop at the I32 maximum
		// before the cast could overflow.
		out[i] = scaled >= 2147483520.0f ? 0x7FFFFFFF : (scaled <= 1.0f ? 1 : I32(scaled));
	}
}

void SetScenarioHost(IScenarioHost* pHost) { s_pScenarioHost = pHost; }

IScenarioHost* GetScenarioHost() { return s_pScenarioHost; }

} // namespace vorn
