// The squad's speech: "speech" command transcripts, the queue in the
// squad's "speech" node, the display in the speaker's "speech" for the
// line's timeout, interrupting and instant lines, lines that need a number
// of active members, speakers lost before their turn, and idle chatter.
#include "tests/sim/SimCommandsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Checks the path of a spoken line: a command or Speak picks a line by its tags and a speaker,
// puts both into the squad's "speech" queue, and UpdateSpeech later moves the oldest entry into
// the speaker's own "speech" value until its timeout has run out. The fixture defines four lines
// and places two fit operatives straight in the squad, without a deployment. Time passes only
// through the seconds given to UpdateSpeech, so the order and size of those calls decide what is
// shown.
class SimSquadSpeechTest : public ::testing::Test {
protected:
	SimSquadSpeechTest() {
		const DBRef sim = w.m_Db.GetRoot().ResolvePath("/game.sim");
		sim.ResolvePath("basecamp.stations.deployment.capacity.c1").SetI32("capacity", 3);
		const DBRef lines = sim.GetOrCreateChild("speech").GetOrCreateChild("squad");
		AddLine(lines, "idle_a", "idle", "Quiet here.", 4.0f, false);
		AddLine(lines, "alarm", "alert", "Contact!", 2.0f, false);
		// The second tag ties the line to the squad's state: the squad supplies an "alive" tag
		// with its number of active members.
		AddLine(lines, "crowd", "crowd,alive3", "We are many.", 2.0f, false);
		// The one instant line, which clears the queue without being asked to.
		AddLine(lines, "panic", "panic", "Run!", 1.0f, true);
		Member("op_1", 0);
		Member("op_2", 1);
	}

	static void AddLine(const DBRef& lines, const char* id, const char* tags, const char* text, Real timeout, bool bInstant) {
		const DBRef line = lines.CreateChild("sim_Speech", id);
		line.SetString("req_tags", tags);
		line.SetString("description", text);
		line.SetReal("timeout", timeout);
		line.SetBool("instant", bInstant);
	}
	// A fit operative in squad slot index and its line-up.
	CSimOperative* Member(const char* id, UI32 index) {
		CSimOperative* pOp = w.Hire(id);
		// Health is needed to speak: a speaker at health 0 loses the line.
		pOp->ResetHealthAndMorale();
		const DBRef squad(&Squad());
		// As nothing is deployed here, slot, line-up and station have to be written separately and
		// must agree.
		squad.SetString(CSimSlotContainer::GetSlotKey(index).GetText(), id);
		squad.SetString(CSimSquad::GetOrgSlotKey(index).GetText(), id);
		DBRef(pOp).SetString("station", "squad");
		return pOp;
	}
	CSimSquad& Squad() { return *w.Sim().GetSquad(); }
	CSimOperative* Op(const char* id) { return w.Sim().FindOperative(id); }
	std::string Said(const char* id) { return w.Key(Op(id), "speech"); }
	// The queue as "id@op" entries, oldest first.
	std::vector<std::string> Queue() {
		std::vector<std::string> entries;
		const DBRef queue = DBRef(&Squad()).FindChild("speech");
		for (I32 i = 0; i < queue.GetChildCount(); ++i)
			entries.push_back(w.Key(queue.GetChild(i).Get(), "id") + "@" + w.Key(queue.GetChild(i).Get(), "op"));
		return entries;
	}

	CSimCommandsWorld w;
};

TEST_F(SimSquadSpeechTest, QueuedLineIsShownForItsTimeout) {
	EXPECT_EQ(w.RunLine("sim speech op_2 \"alert\""), "=> 1\n");
	EXPECT_EQ(w.RunLine("sim speech squad \"idle\""), "=> 1\n");
	const std::vector<std::string> queue = Queue();
	ASSERT_EQ(queue.size(), 2u);
	EXPECT_EQ(queue[0], "alarm@op_2");
	// "squad" names no particular speaker, so either member may be drawn; the test reads the
	// choice from the queue.
	EXPECT_TRUE(queue[1] == "idle_a@op_1" || queue[1] == "idle_a@op_2") << queue[1];
	const std::string idleSpeaker = queue[1].substr(queue[1].find('@') + 1);

	// False switches off idle chatter, not the queue: waiting lines are still shown.
	Squad().UpdateSpeech(false, 0.5f);
	EXPECT_EQ(Said("op_2"), "Contact!");
	EXPECT_EQ(Queue().size(), 1u);
	// One line at a time: the next waits until the timeout has run out.
	Squad().UpdateSpeech(false, 1.0f);
	EXPECT_EQ(Said("op_2"), "Contact!");
	// The seconds since the line appeared now add up to its timeout of 2, and the next line takes
	// over in the same call.
	Squad().UpdateSpeech(false, 1.0f);
	EXPECT_EQ(Said(idleSpeaker.c_str()), "Quiet here.");
	EXPECT_TRUE(Queue().empty());
	// The call that shows a line does not count towards its time. Three more seconds leave one of
	// the four, and the fourth second clears it.
	for (int i = 0; i < 3; ++i)
		Squad().UpdateSpeech(false, 1.0f);
	EXPECT_EQ(Said(idleSpeaker.c_str()), "Quiet here.");
	Squad().UpdateSpeech(false, 1.0f);
	EXPECT_EQ(Said("op_1"), "");
	EXPECT_EQ(Said("op_2"), "");
}

TEST_F(SimSquadSpeechTest, OnlyWhenIdleRefusesWhileLinesWaitAndInterruptClearsThem) {
	// The first number asks for interruption, the second for speaking only when idle. The second
	// command is refused because the first line still waits; the third queues behind it.
	EXPECT_EQ(w.Run({"sim speech squad idle", "sim speech squad idle 0 1", "sim speech squad idle 0 0"}),
		"=> 1\n"
		"[SIM] ERROR: speech: squad failed to say idle\n=> 0\n"
		"=> 1\n");
	EXPECT_EQ(Queue().size(), 2u);
	EXPECT_EQ(w.RunLine("sim speech op_1 alert 1"), "=> 1\n");
	EXPECT_EQ(Queue(), (std::vector<std::string>{"alarm@op_1"}));
	// An instant line pushes the rest aside without the flag.
	EXPECT_EQ(w.RunLine("sim speech op_2 panic"), "=> 1\n");
	EXPECT_EQ(Queue(), (std::vector<std::string>{"panic@op_2"}));
}

TEST_F(SimSquadSpeechTest, NoSpeakerOrNoLineIsAFailure) {
	// The causes differ: an operative that was never hired, a tag no line has, and an id in the
	// wrong letter case.
	EXPECT_EQ(w.Run({"sim speech op_9 idle", "sim speech squad nothing", "sim speech Op_1 idle"}),
		"[SIM] ERROR: speech: op_9 failed to say idle\n=> 0\n"
		"[SIM] ERROR: speech: squad failed to say nothing\n=> 0\n"
		"[SIM] ERROR: speech: Op_1 failed to say idle\n=> 0\n");
	// A line asking for three active members.
	EXPECT_EQ(w.RunLine("sim speech random crowd"), "[SIM] ERROR: speech: random failed to say crowd\n=> 0\n");
	// With a third active member the squad's tag becomes "alive3" and the line matches.
	Member("op_3", 2);
	EXPECT_EQ(w.RunLine("sim speech random crowd"), "=> 1\n");
	EXPECT_TRUE(Queue().empty() == false);
}

// Speakers are checked again when their turn comes, not just when the line is queued.
TEST_F(SimSquadSpeechTest, LineOfASpeakerDownSinceIsDropped) {
	ASSERT_TRUE(Squad().Speak(String("op_1"), String("alert"), false, false));
	ASSERT_TRUE(Squad().Speak(String("op_2"), String("alert"), false, false));
	DBRef(Op("op_1")).SetUI32("health", 0);
	Squad().UpdateSpeech(false, 0.1f);
	EXPECT_EQ(Said("op_1"), "");
	// Dropping a line uses up the whole call; the next speaker has to wait for the following one.
	EXPECT_EQ(Said("op_2"), "");
	EXPECT_EQ(Queue(), (std::vector<std::string>{"alarm@op_2"}));
	Squad().UpdateSpeech(false, 0.1f);
	EXPECT_EQ(Said("op_2"), "Contact!");
}

TEST_F(SimSquadSpeechTest, IdleLinesAtOnceThenEveryThirtyFiveSeconds) {
	std::vector<int> starts;
	bool bShown = false;
	for (int frame = 0; frame < 160; ++frame) {
		Squad().UpdateSpeech(true, 0.5f);
		const bool bNow = Said("op_1") == "Quiet here." || Said("op_2") == "Quiet here.";
		// Counts the frame in which the line appears, not the eight or so during which it stays
		// up.
		if (bNow && !bShown)
			starts.push_back(frame);
		bShown = bNow;
	}
	// At 0.5 seconds a frame, 35 seconds are 70 frames, so 160 frames hold three starts.
	EXPECT_EQ(starts, (std::vector<int>{0, 70, 140}));

	// Off the world map nothing is said.
	Squad().UpdateSpeech(false, 100.0f);
	for (int frame = 0; frame < 100; ++frame)
		Squad().UpdateSpeech(false, 0.5f);
	EXPECT_TRUE(Queue().empty());
	EXPECT_EQ(Said("op_1"), "");
	EXPECT_EQ(Said("op_2"), "");
}

} // namespace
} // namespace vorn
