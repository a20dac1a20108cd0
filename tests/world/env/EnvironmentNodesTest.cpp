// The level's environment nodes and the world's render environment: class
// ids and type names, the keys and their defaults as a text source and an
// object stream read them, a foliage node cut short on its stream, the
// wind's settling, turns and gusts, and a fresh render environment.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/env/WorldEnv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// These tests pin down the behaviour that level data and saved streams rely on. Most of them go
// through the fixture, whose database has the node types registered: a text source run through a
// console leaves nodes under the root, and the test fetches them by name and reads their typed
// getters. The table below ties type name, class id and class descriptor together, so that lookup
// by id and creation by name can be checked against each other. Wind tests step one node call by
// call, so their expectations depend on the state left by earlier steps. The last group builds
// objects directly, without a database.
struct SEnvironmentKind {
	const char* pszTypeName;
	UI32 uiClassId;
	const SClassDesc* pDesc;
};

const SEnvironmentKind kEnvironmentKinds[] = {
	{"time_of_day", 0x4F546264, &CDBTimeOfDay::s_ClassDesc},
	{"db_foliage", 0x4F466264, &CDBFoliage::s_ClassDesc},
	{"db_verticalgradient", 0x47566264, &CDBVerticalGradient::s_ClassDesc},
	{"db_splatmapparams", 0x50536264, &CDBSplatParams::s_ClassDesc},
};

struct EnvironmentNodes : ::testing::Test {
	// Registration has to come before any Run, because the console creates nodes from the type
	// names in the text.
	EnvironmentNodes() : spDb(new CDatabase()) { RegisterGameWorldNodeTypes(*spDb); }
	// The destructor body runs before the members are destroyed, so the lexicons go while the
	// database still exists.
	~EnvironmentNodes() override { CDBConsole::FreeLexicons(); }
	// The text runs through a console into the root, as a level source does.
	void Run(const char* text) {
		// The console lives for one call, while the nodes it made stay in the database for the
		// test to look up.
		CDBConsole console(spDb, 0);
		console.Execute(text);
	}

	TSmartPtr<CDatabase> spDb;
};

} // namespace

TEST_F(EnvironmentNodes, EachKindAnswersItsIdTypeNameAndClass) {
	RegisterGameWorldNodeTypes(*spDb); // a second registration changes nothing
	for (const SEnvironmentKind& kind : kEnvironmentKinds) {
		SCOPED_TRACE(kind.pszTypeName);
		const CObjectCreator* pCreator = spDb->GetObjectFactory().FindCreator(kind.uiClassId);
		ASSERT_NE(pCreator, nullptr);
		// The creator was found by id and the object below is made by name; comparing its
		// GetCreator with this pointer shows that both routes end at the same registration.
		EXPECT_STREQ(pCreator->GetTypeName(), kind.pszTypeName);
		TSmartPtr<CSerializable> spMade = spDb->GetObjectFactory().Create(kind.pszTypeName);
		ASSERT_TRUE(spMade);
		EXPECT_EQ(spMade->GetClassDesc(), kind.pDesc);
		// The direct parent is compared, so a class inserted between a kind and CDBNode would fail
		// here.
		EXPECT_EQ(kind.pDesc->pParent, &CDBNode::s_ClassDesc);
		EXPECT_EQ(spMade->GetCreator(), pCreator);
		// A new node of the same class, as a copy of the node needs.
		const CDBNodePtr spNew = static_cast<CDBNode*>(spMade.Get())->CreateNew();
		ASSERT_TRUE(spNew);
		EXPECT_EQ(spNew->GetClassDesc(), kind.pDesc);
	}
}

TEST_F(EnvironmentNodes, ATextSourceKeepsTheDefaultsOfMissingKeysAndBindsTheOthers) {
	Run("db_splatmapparams plain { }\n"
		"db_splatmapparams scaled { real wuv = 0.5; }\n"
		"time_of_day noon { real sb = 3; argb l = 1 0.5 0.25 0; string playlist = \"/music.day\"; }\n"
		"db_verticalgradient fade { real ey = 40; }\n"
		"db_foliage breeze { vec3 d = 0 0 1; real gmin = 0.2; }\n");
	const DBRef root = spDb->GetRoot();
	auto* pPlain = static_cast<CDBSplatParams*>(root.FindChild("plain").GetNode());
	auto* pScaled = static_cast<CDBSplatParams*>(root.FindChild("scaled").GetNode());
	// The casts above are unchecked, so the class is confirmed before any typed getter is called.
	ASSERT_TRUE(pPlain && IsKindOf(pPlain, &CDBSplatParams::s_ClassDesc));
	ASSERT_TRUE(pScaled && IsKindOf(pScaled, &CDBSplatParams::s_ClassDesc));
	EXPECT_EQ(pPlain->GetWuv(), 0.25f);
	EXPECT_EQ(pScaled->GetWuv(), 0.5f);

	auto* pNoon = static_cast<CDBTimeOfDay*>(root.FindChild("noon").GetNode());
	ASSERT_TRUE(pNoon && IsKindOf(pNoon, &CDBTimeOfDay::s_ClassDesc));
	const STimeOfDayValues& v = pNoon->GetValues();
	EXPECT_EQ(v.m_fBrightness, 3.0f);
	EXPECT_EQ(v.m_colLight, Color4(1, 0.5f, 0.25f, 0));
	EXPECT_STREQ(v.m_strPlaylist.GetText(), "/music.day");
	// A missing "env_map" key gives this name, although the default record's own string is empty.
	EXPECT_STREQ(v.m_strEnvMap.GetText(), "Env_Default.pvr");
	EXPECT_EQ(v.m_fDistance, 25.0f);

	auto* pFade = static_cast<CDBVerticalGradient*>(root.FindChild("fade").GetNode());
	ASSERT_TRUE(pFade && IsKindOf(pFade, &CDBVerticalGradient::s_ClassDesc));
	EXPECT_EQ(pFade->GetStartY(), 0.0f);
	EXPECT_EQ(pFade->GetEndY(), 40.0f);
	EXPECT_EQ(pFade->GetEndColor(), Color4(1, 1, 1, 1));

	// A restart starts the wind at the base direction and lowest strength.
	auto* pBreeze = static_cast<CDBFoliage*>(root.FindChild("breeze").GetNode());
	ASSERT_TRUE(pBreeze && IsKindOf(pBreeze, &CDBFoliage::s_ClassDesc));
	// The key "d" is already 0 0 1 here, but the current wind still has its initial direction:
	// setting the key does not move the wind, the restart does.
	EXPECT_EQ(pBreeze->GetWindDirection(), Vec3f(1, 0, 0));
	pBreeze->RestartWind();
	EXPECT_EQ(pBreeze->GetWindDirection(), Vec3f(0, 0, 1));
	EXPECT_EQ(pBreeze->GetWindStrength(), 0.2f);
}

TEST_F(EnvironmentNodes, TheWindSettlesTurnsAndGustsWithinItsRange) {
	Run("db_foliage fresh { }\n"
		"db_foliage calm { vec3 d = 3 0 4; real t = 0; real g = 0; real gmin = 0.5; }\n"
		"db_foliage still { vec3 d = 0 0 0; real t = 0; real g = 0; }\n"
		"db_foliage gusty { real t = 0.5; real g = 1; real gmin = 0.01; real gmax = 0.4; }\n");
	const DBRef root = spDb->GetRoot();
	// The cast is unchecked, so the names passed in must be those declared as db_foliage in the
	// text above.
	auto Foliage = [&](const char* name) { return static_cast<CDBFoliage*>(root.FindChild(name).GetNode()); };

	CDBFoliage* pFresh = Foliage("fresh");
	ASSERT_TRUE(pFresh);
	const char* const keys[] = {"d", "t", "g", "gmin", "gmax"};
	ASSERT_EQ(pFresh->GetParamCount(), 5u);
	for (UI32 i = 0; i < 5; ++i)
		EXPECT_STREQ(pFresh->GetParamName(i).GetText(), keys[i]);
	EXPECT_EQ(pFresh->GetTurbulence(), 0.1f);
	EXPECT_EQ(pFresh->GetGustFrequency(), 1.0f);
	EXPECT_EQ(pFresh->GetMaxStrength(), 0.4f);

	// 2 % of the way to normalise(d) and 1 % to "gmin" each call.
	CDBFoliage* pCalm = Foliage("calm");
	ASSERT_TRUE(pCalm);
	pCalm->UpdateWind(0.016f);
	// The strength starts at 1 and covers one hundredth of the gap to 0.5, giving 0.995. The frame
	// time does not enter the expected value.
	EXPECT_NEAR(pCalm->GetWindStrength(), 1.0f - 0.01f * 0.5f, 1e-6f);
	// The expected blend takes "d" at its full length of 5 and normalises afterwards: (1.04, 0,
	// 0.08) has length 1.0431, so x is about 0.9971. Normalising "d" first would give about 0.9999
	// and miss the tolerance.
	const Vec3f first(0.98f + 0.02f * 3.0f, 0.0f, 0.02f * 4.0f);
	EXPECT_NEAR(pCalm->GetWindDirection().x, first.x / first.Length(), 1e-5f);
	for (int i = 0; i < 2000; ++i)
		pCalm->UpdateWind(0.016f);
	// After 2000 calls the remaining gap is negligible (0.99 to the power 2000 is about 2e-9),
	// leaving (3, 0, 4) / 5.
	EXPECT_NEAR(pCalm->GetWindDirection().x, 0.6f, 1e-3f);
	EXPECT_NEAR(pCalm->GetWindDirection().z, 0.8f, 1e-3f);
	EXPECT_NEAR(pCalm->GetWindStrength(), 0.5f, 1e-3f);

	// A zero base direction never shortens the wind.
	CDBFoliage* pStill = Foliage("still");
	ASSERT_TRUE(pStill);
	for (int i = 0; i < 100; ++i)
		pStill->UpdateWind(0.016f);
	// Blending towards zero without restoring the length would leave 0.98 to the power 100, about
	// 0.13, so the exact unit vector matters.
	EXPECT_EQ(pStill->GetWindDirection(), Vec3f(1, 0, 0));

	// Gusts stay within the strength range; turns stay horizontal and unit.
	CDBFoliage* pGusty = Foliage("gusty");
	ASSERT_TRUE(pGusty);
	// The steps add up to 50 seconds, enough for the phase to wrap several times at this gust
	// frequency.
	for (int i = 0; i < 1000; ++i) {
		pGusty->UpdateWind(0.05f);
		ASSERT_GE(pGusty->GetTargetStrength(), 0.01f);
		ASSERT_LE(pGusty->GetTargetStrength(), 0.4f);
		ASSERT_EQ(pGusty->GetTargetDirection().y, 0.0f);
		ASSERT_NEAR(pGusty->GetTargetDirection().Length(), 1.0f, 1e-4f);
		ASSERT_GE(pGusty->GetGustPhase(), 0.0f);
		ASSERT_LE(pGusty->GetGustPhase(), 6.283f);
	}
	// One subtraction of a turn: a phase at 7 becomes about 0.717.
	pGusty->RestartWind();
	// The restart has to come first: 0.717 is reached only from a phase of zero, not from what the
	// loop left behind.
	pGusty->UpdateWind(7.0f);
	// The tolerance tells the period 6.283 from a full-precision turn, which would give about
	// 0.7168.
	EXPECT_NEAR(pGusty->GetGustPhase(), 0.717f, 1e-4f);
}

TEST(EnvironmentValues, ANewEntryListsTheDefaultRecordInBindingOrder) {
	const STimeOfDayValues& d = STimeOfDayValues::GetDefault();
	EXPECT_TRUE(d.m_strEnvMap.IsEmpty() && d.m_strAudioPreset.IsEmpty() && d.m_strPlaylist.IsEmpty());
	EXPECT_FALSE(d.m_bReload);
	TSmartPtr<CDBTimeOfDay> spEntry = MakeRef<CDBTimeOfDay>();
	const char* const order[] = {"d", "smi", "sma", "r", "n", "a", "bt", "bin0", "bin1", "bin2", "bin3", "bin4",
		"bti0", "bti1", "bti2", "bti3", "bti4", "exp", "sb", "l", "s", "eb", "env_map", "default_audio_preset",
		"playlist"};
	// This must stop the test on a mismatch, since the loop below indexes the array by the entry's
	// own count.
	ASSERT_EQ(spEntry->GetParamCount(), UI32(sizeof(order) / sizeof(order[0])));
	for (UI32 i = 0; i < spEntry->GetParamCount(); ++i)
		EXPECT_STREQ(spEntry->GetParamName(i).GetText(), order[i]);
	const struct {
		const char* key;
		Real value;
	} numbers[] = {{"d", 0}, {"r", 25}, {"smi", -30}, {"sma", 60}, {"n", 35}, {"a", 130}, {"sb", 2}, {"bt", 1},
		{"bin0", 1}, {"bin4", 1}, {"exp", 1.5f}, {"eb", 1}};
	// The fallback of -1 matches none of the expected numbers, so a key that is not bound fails
	// instead of passing by chance.
	for (const auto& n : numbers)
		EXPECT_EQ(spEntry->GetReal(n.key, -1), n.value) << n.key;
	EXPECT_EQ(spEntry->GetColor("l", Color4(0, 0, 0, 0)), d.m_colLight);
	// The fallback is again the opposite of the expected colour, so a missing key shows.
	EXPECT_EQ(spEntry->GetColor("s", Color4(1, 1, 1, 1)), Color4(0, 0, 0, 0));
	EXPECT_EQ(spEntry->GetColor("bti2", Color4(0, 0, 0, 0)), Color4(1, 1, 1, 1));
	EXPECT_EQ(spEntry->GetValues().m_fShadowMax, d.m_fShadowMax);
	// A key set later lands in the record, and a copy's record has it too.
	spEntry->SetReal("bin3", -5.0f);
	spEntry->SetString("playlist", "/music.night");
	EXPECT_EQ(spEntry->GetValues().m_afBloomIntensity[3], -5.0f);
	const CDBNodePtr spCopy = spEntry->Clone();
	ASSERT_TRUE(spCopy && IsKindOf(spCopy.Get(), &CDBTimeOfDay::s_ClassDesc));
	const STimeOfDayValues& copied = static_cast<CDBTimeOfDay*>(spCopy.Get())->GetValues();
	EXPECT_EQ(copied.m_afBloomIntensity[3], -5.0f);
	EXPECT_STREQ(copied.m_strPlaylist.GetText(), "/music.night");
	// An equal count shows that copying neither drops keys nor adds them twice.
	EXPECT_EQ(spCopy->GetParamCount(), spEntry->GetParamCount());
}

TEST_F(EnvironmentNodes, AFoliageNodeCutShortOnItsStreamGivesNoNode) {
	TSmartPtr<CDBFoliage> spFoliage = MakeRef<CDBFoliage>();
	spFoliage->SetName("breeze");
	// The value differs from the default of 0.4, so the final check can tell a value read back
	// from one left at its default.
	spFoliage->SetReal("gmax", 0.9f);
	CObjectFactory& factory = spDb->GetObjectFactory();
	CMemoryStream body(0, true, 256);
	CStreamWriter writer;
	writer.SetStream(&body);
	// Writer and readers get the same factory as their context.
	writer.SetContext(&factory);
	ASSERT_TRUE(spFoliage->Write(writer));
	const std::vector<byte> bytes(body.GetData(), body.GetData() + body.GetSize());
	// Under the sanitizers a node dropped on the way would show as a leak.
	for (UI32 cut = 0; cut < bytes.size(); ++cut) {
		// The cut runs from an empty stream to one byte short of the whole, so a failure at each
		// possible length is covered.
		CConstBufferStream part(bytes.data(), cut);
		CStreamReader reader;
		reader.Begin(&part, true);
		reader.SetContext(&factory);
		CSerializable* pCut = CDBFoliage::s_Creator.CreateFromStream(reader);
		EXPECT_EQ(pCut, nullptr) << "cut at " << cut;
		// Takes hold of a node returned against expectation, so that a failed check does not also
		// leak it.
		TSmartPtr<CSerializable> drop(pCut);
	}
	// The uncut bytes must load; otherwise the loop above would also pass for a stream that can
	// never be read.
	CConstBufferStream whole(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&whole, true);
	reader.SetContext(&factory);
	TSmartPtr<CSerializable> spBack(CDBFoliage::s_Creator.CreateFromStream(reader));
	ASSERT_TRUE(spBack);
	EXPECT_EQ(static_cast<CDBFoliage*>(spBack.Get())->GetMaxStrength(), 0.9f);
	EXPECT_STREQ(static_cast<CDBFoliage*>(spBack.Get())->GetName().GetText(), "breeze");
}

TEST(WorldEnv, AFreshEnvironmentHasTheQualityOfNoDetailLevelYet) {
	TSmartPtr<CASWorldEnv> spEnv = MakeRef<CASWorldEnv>();
	// The environment reports the descriptor of CMetaData, not one of its own.
	EXPECT_EQ(spEnv->GetClassDesc(), &CMetaData::s_ClassDesc);
	EXPECT_EQ(spEnv->m_iDetailLevel, -1);
	EXPECT_EQ(spEnv->m_fRange, 300.0f);
	EXPECT_EQ(spEnv->m_iLightMapSize, 128);
	for (UI8 on : spEnv->m_abQualitySwitches)
		EXPECT_EQ(on, 1);
	EXPECT_EQ(spEnv->m_iParticleBudget, 500);
	// The same value as the default "wuv" of a splat parameter node.
	EXPECT_EQ(spEnv->m_fSplatScale, 0.25f);
	// The same direction a foliage node has before its first restart.
	EXPECT_EQ(spEnv->m_vWind, Vec3f(1, 0, 0));
	// An identity matrix has 1 here, while a matrix merely filled with zeros would fail.
	EXPECT_EQ(spEnv->m_mLightMap.m_aValue[15], 1.0f);
}
