// The achievements the platform's service is told about. A group's children
// are tiers of a profile counter: the id is the group's name followed by the
// child's, granted when the counter reaches "requirement". The others are
// granted directly by the game.
node achievements
{
	node tqv_mission_complete
	{
		node _1 { int requirement = 1; int points = 10; string title = "Missions completed 1"; string desc = "Complete 1 missions."; string howto = "Complete 1 missions."; }
		node _10 { int requirement = 10; int points = 25; string title = "Missions completed 10"; string desc = "Complete 10 missions."; string howto = "Complete 10 missions."; }
		node _50 { int requirement = 50; int points = 50; string title = "Missions completed 50"; string desc = "Complete 50 missions."; string howto = "Complete 50 missions."; }
	}
	node tqv_missions_single_day
	{
		node _2 { int requirement = 2; int points = 10; string title = "Busy day 2"; string desc = "Complete 2 missions in one day."; string howto = "Complete 2 missions in one day."; }
		node _3 { int requirement = 3; int points = 25; string title = "Busy day 3"; string desc = "Complete 3 missions in one day."; string howto = "Complete 3 missions in one day."; }
	}
	node tqv_kill_mutants
	{
		node _10 { int requirement = 10; int points = 10; string title = "Mutant hunter 10"; string desc = "Kill 10 mutants."; string howto = "Kill 10 mutants."; }
		node _100 { int requirement = 100; int points = 25; string title = "Mutant hunter 100"; string desc = "Kill 100 mutants."; string howto = "Kill 100 mutants."; }
		node _500 { int requirement = 500; int points = 50; string title = "Mutant hunter 500"; string desc = "Kill 500 mutants."; string howto = "Kill 500 mutants."; }
	}
	node tqv_stations_max
	{
		node _5 { int requirement = 5; int points = 10; string title = "Builder 5"; string desc = "Upgrade stations 5 times."; string howto = "Upgrade stations 5 times."; }
		node _15 { int requirement = 15; int points = 25; string title = "Builder 15"; string desc = "Upgrade stations 15 times."; string howto = "Upgrade stations 15 times."; }
	}
	node tqv_rescue_mia
	{
		node _1 { int requirement = 1; int points = 10; string title = "No one left behind 1"; string desc = "Rescue 1 missing operatives."; string howto = "Rescue 1 missing operatives."; }
		node _10 { int requirement = 10; int points = 25; string title = "No one left behind 10"; string desc = "Rescue 10 missing operatives."; string howto = "Rescue 10 missing operatives."; }
	}
	node tqv_guide_tourists
	{
		node _5 { int requirement = 5; int points = 10; string title = "Tour guide 5"; string desc = "Guide 5 tourists to safety."; string howto = "Guide 5 tourists to safety."; }
		node _25 { int requirement = 25; int points = 25; string title = "Tour guide 25"; string desc = "Guide 25 tourists to safety."; string howto = "Guide 25 tourists to safety."; }
	}
	node tqv_ruvuvido_ending { int points = 100; string title = "The end of the road"; string desc = "Finish the story."; string howto = "Finish the story."; }
	node tqv_ruvuvido_ending_fast { int points = 50; int requirement = 60; string title = "In a hurry"; string desc = "Finish the story within 60 rounds."; string howto = "Finish the story within 60 rounds."; }
	node tqv_ruvuvido_ending_hard { int points = 100; string title = "Hard as nails"; string desc = "Finish the story on the hard settings."; string howto = "Finish the story on the hard settings."; }
	node tqv_abomination { int points = 25; string title = "Abomination"; string desc = "Kill an abomination."; string howto = "Kill an abomination."; }
	node tqv_hardshell { int points = 25; string title = "Hardshell"; string desc = "Kill a tank mutant."; string howto = "Kill a tank mutant."; }
	node tqv_guide_tourists_day { int points = 15; string title = "Group tour"; string desc = "Guide two or more tourists home in one evacuation."; string howto = "Guide two or more tourists home in one evacuation."; }
	node tqv_headquarter_max { int points = 25; string title = "Headquarters"; string desc = "Bring the headquarters to its highest level."; string howto = "Bring the headquarters to its highest level."; }
	node tqv_survive_ambush { int points = 15; string title = "Ambushed"; string desc = "Win an ambush."; string howto = "Win an ambush."; }
}
