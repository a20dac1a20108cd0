// Content records loaded from one source file: defaults and values of every
// "sim_" kind, item prices by severity, faction records, speech validation,
// event tags, and each node's round trip through the factory with the
// stream cut at every offset.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/content/SimSpeech.h"
#include "game/scenario/TagList.h"
#include "tests/TestPaths.h"
#include "tests/sim/SimTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// Each test gets its own fixture, so it starts on a newly loaded copy of sim/content.hxx and
// nothing it changes reaches the next test. The tests fetch records by path and id and compare
// their getters with the values in the source. They also change the world's settings, severity or
// explore flag and ask the same record again, because those getters work out their answer on each
// call. The later tests send every record kind through the object factory and check the kinds'
// registration, and one loads the game's own content in place of the fixture's.
class SimContentTest : public ::testing::Test {
protected:
	// Load returns its error text, so an empty string means success. A fatal failure in SetUp
	// makes the test framework skip the test body, so no test runs on half-loaded content.
	void SetUp() override { ASSERT_EQ(m_World.Load("sim/content.hxx"), ""); }

	// Looks a record up by kind as well as id. It reports a miss with EXPECT because ASSERT cannot
	// be used in a function that returns a value, so the caller must check the pointer before
	// using it. The pointer refers to a node in the world's tree and must not be deleted.
	template <class T> T* Def(const char* parentPath, const char* id) {
		T* p = FindSimChild<T>(m_World.Resolve(parentPath), id);
		EXPECT_NE(p, nullptr) << parentPath << " " << id;
		return p;
	}

	CSimTestWorld m_World;
};

} // namespace

TEST_F(SimContentTest, CardsAndItemsReadTheirKeysOrDefaults) {
	const CSimCard* pCard = Def<CSimCard>("/game.sim.cards", "portrait");
	ASSERT_TRUE(pCard);
	EXPECT_EQ(pCard->GetCardCount(), 3u);
	EXPECT_STREQ(pCard->GetId().GetText(), "portrait");
	EXPECT_STREQ(pCard->GetTitle().GetText(), "card_title");
	EXPECT_STREQ(pCard->GetDescription().GetText(), "card_desc");
	EXPECT_STREQ(pCard->GetBackground().GetText(), "bg_box");
	EXPECT_STREQ(pCard->GetImage().GetText(), "img_box");
	EXPECT_STREQ(pCard->GetIcon().GetText(), "icon_box");
	// The counterpart to "portrait": every value read from this card is the member's default.
	// Title and description fall back to "invalid", while the icon falls back to an empty string.
	const CSimCard* pPlain = Def<CSimCard>("/game.sim.cards", "plain_card");
	ASSERT_TRUE(pPlain);
	EXPECT_EQ(pPlain->GetCardCount(), 1u);
	EXPECT_STREQ(pPlain->GetTitle().GetText(), "invalid");
	EXPECT_STREQ(pPlain->GetDescription().GetText(), "invalid");
	EXPECT_STREQ(pPlain->GetIcon().GetText(), "");
	// Keys in declaration order are the node's parameters.
	EXPECT_STREQ(pPlain->GetParamName(0).GetText(), "card_count");
	// Positions 0 and 5 pin both ends of the card's six parameters. A member declared before or
	// between them shifts the index and fails here, and the event test below counts the same six.
	EXPECT_STREQ(pPlain->GetParamName(5).GetText(), "icon");

	const ISimItem* pMedkit = Def<CSimItem>("/game.sim.world_map.items", "MEDKIT");
	// The look-up ignores case: "MEDKIT" finds the record, whose id still reads "medkit" as it was
	// written in the source.
	ASSERT_TRUE(pMedkit);
	EXPECT_STREQ(pMedkit->GetId().GetText(), "medkit");
	EXPECT_STREQ(pMedkit->GetItemName().GetText(), "item_medkit");
	EXPECT_STREQ(pMedkit->GetDescription().GetText(), "item_medkit_desc");
	EXPECT_EQ(pMedkit->GetCount(), 2u);
	EXPECT_EQ(pMedkit->GetMaxCount(), 6u);
	EXPECT_STREQ(pMedkit->GetIcon().GetText(), "icon_medkit");
	EXPECT_STREQ(pMedkit->GetRequiredIcon().GetText(), "icon_medkit_req");
	EXPECT_STREQ(pMedkit->GetConsumeSound().GetText(), "snd_bandage");
	EXPECT_EQ(pMedkit->GetWeight(), 3u);
	const ISimItem* pFlare = Def<CSimItem>("/game.sim.world_map.items", "flare");
	ASSERT_TRUE(pFlare);
	EXPECT_STREQ(pFlare->GetItemName().GetText(), "invalid");
	// The default description of an item is "-", unlike a card's, which is "invalid".
	EXPECT_STREQ(pFlare->GetDescription().GetText(), "-");
	EXPECT_EQ(pFlare->GetMaxCount(), 0u); // no limit
	EXPECT_EQ(pFlare->GetCost(), 0u);
}

// The settings flag, the severity and the host are changed around one item record, which is never
// reloaded. The price therefore has to be worked out when GetCost is called.
TEST_F(SimContentTest, ItemCostFollowsTheDeploymentSeverityOnlyWithBothFlags) {
	const ISimItem* pMedkit = Def<CSimItem>("/game.sim.world_map.items", "medkit");
	ASSERT_TRUE(pMedkit);
	struct SCase {
		bool settingsFlag;
		UI32 severity; // what the campaign answers; 1 stands for no drop point
		UI32 cost;
	};
	// The plain price is 10. With the flag off, severity 3 still costs 10; with it on, 3 gives 30
	// and 5 gives 50. Severities 0 and 7 are out of range and fall back to 10. Severity 1 also
	// gives 10, so that row alone cannot tell the two ways of pricing apart.
	const SCase cases[] = {
		{false, 3, 10}, {true, 3, 30}, {true, 1, 10}, {true, 5, 50}, {true, 7, 10}, {true, 0, 10},
	};
	for (const SCase& c : cases) {
		m_World.m_Settings.SetBool("item_cost_from_severity", c.settingsFlag);
		m_World.m_uiSeverity = c.severity;
		EXPECT_EQ(pMedkit->IsCostFromSeverity(), c.settingsFlag);
		EXPECT_EQ(pMedkit->GetCost(), c.cost) << c.settingsFlag << " " << c.severity;
	}
	// Without a campaign the settings are off.
	SetSimContentHost(nullptr);
	// The last case left the settings flag true, so a false answer here can only come from the
	// missing host. This check stands last because the content has no host from here on.
	EXPECT_FALSE(pMedkit->IsCostFromSeverity());
	EXPECT_EQ(pMedkit->GetCost(), 10u);
}

// Covers the record's clamps, explore mode, a record whose definition is missing, and the creation
// of a new record. The steps build on each other: each expected number starts from what the
// previous call left.
TEST_F(SimContentTest, FactionRecordsPayFundingAndKeepProgressInRange) {
	const DBRef factions = m_World.m_State.FindChild("factions");
	CSimFactionRef* pRef = FindSimChild<CSimFactionRef>(factions, "brakmoor");
	ASSERT_TRUE(pRef);
	EXPECT_STREQ(pRef->GetDisplayName().GetText(), "faction_brakmoor");
	EXPECT_STREQ(pRef->GetBoxLogo().GetText(), "logo_brakmoor");
	EXPECT_EQ(pRef->GetProgressRound(), 4);
	EXPECT_EQ(pRef->GetFunding(), 300u);
	EXPECT_EQ(pRef->GetProgress(), 80u);
	// Progress is held between 0 and 100: 80 + 30 stops at 100, then 100 - 80 = 20, then 20 - 50
	// stops at 0. The second step also shows that the excess 10 was dropped and not kept for
	// later.
	pRef->AddProgress(30);
	EXPECT_EQ(pRef->GetProgress(), 100u);
	pRef->AddProgress(-80);
	EXPECT_EQ(pRef->GetProgress(), 20u);
	pRef->AddProgress(-50);
	EXPECT_EQ(pRef->GetProgress(), 0u);
	// Funding is unsigned but takes signed changes, so 300 - 500 has to stop at 0 and not wrap
	// round to a huge number.
	pRef->AddFunding(-500);
	EXPECT_EQ(pRef->GetFunding(), 0u);
	pRef->AddFunding(40);
	// Reads the value by parameter name through the node and not through the getter, which shows
	// that AddFunding changes the stored parameter itself.
	EXPECT_EQ(factions.FindChild("brakmoor").GetUI32("funding", 0), 40u);

	// Explore mode: progress reads 0, the stored value stays, and adding does nothing.
	pRef->AddProgress(60);
	m_World.m_bExplore = true;
	EXPECT_EQ(pRef->GetProgress(), 0u);
	pRef->AddProgress(10);
	m_World.m_bExplore = false;
	// 60 rules out two mistakes: 70 would mean the add in explore mode was applied, and 10 would
	// mean it started from the 0 that the getter shows in that mode.
	EXPECT_EQ(pRef->GetProgress(), 60u);

	// A record without a definition reads the empty one and still pays its own funding.
	CSimFactionRef* pVanished = FindSimChild<CSimFactionRef>(factions, "vanished");
	ASSERT_TRUE(pVanished);
	EXPECT_STREQ(pVanished->GetDisplayName().GetText(), "");
	EXPECT_STREQ(pVanished->GetBoxLogo().GetText(), "");
	EXPECT_EQ(pVanished->GetProgressRound(), 0);
	EXPECT_EQ(pVanished->GetFunding(), 75u);
	// Compares addresses: a missing definition gives the one shared empty object, so callers can
	// use GetDefinition without a null check. That object has no parent, so it is not part of any
	// database tree.
	EXPECT_EQ(&pVanished->GetDefinition(), &CSimFaction::GetEmpty());
	EXPECT_EQ(CSimFaction::GetEmpty().GetParent(), nullptr);

	// A first record made as the campaign makes it: named after the
	// definition, given the definition's funding once.
	const DBRef fresh = m_World.m_State.GetOrCreateChild("new_factions");
	CSimFaction* pDef = FindSimChild<CSimFaction>(m_World.GetFactionDefs(), "brakmoor");
	ASSERT_TRUE(pDef);
	// The record takes the definition's name, since the name is what ties the two together.
	const DBRef made = fresh.CreateChild("sim_FactionRef", pDef->GetName().GetText());
	CSimFactionRef* pMade = FindSimChild<CSimFactionRef>(fresh, "brakmoor");
	ASSERT_TRUE(pMade);
	// Creating the record does not copy the definition's funding. Whoever creates it must add the
	// amount, and exactly once: a second AddFunding here would give 240 and not 120.
	EXPECT_EQ(pMade->GetFunding(), 0u);
	pMade->AddFunding(I32(pDef->GetFunding()));
	EXPECT_EQ(pMade->GetFunding(), 120u);
	EXPECT_EQ(pMade->GetProgress(), 0u);
}

// Evaluates one speech deck for speakers with different tags and checks which lines remain
// candidates. Nothing is drawn, so the result does not depend on the random source.
TEST_F(SimContentTest, SpeechLinesNeedTheSpeakersTags) {
	const char* deckPath = "/game.sim.world_map.speech";
	const CSimSpeech* pHurt = Def<CSimSpeech>(deckPath, "hurt_line");
	ASSERT_TRUE(pHurt);
	EXPECT_TRUE(pHurt->IsInstant());
	EXPECT_FLOAT_EQ(pHurt->GetTimeout(), 1.5f);
	EXPECT_STREQ(pHurt->GetDescription().GetText(), "line_hurt");
	const ISimSpeech* pAny = Def<CSimSpeech>(deckPath, "any_line");
	ASSERT_TRUE(pAny);
	EXPECT_FLOAT_EQ(static_cast<const CSimSpeech*>(pAny)->GetTimeout(), 3.0f);
	EXPECT_STREQ(pAny->GetTitle().GetText(), "invalid");
	// A speech line is also a card by kind, which is what lets a card deck list it as a candidate.
	EXPECT_TRUE(IsKindOf(static_cast<const CSimSpeech*>(pAny), &CSimCard::s_ClassDesc));

	struct SCase {
		const char* speaker;
		const char* accepted; // ids the validator lets through, in deck order
	};
	// Tags match whole and without regard to case: "veteran" does not open veteran_line but
	// "veteran2" does, and "Wounded" opens hurt_line just as "wounded" does. The space after the
	// comma in the last row is ignored. A line that needs no tags passes for every speaker, even
	// one with none.
	const SCase cases[] = {
		{"", "any_line"},
		{"veteran", "any_line"},
		{"veteran,wounded", "hurt_line,any_line"},
		{"Wounded, veteran2", "hurt_line,veteran_line,any_line"},
	};
	for (const SCase& c : cases) {
		CSpeechValidator validator{String(c.speaker)};
		// The deck gets a discards list of its own, so it does not use the campaign's
		// "deck_discards".
		CSimCardDeck deck(m_World.Resolve(deckPath), m_World.m_State.GetOrCreateChild("scratch"));
		// HasCard answers from the last evaluation, so Evaluate has to run before the loop below.
		deck.Evaluate(&validator);
		String accepted;
		for (const char* id : {"hurt_line", "veteran_line", "any_line", "not_speech"}) {
			// Looked up as a plain card so that "not_speech" is found too. It is missing from
			// every expected list, which shows that the validator refuses a card that is not a
			// speech line.
			const CSimCard* pCard = Def<CSimCard>(deckPath, id);
			if (pCard && deck.HasCard(pCard))
				AppendCommaItem(accepted, String(id));
		}
		EXPECT_STREQ(accepted.GetText(), c.accepted) << c.speaker;
	}
}

TEST_F(SimContentTest, ZonesAndBiomesDefaultToBothPermissions) {
	const ISimMapZone* pAsh = Def<CSimMapZone>("/game.sim.world_map.zones", "ashlands");
	ASSERT_TRUE(pAsh);
	EXPECT_EQ(pAsh->GetSeverity(), 3u);
	EXPECT_EQ(static_cast<const CSimMapZone*>(pAsh)->GetMinSeverity(), 2u);
	EXPECT_EQ(static_cast<const CSimMapZone*>(pAsh)->GetMaxSeverity(), 4u);
	EXPECT_FALSE(pAsh->AllowsEvac());
	EXPECT_FALSE(pAsh->AllowsCamp());
	EXPECT_STREQ(pAsh->GetTitle().GetText(), "zone_ashlands");
	const CSimMapZone* pMeadow = Def<CSimMapZone>("/game.sim.world_map.zones", "meadow");
	ASSERT_TRUE(pMeadow);
	EXPECT_EQ(pMeadow->GetSeverity(), 1u);
	EXPECT_EQ(pMeadow->GetMinSeverity(), 1u);
	EXPECT_EQ(pMeadow->GetMaxSeverity(), 1u);
	EXPECT_TRUE(pMeadow->AllowsEvac());
	EXPECT_TRUE(pMeadow->AllowsCamp());

	const ISimMapBiome* pFen = Def<CSimMapBiome>("/game.sim.world_map.biomes", "fen");
	ASSERT_TRUE(pFen);
	// Only one of the two permissions is off here, which shows that they are read independently;
	// the zone above has both off.
	EXPECT_FALSE(pFen->AllowsEvac());
	EXPECT_TRUE(pFen->AllowsCamp());
	EXPECT_STREQ(pFen->GetCardBackground().GetText(), "card_bg_fen");
	EXPECT_STREQ(pFen->GetDescription().GetText(), "biome_fen_desc");
	const ISimMapBiome* pPlain = Def<CSimMapBiome>("/game.sim.world_map.biomes", "plain");
	ASSERT_TRUE(pPlain);
	EXPECT_TRUE(pPlain->AllowsEvac() && pPlain->AllowsCamp());
	// A zone is no biome.
	EXPECT_EQ(FindSimChild<CSimMapBiome>(m_World.Resolve("/game.sim.world_map.zones"), "meadow"), nullptr);
}

TEST_F(SimContentTest, EventDataDefaultsAndTags) {
	const char* events = "/game.sim.world_map.events.travel_events";
	const CSimEventData* pBlank = Def<CSimEventData>(events, "blank");
	ASSERT_TRUE(pBlank);
	EXPECT_STREQ(pBlank->GetCategory().GetText(), "invalid");
	// This default marker matters again below, where the tag look-up reads it from both events.
	EXPECT_STREQ(pBlank->GetMarker().GetText(), "map_poi_facility_a");
	EXPECT_EQ(pBlank->GetSeverity(), 0u);
	EXPECT_EQ(pBlank->GetCardCount(), 1u);
	EXPECT_STREQ(pBlank->GetTitle().GetText(), "invalid");
	EXPECT_STREQ(pBlank->GetEngageTitle().GetText(), "");
	EXPECT_STREQ(pBlank->GetEngageEffect().GetText(), "");
	EXPECT_STREQ(pBlank->GetAvoidEffect().GetText(), "");
	EXPECT_FALSE(pBlank->IsSafeArea());
	// An event has the six parameters of a card followed by 32 of its own, 38 in all. Adding or
	// removing a member changes this count.
	EXPECT_EQ(pBlank->GetParamCount(), 6u + 32u);

	const CSimEventData* pAmbush = Def<CSimEventData>(events, "road_ambush");
	ASSERT_TRUE(pAmbush);
	EXPECT_EQ(pAmbush->GetCardCount(), 2u);
	EXPECT_STREQ(pAmbush->GetImage().GetText(), "parent");
	EXPECT_EQ(pAmbush->GetSeverity(), 3u);
	EXPECT_EQ(pAmbush->GetRoundDuration(), 4);
	EXPECT_EQ(pAmbush->GetFunds(), 150);
	EXPECT_EQ(pAmbush->GetBiologicalSamples(), -2);
	EXPECT_EQ(pAmbush->GetExposure(), 5);
	EXPECT_STREQ(pAmbush->GetEngageTarget().GetText(), "random");
	EXPECT_STREQ(pAmbush->GetAvoidConsumeSupply().GetText(), "flare");
	EXPECT_STREQ(pAmbush->GetTagAdditions().GetText(), "ambushed");
	EXPECT_STREQ(pAmbush->GetExtraCountTags().GetText(), "veteran");
	EXPECT_TRUE(pAmbush->IsSafeArea());

	// Without settings the event's own tags.
	EXPECT_STREQ(pAmbush->GetEventTags().GetText(), "a,b");
	m_World.m_Settings.SetString("extra_event_tags", "B,c");
	m_World.m_Settings.SetString("extra_event_tags_lookup", "category");
	// Tags are joined in order: the event's own, the extra ones from the settings, then the values
	// of the looked-up parameters. "B" is dropped because "b" is already there, "c" is added, and
	// the look-up of "category" adds its value "ambush".
	EXPECT_STREQ(pAmbush->GetEventTags().GetText(), "a,b,c,ambush");
	// A lookup name the node lacks adds nothing; non-string values add nothing.
	m_World.m_Settings.SetString("extra_event_tags_lookup", " nothing_here , severity,marker");
	// "ambush" is gone because the look-up no longer names the category: the list is built anew on
	// each call. Spaces around the names are ignored, and of the three only the marker gives a
	// string.
	EXPECT_STREQ(pAmbush->GetEventTags().GetText(), "a,b,c,map_poi_facility_a");
	// This event has no tags of its own, so "B" meets no duplicate and keeps its capital.
	EXPECT_STREQ(pBlank->GetEventTags().GetText(), "B,c,map_poi_facility_a");
}

// Each record is written and read back twice: as a whole chunk through the factory, and as a bare
// body through its creator. The bare body is also cut short at every length.
TEST_F(SimContentTest, EveryKindRoundTripsThroughTheFactoryAndRefusesCutStreams) {
	struct SCase {
		const char* path;
		UI32 classId;
	};
	const SCase cases[] = {
		{"/game.sim.cards.portrait", FourCC("sCrd")},
		{"/game.sim.world_map.items.medkit", FourCC("sItm")},
		{"/game.sim.basecamp.factions.brakmoor", FourCC("sFac")},
		{"/campaign.factions.brakmoor", FourCC("sFcr")},
		{"/game.sim.world_map.speech.hurt_line", FourCC("sSpe")},
		{"/game.sim.world_map.zones.ashlands", FourCC("sMZo")},
		{"/game.sim.world_map.biomes.fen", FourCC("sMBi")},
		{"/game.sim.world_map.events.travel_events.road_ambush", FourCC("sEvt")},
	};
	CObjectFactory& factory = m_World.m_Db.GetObjectFactory();
	for (const SCase& c : cases) {
		const DBRef node = m_World.Resolve(c.path);
		ASSERT_TRUE(node) << c.path;
		CDBNode* pNode = node.GetNode();
		// Confirms that the path leads to the intended kind, so that each row really tests its own
		// creator. The two "brakmoor" rows are different kinds: the definition and the campaign's
		// record.
		EXPECT_EQ(pNode->GetCreator()->GetClassId(), c.classId) << c.path;

		// The whole chunk through the factory.
		CMemoryStream chunk(0, true, 256);
		CStreamWriter writer;
		writer.SetStream(&chunk);
		writer.SetContext(&factory);
		ASSERT_TRUE(factory.WriteObject(pNode, writer)) << c.path;
		CConstBufferStream in(chunk.GetData(), chunk.GetSize());
		CStreamReader reader;
		reader.Begin(&in, true);
		reader.SetContext(&factory);
		TSmartPtr<CSerializable> spBack(factory.ReadObject(reader));
		ASSERT_TRUE(spBack) << c.path;
		EXPECT_EQ(spBack->GetClassDesc(), pNode->GetClassDesc()) << c.path;
		EXPECT_EQ(spBack->GetCreator(), pNode->GetCreator());
		const CDBNode* pBack = static_cast<const CDBNode*>(spBack.Get());
		// This has to be an ASSERT, because the loop below indexes the copy by the original's
		// parameter count.
		ASSERT_EQ(pBack->GetParamCount(), pNode->GetParamCount()) << c.path;
		for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
			EXPECT_STREQ(pBack->GetParamName(i).GetText(), pNode->GetParamName(i).GetText());
			// Values are compared in text form and by position, so the order of the parameters has
			// to survive as well.
			EXPECT_STREQ(pBack->GetParamValue(i)->ToString().GetText(), pNode->GetParamValue(i)->ToString().GetText())
				<< c.path << " " << pNode->GetParamName(i).GetText();
		}
		EXPECT_STREQ(pBack->GetName().GetText(), pNode->GetName().GetText());

		// The body alone, cut at every offset: the creator gives null.
		CMemoryStream body(0, true, 256);
		CStreamWriter bodyWriter;
		bodyWriter.SetStream(&body);
		bodyWriter.SetContext(&factory);
		ASSERT_TRUE(pNode->Write(bodyWriter));
		const std::vector<byte> bytes(body.GetData(), body.GetData() + body.GetSize());
		// The cut runs from 0 to one byte less than the full size, so every incomplete body is
		// tried, including the empty one.
		for (UI32 cut = 0; cut < bytes.size(); ++cut) {
			CConstBufferStream part(bytes.data(), cut);
			CStreamReader partReader;
			partReader.Begin(&part, true);
			partReader.SetContext(&factory);
			// The creator is called directly because only the body was written, without the chunk
			// around it that the factory reads.
			CSerializable* pCut = pNode->GetCreator()->CreateFromStream(partReader);
			EXPECT_EQ(pCut, nullptr) << c.path << " cut at " << cut;
			// Takes hold of the object if a cut stream did yield one, so that a failed expectation
			// does not leak it as well.
			TSmartPtr<CSerializable> drop(pCut);
		}
		CConstBufferStream whole(bytes.data(), UI32(bytes.size()));
		CStreamReader wholeReader;
		wholeReader.Begin(&whole, true);
		wholeReader.SetContext(&factory);
		TSmartPtr<CSerializable> spWhole(pNode->GetCreator()->CreateFromStream(wholeReader));
		// The control for the loop above: the same bytes uncut do load, so the nulls come from the
		// cuts and not from a body that could never be read.
		EXPECT_TRUE(spWhole) << c.path;
	}

	// The members follow a copy: the clone answers the values.
	const DBRef copy = m_World.Resolve("/game.sim.world_map.items.medkit").Clone();
	ASSERT_TRUE(copy);
	// Asks through the getters and not by parameter name, so a clone whose members kept their
	// defaults would fail.
	EXPECT_EQ(static_cast<CSimItem*>(copy.GetNode())->GetWeight(), 3u);
	EXPECT_EQ(static_cast<CSimItem*>(copy.GetNode())->GetCount(), 2u);
}

// Runs on the game's own content and not on the test fixture, so an edit to that content can fail
// here with no change to the code.
TEST(SimSampleContentTest, TheGamesContentLoadsAsTheRecordsItDeclares) {
	CSimTestWorld world(VORN_SOURCE_DIR);
	ASSERT_EQ(world.Load("data/db/ios/sim_content.hxx"), "");
	struct SCase {
		const char* path;
		const SClassDesc* pDesc;
	};
	const SCase cases[] = {
		{"/game.sim.world_map.items", &CSimItem::s_ClassDesc},
		{"/game.sim.world_map.zones", &CSimMapZone::s_ClassDesc},
		{"/game.sim.world_map.biomes", &CSimMapBiome::s_ClassDesc},
		{"/game.sim.speech.squad", &CSimSpeech::s_ClassDesc},
		{"/game.sim.world_map.events.camp_events", &CSimEventData::s_ClassDesc},
		{"/game.sim.world_map.events.loot_events", &CSimEventData::s_ClassDesc},
		{"/game.sim.world_map.events.mia_events", &CSimEventData::s_ClassDesc},
		{"/game.sim.world_map.events.travel_events", &CSimEventData::s_ClassDesc},
		{"/game.sim.basecamp.factions", &CSimFaction::s_ClassDesc},
	};
	for (const SCase& c : cases) {
		const DBRef parent = world.Resolve(c.path);
		// An empty parent would let the loop below pass without checking anything, so each list
		// must have at least one child.
		ASSERT_GT(parent.GetChildCount(), 0) << c.path;
		for (I32 i = 0; i < parent.GetChildCount(); ++i)
			EXPECT_NE(GetSimChildAt(parent.Get(), i, c.pDesc), nullptr) << c.path << " " << i;
	}
	// Every item named by an event's supplies exists.
	const DBRef events = world.Resolve("/game.sim.world_map.events.travel_events");
	for (I32 i = 0; i < events.GetChildCount(); ++i) {
		// The cast is sound because the look-up is given the event descriptor and yields null for
		// a child of another kind. The null is caught on the next line.
		const auto* pEvent = static_cast<const CSimEventData*>(GetSimChildAt(events.Get(), i, &CSimEventData::s_ClassDesc));
		ASSERT_TRUE(pEvent);
		// Taking these addresses relies on both getters returning references into the event
		// record.
		for (const String* pSupply : {&pEvent->GetEngageConsumeSupply(), &pEvent->GetAvoidConsumeSupply()}) {
			// An empty name means that the choice uses no supply, so there is no item to look for.
			if (!pSupply->IsEmpty()) {
				EXPECT_NE(FindSimChild<CSimItem>(world.Resolve("/game.sim.world_map.items"), *pSupply), nullptr);
			}
		}
	}
}

TEST(SimNodeKindsTest, RegistrationEntersCreatorsByExactIdAndTypeNames) {
	// No content is loaded: creating the world is enough to register the node kinds.
	CSimTestWorld world;
	CObjectFactory& factory = world.m_Db.GetObjectFactory();
	// Compares the pointer with the class's own static creator, so a different creator registered
	// under the same id would fail.
	EXPECT_EQ(factory.FindCreator(FourCC("sEvt")), &CSimEventData::s_Creator);
	// Ids differing only in case are other classes.
	EXPECT_EQ(factory.FindCreator(FourCC("sEVT")), nullptr);
	EXPECT_EQ(factory.FindCreator(FourCC("scrd")), nullptr);
	EXPECT_EQ(factory.FindCreatorByName("sim_Card"), &CSimCard::s_Creator);
	// The list is fetched without naming a database, so it is not tied to this world.
	const TArray<String>* pNames = GetDBNodeTypeNames();
	ASSERT_NE(pNames, nullptr);
	for (const char* name : {"sim_Card", "sim_Item", "sim_Faction", "sim_FactionRef", "sim_Speech", "sim_MapZone",
			 "sim_MapBiome", "sim_Event"})
		EXPECT_NE(pNames->Find(String(name)), TArray<String>::NOT_FOUND) << name;
	// Descriptors name their parents.
	EXPECT_EQ(CSimSpeech::s_ClassDesc.pParent, &CSimCard::s_ClassDesc);
	EXPECT_EQ(CSimEventData::s_ClassDesc.pParent, &CSimCard::s_ClassDesc);
	EXPECT_EQ(CSimItem::s_ClassDesc.pParent, &CDBNode::s_ClassDesc);
	EXPECT_STREQ(CSimFactionRef::s_ClassDesc.pszName, "CSimFactionRef");
	// CreateNew gives an empty node of the class with its defaults.
	const CDBNodePtr spNew = CSimMapZone().CreateNew();
	ASSERT_TRUE(spNew);
	EXPECT_EQ(spNew->GetClassDesc(), &CSimMapZone::s_ClassDesc);
	// The default of 1 shows that CreateNew sets up the class's members and does not just return a
	// bare node.
	EXPECT_EQ(static_cast<CSimMapZone*>(spNew.Get())->GetSeverity(), 1u);
}
