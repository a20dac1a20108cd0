// The game world's small services: flow signal conditions, the reveal
// circles of the fog of war with the explored area kept in a save's
// "fowblob", and level instances found by name pattern.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/platform/Platform.h"
#include "game/world/GameWorld.h"
#include "game/world/character/GameCharacter.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/PassRecorder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

struct GameWorldSignals : ::testing::Test {
	GameWorldSignals() : platform(roots.Bundle().c_str(), roots.Documents().c_str()) {
		spDb = test::MakeWorldDatabase();
		save = spDb->GetRoot().GetOrCreateChild("save");
		spWorld = MakeRef<CGameWorld>();
	}
	bool Condition(std::initializer_list<const char*> words) const {
		TArray<String> tokens;
		for (const char* w : words)
			tokens.Add(String(w));
		return spWorld->TestSignalCondition(tokens);
	}
	CMemoryStream* Blob() const {
		CDBNode* pNode = save.FindChild("fowblob").GetNode();
		return pNode && IsKindOf(pNode, &CDBBlob::s_ClassDesc) ? pNode->GetRawData() : nullptr;
	}
	std::vector<byte> BlobBytes() const {
		CMemoryStream* pStream = Blob();
		return pStream ? std::vector<byte>(pStream->GetData(), pStream->GetData() + pStream->GetSize()) : std::vector<byte>();
	}
	void SetBlobBytes(const std::vector<byte>& bytes) const {
		CMemoryStream* pStream = Blob();
		ASSERT_NE(pStream, nullptr);
		pStream->Reset(64, true, 64);
		pStream->Write(bytes.data(), UI32(bytes.size()));
	}
	void ExpectExplored(std::initializer_list<Vec3f> circles) const {
		const TArray<Vec3f>& explored = spWorld->GetRevealExplored();
		ASSERT_EQ(explored.GetCount(), UI32(circles.size()));
		UI32 i = 0;
		for (const Vec3f& c : circles) {
			EXPECT_EQ(explored[i].x, c.x) << i;
			EXPECT_EQ(explored[i].y, c.y) << i;
			EXPECT_EQ(explored[i].z, c.z) << i;
			++i;
		}
	}

	CTempRoots roots;
	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef save;
	TSmartPtr<CGameWorld> spWorld;
};

// A world started on a level file of the world fixtures.
struct SLevelFileWorld {
	explicit SLevelFileWorld(const char* pszFile)
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")),
		  spDb(test::MakeWorldDatabase()) {
		spDb->GetRoot().Rename("SG");
		RegisterGameLocatorKinds(*spDb);
		spWorld = MakeRef<CGameWorld>();
		bReady = spDb->LoadTextInto(pszFile, spDb->GetRoot()) == 1 && spWorld->Init(spDb->GetRoot().FindChild("level"));
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	bool bReady = false;
};

// Little-endian words as a byte stream.
std::vector<byte> Words(std::initializer_list<UI32> words) {
	std::vector<byte> bytes;
	for (UI32 w : words)
		for (int s = 0; s < 32; s += 8)
			bytes.push_back(byte(w >> s));
	return bytes;
}

// Three circles (10, 20, 4), (30, 20, 2), (1, 2, 0.5), byte for byte.
const std::vector<byte> kThreeCircleBlob = Words({0x6C2A5D04, 0x00010000, 0x666F7762, 256, 3, 0x41200000, 0x41A00000,
	0x40800000, 0x41F00000, 0x41A00000, 0x40000000, 0x3F800000, 0x40000000, 0x3F000000});

} // namespace

TEST_F(GameWorldSignals, ConditionsReadTheSignalNumberAndStateWord) {
	spWorld->SetSignal(12, 1.0f);
	spWorld->SetSignal(255, 1.0f);
	struct SCase {
		std::initializer_list<const char*> words;
		bool bOn;  // the answer with signal 12 above 0
		bool bOff; // the answer with signal 12 at 0
	};
	const SCase cases[] = {
		{{"mission", "signal", "12", "on"}, true, false},
		{{"mission", "SIGNAL", "0x0C", "On"}, true, false},
		{{"mission", "signal", " \t0X c", "on"}, true, false},
		{{"mission", "signal", "+12abc", "yes"}, true, false},
		{{"mission", "signal", "12", "OFF"}, false, true},
		{{"mission", "signal", "12"}, false, false},
		{{"mission", "signal", "12", "on", "now"}, false, false},
		{{"mission", "signals", "12", "on"}, false, false},
		// Outside the signals, and a run of digits too long to wrap back in.
		{{"mission", "signal", "-1", "off"}, true, true},
		{{"mission", "signal", "4294967308", "on"}, false, false},
		{{"mission", "signal", "", "on"}, true, true}, // signal 0 is on
	};
	for (const SCase& c : cases) {
		spWorld->SetSignal(12, 1.0f);
		EXPECT_EQ(Condition(c.words), c.bOn) << *(c.words.begin() + 2);
		spWorld->SetSignal(12, 0.0f);
		EXPECT_EQ(Condition(c.words), c.bOff) << *(c.words.begin() + 2);
	}
	EXPECT_TRUE(Condition({"m", "signal", "255", "on"}));
	EXPECT_FALSE(Condition({"m", "signal", "256", "on"}));
}

TEST_F(GameWorldSignals, RevealCirclesCountOnlyWhileFogIsOnAndSetUp) {
	// On but not set up: everything is visible and nothing is kept.
	EXPECT_TRUE(spWorld->IsRevealed(100, 0, 100, 1));
	spWorld->AddRevealCircle(10, 0, 10, 4);
	EXPECT_EQ(spWorld->GetRevealNow().GetCount(), 0u);

	spWorld->SetupFogOfWar(0, 0, 64, 64);
	EXPECT_FALSE(spWorld->IsRevealed(10, 0, 10, 1)); // nothing in sight yet
	spWorld->AddRevealCircle(10.5f, 0, 10, 4);
	spWorld->AddRevealCircle(10, 5, 10, 4); // within (4 + 4) / 4 of the first
	spWorld->AddRevealCircle(13, 0, 10, 4); // 2.5 away: beyond 2
	EXPECT_EQ(spWorld->GetRevealNow().GetCount(), 3u);
	ExpectExplored({Vec3f(10.5f, 10, 4), Vec3f(13, 10, 4)});

	// Touching counts; only this frame's circles do.
	EXPECT_TRUE(spWorld->IsRevealed(18, 0, 10, 1));
	EXPECT_FALSE(spWorld->IsRevealed(18.1f, 0, 10, 1));
	spWorld->ClearRevealNow();
	EXPECT_FALSE(spWorld->IsRevealed(10, 0, 10, 1));
	spWorld->SetFogOfWar(false);
	EXPECT_TRUE(spWorld->IsRevealed(10, 0, 10, 1));
}

TEST_F(GameWorldSignals, OnlyANewFogSizeDropsTheFogTarget) {
	CASWorldEnv* pEnv = spWorld->GetEnv();
	ASSERT_NE(pEnv, nullptr);
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	pEnv->m_spFogTarget = MakeRef<test::CRecordedTarget>("fog", 64, 64);
	spWorld->SetupFogOfWar(8, 8, 64, 64); // a new origin keeps the target
	EXPECT_NE(pEnv->m_spFogTarget.Get(), nullptr);
	spWorld->SetupFogOfWar(8, 8, 64, 32);
	EXPECT_EQ(pEnv->m_spFogTarget.Get(), nullptr);
	EXPECT_TRUE(spWorld->IsFogOfWarReady());
}

TEST_F(GameWorldSignals, TheExploredAreaMakesTheRoundTripThroughTheSave) {
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->AddRevealCircle(10, 0, 20, 4);
	spWorld->AddRevealCircle(30, 0, 20, 2);
	spWorld->AddRevealCircle(1, 0, 2, 0.5f);
	spWorld->WriteFogOfWar(save);
	EXPECT_EQ(BlobBytes(), kThreeCircleBlob);

	// A second write replaces the blob rather than appending to it.
	spWorld->WriteFogOfWar(save);
	EXPECT_EQ(BlobBytes(), kThreeCircleBlob);
	EXPECT_EQ(save.GetChildCount(), 1);

	TSmartPtr<CGameWorld> spLoaded = MakeRef<CGameWorld>();
	spLoaded->SetupFogOfWar(0, 0, 64, 64);
	EXPECT_TRUE(spLoaded->ReadFogOfWar(save));
	std::swap(spWorld, spLoaded);
	ExpectExplored({Vec3f(10, 20, 4), Vec3f(30, 20, 2), Vec3f(1, 2, 0.5f)});
	EXPECT_EQ(spWorld->GetRevealNow().GetCount(), 0u);
	EXPECT_TRUE(spWorld->IsFogRedrawAll());

	// Without fog set up, the circles are dropped.
	TSmartPtr<CGameWorld> spBare = MakeRef<CGameWorld>();
	EXPECT_TRUE(spBare->ReadFogOfWar(save));
	EXPECT_EQ(spBare->GetRevealExplored().GetCount(), 0u);
}

TEST_F(GameWorldSignals, ABadBlobFailsAndKeepsOnlyTheWholeCirclesBeforeTheFault) {
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->AddRevealCircle(99, 0, 99, 1); // replaced by whatever is read
	spWorld->WriteFogOfWar(save);

	std::vector<byte> cut(kThreeCircleBlob.begin(), kThreeCircleBlob.end() - 4); // inside the third circle
	std::vector<byte> huge = kThreeCircleBlob;
	huge[16] = huge[17] = huge[18] = huge[19] = 0xFF; // a count of 0xFFFFFFFF
	std::vector<byte> foreign = kThreeCircleBlob;
	foreign[8] ^= 1;
	struct SCase {
		const char* pszName;
		std::vector<byte> bytes;
		UI32 uiExplored;
	};
	const SCase cases[] = {
		{"cut inside a circle", cut, 2},
		{"count beyond the data", huge, 3},
		{"cut in the count", std::vector<byte>(kThreeCircleBlob.begin(), kThreeCircleBlob.begin() + 18), 0},
		{"cut in the header", std::vector<byte>(kThreeCircleBlob.begin(), kThreeCircleBlob.begin() + 6), 0},
		{"another magic", foreign, 0},
		{"empty", {}, 0},
	};
	for (const SCase& c : cases) {
		SetBlobBytes(c.bytes);
		spWorld->AddRevealCircle(50, 0, 50, 1);
		EXPECT_FALSE(spWorld->ReadFogOfWar(save)) << c.pszName;
		EXPECT_EQ(spWorld->GetRevealExplored().GetCount(), c.uiExplored) << c.pszName;
		EXPECT_EQ(spWorld->GetRevealNow().GetCount(), 0u) << c.pszName;
	}

	// No blob, or a child of that name that is no blob.
	TSmartPtr<CDatabase> spOther = test::MakeWorldDatabase();
	const DBRef empty = spOther->GetRoot().GetOrCreateChild("empty");
	EXPECT_FALSE(spWorld->ReadFogOfWar(empty));
	EXPECT_FALSE(spWorld->ReadFogOfWar(DBRef()));
	empty.GetOrCreateChild("fowblob");
	EXPECT_FALSE(spWorld->ReadFogOfWar(empty));
	spWorld->WriteFogOfWar(DBRef()); // nothing to write into, nothing happens
}

TEST(GameWorldInstances, PatternsFindInstancesAndLocatorsAnswerForWhatStandsOnThem) {
	SLevelFileWorld level("levels/loading.hxx");
	ASSERT_TRUE(level.bReady);
	const TSmartPtr<CGameWorld>& spWorld = level.spWorld;

	const TArray<IDBGameInstance*> crates = spWorld->FindInstances(String("CRATE_*"));
	ASSERT_EQ(crates.GetCount(), 2u);
	EXPECT_STREQ(crates[0]->GetName().GetText(), "crate_a");
	EXPECT_STREQ(crates[1]->GetName().GetText(), "crate_later");
	EXPECT_EQ(spWorld->FindInstances(String("nothing*")).GetCount(), 0u);

	// A free locator and an unknown name; then a character standing on it.
	db::CDBGameLocator* pCorner = AsGameLocator(spWorld->FindInstances(String("corner_a"))[0]);
	ASSERT_NE(pCorner, nullptr);
	EXPECT_TRUE(spWorld->IsLocatorFree(String("corner_a")));
	EXPECT_TRUE(spWorld->IsLocatorFree(String("nobody")));
	TSmartPtr<CGameCharacter> spCharacter = MakeRef<CGameCharacter>();
	pCorner->SetWorldObject(spCharacter);
	EXPECT_FALSE(spWorld->IsLocatorFree(String("corner_a")));
	pCorner->SetWorldObject(nullptr);

	// A locator is highlighted through the live object it holds, never
	// through an empty link.
	db::CDBGameLocator* pCrate = AsGameLocator(spWorld->FindInstances(String("corner_b"))[0]);
	ASSERT_NE(pCrate, nullptr);
	TSmartPtr<CGameObject> spObject = MakeRef<CGameObject>();
	CGameObject* pObject = spObject;
	pCrate->SetWorldObject(pObject);
	EXPECT_TRUE(spWorld->IsLocatorFree(String("corner_b")));
	EXPECT_FALSE(spWorld->IsHighlighted(pCrate));
	spWorld->AddHighlight(pObject);
	EXPECT_TRUE(spWorld->IsHighlighted(pCrate));
	spWorld->ClearHighlights();
	spWorld->SetHighlight(pObject);
	EXPECT_TRUE(spWorld->IsHighlighted(pCrate));
	EXPECT_FALSE(spWorld->IsHighlighted(pCorner));
	EXPECT_FALSE(spWorld->IsHighlighted(static_cast<const db::CDBGameLocator*>(nullptr)));
}

TEST(GameWorldInstances, TheSearchWalksTheContainersInOrderAndOnlyTheirInstances) {
	SLevelFileWorld level("levels/instances.hxx");
	ASSERT_TRUE(level.bReady);
	const TSmartPtr<CGameWorld>& spWorld = level.spWorld;
	const auto names = [&spWorld](const char* pattern) {
		std::vector<std::string> found;
		const TArray<IDBGameInstance*> items = spWorld->FindInstances(String(pattern));
		for (UI32 i = 0; i < items.GetCount(); ++i)
			found.push_back(items[i]->GetName().GetText());
		return found;
	};
	// Locators come before paths whatever the file's order; a path's own
	// steps and the plain node beside it are not the containers' instances.
	EXPECT_EQ(names("*"), std::vector<std::string>({"c_post", "a_post", "b_route"}));
	EXPECT_EQ(names("b_*"), std::vector<std::string>({"b_route"}));
}

TEST_F(GameWorldSignals, TeamRelationsOutsideTheTableChangeNothing) {
	const std::pair<I32, I32> outside[] = {{11, 0}, {0, 11}, {-1, 0}, {0, -1}};
	for (const auto& [a, b] : outside)
		spWorld->SetTeamRelation(a, b, TEAM_ALLIED);
	spWorld->SetTeamRelation(0, 10, TEAM_ALLIED);
	for (I32 a = 0; a < WORLD_TEAM_COUNT; ++a)
		for (I32 b = 0; b < WORLD_TEAM_COUNT; ++b)
			EXPECT_EQ(spWorld->GetFactionRelation(a, b), a == b || (a == 0 && b == 10) ? TEAM_ALLIED : TEAM_HOSTILE)
				<< a << "," << b;
}
