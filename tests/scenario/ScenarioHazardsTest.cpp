// Traps, pickups and barriers: collecting rewards scaled by the campaign's
// balance (the run state's resources and the floating texts), abilities
// that only operatives take, what hurts a trap, how long the dead stay,
// a barrier's time and shapes, and an entity's lifetime.
#include "engine/core/io/MemoryStream.h"
#include "game/scenario/ScenarioHazards.h"
#include "game/scenario/ScenarioState.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// A campaign whose balance row, for every severity, is the fixture's.
class CBalancedHost : public CTestScenarioHost {
public:
	// Answers the same row whatever the severity and notes what was asked, so a test sees the
	// severity that reached the host.
	DBConstRef GetRewardBalance(UI32 severity) override {
		m_Severities.push_back(severity);
		return m_Row;
	}
	// Empty unless a test fills it, and with an empty row rewards are paid unscaled.
	DBConstRef m_Row;
	std::vector<UI32> m_Severities;
};

class CFloatingTexts : public IScenarioUICallback {
public:
	void ShowAreaWarning(const SScenarioAreaRecord&, I32, Real) override {}
	void Print3D(const SPrint3DText& text) override { m_Texts.push_back(text); }
	std::vector<SPrint3DText> m_Texts;
};

class Hazards : public MissionFixture {
protected:
	Hazards() {
		EXPECT_EQ(m_spDb->LoadTextInto("hazards.hxx", m_spDb->GetRoot()), 1);
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_Balanced.m_Scenario = m_Host.m_Scenario;
		m_Balanced.m_Profile = m_Host.m_Profile;
		SetScenarioHost(&m_Balanced);
		// Higher than the balance lookup goes: the host is asked for severity 5 instead, as the
		// cache test checks.
		m_Scenario.CreateChild("scenario_io_state", "in_state").SetUI32("severity", 9);
		m_spWorld = MakeMission(0);
		m_spWorld->SetUICallback(&m_Screen);
		// Clears the entities the mission came with, counting down so that a removal does not
		// shift the indices still to come.
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
	}
	// The kind picks the class the record is made as, and the cast to T is unchecked, so the two
	// must agree. Position and definition are set before OnSpawn, so that spawning finds them.
	template <class T> T* Make(const char* kind, const char* def, const char* name, const Vec3f& position) {
		T* pEntity = static_cast<T*>(Records().CreateChild(kind, name).Get());
		pEntity->SetPosition(position);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		return pEntity;
	}
	// Reads 0 for a key that was never paid into, so a test need not set it first.
	I32 RunValue(const char* key) { return DBRef(m_spWorld->GetRunState()).GetI32(key, 0); }
	static std::string Text(const SPrint3DText& text) {
		std::string out;
		for (I32 i = 0; i < text.m_strText.GetLength(); ++i)
			out += char(text.m_strText.GetText()[i]);
		return out;
	}

	CBalancedHost m_Balanced;
	CFloatingTexts m_Screen;
	// Last of the members, so this reference goes before m_Screen, whose address the world was
	// given.
	TSmartPtr<CGameWorldScenario> m_spWorld;
};

} // namespace

TEST_F(Hazards, ACacheStepsUpToPaysItsRewardAndGoes) {
	CScenarioPickup* pCache = Make<CScenarioPickup>("scenario_pickup", "/hazards.cache", "cache", Vec3f(10, 0, 10));
	CScenarioOperative* pOp = Make<CScenarioOperative>("scenario_operative", "/units.operative", "op", Vec3f(12, 0, 10));
	// Not 0, so that 57 shows 50 added to what was there.
	DBRef(m_spWorld->GetRunState()).SetI32("cash", 7);
	pCache->AddRelay(pOp);
	// Out of reach: nothing.
	pCache->Update(false, 0.1f);
	EXPECT_FALSE(pCache->IsDead());
	// This is 0.8 and 0.7 away on the ground, about 1.06. With the 3 of height it would be 3.2,
	// more than the 2 that was out of reach, so only the ground distance counts.
	pOp->SetPosition(Vec3f(10.8f, 3, 10.7f));
	pCache->Update(false, 0.1f);
	EXPECT_TRUE(pCache->IsDead());
	// Unscaled without a balance row: bio, data, then funds; no technology.
	EXPECT_EQ(RunValue("bio"), 2);
	EXPECT_EQ(RunValue("data"), 1);
	EXPECT_EQ(RunValue("tech"), 0);
	EXPECT_EQ(RunValue("cash"), 57);
	// Severity 9 is asked for as 5, and once for the whole reward rather than for each resource.
	EXPECT_EQ(m_Balanced.m_Severities, std::vector<UI32>({5u}));
	ASSERT_EQ(m_Screen.m_Texts.size(), 3u);
	const SPrint3DText& bio = m_Screen.m_Texts[0];
	EXPECT_EQ(Text(bio), "+2");
	EXPECT_EQ(bio.m_vPosition, Vec3f(10, 2, 10));
	EXPECT_EQ(bio.m_vVelocity, Vec3f(0, 12, 0));
	EXPECT_EQ(bio.m_Color, Color4(0.75f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(bio.m_fDrag, 16.0f);
	EXPECT_EQ(bio.m_fRemaining, 3.1f);
	EXPECT_EQ(bio.m_fLeftIconScale, 1.0f);
	EXPECT_EQ(bio.m_fRightIconScale, 0.5f);
	const SPrint3DText& funds = m_Screen.m_Texts[2];
	EXPECT_EQ(Text(funds), "+50");
	// Unlike the bio text, which starts 2 above the cache, this one starts at the cache itself,
	// and it rises faster for a shorter time.
	EXPECT_EQ(funds.m_vPosition, Vec3f(10, 0, 10));
	EXPECT_EQ(funds.m_vVelocity, Vec3f(0, 62, 0));
	EXPECT_EQ(funds.m_fRemaining, 1.5f);
	// Dead, it goes once more than a second has passed.
	pCache->Update(false, 0.6f);
	EXPECT_FALSE(pCache->IsDestroyed());
	pCache->Update(false, 0.6f);
	EXPECT_TRUE(pCache->IsDestroyed());
}

TEST_F(Hazards, TheBalanceRowScalesRewardsButNeverToNothing) {
	m_Balanced.m_Row = DBConstRef(m_spDb->GetRoot().ResolvePath("/hazards.half"));
	CScenarioPickup* pCache = Make<CScenarioPickup>("scenario_pickup", "/hazards.cache", "cache", Vec3f(10, 0, 10));
	CScenarioOperative* pOp = Make<CScenarioOperative>("scenario_operative", "/units.operative", "op", Vec3f(10, 0, 10));
	pCache->AddRelay(pOp);
	pCache->Update(false, 0.1f);
	// 2 and 1 at half pay 1 each; 50 pays 25; 0 pays nothing, says nothing.
	EXPECT_EQ(RunValue("bio"), 1);
	EXPECT_EQ(RunValue("data"), 1);
	EXPECT_EQ(RunValue("tech"), 0);
	EXPECT_EQ(RunValue("cash"), 25);
	ASSERT_EQ(m_Screen.m_Texts.size(), 3u);
	// Half of data's 1 is 0.5, raised to 1; the text gives the amount paid.
	EXPECT_EQ(Text(m_Screen.m_Texts[1]), "+1");
}

TEST_F(Hazards, OnlyOperativesTakeAbilitiesAndOddKindsGrantNothing) {
	CScenarioPickup* pKit = Make<CScenarioPickup>("scenario_pickup", "/hazards.kit", "kit", Vec3f(10, 0, 10));
	CScenarioUnit* pAlly = Make<CScenarioUnit>("scenario_unit", "/seers.squad", "ally", Vec3f(10, 0, 10));
	pKit->AddRelay(pAlly);
	pKit->Update(false, 0.1f);
	EXPECT_TRUE(pKit->IsDead());
	EXPECT_EQ(pAlly->GetAbilityText(), String());

	CScenarioPickup* pKit2 = Make<CScenarioPickup>("scenario_pickup", "/hazards.kit", "kit2", Vec3f(20, 0, 10));
	CScenarioOperative* pOp = Make<CScenarioOperative>("scenario_operative", "/units.operative", "op", Vec3f(20, 0, 11));
	// Something to start with, so the result shows "mend" appended and not put in place of the
	// list.
	pOp->AddAbilities("scan");
	pKit2->AddRelay(pOp);
	pKit2->Update(false, 0.1f);
	EXPECT_EQ(pOp->GetAbilityText(), String("scan,mend"));

	// An unknown kind dies granting nothing; its effect path leaves "/game"
	// and plays nothing.
	CScenarioPickup* pDud = Make<CScenarioPickup>("scenario_pickup", "/hazards.dud", "dud", Vec3f(30, 0, 10));
	const UI32 effects = m_spWorld->GetEffects().GetRunning().GetCount();
	pDud->Collect(pOp);
	EXPECT_TRUE(pDud->IsDead());
	EXPECT_EQ(m_spWorld->GetEffects().GetRunning().GetCount(), effects);
	EXPECT_EQ(RunValue("cash"), 0);
	EXPECT_TRUE(m_Screen.m_Texts.empty());
	// Only interaction queries meet a pickup.
	EXPECT_EQ(pDud->DistanceTo(Vec3f(30, 0, 10), 0x03, nullptr), 3.4028235e38f);
	// 4 up and 3 along z make 5, so height counts here; the radius and another 0.5 come off.
	EXPECT_FLOAT_EQ(pDud->DistanceTo(Vec3f(30, 4, 13), 0x100, nullptr), 5.0f - pDud->GetRadius() - 0.5f);
}

TEST_F(Hazards, RadiationLeavesATrapWholeAndTheDeadTrapGoesAfterASecond) {
	CScenarioTrap* pTrap = Make<CScenarioTrap>("scenario_trap", "/hazards.snare", "snare", Vec3f(10, 0, 10));
	const UI32 full = pTrap->Stats().HitPoints();
	// Three hits of 3 would take 9; only 6 are lost, so one of these types does nothing.
	for (I32 type : {2, 1, 4}) {
		SScenarioHit hit;
		hit.m_pTarget = pTrap;
		hit.m_iType = type;
		hit.m_iAmount = 3;
		pTrap->ApplyHit(hit);
	}
	EXPECT_EQ(pTrap->Stats().HitPoints(), full - 6);
	pTrap->Kill();
	// 0.9 is short of the second a dead trap stays, and 0.9 + 0.2 = 1.1 is past it.
	pTrap->Update(false, 0.9f);
	EXPECT_FALSE(pTrap->IsDestroyed());
	pTrap->Update(false, 0.2f);
	EXPECT_TRUE(pTrap->IsDestroyed());
}

TEST_F(Hazards, ABarrierStandsItsTimeAndTakesNoHits) {
	CScenarioBarrier* pRing = Make<CScenarioBarrier>("scenario_barrier", "/hazards.ring", "ring", Vec3f(10, 0, 10));
	EXPECT_TRUE(pRing->IsBarrier());
	EXPECT_EQ(pRing->GetBarrierDuration(), 15.0f);
	EXPECT_EQ(pRing->GetBarrierShape(), 0);
	SScenarioHit hit;
	hit.m_pTarget = pRing;
	hit.m_iType = 1;
	hit.m_iAmount = 100000;
	pRing->ApplyHit(hit);
	EXPECT_FALSE(pRing->IsDead());
	pRing->Update(false, 5.0f);
	// The timer counts up: 5 s gone of 15 leaves the 10 s below.
	EXPECT_EQ(pRing->GetBarrierTimer(), 5.0f);
	// Killed with 10 s left: gone a second later.
	pRing->Kill();
	// After a kill the rest of the duration no longer matters: 0.5 keeps the barrier, 1.1 in total
	// removes it.
	pRing->Update(false, 0.5f);
	EXPECT_FALSE(pRing->IsDestroyed());
	pRing->Update(false, 0.6f);
	EXPECT_TRUE(pRing->IsDestroyed());

	// A NaN time from a save is time run out.
	CScenarioBarrier* pSaved = Make<CScenarioBarrier>("scenario_barrier", "/hazards.ring", "saved", Vec3f(0, 0, 0));
	// Ordered comparisons with NaN are false, so a plain check for timer >= duration would keep
	// this barrier for good.
	pSaved->SetBarrierTimer(std::nanf(""));
	pSaved->Update(false, 0.1f);
	EXPECT_TRUE(pSaved->IsDestroyed());
}

TEST_F(Hazards, AnEntityWithALifetimeGoesWhenItRunsOutAndASaveKeepsItsAge) {
	auto make = [&](const char* name) {
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(Records().CreateChild("scenario_entity", name).Get());
		pEntity->SetFlags(ENTITY_NO_WORLD_OBJECT);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath("/hazards.ember"));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get()));
		return pEntity;
	};
	// Through the mission's tick, which ages what it updates.
	CScenarioEntity* pEmber = make("ember");
	m_spWorld->GetRunState()->Tick(1.5f);
	EXPECT_FALSE(pEmber->IsDestroyed());
	EXPECT_FLOAT_EQ(DBRef(pEmber).GetReal("life_timer", -1.0f), 1.5f);
	CMemoryStream stream;
	// The age lives in the record, so writing and reading the node carries it along. The copy is
	// only inspected; the ticks go on with the original.
	ASSERT_TRUE(m_spDb->WriteNode(&stream, DBRef(pEmber)));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	const CDBNodePtr spBack = m_spDb->ReadNode(&in);
	ASSERT_TRUE(spBack);
	EXPECT_FLOAT_EQ(DBRef(spBack.Get()).GetReal("life_timer", -1.0f), 1.5f);
	// 1.5 + 0.5 reaches the lifetime of 2, and reaching it is enough.
	m_spWorld->GetRunState()->Tick(0.5f);
	EXPECT_TRUE(pEmber->IsDestroyed());

	// A loaded record goes on from the age it holds; a NaN age has run out.
	CScenarioEntity* pLoaded = make("loaded");
	DBRef(pLoaded).SetReal("life_timer", 1.9f);
	// 1.9 + 0.05 = 1.95 is within the 2 s; another 0.1 makes 2.05 and ends it.
	pLoaded->UpdateLifetime(0.05f);
	EXPECT_FALSE(pLoaded->IsDestroyed());
	pLoaded->UpdateLifetime(0.1f);
	EXPECT_TRUE(pLoaded->IsDestroyed());
	CScenarioEntity* pBroken = make("broken");
	DBRef(pBroken).SetReal("life_timer", std::nanf(""));
	// A step of 0 adds nothing, so it is the NaN alone that ends the entity.
	pBroken->UpdateLifetime(0.0f);
	EXPECT_TRUE(pBroken->IsDestroyed());

	// Entities without a lifetime stay, and their records gain no age.
	CScenarioBarrier* pRing = Make<CScenarioBarrier>("scenario_barrier", "/hazards.ring", "ring", Vec3f(10, 0, 10));
	pRing->UpdateLifetime(1.0f);
	EXPECT_FALSE(DBRef(pRing).HasParameter("life_timer"));
}

TEST_F(Hazards, BarrierShapesAnswerPathQueries) {
	CScenarioBarrier* pRing = Make<CScenarioBarrier>("scenario_barrier", "/hazards.ring", "ring", Vec3f(10, 0, 10));
	CScenarioBarrier* pBox = Make<CScenarioBarrier>("scenario_barrier", "/hazards.box", "box", Vec3f(30, 0, 10));
	// (barrier, point, flags, distance)
	struct SCase {
		CScenarioBarrier* pBarrier;
		Vec3f point;
		UI32 flags;
		// Negative within the barrier's body, 0 on its edge.
		Real distance;
	};
	// The ring's body is a band 1 wide, 3 from the centre: a point d away measures |d - 3| - 0.5,
	// so 3.5 and 2.5 give 0, 3 gives -0.5 and the centre 2.5. The box has its middle at (30, 12)
	// and reaches 2 in x and 1 in z; (33, 15) is 1 and 2 outside it, hence the root of 5.
	const SCase cases[] = {
		{pRing, Vec3f(13.5f, 0, 10), 0x02, 0.0f},
		{pRing, Vec3f(10, 0, 12.5f), 0x01, 0.0f},
		{pRing, Vec3f(7, 0, 10), 0x02, -0.5f},
		{pRing, Vec3f(10, 0, 10), 0x02, 2.5f},
		// As a sphere of its radius for interaction queries.
		{pRing, Vec3f(10, 0, 15), 0x100, 3.0f},
		// The box stands 2 ahead (+z), 4 wide and 2 deep.
		{pBox, Vec3f(30, 0, 12), 0x02, -1.0f},
		{pBox, Vec3f(33, 0, 12), 0x02, 1.0f},
		{pBox, Vec3f(33, 0, 15), 0x02, std::sqrt(5.0f)},
		{pBox, Vec3f(30, 0, 14.5f), 0x01, 1.5f},
	};
	for (const SCase& c : cases)
		EXPECT_FLOAT_EQ(c.pBarrier->DistanceTo(c.point, c.flags, nullptr), c.distance)
			<< c.pBarrier->GetName().GetText() << " " << c.point.x << " " << c.point.z << " " << c.flags;
}
