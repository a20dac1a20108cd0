// Traits, mutations and the effect cards an operative carries: the draws at
// each level, the collection of effect names and the calls passed on to
// every card.
#include "game/sim/operatives/SimOperative.h"

#include "game/sim/content/SimCardDeck.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/scenario/TagList.h"

namespace vorn {

namespace {

// Turns the names of traits, mutations and skills into effect cards and passes the game's hooks on
// to them. Each name is looked up in its definitions, a definition gives up to two effect names,
// and these are resolved to effect objects anew on each call, so a card just gained counts from
// the next call on. Gaining works the other way round: a deck draw is filtered by the tags of the
// level's row and by the effects already held, then the name is appended and the new card's health
// and morale effects are applied.
bool HasName(const TArray<String>& names, const String& name) {
	for (UI32 i = 0; i < names.GetCount(); ++i)
		if (names[i] == name)
			return true;
	return false;
}

// Draw filter of a level's trait or mutation: the card must carry one of the
// row's tags and bring no effect the operative already carries.
class CEffectValidator : public ICardValidator {
public:
	// The effect names are a copy taken now. A validator must not outlive a gained card, or it
	// would let the same effect through again; DrawLevelCard builds a new one for each draw.
	CEffectValidator(const CSimOperative& operative, const String& validTags)
		: m_aEffectNames(operative.GetEffectNames()), m_aValidTags(SplitCommaList(validTags)) {}

	// One shared tag is enough, and the loop stops at the first. With no valid tags bTagged stays
	// false, so every card is refused.
	bool IsValid(const CSimCard* pCard) override {
		const DBConstRef card(pCard);
		const String& tags = card.GetString("tags", EmptyString());
		bool bTagged = false;
		for (UI32 i = 0; i < m_aValidTags.GetCount() && !bTagged; ++i)
			bTagged = HasTag(tags, m_aValidTags[i]);
		if (!bTagged)
			return false;
		// A card without a second effect isn't refused for it: AppendDefEffects leaves empty names
		// out, so the empty string is never among the names held.
		return !HasName(m_aEffectNames, card.GetString("effect_a", EmptyString())) &&
			   !HasName(m_aEffectNames, card.GetString("effect_b", EmptyString()));
	}
	UI32 GetExtraWeight(const CSimCard* pCard) override {
		(void)pCard;
		return 0;
	}

private:
	TArray<String> m_aEffectNames;
	TArray<String> m_aValidTags;
};

// The definition of a trait, mutation or skill; names come from the save.
DBConstRef FindDefinition(const DBConstRef& definitions, const String& name) {
	return DBConstRef(FindSimChild(definitions, name.GetText(), &CDBNode::s_ClassDesc));
}

// Applying, collecting and counting charges all loop over these keys. CEffectValidator spells out
// the same two itself, so a further key has to be added there as well.
const char* const s_apszTraitEffectKeys[2] = {"effect_a", "effect_b"};

} // namespace

// The name is stored even if no definition matches; ApplyNewEffects then gets an invalid ref and
// does nothing.
void CSimOperative::AddTrait(const String& trait) {
	AppendCommaItem(m_strTraits, trait);
	ApplyNewEffects(FindDefinition(SimOp::TraitDefs(), trait));
}

// Works on the one new definition rather than on GetEffects, which would apply the health and
// morale effects of the older cards a second time.
void CSimOperative::ApplyNewEffects(const DBConstRef& definition) {
	if (!definition.IsValid())
		return;
	for (const char* key : s_apszTraitEffectKeys) {
		const ISimOperativeEffect* pEffect = SimOp::FindEffect(definition.GetString(key, EmptyString()));
		if (!pEffect)
			continue;
		pEffect->ApplyHealth(this);
		pEffect->ApplyMorale(this);
	}
}

DBConstRef CSimOperative::DrawLevelCard(const DBConstRef& deck, const char* key) const {
	if (!deck.IsValid())
		return DBConstRef();
	CSimCardDeck cards(deck, DBRef());
	// The row of the current level; none for level 0.
	const DBConstRef levels = GetClassLevels(m_strRole);
	// Rows count from 0 and levels from 1: with five rows, level 3 reads child 2, while levels 0
	// and 6 get no row. The child count is signed, so a negative one is made 0 before the cast,
	// which would otherwise turn it into a huge bound.
	const DBConstRef row = m_uiLevel >= 1 && m_uiLevel <= UI32(levels.GetChildCount() > 0 ? levels.GetChildCount() : 0)
							   ? levels.GetChild(I32(m_uiLevel - 1))
							   : DBConstRef();
	CEffectValidator validator(*this, row.GetString(key, EmptyString()));
	ISimCard* pCard = cards.Draw(&validator);
	return pCard ? DBConstRef(CSimCard::FromCard(pCard)) : DBConstRef();
}

// The returned ref tells the caller what was gained; an invalid one means that nothing was drawn
// and the traits are unchanged.
DBConstRef CSimOperative::GainRandomTrait() {
	const DBConstRef card = DrawLevelCard(SimOp::TraitDefs(), "valid_traits");
	if (card.IsValid())
		AddTrait(card.GetName());
	return card;
}

DBConstRef CSimOperative::GainRandomMutation() {
	const DBConstRef card = DrawLevelCard(SimOp::MutationDefs(), "valid_mutations");
	if (card.IsValid()) {
		AppendCommaItem(m_strMutations, card.GetName());
		// The drawn card is itself the definition, so it is applied directly, without the lookup
		// by name that AddTrait does.
		ApplyNewEffects(card);
	}
	return card;
}

// Adds to the end of out and keeps duplicates: an effect named by two definitions is listed twice,
// and its hooks then run twice.
void CSimOperative::AppendDefEffects(const TArray<String>& names, const DBConstRef& definitions, TArray<String>& out) {
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		const DBConstRef definition = FindDefinition(definitions, names[i]);
		// A name with no definition is skipped, so a save that holds an unknown trait loses only
		// that entry.
		if (!definition.IsValid())
			continue;
		for (const char* key : s_apszTraitEffectKeys) {
			const String& effect = definition.GetString(key, EmptyString());
			if (!effect.IsEmpty())
				out.Add(effect);
		}
	}
}

// The order is traits, mutations, skills. It matters to hooks such as ModifyCost and ScaleAmount,
// which change one shared amount in turn.
TArray<String> CSimOperative::GetEffectNames() const {
	TArray<String> names;
	AppendDefEffects(SplitCommaList(m_strTraits), SimOp::TraitDefs(), names);
	AppendDefEffects(SplitCommaList(m_strMutations), SimOp::MutationDefs(), names);
	AppendDefEffects(GetSkills(), SimOp::SkillDefs(), names);
	return names;
}

// Names without an effect card are dropped, so an index into the result doesn't match the index
// into names.
TArray<ISimOperativeEffect*> CSimOperative::ResolveEffects(const TArray<String>& names) {
	TArray<ISimOperativeEffect*> effects;
	for (UI32 i = 0; i < names.GetCount(); ++i)
		if (ISimOperativeEffect* pEffect = SimOp::FindEffect(names[i]))
			effects.Add(pEffect);
	return effects;
}

TArray<ISimOperativeEffect*> CSimOperative::GetEffects() const { return ResolveEffects(GetEffectNames()); }

// Asks the mission's own count first and works the charges out from the definition only if that
// fails. The result is true on both paths, so an unknown source shows only in the counts.
bool CSimOperative::GetCharges(const char* source, I32* pTotal, I32* pRemaining) const {
	I32 total = 0, remaining = 0;
	// Either output may be null; a local then takes its place, so the code below can write through
	// both pointers.
	I32* pT = pTotal ? pTotal : &total;
	I32* pR = pRemaining ? pRemaining : &remaining;
	if (SimOp::MissionAbilityCharges(GetId(), source, pT, pR))
		return true;
	const String name(source ? source : "");
	// Skills are the fallback: a source that is neither a trait nor a mutation of this operative
	// is looked up there without a test that the operative has it.
	DBConstRef definitions;
	if (HasTag(m_strTraits, name))
		definitions = SimOp::TraitDefs();
	else if (HasTag(m_strMutations, name))
		definitions = SimOp::MutationDefs();
	else
		definitions = SimOp::SkillDefs();
	const DBConstRef definition = FindDefinition(definitions, name);
	if (definition.IsValid()) {
		for (const char* key : s_apszTraitEffectKeys) {
			const ISimOperativeEffect* pEffect = SimOp::FindEffect(definition.GetString(key, EmptyString()));
			if (!pEffect)
				continue;
			// The loop adds to the outputs and doesn't set them, so two effects of one card pool
			// their charges. A count of 2 with 1 used adds 2 to the total and 1 to the remaining.
			// The unsigned sums wrap on overflow.
			const I32 count = pEffect->GetChargeCount();
			*pT = I32(UI32(*pT) + UI32(count));
			*pR = I32(UI32(*pR) + UI32(count) - UI32(pEffect->GetChargesUsed(this)));
		}
	}
	return true;
}

I32 CSimOperative::GetWeightModifier() const {
	I32 sum = 0;
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		sum = I32(UI32(sum) + UI32(effects[i]->GetWeightModifier(this)));
	return sum;
}

I32 CSimOperative::GetItemCountBonus(const char* item) const {
	I32 sum = 0;
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		sum = I32(UI32(sum) + UI32(effects[i]->GetItemCountBonus(this, item)));
	return sum;
}

// Every effect gets the same pointer, so each one sees the cost as the effects before it left it.
void CSimOperative::ApplyCostModifiers(const ISimStation* pSubject, I32* pCost) const {
	if (!pCost)
		return;
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ModifyCost(this, pSubject, pCost);
}

void CSimOperative::ScaleAmount(I32* pAmount) {
	if (!pAmount)
		return;
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ScaleAmount(this, pAmount);
}

// The first effect that refuses settles the answer; an operative without effects may go anywhere
// as far as this check goes.
ESimOpCheck CSimOperative::CheckStation(const ISimStation* pStation) const {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		if (!effects[i]->AllowsStation(this, pStation))
			return OPCHECK_BANNED;
	return OPCHECK_OK;
}

void CSimOperative::OnEventHappened(ISimEvent* pEvent) {
	// The list is a local copy, so a trait gained inside a hook doesn't disturb the running loop
	// and takes part from the next call on.
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnEventHappened(this, pEvent);
}

void CSimOperative::NotifyEffects(ISimEvent* pEvent) {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnEventEffect(this, pEvent);
}

// The status tag goes in before the effects are called, so they receive a list that already has
// it. Every status other than missing in action counts as "alive".
void CSimOperative::AddSquadTags(String& tags) {
	AddTags(tags, String(GetStatus() == OPSTATUS_MIA ? "mia" : "alive"));
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ApplySquadTags(this, tags);
}

namespace {

// The option hooks walk skills ("class"), traits and mutations, each with
// its own definitions and only its own cards.
template <class F> void ForEachOptionSource(CSimOperative& operative, F call) {
	// The names are held by value, since the lists come from calls that return temporaries.
	struct SSource {
		TArray<String> names;
		DBConstRef definitions;
		const char* category;
	};
	// Skills come first here, unlike in GetEffectNames, so options are offered in the order class,
	// trait, mutation.
	const SSource sources[3] = {
		{operative.GetSkills(), SimOp::SkillDefs(), "class"},
		{SplitCommaList(operative.GetTraits()), SimOp::TraitDefs(), "trait"},
		{SplitCommaList(operative.GetMutations()), SimOp::MutationDefs(), "mutation"},
	};
	for (const SSource& source : sources) {
		// A fresh array for each source. A shared one would offer the effects of the skills again
		// under "trait" and "mutation".
		TArray<String> names;
		CSimOperative::AppendDefEffects(source.names, source.definitions, names);
		const TArray<ISimOperativeEffect*> effects = CSimOperative::ResolveEffects(names);
		for (UI32 i = 0; i < effects.GetCount(); ++i)
			call(effects[i], source.category);
	}
}

} // namespace

void CSimOperative::OfferEngageSupplyOptions(ISimEvent* pEvent) {
	// Capturing by reference is fine because the lambda is called before ForEachOptionSource
	// returns and isn't stored.
	ForEachOptionSource(*this, [&](ISimOperativeEffect* p, const char* c) { p->OfferEngageSupplyOption(pEvent, this, c); });
}

void CSimOperative::OfferAvoidSupplyOptions(ISimEvent* pEvent) {
	ForEachOptionSource(*this, [&](ISimOperativeEffect* p, const char* c) { p->OfferAvoidSupplyOption(pEvent, this, c); });
}

void CSimOperative::OfferDiscardOptions(ISimEvent* pEvent) {
	ForEachOptionSource(*this, [&](ISimOperativeEffect* p, const char* c) { p->OfferDiscardOption(pEvent, this, c); });
}

void CSimOperative::OfferCampOptions(ISimEvent* pEvent) {
	ForEachOptionSource(*this, [&](ISimOperativeEffect* p, const char* c) { p->OfferCampOption(pEvent, this, c); });
}

void CSimOperative::OfferRationsOptions(ISimEvent* pEvent, bool bUnsafeCamp) {
	ForEachOptionSource(*this, [&](ISimOperativeEffect* p, const char* c) {
		p->OfferRationsOption(pEvent, this, c, bUnsafeCamp);
	});
}

} // namespace vorn
