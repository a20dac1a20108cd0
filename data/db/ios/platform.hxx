// Settings of the phone and tablet build, read as text at every start after
// the compiled database, so they override it.
node platform
{
	// The local game service that stands in for the platform's: its player,
	// players, friends, leaderboards and achievements. The service keeps its
	// changes in the documents folder's "gamesvc/store.sav", which replaces
	// this seed at start-up. "signin": auto, view, off or "error N";
	// "errors": operation = platform code to answer with; "caps": the
	// platform classes' optional properties.
	node gamesvc
	{
		node local_player { string id = "G_1000"; string alias = "Commander"; string display_name = "Commander"; bool underage = false; string signin = "auto"; }
		node players
		{
			node G_1001 { string alias = "Vasquez"; string display_name = "Vasquez"; uint colour = 0xC04030FF; }
			node G_1002 { string alias = "Hicks"; string display_name = "Hicks"; uint colour = 0x3060C0FF; }
			node G_1003 { string alias = "Bishop"; string display_name = "Бишоп"; uint colour = 0x40A050FF; }
			node G_1004 { string alias = "Burke"; string display_name = "Burke"; uint colour = 0x808080FF; }
		}
		node friends
		{
			node G_1001 {}
			node G_1002 {}
			node G_1003 {}
		}
		node leaderboards
		{
			node lb_score
			{
				string order = "high";
				node scores
				{
					node s0 { string player = "G_1001"; int64 value = 52000; uint64 context = 0; uint date = 787000000; }
					node s1 { string player = "G_1002"; int64 value = 61500; uint64 context = 0; uint date = 787000100; }
					node s2 { string player = "G_1004"; int64 value = 70000; uint64 context = 0; uint date = 787000200; }
				}
			}
			// Hundredths of a second, lower is better.
			node lb_time
			{
				string order = "low";
				node scores
				{
					node s0 { string player = "G_1003"; int64 value = 912345; uint64 context = 0; uint date = 787000300; }
				}
			}
		}
		node achievements {}
		node descriptions
		{
			node tqv_mission_complete_1 { string title = "Mission complete 1"; string achieved = "Earned: mission complete 1."; string unachieved = "Not yet: mission complete 1."; bool hidden = false; int points = 10; }
			node tqv_mission_complete_10 { string title = "Mission complete 10"; string achieved = "Earned: mission complete 10."; string unachieved = "Not yet: mission complete 10."; bool hidden = false; int points = 10; }
			node tqv_mission_complete_50 { string title = "Mission complete 50"; string achieved = "Earned: mission complete 50."; string unachieved = "Not yet: mission complete 50."; bool hidden = false; int points = 10; }
			node tqv_missions_single_day_2 { string title = "Missions single day 2"; string achieved = "Earned: missions single day 2."; string unachieved = "Not yet: missions single day 2."; bool hidden = false; int points = 10; }
			node tqv_missions_single_day_3 { string title = "Missions single day 3"; string achieved = "Earned: missions single day 3."; string unachieved = "Not yet: missions single day 3."; bool hidden = false; int points = 10; }
			node tqv_kill_mutants_10 { string title = "Kill mutants 10"; string achieved = "Earned: kill mutants 10."; string unachieved = "Not yet: kill mutants 10."; bool hidden = false; int points = 10; }
			node tqv_kill_mutants_100 { string title = "Kill mutants 100"; string achieved = "Earned: kill mutants 100."; string unachieved = "Not yet: kill mutants 100."; bool hidden = false; int points = 10; }
			node tqv_kill_mutants_500 { string title = "Kill mutants 500"; string achieved = "Earned: kill mutants 500."; string unachieved = "Not yet: kill mutants 500."; bool hidden = false; int points = 10; }
			node tqv_stations_max_5 { string title = "Stations max 5"; string achieved = "Earned: stations max 5."; string unachieved = "Not yet: stations max 5."; bool hidden = false; int points = 10; }
			node tqv_stations_max_15 { string title = "Stations max 15"; string achieved = "Earned: stations max 15."; string unachieved = "Not yet: stations max 15."; bool hidden = false; int points = 10; }
			node tqv_rescue_mia_1 { string title = "Rescue mia 1"; string achieved = "Earned: rescue mia 1."; string unachieved = "Not yet: rescue mia 1."; bool hidden = false; int points = 10; }
			node tqv_rescue_mia_10 { string title = "Rescue mia 10"; string achieved = "Earned: rescue mia 10."; string unachieved = "Not yet: rescue mia 10."; bool hidden = false; int points = 10; }
			node tqv_guide_tourists_5 { string title = "Guide tourists 5"; string achieved = "Earned: guide tourists 5."; string unachieved = "Not yet: guide tourists 5."; bool hidden = false; int points = 10; }
			node tqv_guide_tourists_25 { string title = "Guide tourists 25"; string achieved = "Earned: guide tourists 25."; string unachieved = "Not yet: guide tourists 25."; bool hidden = false; int points = 10; }
			node tqv_ruvuvido_ending { string title = "Ruvuvido ending"; string achieved = "Earned: ruvuvido ending."; string unachieved = "Not yet: ruvuvido ending."; bool hidden = false; int points = 10; }
			node tqv_ruvuvido_ending_fast { string title = "Ruvuvido ending fast"; string achieved = "Earned: ruvuvido ending fast."; string unachieved = "Not yet: ruvuvido ending fast."; bool hidden = false; int points = 10; }
			node tqv_ruvuvido_ending_hard { string title = "Ruvuvido ending hard"; string achieved = "Earned: ruvuvido ending hard."; string unachieved = "Not yet: ruvuvido ending hard."; bool hidden = false; int points = 10; }
			node tqv_abomination { string title = "Abomination"; string achieved = "Earned: abomination."; string unachieved = "Not yet: abomination."; bool hidden = false; int points = 10; }
			node tqv_hardshell { string title = "Hardshell"; string achieved = "Earned: hardshell."; string unachieved = "Not yet: hardshell."; bool hidden = false; int points = 10; }
			node tqv_guide_tourists_day { string title = "Guide tourists day"; string achieved = "Earned: guide tourists day."; string unachieved = "Not yet: guide tourists day."; bool hidden = false; int points = 10; }
			node tqv_headquarter_max { string title = "Headquarter max"; string achieved = "Earned: headquarter max."; string unachieved = "Not yet: headquarter max."; bool hidden = false; int points = 10; }
			node tqv_survive_ambush { string title = "Survive ambush"; string achieved = "Earned: survive ambush."; string unachieved = "Not yet: survive ambush."; bool hidden = false; int points = 15; }
		}
		// Challenges between players: "kind" score or achievement, "issuer"
		// and "receiver" player ids, "state" 1 pending, 2 completed, 3
		// declined, "issued" and "completed" dates in seconds since 2001, then
		// "board", "value" and "context" or "achievement".
		node challenges
		{
			node c_score { string kind = "score"; string issuer = "G_1001"; string receiver = "G_1000"; int state = 1; uint issued = 787000400; string board = "lb_score"; int64 value = 52000; uint64 context = 0; }
			node c_ambush { string kind = "achievement"; string issuer = "G_1002"; string receiver = "G_1000"; int state = 2; uint issued = 787000500; uint completed = 787000900; string achievement = "tqv_survive_ambush"; }
		}
		node errors {}
		node caps { bool player = true; bool issuingPlayer = true; }
	}
	// The registry of the leaderboards service: numeric id and score type.
	node leaderboards
	{
		node lb_score { int id = 1; int score_type = 2; }
		node lb_time { int id = 2; int score_type = 1; }
	}
}
