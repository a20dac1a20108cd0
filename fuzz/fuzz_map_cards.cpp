// The world map's event card from an untrusted event record, on the
// interface rig (the game application offscreen on this build's content):
// any category (the known ones, or bytes), a severity up to 2^32 - 1,
// resources of any sign up to 2^31, a round duration, long texts and odd
// picture names, and 0 to 10 names of operatives missing in action (the
// campaign's, one of them without a known appearance, repeated, or bytes).
// The card is made by a destination stack, which draws it in
// perspective through its own 3D batcher while the stack is swiped from
// flip 0 to pi and back, and drawn flat through the interface's batcher.
// Must hold: no crash or sanitizer report, every vertex finite, at most five
// threat icons on a face, and of the missing the first three the
// campaign knows, in order, on at most three portraits. Then up to 12
// options on that event (any category, operative, consumable and effect:
// names of nothing, of the wrong kind, paths; effects with values at the
// extremes; disabled, kept open, with speech tags) become action cards of
// a squad of three: a second Setup gives the same content, every vertex is
// finite, at most three portraits and one uses badge are drawn per card.
// Speech lines run only when a card becomes current, which none does here.
// One rig serves every input.
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "game/app/App.h"
#include "engine/db/Database.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/worldmap/UIMapActionCard.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

const char* const kMissingNames[] = {"op_0", "fz_op_1", "fz_op_2", "fz_op_3", "fz_op_4", "nobody"};

struct SCardsRig {
	test::CUIRig rig;
	SCardsRig() {
		if (!rig.IsReady()) {
			std::fprintf(stderr, "fuzz_map_cards: the rig did not start: %s\n", rig.GetError().c_str());
			std::abort();
		}
		// The world map's campaign, its one operative and four more like
		// it in the barracks, the third with an appearance nobody defines.
		CSimulation* pSim = test::StartWorldMapCampaign(rig);
		CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
		CSimOperative* pFirst = pBarracks ? pBarracks->FindOperative("op_0") : nullptr;
		if (!pFirst) {
			std::fprintf(stderr, "fuzz_map_cards: the campaign has no operative op_0\n");
			std::abort();
		}
		const DBRef barracks(pBarracks);
		for (int i = 1; i <= 4; ++i) {
			const DBRef copy = barracks.CreateChild("sim_Operative", kMissingNames[i]);
			copy.GetNode()->CopyFrom(pFirst);
			copy.GetNode()->SetName(kMissingNames[i]);
			if (i == 3)
				copy.SetString("appearanceId", String("no_such_look"));
		}
		// A squad of three on the map, for the options' cards.
		spMap = test::MakeWorldMapLevel(rig);
		if (!spMap || !test::DeploySquadOfThree(rig, pSim, "dp_1")) {
			std::fprintf(stderr, "fuzz_map_cards: the squad was not deployed (the fixture tiles are missing?)\n");
			std::abort();
		}
	}
	~SCardsRig() { spMap = nullptr; }
	TSmartPtr<CGameWorldMap> spMap;
};

const char* const kOptionCategories[] = {"talk", "trait", "mutation", "class", "use", "dp_evac", "leave", "squad"};
const char* const kOperatives[] = {"", "squad", "op_0", "op_1", "op_2", "fz_op_3", "nobody", "/game.sim"};
const char* const kConsumables[] = {"", "medkit", "rations", "flare", "fx_fortify", "fx_tough", "no_such", "/samples"};
const char* const kEffects[] = {"", "fz_fx", "leave_behind", "investigate", "mia_found", "fight", "nothing", "/game"};
const char* const kEffectCategories[] = {"", "loot", "Loot", "mia", "mia_success", "mia_fail", "scenario", "Scenario"};

// What a card shows, to compare two Setups.
std::string CardContent(const UIMapActionCard& card) {
	std::string out = card.GetCaption().GetText() ? card.GetCaption().GetText() : "";
	char numbers[160];
	std::snprintf(numbers, sizeof(numbers), "|%d|%d|%d|%u|%u|%d|%d|%d|%d|%d|%d|%d|%d", card.GetCategoryIcon().IsValid() ? 1 : 0,
		card.ShowsUses() ? 1 : 0, card.m_nUses, card.GetPortraits().GetCount(), card.m_arrOperativePreviews.GetCount(),
		card.GetHealth(), card.GetMorale(), card.GetExposure(), card.GetFunds(), card.GetBiologicalSamples(),
		card.GetResearchDocuments(), card.GetExperimentalTechnology(), card.IsEnabled() ? 1 : 0);
	return out + numbers;
}

// Counts the quads drawn of a set of boxes by their first corner's
// texture coordinates.
struct SBoxCount {
	std::vector<const SGenbox*> boxes;
	size_t corners = 0;
	size_t hits = 0;
	static void Take(SDrawVertex* pCorner, void* pUser) {
		SBoxCount& self = *static_cast<SBoxCount*>(pUser);
		if (!std::isfinite(pCorner->x) || !std::isfinite(pCorner->y) || !std::isfinite(pCorner->u) ||
			!std::isfinite(pCorner->v))
			std::abort();
		if (self.corners++ % 4 != 0)
			return;
		for (const SGenbox* pBox : self.boxes)
			if (pBox && pCorner->u == pBox->m_fU && pCorner->v == pBox->m_fV) {
				++self.hits;
				return;
			}
	}
};

const char* const kCategories[] = {"mission", "poi", "drop_point", "squad_break", "mia", "mia_success", "concluded"};

UI32 Word(CSteer& steer) {
	UI32 v = 0;
	for (int i = 0; i < 4; ++i)
		v = (v << 8) | steer.Next();
	return v;
}

std::string Text(CSteer& steer, size_t most) {
	const size_t length = (size_t(steer.Next()) << 4 | steer.Next() >> 4) % (most + 1);
	std::string text;
	for (size_t i = 0; i < length; ++i) {
		const uint8_t b = steer.Next();
		text += b < 32 ? ' ' : char(b == '"' || b == '\\' ? '_' : b);
	}
	return text;
}

struct SVertexCheck {
	size_t quads = 0;
	size_t corners = 0;
	size_t threats = 0;
	const SGenbox* pThreat = nullptr;
	float firstU = 0.0f, firstV = 0.0f;
	static void Take(SDrawVertex* pCorner, void* pUser) {
		SVertexCheck& self = *static_cast<SVertexCheck*>(pUser);
		if (!std::isfinite(pCorner->x) || !std::isfinite(pCorner->y) || !std::isfinite(pCorner->u) ||
			!std::isfinite(pCorner->v))
			std::abort();
		if (self.corners % 4 == 0) {
			self.firstU = pCorner->u;
			self.firstV = pCorner->v;
			if (self.pThreat && pCorner->u == self.pThreat->m_fU && pCorner->v == self.pThreat->m_fV)
				++self.threats;
		}
		++self.corners;
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SCardsRig s_Rig;
	test::CUIRig& rig = s_Rig.rig;
	CSteer steer(data, size);
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	DBRef old = root.FindChild("fuzz_map_cards");
	if (old.IsValid())
		old.RemoveFromParent();
	const DBRef holder = root.GetOrCreateChild("fuzz_map_cards");
	DBRef record = holder.CreateChild("sim_Event", "data");
	DBRef place = holder.CreateChild("sim_EventRef", "place");
	if (!record.IsValid() || !place.IsValid())
		return 0;
	const uint8_t pick = steer.Next();
	const std::string category = pick < 200 ? kCategories[pick % 7] : Text(steer, 24);
	record.SetString("category", String(category.c_str()));
	record.SetUI32("severity", Word(steer));
	record.SetI32("round_duration", I32(Word(steer)));
	for (const char* key : {"funds", "biological_samples", "research_documents", "experimental_technology"})
		record.SetI32(key, I32(Word(steer)));
	record.SetString("title", String(Text(steer, 600).c_str()));
	record.SetString("description", String(Text(steer, 4000).c_str()));
	for (const char* key : {"background", "image", "icon", "engage_consume_supply"})
		record.SetString(key, String(Text(steer, 40).c_str()));
	const DBRef missing = record.CreateChild("node", "mia_ops");
	const size_t missingCount = steer.Next() % 11;
	for (size_t i = 0; i < missingCount; ++i) {
		const uint8_t which = steer.Next();
		const std::string name = which < 200 ? kMissingNames[which % 6] : Text(steer, 16);
		missing.GetOrCreateChild(name.c_str());
	}
	place.SetString("event_data", String("/fuzz_map_cards.data"));
	place.SetI32("round_duration", I32(Word(steer)));
	const float x = float(I32(Word(steer)) % 4000), y = float(I32(Word(steer)) % 4000);
	place.SetVec2("location", Vec2f(x, y));
	CDBNode* pNode = place.GetNode();
	if (!IsKindOf(pNode, &CSimEvent::s_ClassDesc))
		return 0;
	CSimEvent* pEvent = static_cast<CSimEvent*>(pNode);
	pEvent->ResolveDataFromUrl();

	SVertexCheck check;
	check.pThreat = SUIImage(String("THREATICON_SMALL")).GetBox();
	CDrawBase* pDraw = GetUIAppHost()->GetUIDraw();
	TSmartPtr<UIMapDestinationStack> spStack = MakeRef<UIMapDestinationStack>(nullptr, GetUIStyle("event_card"));
	spStack->Place(Rect(692.0f, 298.0f, 322.0f, 460.0f), String());
	TArray<CSimEvent*> list;
	const int copies = 1 + steer.Next() % 3;
	for (int i = 0; i < copies; ++i)
		list.Add(pEvent);
	spStack->SetDestinations(list, pEvent);
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	for (int i = 0; i < 3; ++i)
		spStack->OnUpdate(update);
	spStack->SetExpanded(true);
	for (int i = 0; i < 20; ++i)
		spStack->OnUpdate(update);

	SUIRenderContext ctx;
	ctx.m_pDraw = pDraw;
	pDraw->DrawBeginUntracked();
	pDraw->SetVertexCallback(&SVertexCheck::Take, &check);
	// Swipes forward and back, each frame drawn: the cards turn from 0 to pi.
	for (int step = -4; step <= 4; ++step) {
		const float swipe = float(step) * 296.0f / 4.0f;
		spStack->SetSwipe(swipe > 0.0f ? swipe : 0.0f, 0.0f, swipe < 0.0f ? swipe : 0.0f, 0.0f);
		update.m_fDt = 0.0f;
		spStack->OnUpdate(update);
		spStack->OnDraw(ctx);
	}
	// The face flat through the interface's batcher: the threat row.
	if (UIMapEventCard_Destination* pCard = spStack->GetCard(0)) {
		if (pCard->HasMiaPortraits()) {
			// The first three the campaign knows, in order.
			const UI32 known = pEvent->GetMiaCount();
			for (UI32 i = 0; i < UIMapEventCard::PORTRAIT_SLOTS; ++i) {
				CSimOperative* pOperative = i < known ? pEvent->GetMiaOperative(i) : nullptr;
				ISimOperativeAppearance* pLook = pOperative ? pOperative->GetAppearance() : nullptr;
				SUIImage expected;
				if (pLook)
					expected.SetFromName(pLook->GetImage(), SUIImage());
				const SUIImage& shown = pCard->GetPortrait(i);
				if (shown.IsValid() != expected.IsValid() || shown.GetBox() != expected.GetBox() ||
					shown.GetTexture() != expected.GetTexture())
					std::abort();
			}
		}
		check.threats = 0;
		pCard->DrawCard(pDraw, Rect(0.0f, 0.0f, 322.0f, 460.0f), 1.0f);
		if (check.threats > size_t(UIMapEventCard::MAX_THREAT_ICONS))
			std::abort();
		for (float flip = 0.0f; flip <= 3.2f; flip += 0.4f) {
			pCard->m_fFlip = flip;
			pCard->OnDraw(ctx);
		}
	}
	pDraw->ClearVertexCallback();
	pDraw->DrawEndUntracked(0);

	// The event's options as action cards.
	const DBRef effect = CEngineGameApp::GetDBRef("/game.sim.world_map.event_effects").GetOrCreateChild("fz_fx");
	effect.SetString("category", String(kEffectCategories[steer.Next() % 8]));
	for (const char* key : {"health", "morale", "exposure", "funds", "biological_samples"})
		effect.SetI32(key, I32(Word(steer)));
	effect.SetString("supply", String(kConsumables[steer.Next() % 8]));
	const size_t optionCount = steer.Next() % 13;
	// An option is named by its category, operative and consumable, and a
	// later one of an earlier one's name rewrites it: the cards are made
	// once every option is there, as the event's options are built before
	// they are shown.
	std::vector<CSimEventOption*> options;
	for (size_t i = 0; i < optionCount; ++i) {
		const uint8_t how = steer.Next();
		const std::string category = how < 224 ? kOptionCategories[how % 8] : Text(steer, 12);
		const uint8_t flags = steer.Next();
		CSimEventOption* pOption = pEvent->AddOption(String(category.c_str()), String(kOperatives[steer.Next() % 8]),
			String("opt_camp"), String("opt_camp_desc"), String(kConsumables[steer.Next() % 8]), (flags & 1) != 0,
			String(), String(kEffects[steer.Next() % 8]), String((flags & 2) ? "idle" : ""));
		if (!pOption)
			continue;
		DBRef(pOption).SetBool("keep_event_open", (flags & 4) != 0);
		options.push_back(pOption);
	}
	std::vector<TSmartPtr<UIMapActionCard>> cards;
	for (CSimEventOption* pOption : options)
		cards.push_back(MakeRef<UIMapActionCard>(GetUIStyle("action_card"), pEvent, pOption, pEvent->GetLocation()));
	SBoxCount portraits, badges;
	for (UI32 n = 0; n < UIMapActionCard::NUMBER_BADGES; ++n)
		badges.boxes.push_back(nullptr);
	for (TSmartPtr<UIMapActionCard>& spCard : cards) {
		spCard->ApplyStyle(spCard->GetStyleNode());
		const std::string first = CardContent(*spCard);
		spCard->Setup();
		if (CardContent(*spCard) != first)
			std::abort();
		spCard->m_nUses = I32(Word(steer));
		portraits.boxes.clear();
		for (UI32 p = 0; p < spCard->GetPortraits().GetCount(); ++p)
			portraits.boxes.push_back(spCard->GetPortraits()[p].m_Image.GetBox());
		for (UI32 n = 0; n < UIMapActionCard::NUMBER_BADGES; ++n)
			badges.boxes[n] = spCard->GetNumberBadge(I32(n)).GetBox();
		portraits.hits = badges.hits = 0;
		pDraw->DrawBeginUntracked();
		pDraw->SetVertexCallback(&SBoxCount::Take, &portraits);
		spCard->DrawCard(pDraw, Rect(0.0f, 0.0f, 280.0f, 400.0f), 1.0f);
		pDraw->SetVertexCallback(&SBoxCount::Take, &badges);
		spCard->DrawCard(pDraw, Rect(0.0f, 0.0f, 280.0f, 400.0f), 1.0f);
		pDraw->ClearVertexCallback();
		pDraw->DrawEndUntracked(0);
		if (portraits.hits > 3 || badges.hits > 1)
			std::abort();
	}
	return 0;
}
