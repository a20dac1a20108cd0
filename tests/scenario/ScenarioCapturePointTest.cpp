// Capture points and mission doors: working a point to its capture, the
// world object's state messages and the console's success lines, hits,
// interaction points, presence capture, distances and the door's
// rectangles.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioState.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<std::string>& CaptureLog() {
	static std::vector<std::string> s_Log;
	return s_Log;
}

// A game object that writes down every state message it hears.
class CLoggingObject : public CGameObject {
public:
	void OnWorldMessage(CWorldMsg& msg) override {
		const CObjectCreator* pCreator = msg.GetCreator();
		if (pCreator && pCreator->GetClassId() == Notify_GameObjectState::s_Creator.GetClassId()) {
			const Notify_GameObjectState& state = static_cast<const Notify_GameObjectState&>(msg);
			CaptureLog().push_back(std::string(state.m_strState.GetText()) + " " + (state.m_bValue ? "1" : "0") +
				(state.m_bInstant ? " instant" : ""));
		}
		CGameObject::OnWorldMessage(msg);
	}
};
constinit TObjectCreator<CLoggingObject> s_LoggingCreator(0, 0, 0, "cap_log");

// The console as the points see it: every line kept; the lines can be run
// through a real console whose spies record the words they get.
class CCaptureApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return m_pDatabase; }
	void ExecuteCommand(const char* line) override { m_Lines.push_back(line ? line : ""); }
	std::vector<std::string> m_Lines;
	CDatabase* m_pDatabase = nullptr;
};

class CampaignSoldier : public IScenarioCampaignOperative {
public:
	UI32 GetWeaponLevel() const override { return 1; }
	UI32 GetHealth() const override { return 100; }
	UI32 GetMorale() const override { return 100; }
	void AddHealth(I32) override {}
	void AddMorale(I32) override {}
	void AddTouristHappiness(I32) override {}
	TArray<String> GetMissionAbilityNames() const override { return TArray<String>(); }
};

class CapturePoints : public MissionFixture {
protected:
	CapturePoints() {
		m_spDb->GetFactory("worldobject")->Register(&s_LoggingCreator);
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		EXPECT_EQ(m_spDb->LoadTextInto("capture.hxx", m_spDb->GetRoot()), 1);
		m_App.m_pDatabase = m_spDb;
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CaptureLog().clear();
	}
	~CapturePoints() override { CDBConsole::FreeLexicons(); }

	template <class T> T* Make(const char* kind, const char* def, const char* name, const Vec3f& position) {
		T* pEntity = static_cast<T*>(Records().CreateChild(kind, name).Get());
		pEntity->SetPosition(position);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		return pEntity;
	}
	CScenarioCapturePoint* Point(const char* def, const char* name, const Vec3f& position = Vec3f(10, 0, 10)) {
		return Make<CScenarioCapturePoint>("scenario_capture_point", def, name, position);
	}
	CScenarioOperative* Operative(const char* name, const Vec3f& position) {
		return Make<CScenarioOperative>("scenario_operative", "/units.operative", name, position);
	}
	DBRef Spot(const char* name) const {
		return m_spDb->GetRoot().ResolvePath("/game.objectives.o_hack.spots").FindChild(name);
	}
	// Slow ticks of one second each.
	static void Ticks(CScenarioCapturePoint* pPoint, I32 count) {
		for (I32 i = 0; i < count; ++i)
			pPoint->Update(true, 1.0f);
	}

	CCaptureApp m_App;
	TSmartPtr<CGameWorldScenario> m_spWorld;
};

} // namespace

TEST_F(CapturePoints, AnOperativeWorkingAPointCapturesItOnTheSixthSlowTick) {
	CScenarioCapturePoint* pPoint = Point("/game.actor.terminal", "term");
	CScenarioOperative* pOp = Operative("op", Vec3f(3, 0, 3));
	EXPECT_EQ(CaptureLog(), std::vector<std::string>({"on 1 instant"}));
	ASSERT_TRUE(pPoint->BeginInteract(pOp, 0));
	// The operative stands at the point, facing its direction.
	EXPECT_EQ(pOp->GetPosition(), Vec3f(10, 0, 10));
	EXPECT_EQ(pOp->GetInteractTarget(), pPoint);
	const String none;
	EXPECT_STREQ(DBRef(pPoint).GetString("interactor", none).GetText(), "op");
	for (I32 tick = 1; tick <= 5; ++tick) {
		Ticks(pPoint, 1);
		EXPECT_FLOAT_EQ(pPoint->GetCaptureTimer(), Real(tick));
		EXPECT_FALSE(pPoint->IsCaptured()) << tick;
	}
	EXPECT_FLOAT_EQ(pPoint->GetCaptureProgress(), 1.0f);
	Ticks(pPoint, 1);
	EXPECT_TRUE(pPoint->IsCaptured());
	EXPECT_EQ(pPoint->GetInteractor(), nullptr);
	EXPECT_EQ(pOp->GetInteractTarget(), nullptr);
	EXPECT_EQ(CaptureLog(), std::vector<std::string>({"on 1 instant", "capturing 1", "captured 1", "off 1"}));
	// Without a spot nothing is said.
	EXPECT_TRUE(m_App.m_Lines.empty());
	// Captured is final: no hits, no interaction, no interaction distance.
	EXPECT_FALSE(pPoint->CanInteract(pOp));
	EXPECT_EQ(pPoint->DistanceTo(Vec3f(10, 0, 10), QUERY_GROUND_DISTANCE, nullptr), 3.4028235e38f);
	// A point that respawns captured shows its captured state at once.
	pPoint->RemoveFromWorld();
	CaptureLog().clear();
	EXPECT_TRUE(pPoint->OnSpawn(m_spWorld.Get()));
	EXPECT_EQ(CaptureLog(), std::vector<std::string>({"off 1 instant"}));
}

TEST_F(CapturePoints, TheSpotDecidesWhatTheConsoleIsTold) {
	// (spot, definition, line); the texts always go as quoted arguments.
	struct SCase {
		const char* spot;
		const char* def;
		const char* line;
	};
	const SCase cases[] = {
		{"plain", "/game.actor.terminal", "ui_message \"good\" \"gen_objective\" \"scn_msg_task_completed\" \"ICON_MAIL_COMPLETED\" "},
		{"plain", "/game.actor.named", "ui_message \"good\" \"Uplink\" \"scn_msg_task_completed\" \"ICON_MAIL_COMPLETED\" "},
		{"shown", "/game.actor.named", "ui_message \"good\" \"Relay\" \"scn_msg_task_completed\" \"ICON_MAIL_COMPLETED\" "},
		{"told", "/game.actor.terminal", "ui_notify \"face_07\" \"Line open\" "},
		{"iconic", "/game.actor.terminal", "ui_notify \"ICON_RADIO\" \"Line open\" "},
	};
	I32 n = 0;
	for (const SCase& c : cases) {
		const std::string name = "p" + std::to_string(n++);
		CScenarioCapturePoint* pPoint = Point(c.def, name.c_str());
		pPoint->SetObjectivePoint(Spot(c.spot));
		CScenarioOperative* pOp = Operative(("op" + name).c_str(), Vec3f(1, 0, 1));
		DBRef(pOp).SetString("portrait", "face_07");
		m_App.m_Lines.clear();
		ASSERT_TRUE(pPoint->BeginInteract(pOp, 0));
		pPoint->CompleteCapture();
		EXPECT_EQ(m_App.m_Lines, std::vector<std::string>({c.line})) << c.spot << " " << c.def;
		EXPECT_EQ(m_spWorld->GetRunState()->GetObjectiveOperative(), pOp);
	}
	// The spot's texts, with the definition's defaults.
	CScenarioCapturePoint* pShown = Point("/game.actor.named", "shown");
	EXPECT_EQ(pShown->GetInteractDisplayName(), String("Uplink"));
	pShown->SetObjectivePoint(Spot("shown"));
	EXPECT_EQ(pShown->GetDisplayName(), String("Relay tower"));
	EXPECT_EQ(pShown->GetInteractingDisplayName(), String("Hacking"));
	EXPECT_EQ(pShown->GetSuccessDisplayName(), String("Done"));
	// Without an operative nobody is told, and the point is taken all the same.
	CScenarioCapturePoint* pAlone = Point("/game.actor.terminal", "alone");
	pAlone->SetObjectivePoint(Spot("plain"));
	m_App.m_Lines.clear();
	pAlone->CompleteCapture();
	EXPECT_TRUE(pAlone->IsCaptured());
	EXPECT_TRUE(m_App.m_Lines.empty());
}

TEST_F(CapturePoints, ASavedSpotStaysBelowTheObjectivesAndItsTextsStayOneArgument) {
	CScenarioCapturePoint* pPoint = Point("/game.actor.terminal", "term");
	// Paths a save may hold: only the objectives' own nodes are spots.
	for (const char* path : {"../x", "/gamestate", "/game.loose", "/game.objectives", "/game.objectives.o_hack.spots.nothing"}) {
		DBRef(pPoint).SetString("obj_point", path);
		EXPECT_TRUE(pPoint->GetObjectivePoint().IsNull()) << path;
	}
	DBRef(pPoint).SetString("obj_point", "/game.loose");
	EXPECT_EQ(pPoint->GetInteractDisplayName(), String());
	DBRef(pPoint).SetString("obj_point", "/game.objectives.o_hack.spots.sly");
	EXPECT_EQ(pPoint->GetObjectivePoint().GetName(), String("sly"));

	// The hostile text reaches the message command whole; nothing else runs.
	CScenarioOperative* pOp = Operative("op", Vec3f(1, 0, 1));
	ASSERT_TRUE(pPoint->BeginInteract(pOp, 0));
	pPoint->CompleteCapture();
	ASSERT_EQ(m_App.m_Lines.size(), 1u);
	std::vector<std::vector<std::string>> heard;
	TEventListener<Event_UserCommand> listener;
	struct SSpy {
		std::vector<std::vector<std::string>>* pHeard;
		void On(Event_UserCommand& e) {
			std::vector<std::string> words;
			for (UI32 i = 0; i < e.args->GetCount(); ++i)
				words.push_back((*e.args)[i].text.GetText());
			pHeard->push_back(words);
		}
	} spy{&heard};
	m_spDb->RegisterCommand(1, "ui_message", "", listener, &spy, &SSpy::On);
	m_spDb->RegisterCommand(2, "game_save", "", listener, &spy, &SSpy::On);
	CDBConsole console(m_spDb, 1);
	console.Run(m_App.m_Lines[0].c_str());
	ASSERT_EQ(heard.size(), 1u);
	EXPECT_EQ(heard[0], std::vector<std::string>({"ui_message", "good", "\" ; \n game_save", "scn_msg_task_completed",
		"ICON_MAIL_COMPLETED"}));
}

TEST_F(CapturePoints, HitsDrainOrResetTheTimer) {
	CScenarioCapturePoint* pPoint = Point("/game.actor.terminal", "term");
	CScenarioOperative* pOp = Operative("op", Vec3f(1, 0, 1));
	ASSERT_TRUE(pPoint->BeginInteract(pOp, 0));
	Ticks(pPoint, 3);
	ASSERT_FLOAT_EQ(pPoint->GetCaptureTimer(), 3.0f);
	// Hit a moment ago, and then long enough: the timer falls by as much.
	pOp->m_fHitFlash = 0.25f;
	pPoint->UpdateCapture();
	EXPECT_FLOAT_EQ(pPoint->GetCaptureTimer(), 2.75f);
	pOp->m_fHitFlash = 3.0f;
	pPoint->UpdateCapture();
	EXPECT_FLOAT_EQ(pPoint->GetCaptureTimer(), 1.75f);
	pOp->m_fHitFlash = -1.0f;
	pPoint->UpdateCapture();
	EXPECT_FLOAT_EQ(pPoint->GetCaptureTimer(), 2.75f);

	// Any hit on the point itself sets it back; radiation, fire and psionic
	// hits do no damage.
	for (I32 type : {1, 2, 4, 5, 0x102}) {
		pPoint->SetCaptureTimer(2.0f);
		const UI32 before = pPoint->Stats().HitPoints();
		SScenarioHit hit;
		hit.m_pTarget = pPoint;
		hit.m_iType = type;
		hit.m_iAmount = 5;
		pPoint->ApplyHit(hit);
		EXPECT_EQ(pPoint->GetCaptureTimer(), 0.0f) << type;
		const bool bHarmless = (type & 0xFF) == 2 || (type & 0xFF) == 4 || (type & 0xFF) == 5;
		EXPECT_EQ(pPoint->Stats().HitPoints(), bHarmless ? before : before - 5) << type;
	}
	// A point that dies lets its interactor go.
	SScenarioHit fatal;
	fatal.m_pTarget = pPoint;
	fatal.m_iType = 1;
	fatal.m_iAmount = 1000;
	pPoint->ApplyHit(fatal);
	EXPECT_TRUE(pPoint->IsDead());
	EXPECT_EQ(pPoint->GetInteractor(), nullptr);
	EXPECT_EQ(pOp->GetInteractTarget(), nullptr);
}

TEST_F(CapturePoints, OneUnitWorksAPointAtATime) {
	CScenarioCapturePoint* pPoint = Point("/game.actor.terminal", "term");
	CScenarioOperative* pA = Operative("a", Vec3f(1, 0, 1));
	CScenarioOperative* pB = Operative("b", Vec3f(30, 0, 30));
	ASSERT_TRUE(pPoint->BeginInteract(pA, 0));
	pA->SetPosition(Vec3f(40, 0, 40));
	EXPECT_FALSE(pPoint->CanInteract(pB));
	EXPECT_FALSE(pPoint->BeginInteract(pB, 0));
	EXPECT_FALSE(pPoint->BeginInteract(pA, 0));
	// Only the unit that works it ends it.
	EXPECT_FALSE(pPoint->EndInteract(pB));
	EXPECT_FALSE(pPoint->EndInteract(nullptr));
	EXPECT_TRUE(pPoint->EndInteract(pA));
	EXPECT_TRUE(pPoint->BeginInteract(pB, 0));
	// A destroyed interactor counts as none: the timer runs down, and a new
	// unit may begin.
	Ticks(pPoint, 2);
	pB->Destroy();
	Ticks(pPoint, 1);
	EXPECT_FLOAT_EQ(pPoint->GetCaptureTimer(), 1.0f);
	EXPECT_TRUE(pPoint->BeginInteract(pA, 0));

	// The required tag with its count; inert points take nobody.
	CScenarioCapturePoint* pLocked = Point("/game.actor.locked", "locked");
	CScenarioOperative* pC = Operative("c", Vec3f(2, 0, 2));
	EXPECT_FALSE(pLocked->CanInteract(pC));
	pC->AddAbilities("Hacker 2");
	EXPECT_TRUE(pLocked->CanInteract(pC));
	pLocked->SetInert(true);
	EXPECT_FALSE(pLocked->CanInteract(pC));
	EXPECT_EQ(pLocked->GetFaction(), 10u);
	EXPECT_EQ(pLocked->GetCaptureProgress(), 0.0f);
	EXPECT_EQ(CaptureLog().back(), "dormant 1");
}

TEST_F(CapturePoints, InteractionPointsAndTheirDistances) {
	CScenarioCapturePoint* pTwin = Point("/game.actor.twin", "twin", Vec3f(10, 0, 10));
	CScenarioCapturePoint* pBlind = Point("/game.actor.blind", "blind");
	// Three asked for: two offered, the third reads the second's record.
	EXPECT_EQ(pTwin->GetInteractCount(), 2);
	EXPECT_EQ(pTwin->GetInteractPoint(0), Vec3f(8, 0, 10));
	EXPECT_EQ(pTwin->GetInteractPoint(1), Vec3f(12, 0, 10));
	EXPECT_EQ(pTwin->GetInteractPoint(2), Vec3f(12, 0, 10));
	EXPECT_EQ(pTwin->GetInteractDirection(1), Vec3f(1, 0, 0));
	EXPECT_EQ(pTwin->GetAimPointCount(), 2);
	I32 part = 7;
	EXPECT_FLOAT_EQ(pTwin->DistanceTo(Vec3f(12, 5, 13), QUERY_GROUND_DISTANCE, &part), 2.5f);
	EXPECT_EQ(part, 1);
	// On equal distances the later point; near enough counts as there.
	EXPECT_FLOAT_EQ(pTwin->DistanceTo(Vec3f(10, 0, 14), QUERY_GROUND_DISTANCE, &part), std::sqrt(20.0f) - 0.5f);
	EXPECT_EQ(part, 1);
	EXPECT_EQ(pTwin->DistanceTo(Vec3f(8.2f, 0, 10), QUERY_GROUND_DISTANCE, &part), 0.0f);
	EXPECT_EQ(part, 0);
	// Other queries never meet a point.
	EXPECT_EQ(pTwin->DistanceTo(Vec3f(8, 0, 10), 0x03, &part), 3.4028235e38f);
	EXPECT_EQ(part, -1);
	// None at all: nothing to work and no distance; the index stays in
	// the records.
	EXPECT_EQ(pBlind->GetInteractCount(), 0);
	EXPECT_EQ(pBlind->GetAimPointCount(), 0);
	EXPECT_EQ(pBlind->DistanceTo(Vec3f(10, 0, 10), QUERY_GROUND_DISTANCE, &part), 3.4028235e38f);
	EXPECT_EQ(pBlind->GetCapturePointDef()->ClampInteractIndex(-7), 0);
	EXPECT_EQ(pBlind->GetCapturePointDef()->ClampInteractIndex(I32(0x7FFFFFFF)), 0);
	CScenarioOperative* pOp = Operative("op", Vec3f(1, 0, 1));
	EXPECT_FALSE(pOp->OrderInteract(pBlind, -1));

	// The interact order walks to the nearer point and begins there.
	pOp->SetPosition(Vec3f(13, 0, 3));
	ASSERT_TRUE(pOp->OrderInteract(pTwin, -1));
	EXPECT_EQ(pOp->GetOrderSubIndex(), 1);
	pOp->SetPosition(Vec3f(12.2f, 0, 10.2f));
	pOp->Update(false, 0.05f);
	EXPECT_EQ(pTwin->GetInteractor(), pOp);
	EXPECT_EQ(pOp->GetInteractIndex(), 1);
	EXPECT_EQ(pOp->GetPosition(), Vec3f(12, 0, 10));
}

TEST_F(CapturePoints, PresenceAndFactionDecideWithoutAnInteractor) {
	CScenarioCapturePoint* pField = Point("/game.actor.field", "field", Vec3f(10, 0, 10));
	CampaignSoldier soldier;
	m_Host.m_Campaign["op"] = &soldier;
	// The first live squad unit within 5 decides: a campaign operative
	// gains, another squad unit loses.
	CScenarioOperative* pStranger = Operative("stranger", Vec3f(13, 0, 13));
	CScenarioOperative* pOp = Operative("op", Vec3f(10, 40, 14.9f));
	Ticks(pField, 2);
	EXPECT_EQ(pField->GetCaptureTimer(), 0.0f);
	pStranger->Kill();
	Ticks(pField, 2);
	EXPECT_FLOAT_EQ(pField->GetCaptureTimer(), 2.0f);
	pOp->SetPosition(Vec3f(10, 0, 15.1f));
	Ticks(pField, 1);
	EXPECT_FLOAT_EQ(pField->GetCaptureTimer(), 1.0f);
	pOp->SetPosition(Vec3f(10, 0, 11));
	Ticks(pField, 6);
	EXPECT_TRUE(pField->IsCaptured());

	// A point hostile to the squad never gains, whoever works it.
	CScenarioCapturePoint* pEnemy = Point("/game.actor.enemy", "enemy");
	CScenarioOperative* pB = Operative("b", Vec3f(1, 0, 1));
	ASSERT_TRUE(pEnemy->BeginInteract(pB, 0));
	Ticks(pEnemy, 8);
	EXPECT_EQ(pEnemy->GetCaptureTimer(), 0.0f);
	EXPECT_FALSE(pEnemy->IsCaptured());
}

TEST_F(CapturePoints, AtMostOneActivatedAbilityAStep) {
	CScenarioCapturePoint* pPoint = Point("/game.actor.terminal", "term");
	pPoint->SetObjectivePoint(Spot("busy"));
	EXPECT_EQ(pPoint->GetAbilityText(), String("ping,pong"));
	ASSERT_EQ(pPoint->GetAbilityList().GetCount(), 2u);
	CScenarioOperative* pOp = Operative("op", Vec3f(1, 0, 1));
	ASSERT_TRUE(pPoint->BeginInteract(pOp, 0));
	const SAbilityRef ping = pPoint->GetAbilityList()[0];
	const SAbilityRef pong = pPoint->GetAbilityList()[1];
	ASSERT_EQ(ping.m_Data.Get()->GetCharges(), 3u);
	pPoint->UpdateCapture();
	EXPECT_EQ(ping.m_Data.Get()->GetCharges(), 2u);
	EXPECT_EQ(pong.m_Data.Get()->GetCharges(), 3u);
}

TEST_F(CapturePoints, ADoorBlocksItsRectanglesUntilTaken) {
	// The ground distance to a rectangle at (2, 3) of 4 by 2: inside the
	// larger negative, beside it the gap, beyond a corner the diagonal.
	struct SCase {
		Vec3f point;
		Real distance;
	};
	const Rect rect(2, 3, 4, 2);
	const SCase cases[] = {{Vec3f(4, 0, 4), -1.0f}, {Vec3f(2.5f, 0, 4), -0.5f}, {Vec3f(8, 0, 4), 2.0f},
		{Vec3f(4, 0, 1), 2.0f}, {Vec3f(9, 0, 9), 5.0f}, {Vec3f(6, 0, 5), 0.0f}};
	for (const SCase& c : cases)
		EXPECT_FLOAT_EQ(CScenarioDoor::RectDistance(rect, c.point), c.distance) << c.point.x << " " << c.point.z;

	CScenarioDoor* pDoor = Make<CScenarioDoor>("scenario_door", "/game.actor.bunker", "door", Vec3f(10, 0, 10));
	EXPECT_TRUE(pDoor->IsMissionDoor());
	EXPECT_TRUE(pDoor->IsBlocking());
	// Without rectangles it blocks nothing and answers like a point.
	EXPECT_EQ(pDoor->DistanceTo(Vec3f(10, 0, 10), 0x02, nullptr), 3.4028235e38f);
	EXPECT_FLOAT_EQ(pDoor->DistanceTo(Vec3f(13, 0, 14), QUERY_GROUND_DISTANCE, nullptr), 4.5f);
	pDoor->SetBlockRect(0, Rect(8, 9, 2, 2));
	pDoor->SetBlockRect(1, Rect(11, 9, 0, 2));
	pDoor->SetBlockRect(2, Rect(0, 0, 50, 50));
	I32 part = 5;
	EXPECT_FLOAT_EQ(pDoor->DistanceTo(Vec3f(13, 0, 10), 0x02, &part), 3.0f);
	EXPECT_EQ(part, -1);
	EXPECT_FLOAT_EQ(pDoor->DistanceTo(Vec3f(10.2f, 0, 10), QUERY_GROUND_DISTANCE, nullptr), 0.0f);
	EXPECT_EQ(pDoor->DistanceTo(Vec3f(13, 0, 10), 0x01, nullptr), 3.4028235e38f);
	// Taken, the door stops blocking; its rectangles still answer.
	pDoor->CompleteCapture();
	EXPECT_FALSE(pDoor->IsBlocking());
	EXPECT_FLOAT_EQ(pDoor->DistanceTo(Vec3f(13, 0, 10), 0x02, nullptr), 3.0f);
	EXPECT_FLOAT_EQ(pDoor->DistanceTo(Vec3f(13, 0, 10), QUERY_GROUND_DISTANCE, nullptr), 3.0f);
}
