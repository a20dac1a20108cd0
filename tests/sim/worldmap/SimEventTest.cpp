// World-map events: the record and its definition link, its location, the
// effect variants, and the option lists built on arrival.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/world/World.h"
#include "game/world/objects/GameObjectDef.h"
#include "tests/sim/SimEventWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Converts the engine string to std::string, so EXPECT_EQ against a literal compares the text
// rather than addresses and prints it on failure.
std::string EventStr(const String& text) { return text.GetText(); }

// GoogleTest builds a fresh fixture for each test, so definitions, zones or operatives changed
// through w in one test don't reach the next.
class SimEventTest : public ::testing::Test {
protected:
	CSimEventWorld w;
};

TEST_F(SimEventTest, TheRecordKeepsItsDefinitionByPathAndFindsItAgainAfterAStreamRoundTrip) {
	// The definitions have to load without any message first, because the expected values below
	// come from them. ASSERT ends the test here rather than letting every later line fail.
	ASSERT_EQ(w.m_LoadOutput, "");
	CSimEvent* pEvent = w.MakeTravelEvent("road_ambush");
	// A recognisable value that is compared again after loading, to show that the seed itself is
	// written to the stream.
	pEvent->SetRandomSeed(0xCAFE1234u);
	EXPECT_EQ(EventStr(pEvent->GetEventDataPath()), "/game.sim.world_map.events.travel_events.road_ambush");
	EXPECT_EQ(EventStr(pEvent->GetId()), "road_ambush");
	EXPECT_EQ(EventStr(pEvent->GetDataId()), "road_ambush");
	EXPECT_EQ(EventStr(pEvent->GetCategory()), "ambush");
	EXPECT_EQ(pEvent->GetSeverity(), 3u);
	EXPECT_EQ(EventStr(pEvent->GetEngageSupply()), "medkit");
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_travel");
	EXPECT_EQ(pEvent->GetMissionMorale(), 10);
	EXPECT_EQ(w.m_Output, "");

	// The link is not saved: a loaded copy resolves it from the stored path.
	CObjectFactory& factory = w.m_Db.GetObjectFactory();
	// The event is written into memory and read back with the same object factory as context on
	// both sides. The chunk must stay alive while the reader works on its data.
	CMemoryStream chunk(0, true, 256);
	CStreamWriter writer;
	writer.SetStream(&chunk);
	writer.SetContext(&factory);
	ASSERT_TRUE(factory.WriteObject(pEvent, writer));
	CConstBufferStream in(chunk.GetData(), chunk.GetSize());
	CStreamReader reader;
	reader.Begin(&in, true);
	reader.SetContext(&factory);
	TSmartPtr<CSerializable> spBack(factory.ReadObject(reader));
	ASSERT_TRUE(spBack);
	// This check comes before the static_casts below: they don't test the class themselves, and
	// ASSERT stops the test if the factory made something else.
	ASSERT_EQ(spBack->GetClassDesc(), &CSimEvent::s_ClassDesc);
	CDBNodePtr spLoaded(static_cast<CSimEvent*>(spBack.Get()));
	CSimEvent* pLoaded = static_cast<CSimEvent*>(spLoaded.Get());
	EXPECT_EQ(pLoaded->GetRandomSeed(), 0xCAFE1234u);
	EXPECT_EQ(EventStr(pLoaded->GetReason()), "event_travel");
	// The copy goes under a parent of its own, beside the original event, and only then is its
	// link resolved from the stored path.
	w.Campaign().GetOrCreateChild("loaded").GetNode()->AddChild(spLoaded);
	pLoaded->ResolveDataFromUrl();
	// Compares the node itself, not its name or values: the loaded copy must share the definition
	// already in the database. The empty output below also rules out the fallback record, which
	// Data() would report.
	EXPECT_EQ(DBConstRef(pLoaded->Data()).Get(), w.Resolve("/game.sim.world_map.events.travel_events.road_ambush").Get());
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimEventTest, DataOfAnotherClassFallsBackToTheEmptyRecordSilentlyOnlyForDebugEvents) {
	// The path exists but leads to an item, so finding a node is not enough: its class must be
	// event data as well.
	CSimEvent* pEvent = w.MakeEvent("/game.sim.world_map.items.medkit");
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: CSimEvent::ResolveData: Failed to resolve data!\n");
	w.m_Output.clear();
	// Data() still returns a usable record after a failed resolve, so the getters below give that
	// record's defaults instead of meeting a null pointer.
	const CSimEventData* pData = pEvent->Data();
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: CSimEvent::Data: data not resolved!\n");
	EXPECT_EQ(EventStr(pData->GetName()), "EmptyEventData");
	EXPECT_EQ(EventStr(pEvent->GetTitle()), "invalid");
	EXPECT_EQ(EventStr(pEvent->GetMarker()), "map_poi_facility_a");
	EXPECT_EQ(pEvent->GetSeverity(), 0u);
	// The path stays what was asked for.
	EXPECT_EQ(EventStr(pEvent->GetEventDataPath()), "/game.sim.world_map.items.medkit");

	w.m_Output.clear();
	// The same kind of mismatch, but with "Debug". Neither the failed resolve nor the fallback may
	// log, which the empty output after the arrival confirms.
	CSimEvent* pDebug = w.MakeEvent("/game.sim.world_map.items.rations", "Debug");
	EXPECT_EQ(EventStr(pDebug->GetCategory()), "invalid");
	// The empty record offers neither engaging nor avoiding.
	EXPECT_FALSE(pDebug->CanEngage(true));
	EXPECT_FALSE(pDebug->CanAvoid(true));
	// Arrival still returns 1 when it has no option to offer, so the return value doesn't tell
	// whether the list is filled.
	EXPECT_EQ(pDebug->OnArrival(), 1);
	EXPECT_EQ(pDebug->GetOptionCount(), 0u);
	EXPECT_EQ(w.m_Output, "");

	// A node outside any path changes nothing.
	CDBNodePtr spLoose(new CSimEventData());
	// A node without a parent has no path to store. The call logs this and leaves the earlier path
	// in place instead of clearing it.
	pDebug->ResolveData(spLoose.Get());
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: CSimEvent::ResolveData: url not resolved!\n");
	EXPECT_EQ(EventStr(pDebug->GetEventDataPath()), "/game.sim.world_map.items.rations");

	// Resolving to another event's data.
	w.m_Output.clear();
	CSimEvent* pOther = w.MakeTravelEvent("brawl");
	// The argument is an event, not event data. The category "fight" shows that the call went
	// through to the definition behind that event.
	pDebug->ResolveData(pOther);
	EXPECT_EQ(EventStr(pDebug->GetCategory()), "fight");
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimEventTest, LocationIsStoredOrAnOffsetFromALocatorOfTheWorldMap) {
	CSimEvent* pPlain = w.MakeTravelEvent("ruins");
	pPlain->SetLocation(Vec2f(12.0f, 34.0f));
	EXPECT_EQ(pPlain->GetLocation(), Vec2f(12.0f, 34.0f));
	EXPECT_EQ(w.m_Output, "");

	// The data names a locator; no world map is registered.
	CSimEvent* pLandmark = w.MakeTravelEvent("landmark");
	// For an event with a locator name the stored location is only an offset. Without a world map
	// the result is (0, 0), not the offset (5, 6), and an error is logged.
	pLandmark->SetLocation(Vec2f(5.0f, 6.0f));
	EXPECT_EQ(EventStr(pLandmark->GetLocationName()), "tower");
	EXPECT_EQ(pLandmark->GetLocation(), Vec2f(0.0f, 0.0f));
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: CSimEvent::Location: WorldMap not available\n");

	// With a world map: the locator's map position plus the offset; an
	// unknown locator is at (0, 0). The event's own name comes first.
	w.m_Output.clear();
	w.RegisterWorldMap();
	const DBRef level = w.m_Db.GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	// The locator's world position (1, 0, 2) becomes map position (252, 204). Adding the stored
	// offset (5, 6) gives the (257, 210) expected below.
	level.GetOrCreateChild("locators").GetOrCreateChild("tower").SetVec3("pos", Vec3f(1.0f, 0.0f, 2.0f));
	ASSERT_TRUE(w.m_spMap->Init(level));
	EXPECT_EQ(pLandmark->GetLocation(), Vec2f(257.0f, 210.0f));
	// Set on the event itself, this name wins over "tower" from the data. No such locator exists,
	// so the result is (0, 0) plus the offset, (5, 6), and nothing is logged.
	DBRef(pLandmark).SetString("location_string", "nowhere");
	EXPECT_EQ(EventStr(pLandmark->GetLocationName()), "nowhere");
	EXPECT_EQ(pLandmark->GetLocation(), Vec2f(5.0f, 6.0f));
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimEventTest, MissionImageOptionsAndWeakReferences) {
	CSimEvent* pRoot = w.MakeTravelEvent("road_ambush");
	pRoot->SetGeneratedMission(String("generated"));
	EXPECT_EQ(EventStr(pRoot->GetMission()), "generated");
	// A mission named by the data takes precedence over the generated one, which served only while
	// the data had none. The write goes into the definition record, which every event with this
	// data shares.
	DBRef(const_cast<CSimEventData*>(pRoot->Data())).SetString("mission", "scripted");
	EXPECT_EQ(EventStr(pRoot->GetMission()), "scripted");

	// "parent" shows the root event's image, except on the root itself.
	CSimEvent* pNight = w.MakeEvent("/game.sim.world_map.events.camp_events.quiet_night", "event_camp");
	EXPECT_EQ(EventStr(pNight->GetImage()), "ambush_img");
	EXPECT_EQ(EventStr(pRoot->GetImage()), "ambush_img");
	// Removes pRoot from the event list, so pRoot must not be used after this line. pNight is now
	// the first event, has no other event to borrow from, and returns the word "parent" itself.
	w.Campaign().FindChild("event").GetNode()->RemoveChildAt(0);
	EXPECT_EQ(EventStr(pNight->GetImage()), "parent");

	EXPECT_EQ(pNight->GetOptionCount(), 0u);
	EXPECT_EQ(pNight->GetOption(0), nullptr);
	// The first argument is the category, the second the operative, the fifth the consumable, the
	// sixth the disabled flag and the eighth the effect.
	pNight->AddOption(String("avoid"), String(), String("t"), String("d"), String(), false, String(), String(), String());
	// The count takes in every child of "options", whatever its class, while GetOption returns
	// null for a child that isn't an option. Code that loops up to the count must therefore check
	// each pointer.
	DBRef(pNight).FindChild("options").GetOrCreateChild("stray");
	EXPECT_EQ(pNight->GetOptionCount(), 2u);
	EXPECT_NE(pNight->GetOption(0), nullptr);
	EXPECT_EQ(pNight->GetOption(1), nullptr);  // not an option
	EXPECT_EQ(pNight->GetOption(2), nullptr);  // index == count

	const TWeakRef<CDBNode> eventRef = pNight->GetWeakRef();
	const TWeakRef<CDBNode> optionRef = pNight->GetOption(0)->GetWeakRef();
	EXPECT_EQ(CSimEvent::FromWeakRef(eventRef), pNight);
	EXPECT_EQ(CSimEventOption::FromWeakRef(optionRef), CSimEventOption::FromOption(pNight->GetOption(0)));
	// The conversion checks the class: a live reference to an event gives null when an option is
	// asked for.
	EXPECT_EQ(CSimEventOption::FromWeakRef(eventRef), nullptr);
	// Removing the events destroys them together with their options, so both weak references turn
	// null. pNight is dangling from here on.
	w.Campaign().FindChild("event").RemoveChildren(nullptr);
	EXPECT_EQ(CSimEvent::FromWeakRef(eventRef), nullptr);
	EXPECT_EQ(CSimEventOption::FromWeakRef(optionRef), nullptr);
}

// A variant is the effect name followed by an underscore and a number. The base name comes back
// unchanged when no variant fits, even if no such effect is defined.
TEST_F(SimEventTest, EffectVariantIsTheHighestDefinedUpToTheSeverity) {
	const struct {
		// Unsigned, because the table needs the upper half of the range: variant 3000000000
		// doesn't fit a signed 32-bit number. Severity 2999999999 is one too low for it and falls
		// back to _5.
		UI32 severity;
		const char* effect;
		// The name is matched without regard to case, but the result keeps the caller's spelling,
		// as in AMBUSH_FX_1.
		const char* result;
	} cases[] = {
		{3, "ambush_fx", "ambush_fx_1"}, // _3 and _2 are missing
		{0, "ambush_fx", "ambush_fx"},
		{1, "ambush_fx", "ambush_fx_1"},
		{5, "ambush_fx", "ambush_fx_5"},
		{2999999999u, "ambush_fx", "ambush_fx_5"},
		{0xFFFFFFFFu, "ambush_fx", "ambush_fx_3000000000"}, // one pass, whatever the severity
		{3, "AMBUSH_FX", "AMBUSH_FX_1"},
		{4, "flee_fx", "flee_fx"},
		{4, "no_such_fx", "no_such_fx"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(EventStr(CSimEvent::PickEffectVariant(c.severity, String(c.effect))), c.result) << c.severity << " " << c.effect;
}

// ---- option lists built on arrival ----------------------------------------------------------

TEST_F(SimEventTest, ConcludedGivesOnlyTheEvacuationAndMarksTheSquadLost) {
	w.MakeSquad(2);
	w.SetSquadLocation(Vec2f(40.0f, 50.0f));
	CSimEvent* pEvent = w.MakeTravelEvent("lost");
	EXPECT_EQ(pEvent->OnArrival(), 1);
	// Each line gives the index, the id, the category, operative, consumable and effect in
	// brackets, "off" for a disabled option, then the command and the speech command. An id is the
	// category, an underscore and the operative, with "_using_" and the consumable if there is
	// one. Here the operative is empty, so the id ends in an underscore.
	EXPECT_EQ(CSimEventWorld::Options(pEvent),
		"0 concluded_evac_ [concluded_evac||||] <sim event_option 0> <sim speech \"\" \"cat_concluded_evac\" 1>\n");
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_squad_lost");
	// Arrival stores the squad's position in the event, which the test never placed itself.
	EXPECT_EQ(pEvent->GetStoredLocation(), Vec2f(40.0f, 50.0f));
}

TEST_F(SimEventTest, PointOfInterestWithoutRationsPutsTheDisabledCampLast) {
	w.RegisterWorldMap();
	w.MakeSquad(1);
	w.Squad()->AddItems("emergency_extraction", 1);
	// Out of the red zone's cells the camp would be allowed; here only the
	// missing rations matter: the zone forbids both.
	DBRef(w.m_spSim->FindZone("red")).SetBool("allow_evac", true);
	CSimEvent* pEvent = w.MakeTravelEvent("ruins");
	pEvent->OnArrival();
	// The enabled options come first. The camp is listed although it can't be chosen, so the
	// player sees what it would take: its title is that of the missing rations.
	EXPECT_EQ(CSimEventWorld::Options(pEvent),
		"0 avoid_ [avoid||||] <sim event_option 0> <>\n"
		"1 em_evac_squad_using_emergency_extraction [em_evac|squad|emergency_extraction||] <sim event_option 1> "
		"<sim speech \"squad\" \"cat_em_evac\" 1>\n"
		"2 camp_squad_using_rations [camp|squad|rations|EFX_Camp|] off <sim event_option 2> "
		"<sim speech \"squad\" \"disabled\" 1>\n");
	EXPECT_EQ(EventStr(pEvent->GetOption(2)->GetTitle()), "item_rations");
	EXPECT_EQ(EventStr(pEvent->GetOption(1)->GetDescription()), "item_extraction_text");
	EXPECT_EQ(w.m_Output, "");

	// With rations the red zone still forbids the camp; evacuation follows the zone.
	w.Squad()->AddItems("rations", 2);
	DBRef(w.m_spSim->FindZone("red")).SetBool("allow_evac", false);
	// A second arrival rebuilds the list instead of adding to it: there are three options
	// afterwards, not six. The evacuation is now disabled too, so the camp moves up from index 2
	// to 1.
	pEvent->OnArrival();
	EXPECT_EQ(pEvent->GetOptionCount(), 3u);
	EXPECT_FALSE(pEvent->CanCamp());
	EXPECT_FALSE(pEvent->CanEmergencyExtract());
	EXPECT_EQ(EventStr(pEvent->GetOption(1)->GetId()), "camp_squad_using_rations");
	EXPECT_TRUE(pEvent->GetOption(1)->IsDisabled());
	// A safe area camps anywhere.
	DBRef(const_cast<CSimEventData*>(pEvent->Data())).SetBool("safe_area", true);
	// CanCamp reads the data when called, so the change counts without another arrival. The
	// options already built are not updated by it.
	EXPECT_TRUE(pEvent->CanCamp());
}

TEST_F(SimEventTest, SelectTargetWithoutTheSupplyGivesThreeDisabledEngagesAroundTheAvoid) {
	w.MakeSquad(3);
	// A member who is not active gets no option.
	w.PlaceInSquad(w.AddOperative("op_mia"), 3);
	DBRef(w.m_spSim->FindOperative("op_mia")).SetUI32("status", OPSTATUS_MIA);
	CSimEvent* pEvent = w.MakeTravelEvent("road_ambush");
	pEvent->OnArrival();
	// The event's severity is 3, but ambush_fx has no variant _3 or _2, so the engage options
	// carry ambush_fx_1. They are off because the squad has no medkit.
	EXPECT_EQ(CSimEventWorld::Options(pEvent),
		"0 engage_op_1_using_medkit [engage|op_1|medkit|ambush_fx_1|] off <sim event_option 0> "
		"<sim speech \"op_1\" \"disabled\" 1>\n"
		"1 avoid_ [avoid|||flee_fx|] <sim event_option 1> <>\n"
		"2 engage_op_2_using_medkit [engage|op_2|medkit|ambush_fx_1|] off <sim event_option 2> "
		"<sim speech \"op_2\" \"disabled\" 1>\n"
		"3 engage_op_3_using_medkit [engage|op_3|medkit|ambush_fx_1|] off <sim event_option 3> "
		"<sim speech \"op_3\" \"disabled\" 1>\n");
	EXPECT_EQ(EventStr(pEvent->GetPreparedEngageEffect()), "ambush_fx_1");
	EXPECT_EQ(EventStr(pEvent->GetPreparedAvoidEffect()), "flee_fx");
	EXPECT_EQ(EventStr(pEvent->GetOption(0)->GetTitle()), "ambush_engage");
	// The index in a command must match the option's final place in the list, or choosing one
	// option would run another. It is therefore checked after the options have been rearranged.
	for (UI32 j = 0; j < pEvent->GetOptionCount(); ++j)
		EXPECT_EQ(EventStr(pEvent->GetOption(j)->GetCommand()), "sim event_option " + std::to_string(j));

	// With the supply the engage options are enabled and keep squad order.
	w.Squad()->AddItems("medkit", 1);
	pEvent->OnArrival();
	EXPECT_EQ(EventStr(pEvent->GetOption(0)->GetId()), "engage_op_1_using_medkit");
	EXPECT_EQ(EventStr(pEvent->GetOption(1)->GetId()), "engage_op_2_using_medkit");
	EXPECT_EQ(EventStr(pEvent->GetOption(2)->GetId()), "engage_op_3_using_medkit");
	// An enabled option speaks its own line, "fight". The same option without the supply spoke
	// "disabled".
	EXPECT_EQ(EventStr(pEvent->GetOption(2)->GetSpeechCommand()), "sim speech \"op_3\" \"fight\" 1");
	EXPECT_EQ(EventStr(pEvent->GetOption(3)->GetId()), "avoid_");
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimEventTest, RandomAndEngageTargetsAndTheEffectsSupplyItem) {
	w.MakeSquad(3);
	CSimEvent* pEvent = w.MakeTravelEvent("brawl");
	pEvent->OnArrival();
	ASSERT_EQ(pEvent->GetOptionCount(), 2u);
	// These pointers are only used until the next OnArrival, which rebuilds the list. After it the
	// option is fetched again by index.
	const ISimEventOption* pEngage = pEvent->GetOption(0);
	const ISimEventOption* pAvoid = pEvent->GetOption(1);
	EXPECT_EQ(EventStr(pEngage->GetCategory()), "engage");
	EXPECT_EQ(EventStr(pEngage->GetItem()), "medkit");
	EXPECT_EQ(EventStr(pEngage->GetDescription()), "brawl_text");
	EXPECT_EQ(EventStr(pEngage->GetTitle()), "");
	// The operative is picked at random, so only the prefix that all three share can be checked.
	EXPECT_TRUE(pEngage->GetOperative().StartsWith("op_"));
	// The avoid option goes to whoever the engage option named.
	EXPECT_EQ(EventStr(pAvoid->GetOperative()), EventStr(pEngage->GetOperative()));
	EXPECT_EQ(EventStr(pAvoid->GetItem()), "");
	EXPECT_FALSE(pEngage->IsDisabled());

	// Without active members the target word stays.
	for (UI32 i = 1; i <= 3; ++i)
		DBRef(w.m_spSim->FindOperative(("op_" + std::to_string(i)).c_str())).SetUI32("status", OPSTATUS_INCAPACITATED);
	pEvent->OnArrival();
	// With nobody to pick, the word "random" stays in the operative's place and becomes part of
	// the id. The option is still offered.
	EXPECT_EQ(EventStr(pEvent->GetOption(0)->GetId()), "engage_random");
}

TEST_F(SimEventTest, DestinationSteeringLeavesOnlyDropPointEvacuationAndAvoid) {
	w.MakeSquad(1);
	w.SetSquadLocation(Vec2f(100.0f, 100.0f));
	// The drop point is 4 and 3 units away from the squad, a distance of 5, which counts as being
	// there. The arrival therefore offers its evacuation and changes the reason to event_arrived.
	w.AddDropPoint("dp_north", Vec2f(104.0f, 103.0f));
	w.Campaign().SetString("story_phase", "phase_steered");
	CSimEvent* pEvent = w.MakeTravelEvent("rest", "event_random_encounter");
	pEvent->OnArrival();
	EXPECT_EQ(CSimEventWorld::Options(pEvent),
		"0 dp_evac_ [dp_evac||||] <sim event_option 0> <sim speech \"\" \"cat_dp_evac\" 1>\n"
		"1 avoid_ [avoid||||] <sim event_option 1> <>\n");
	EXPECT_EQ(EventStr(pEvent->GetOption(0)->GetTitle()), "dp_evac_title");
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_arrived");

	// Away from the drop point the reason stays; without steering the rest
	// options follow, and the incapacitated arrival names its own reason.
	w.SetSquadLocation(Vec2f(300.0f, 300.0f));
	w.Campaign().SetString("story_phase", "phase_free");
	// The first arrival overwrote the reason and the location. Both are reset so that the checks
	// below show what the second arrival does: it keeps the reason and stores the squad's
	// position.
	pEvent->SetReason(String("event_random_encounter"));
	pEvent->SetLocation(Vec2f(0.0f, 0.0f));
	w.RegisterWorldMap();
	pEvent->OnArrival();
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_random_encounter");
	EXPECT_EQ(pEvent->GetStoredLocation(), Vec2f(300.0f, 300.0f));
	EXPECT_EQ(pEvent->GetOptionCount(), 3u);

	// Back within reach, with offsets of 3 and 3 or a distance of about 4.2. The evacuation is
	// offered again although the story phase no longer steers.
	w.SetSquadLocation(Vec2f(101.0f, 100.0f));
	// The category decides which reason an arrival at a drop point gives: event_incapacitated
	// here, event_arrived for the event's original category.
	DBRef(const_cast<CSimEventData*>(pEvent->Data())).SetString("category", "incapacitated");
	pEvent->OnArrival();
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_incapacitated");
	EXPECT_EQ(EventStr(pEvent->GetOption(0)->GetId()), "dp_evac_");
}

TEST_F(SimEventTest, OptionsOfferedByEffectCards) {
	w.MakeSquad(1);
	CSimEvent* pEvent = w.MakeTravelEvent("road_ambush");
	// Arrival must run first: it prepares the event's engage and avoid effects, which the first
	// two methods in the table below put into their options.
	pEvent->OnArrival();
	const CSimOperativeEffect* pCard = w.m_spSim->FindOperativeEffect("fx_scout_camp");
	ASSERT_TRUE(pCard);
	// The four methods share one signature, so a table of member pointers can run the same checks
	// on each. What differs is the effect they give the option.
	const struct {
		CSimEventOption* (CSimEvent::*add)(const String&, const String&, bool, const ISimOperativeEffect*, const String&);
		const char* effect;
	} cases[] = {
		{&CSimEvent::AddEffectEngageOption, "ambush_fx_1"},
		{&CSimEvent::AddEffectAvoidOption, "flee_fx"},
		{&CSimEvent::AddEffectOption, "camp_rest"},
		{&CSimEvent::AddSetCampOption, "set_camp"},
	};
	for (const auto& c : cases) {
		const UI32 count = pEvent->GetOptionCount();
		// The disabled flag is true, so the speech command below says "disabled" and not the
		// "scout" passed here. The card's name takes the place of the consumable, in the id as
		// well.
		CSimEventOption* pOption = (pEvent->*c.add)(String("trait"), String("op_1"), true, pCard, String("scout"));
		ASSERT_TRUE(pOption) << c.effect;
		EXPECT_EQ(EventStr(pOption->GetEffect()), c.effect);
		EXPECT_EQ(EventStr(pOption->GetId()), "trait_op_1_using_fx_scout_camp");
		EXPECT_EQ(EventStr(pOption->GetConsumable()), "fx_scout_camp");
		EXPECT_EQ(EventStr(pOption->GetTitle()), "scout_title");
		EXPECT_EQ(EventStr(pOption->GetDescription()), "scout_action");
		EXPECT_EQ(EventStr(pOption->GetItem()), "");
		EXPECT_TRUE(pOption->IsDisabled());
		EXPECT_EQ(EventStr(pOption->GetSpeechCommand()), "sim speech \"op_1\" \"disabled\" 1");
		// The same name is reused: one option, its command from the count.
		EXPECT_EQ(pEvent->GetOptionCount(), c.effect == cases[0].effect ? count + 1 : count);
	}
}

TEST_F(SimEventTest, TheNoGoodOptionAndHarmlessCampTests) {
	w.MakeSquad(1);
	// An event without options has no good option.
	CSimEvent* pEvent = w.MakeTravelEvent("ruins");
	// An empty list counts as having no good option, so this is true before any option has been
	// added.
	EXPECT_TRUE(pEvent->HasNoGoodOption());
	EXPECT_FALSE(pEvent->IsHarmlessCampEvent());
	// An option with an empty effect is a way out.
	pEvent->AddOption(String("avoid"), String(), String(), String(), String(), false, String(), String(), String());
	EXPECT_FALSE(pEvent->HasNoGoodOption());

	CSimEvent* pAmbush = w.MakeTravelEvent("road_ambush");
	pAmbush->AddOption(String("engage"), String("op_1"), String(), String(), String(), false, String(),
		String("ambush_fx"), String());
	// The option's effect is the event's own ambush_fx, which counts as bad even without a variant
	// number.
	EXPECT_TRUE(pAmbush->HasNoGoodOption());
	// An option with a consumable does not count either way.
	pAmbush->AddOption(String("engage"), String("op_1"), String(), String(), String("medkit"), false, String(),
		String("flee_fx"), String());
	EXPECT_TRUE(pAmbush->HasNoGoodOption());
	pAmbush->AddOption(String("avoid"), String(), String(), String(), String(), false, String(), String("flee_fx"),
		String());
	// The same flee_fx that didn't help with a medkit attached does count here, because this
	// option costs nothing.
	EXPECT_FALSE(pAmbush->HasNoGoodOption());

	// A camp event whose options are neither bad nor a mission is harmless;
	// its arrival moves the second option to the end before the disabled ones.
	CSimEvent* pNight = w.MakeEvent("/game.sim.world_map.events.camp_events.quiet_night", "event_camp");
	EXPECT_TRUE(pNight->IsHarmlessCampEvent());
	pNight->AddOption(String("a"), String(), String(), String(), String(), false, String(), String(), String());
	pNight->AddOption(String("b"), String(), String(), String(), String(), false, String(), String(), String());
	pNight->AddOption(String("c"), String(), String(), String(), String(), true, String(), String(), String());
	pNight->AddOption(String("d"), String(), String(), String(), String(), false, String(), String(), String());
	// The options go in as a, b, c, d with c disabled. The second one, b, moves behind d, and c
	// goes last, which gives a, d, b, c. The commands are numbered anew to match.
	pNight->ArrangeOptions();
	EXPECT_EQ(CSimEventWorld::Options(pNight),
		"0 a_ [a||||] <sim event_option 0> <>\n"
		"1 d_ [d||||] <sim event_option 1> <>\n"
		"2 b_ [b||||] <sim event_option 2> <>\n"
		"3 c_ [c||||] off <sim event_option 3> <>\n");
	// A single option with a bad effect is enough to end the harmless state, whatever the others
	// are.
	pNight->AddOption(String("e"), String(), String(), String(), String(), false, String(), String("ambush_fx"), String());
	EXPECT_FALSE(pNight->IsHarmlessCampEvent());
}

TEST_F(SimEventTest, AnEventTakesItsMapMarkerWithIt) {
	RegisterGameObjectDef(w.m_Db);
	// The marker's definition is looked up by name under game.object.map_marker, so an entry with
	// the event's marker name has to exist before the marker can be created.
	w.m_Db.GetRoot().GetOrCreateChild("game").GetOrCreateChild("object").GetOrCreateChild("map_marker").CreateChild(
		"game_obj_map_def", "map_poi_facility_a");
	w.RegisterWorldMap();
	CSimEvent* pEvent = w.MakeTravelEvent("ruins");
	pEvent->SpawnMapMarker();
	// A weak reference watches the marker without keeping it alive. The check for non-null
	// matters, because otherwise the null at the end would prove nothing.
	const TWeakRef<CWorldObject> marker(pEvent->GetMapMarker());
	ASSERT_NE(marker.Get(), nullptr);
	w.Campaign().FindChild("event").RemoveChildren(nullptr);
	EXPECT_EQ(marker.Get(), nullptr);
}

TEST_F(SimEventTest, TheSquadsEffectCardsAddTheirOptionsOnArrival) {
	w.RegisterWorldMap();
	// With camping allowed in the zone, the missing rations are the only thing that disables the
	// ordinary camp option below.
	DBRef(w.m_spSim->FindZone("red")).SetBool("allow_camp", true);
	w.PlaceInSquad(w.AddOperative("op_1", "packer"), 0);
	// At a point of interest the rations card offers to camp on its charges.
	CSimEvent* pRuins = w.MakeTravelEvent("ruins");
	pRuins->OnArrival();
	// The card's option is enabled and carries set_camp, while the ordinary camp stays off for
	// lack of rations. Enabled options come before disabled ones, so the card's option stands
	// ahead of both of those.
	EXPECT_EQ(CSimEventWorld::Options(pRuins),
		"0 avoid_ [avoid||||] <sim event_option 0> <>\n"
		"1 trait_op_1_using_fx_rations [trait|op_1|fx_rations|set_camp|] <sim event_option 1> <>\n"
		"2 camp_squad_using_rations [camp|squad|rations|EFX_Camp|] off <sim event_option 2> "
		"<sim speech \"squad\" \"disabled\" 1>\n"
		"3 em_evac_squad_using_emergency_extraction [em_evac|squad|emergency_extraction||] off <sim event_option 3> "
		"<sim speech \"squad\" \"disabled\" 1>\n");

	// At a harmless camp event the camp card offers its rest.
	w.PlaceInSquad(w.AddOperative("op_2", "scout"), 1);
	CSimEvent* pNight = w.MakeEvent("/game.sim.world_map.events.camp_events.quiet_night", "event_camp");
	pNight->OnArrival();
	// Both operatives are in the squad, but only the scout's card adds an option here: the rations
	// card that worked at the ruins offers nothing at this event.
	EXPECT_EQ(CSimEventWorld::Options(pNight),
		"0 avoid_ [avoid|||flee_fx|] <sim event_option 0> <>\n"
		"1 trait_op_2_using_fx_scout_camp [trait|op_2|fx_scout_camp|camp_rest|] <sim event_option 1> "
		"<sim speech \"op_2\" \"scout\" 1>\n");
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimEventTest, TheEventCommandMakesTheCurrentEventFromATravelEvent) {
	w.MakeSquad(2);
	// Seeds the generator, draws the number the event should get, then seeds again so that the
	// command sees the same sequence. This holds only while the event's seed is the first number
	// the command draws.
	GetMathDevice()->Seed(1);
	const UI32 seed = UI32(GetMathDevice()->RandomSigned32());
	GetMathDevice()->Seed(1);
	TArray<String> args;
	args.Add(String("road_ambush"));
	EXPECT_EQ(w.m_spSim->ExecuteCommand(String("event"), args), 1);
	const DBRef list = w.Campaign().FindChild("event");
	ASSERT_EQ(list.GetChildCount(), 1);
	const CSimEvent* pEvent = w.m_spSim->GetCurrentEvent();
	ASSERT_TRUE(pEvent);
	// The current event must be the very node in the campaign's list, not a second object with
	// equal values.
	EXPECT_EQ(DBConstRef(pEvent).Get(), list.GetChild(0).Get());
	EXPECT_EQ(list.GetChild(0).GetNode()->GetClassDesc(), &CSimEvent::s_ClassDesc);
	// The command was given only the bare name. The event stores the full path, which is what it
	// needs to find its data again after loading.
	EXPECT_EQ(EventStr(DBConstRef(pEvent).GetString("event_data", EmptyString())),
		"/game.sim.world_map.events.travel_events.road_ambush");
	EXPECT_EQ(EventStr(pEvent->GetReason()), "event_travel");
	EXPECT_EQ(pEvent->GetRandomSeed(), seed);
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
	// Two engage options, one for each squad member, and the avoid option. The engage options
	// count although the squad has no medkit, since disabled options stay in the list.
	EXPECT_EQ(pEvent->GetOptionCount(), 3u);
	// Only errors are ruled out, so the command may print other messages. The output is added to
	// the failure text to show which error occurred.
	EXPECT_EQ(w.m_Output.find("ERROR"), std::string::npos) << w.m_Output;
}

} // namespace
} // namespace vorn
