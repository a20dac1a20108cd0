#include "game/sim/round/SimResources.h"

#include "engine/core/math/Saturate.h"

#include <limits>
#include <type_traits>

namespace vorn {

I32 GetNodeI32(const DBRef& node, const DBUrl& path, I32 def) {
	DBUrl copy(path);
	return node.GetI32(copy, def);
}

I32 GetNodeI32(const DBConstRef& node, const DBUrl& path, I32 def) {
	DBUrl copy(path);
	return node.GetI32(copy, def);
}

void SetNodeI32(const DBRef& node, const DBUrl& path, I32 value) {
	DBUrl copy(path);
	node.SetI32(copy, value);
}

namespace sim_resources {

I32 ScaleAmount(I32 amount, I32 percent) {
	// Single precision in exactly this order: 99 at 100 % reads 98, as saves
	// and balance tables were tuned against.
	const Real32 scaled = (Real32(amount) * 0.01f) * Real32(percent);
	const I32 v = SatFromReal<I32>(scaled);
	return v > 1 ? v : 1;
}

I32 ClampStored(I64 value) {
	if (value < 0)
		return 0;
	return SatCast<I32>(value);
}

} // namespace sim_resources

namespace {

// Magnitude in 64 bits: |INT32_MIN| does not fit the 32-bit type.
I64 Magnitude(I32 v) { return v < 0 ? -I64(v) : I64(v); }

} // namespace

template <class R> I32 TSimResources<R>::Read(const sim_resources::SResourceKeys& keys) const {
	// The keys are bare parameter names: read without building a path, as
	// screens ask for the funds every frame.
	const I32 amount = m_Amounts.GetI32(keys.pszAmount, 0);
	if (amount == 0)
		return 0;
	if (m_Modifier.IsNull())
		return amount;
	return sim_resources::ScaleAmount(amount, m_Modifier.GetI32(keys.pszModifier, 0));
}

template <class R> void TSimResources<R>::Write(const sim_resources::SResourceKeys& keys, I64 value) {
	// A read-only record never writes.
	if constexpr (std::is_same_v<R, DBRef>)
		SetNodeI32(m_Amounts, DBUrl(keys.pszAmount), sim_resources::ClampStored(value));
	else {
		(void)keys;
		(void)value;
	}
}

template <class R> void TSimResources<R>::Combine(const ISimResources& other, int mode) {
	const I32 theirs[4] = {other.GetFunds(), other.GetBiologicalSamples(), other.GetResearchDocuments(),
		other.GetExperimentalTechnology()};
	const sim_resources::SResourceKeys* keys[4] = {&sim_resources::FUNDS, &sim_resources::BIOLOGICAL_SAMPLES,
		&sim_resources::RESEARCH_DOCUMENTS, &sim_resources::EXPERIMENTAL_TECHNOLOGY};
	for (int i = 0; i < 4; ++i) {
		const I64 own = Read(*keys[i]);
		const I64 delta = mode == 0 ? I64(theirs[i]) : mode > 0 ? Magnitude(theirs[i]) : -Magnitude(theirs[i]);
		Write(*keys[i], own + delta);
	}
}

template <class R> bool TSimResources<R>::Covers(const ISimResources& other) const {
	if (GetFunds() < Magnitude(other.GetFunds()))
		return false;
	if (GetBiologicalSamples() < Magnitude(other.GetBiologicalSamples()))
		return false;
	if (GetResearchDocuments() < Magnitude(other.GetResearchDocuments()))
		return false;
	return GetExperimentalTechnology() >= Magnitude(other.GetExperimentalTechnology());
}

template class TSimResources<DBRef>;
template class TSimResources<DBConstRef>;

} // namespace vorn
