// The definition checks of the debug console: "sanity" lists how many
// mission cards fit every place a point of interest can appear at, how often
// each card can be chosen, mission tags the game does not know and effect
// cards with broken references; "test_deck" draws from any deck node under
// the test validator. Both only read definitions and print.
#include "engine/core/reflection/MetaConvert.h"
#include "engine/db/Database.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventValidator.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/SimScenario.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// Every tag a mission card may ask for; anything else in "tag_requirements"
// is a typing error in the data.
const char* const kKnownMissionTags =
	"wild,small,large,ambush,tut_ambush,f_caravan,f_helicrash,f_antenna,f_lostcargo,f_camp,lab,civilian,office,"
	"shelter,shelter_fancy,sec_office,industry,warehouse,factory,vault,vault_cash,vault_tech,vault_data,mission";

bool IsBarredBiome(const String& id) {
	return id.Equals(String("corrupted"), true) || id.Equals(String("inaccessible"), true);
}

bool EndsInDigit(const String& id) {
	const I32 length = id.GetLength();
	return length > 0 && id[length - 1] >= '0' && id[length - 1] <= '9';
}

} // namespace

I32 CSimulation::Command_Sanity(const TArray<String>&) {
	const DBConstRef missions = GetScenarioDefs();
	const I32 missionCount = missions.GetChildCount();
	TArray<UI32> coverage;
	for (I32 i = 0; i < missionCount; ++i)
		coverage.Add(0);

	const DBConstRef places = GetPointOfInterestDefs();
	const DBConstRef biomes = GetBiomeDefs();
	const DBConstRef objectives = m_Campaign.ResolvePath("/game.objectives");
	for (I32 p = 0; p < places.GetChildCount(); ++p) {
		const CSimEventData* pPlace =
			static_cast<const CSimEventData*>(GetSimChildAt(places.Get(), p, &CSimEventData::s_ClassDesc));
		if (!pPlace)
			continue;
		const String tags = pPlace->GetEventTags();
		// Objective tags must name an objective; only checked where the
		// game's objectives are loaded at all.
		if (objectives.Get()) {
			const TArray<String> items = SplitCommaList(tags);
			for (UI32 t = 0; t < items.GetCount(); ++t)
				if (items[t].GetLength() >= 2 && items[t].StartsWith("o_") && !objectives.FindChild(items[t].GetText()).Get())
					Print("<SANITY> ERROR: Could not find objective: %s", items[t].GetText());
		}
		const UI32 zoneCount = GetZoneCount();
		for (UI32 z = 0; z < zoneCount; ++z) {
			const CSimMapZone* pZone =
				static_cast<const CSimMapZone*>(GetSimChildAt(GetZoneDefs().Get(), I32(z), &CSimMapZone::s_ClassDesc));
			if (!pZone)
				continue;
			if (!pPlace->GetZoneRequirements().IsEmpty() && !HasTag(pPlace->GetZoneRequirements(), pZone->GetId()))
				continue;
			for (I32 b = 0; b < biomes.GetChildCount(); ++b) {
				const CSimMapBiome* pBiome =
					static_cast<const CSimMapBiome*>(GetSimChildAt(biomes.Get(), b, &CSimMapBiome::s_ClassDesc));
				if (!pBiome)
					continue;
				if (!pPlace->GetBiomeRequirements().IsEmpty() && !HasTag(pPlace->GetBiomeRequirements(), pBiome->GetId()))
					continue;
				if (IsBarredBiome(pBiome->GetId()))
					continue;
				CScenarioValidator validator;
				validator.SetBiome(pBiome->GetId());
				validator.SetZone(pZone->GetId());
				validator.SetTags(tags);
				I32 fits = 0;
				for (I32 m = 0; m < missionCount; ++m) {
					const CSimScenario* pCard =
						static_cast<const CSimScenario*>(GetSimChildAt(missions.Get(), m, &CSimScenario::s_ClassDesc));
					if (pCard && validator.IsValid(pCard)) {
						++coverage[UI32(m)];
						++fits;
					}
				}
				if (fits >= 1)
					Print("<SANITY> %s: %s, %s: %d", pPlace->GetId().GetText(), pZone->GetId().GetText(),
						pBiome->GetId().GetText(), fits);
				else
					Print("<SANITY> ERROR: %s: %s, %s: %d", pPlace->GetId().GetText(), pZone->GetId().GetText(),
						pBiome->GetId().GetText(), 0);
			}
		}
	}

	for (I32 m = 0; m < missionCount; ++m)
		Print("<SANITY> %s: coverage: %d", missions.GetChild(m).GetName().GetText(), I32(coverage[UI32(m)]));

	const String known(kKnownMissionTags);
	for (I32 m = 0; m < missionCount; ++m) {
		const CSimScenario* pCard =
			static_cast<const CSimScenario*>(GetSimChildAt(missions.Get(), m, &CSimScenario::s_ClassDesc));
		if (!pCard)
			continue;
		const TArray<String> items = SplitCommaList(pCard->GetTagRequirements());
		for (UI32 t = 0; t < items.GetCount(); ++t)
			if (!HasTag(known, items[t]))
				Print("<SANITY> %s: invalid tag: %s", pCard->GetId().GetText(), items[t].GetText());
	}

	CheckEffectDefs(GetTraitDefs());
	CheckEffectDefs(GetMutationDefs());
	CheckEffectDefs(GetSkillDefs());

	// A mail's id becomes a player tag; a trailing digit would be read as
	// the tag's count.
	const DBConstRef mails = GetMailDefs();
	for (I32 i = 0; i < mails.GetChildCount(); ++i) {
		const String& id = mails.GetChild(i).GetName();
		if (EndsInDigit(id))
			Print("<SANITY> WARNING: %s: mail id ends in a digit, which reads as a tag count.", id.GetText());
	}
	return 1;
}

void CSimulation::CheckEffectDefs(const DBConstRef& definitions) {
	const DBConstRef texts = GetTitleDescriptions();
	for (I32 i = 0; i < definitions.GetChildCount(); ++i) {
		const DBConstRef entry = definitions.GetChild(i);
		const String& name = entry.GetName();
		const String& effectA = entry.GetString("effect_a", EmptyString());
		if (!effectA.IsEmpty() && !FindOperativeEffect(effectA.GetText()))
			Print("<SANITY> %s: invalid effect_a: %s not found.", name.GetText(), effectA.GetText());
		const String& effectB = entry.GetString("effect_b", EmptyString());
		if (!effectB.IsEmpty() && !FindOperativeEffect(effectB.GetText()))
			Print("<SANITY> %s: invalid effect_b: %s not found.", name.GetText(), effectB.GetText());
		if (!texts.FindChild(name.GetText()).Get())
			Print("<SANITY> %s: missing description.", name.GetText());
	}
}

I32 CSimulation::Command_TestDeck(const TArray<String>& args) {
	// The reload and the deck's bookkeeping need the campaign's database.
	if (!m_Campaign.IsValid())
		return ReportError("test_deck: no campaign");
	if (CDatabase* pDatabase = m_Campaign.GetDatabase())
		pDatabase->LoadText("data/db/simulation.hxx");
	const DBRef deckNode = m_Campaign.ResolvePath(args[0]);
	if (!deckNode.IsValid())
		return ReportError("test_deck: invalid deck reference");
	CSimCardDeck deck{DBConstRef(deckNode), DBRef()};
	CCardTestValidator validator;
	// Each draw prints a line; a mistyped count must not keep the console
	// busy for hours. The bound is named in the command's help text.
	UI32 count = SimArgToUInt(args[1]);
	if (count > kTestDeckMaxDraws) {
		Print("test_deck: draw count capped at %u", kTestDeckMaxDraws);
		count = kTestDeckMaxDraws;
	}
	for (UI32 i = 0; i < count; ++i) {
		ISimCard* pCard = deck.Draw(&validator);
		if (pCard)
			Print("test_deck: card %d: %s", I32(i), pCard->GetId().GetText());
		else
			Print("test_deck: received a NULL card");
	}
	return 1;
}

} // namespace vorn
