/*
 * SimResources.h: the campaign's four resources (funds, biological samples,
 * research documents, experimental technology) as a small value record over
 * a database node: the player's stock, a squad's load, a cost, a reward.
 * A record caches nothing: every read goes to the node, so two records over
 * one node see each other's writes. An optional modifier node (a balance
 * row) scales what is read by its four percentages.
 * Amounts written through a writable record saturate to [0, INT32_MAX];
 * a record holds counts on its nodes but never creates them. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"

namespace vorn {

// The named 32-bit integer of the node that the path reaches from node (an
// absolute path from the database root); the default when anything is
// missing. The caller's path is left as it was.
I32 GetNodeI32(const DBRef& node, const DBUrl& path, I32 def);
I32 GetNodeI32(const DBConstRef& node, const DBUrl& path, I32 def);
// Sets it (appending the parameter when missing); nothing when the node or a
// step of the path is missing. Never creates nodes.
void SetNodeI32(const DBRef& node, const DBUrl& path, I32 value);

class ISimResources {
public:
	virtual I32 GetFunds() const = 0;
	virtual I32 GetBiologicalSamples() const = 0;
	virtual I32 GetResearchDocuments() const = 0;
	virtual I32 GetExperimentalTechnology() const = 0;
	// True when this set holds at least the magnitude of each of the other's
	// amounts; stops at the first resource that falls short.
	virtual bool Covers(const ISimResources& other) const = 0;
	virtual ~ISimResources() {}
};

namespace sim_resources {
// One resource: its amount parameter and the modifier parameter that scales it.
struct SResourceKeys {
	const char* pszAmount;
	const char* pszModifier;
};
constexpr SResourceKeys FUNDS = {"funds", "cash"};
constexpr SResourceKeys BIOLOGICAL_SAMPLES = {"biological_samples", "bio"};
constexpr SResourceKeys RESEARCH_DOCUMENTS = {"research_documents", "data"};
constexpr SResourceKeys EXPERIMENTAL_TECHNOLOGY = {"experimental_technology", "tech"};

// A non-zero amount read through a modifier: amount x 0.01 x percent in
// single precision, truncated, at least 1. Out-of-range products saturate.
I32 ScaleAmount(I32 amount, I32 percent);
// max(value, 0) clamped into 32 bits.
I32 ClampStored(I64 value);
} // namespace sim_resources

// R is DBRef (writable) or DBConstRef (read-only).
template <class R> class TSimResources : public ISimResources {
public:
	TSimResources() {}
	explicit TSimResources(const R& amounts, const R& modifier = R()) : m_Amounts(amounts), m_Modifier(modifier) {}
	TSimResources(const TSimResources& other) : ISimResources(), m_Amounts(other.m_Amounts), m_Modifier(other.m_Modifier) {}
	TSimResources& operator=(const TSimResources& other) {
		m_Amounts = other.m_Amounts;
		m_Modifier = other.m_Modifier;
		return *this;
	}
	~TSimResources() override { m_Modifier = R(); }

	I32 GetFunds() const override { return Read(sim_resources::FUNDS); }
	I32 GetBiologicalSamples() const override { return Read(sim_resources::BIOLOGICAL_SAMPLES); }
	I32 GetResearchDocuments() const override { return Read(sim_resources::RESEARCH_DOCUMENTS); }
	I32 GetExperimentalTechnology() const override { return Read(sim_resources::EXPERIMENTAL_TECHNOLOGY); }
	bool Covers(const ISimResources& other) const override;

	// ---- writable records only -------------------------------------------
	void SetFunds(I32 value) { Write(sim_resources::FUNDS, value); }
	void SetBiologicalSamples(I32 value) { Write(sim_resources::BIOLOGICAL_SAMPLES, value); }
	void SetResearchDocuments(I32 value) { Write(sim_resources::RESEARCH_DOCUMENTS, value); }
	void SetExperimentalTechnology(I32 value) { Write(sim_resources::EXPERIMENTAL_TECHNOLOGY, value); }
	// Gains are positive, costs negative; the stored sum saturates to [0, INT32_MAX].
	void AddFunds(I32 amount) { Write(sim_resources::FUNDS, I64(GetFunds()) + amount); }
	void AddBiologicalSamples(I32 amount) {
		Write(sim_resources::BIOLOGICAL_SAMPLES, I64(GetBiologicalSamples()) + amount);
	}
	void AddResearchDocuments(I32 amount) {
		Write(sim_resources::RESEARCH_DOCUMENTS, I64(GetResearchDocuments()) + amount);
	}
	void AddExperimentalTechnology(I32 amount) {
		Write(sim_resources::EXPERIMENTAL_TECHNOLOGY, I64(GetExperimentalTechnology()) + amount);
	}
	// Per resource: own + other's amount.
	void Add(const ISimResources& other) { Combine(other, 0); }
	// Per resource: own + |other's amount|, so a cost list written either way is a gain.
	void AddMagnitude(const ISimResources& other) { Combine(other, 1); }
	// Per resource: own - |other's amount|.
	void SubtractMagnitude(const ISimResources& other) { Combine(other, -1); }
	// All four := 0 (the parameters exist afterwards).
	void Clear() {
		SetFunds(0);
		SetBiologicalSamples(0);
		SetResearchDocuments(0);
		SetExperimentalTechnology(0);
	}

	const R& GetAmountsRef() const { return m_Amounts; }
	const R& GetModifierRef() const { return m_Modifier; }

private:
	I32 Read(const sim_resources::SResourceKeys& keys) const;
	void Write(const sim_resources::SResourceKeys& keys, I64 value);
	void Combine(const ISimResources& other, int mode);

	R m_Amounts;
	R m_Modifier;
};

extern template class TSimResources<DBRef>;
extern template class TSimResources<DBConstRef>;

// The writable record every writer uses; no modifier.
class CSimModResources : public TSimResources<DBRef> {
public:
	CSimModResources() {}
	explicit CSimModResources(const DBRef& amounts) : TSimResources<DBRef>(amounts) {}
};

} // namespace vorn
