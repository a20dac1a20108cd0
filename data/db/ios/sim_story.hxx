// The sample campaign's story: its phases under /game.sim.progress (each
// with the text key of its name on the save-slot cards), from the
// first act to an ending per faction and the exploration after it; the
// story's missions (a progress mission at the level locator "loc_relay", a
// signal point of interest placed near the squad) and the story mails that
// hand them out and move the story on. The story's point of interest asks
// for the zone "story", which no map zone is, so the random draws of points
// of interest never pick it.
node game
{
	node sim
	{
		// In order: the story only moves forward through this list.
		node progress
		{
			// A new campaign starts here: the tutorial recruits, the first
			// of them missing at the locator "tut_mia"; the first evacuation
			// starts the story's first act. The name is the tutorial's first
			// step: the camp asks for three able operatives, then sends them
			// to the deployment station, and the map leads them out.
			node tutorial_a
			{
				string display_name = "phase_tutorial";
				bool generate_tutorial_ops = true;
				bool advance_on_evac = true;
			}
			node act1
			{
				string display_name = "phase_act1";
				node random_interest_count { int poi_outskirts = 1; }
			}
			node act2
			{
				string display_name = "phase_act2";
				node random_interest_count { int poi_outskirts = 1; int poi_ashlands = 1; }
			}
			node act3
			{
				string display_name = "phase_act3";
				node random_interest_count { int poi_outskirts = 1; int poi_ashlands = 1; int poi_crater = 1; }
			}
			node endgame_brakmoor
			{
				string display_name = "phase_endgame_brakmoor";
				bool is_outro = true;
				string achievement = "tqv_ending_brakmoor";
			}
			node explore_brakmoor
			{
				string display_name = "phase_explore_brakmoor";
				bool is_explore = true;
				node random_interest_count { int poi_outskirts = 2; int poi_ashlands = 2; int poi_crater = 1; }
			}
			node endgame_saltmarch
			{
				string display_name = "phase_endgame_saltmarch";
				bool is_outro = true;
				string achievement = "tqv_ending_saltmarch";
			}
			node explore_saltmarch
			{
				string display_name = "phase_explore_saltmarch";
				bool is_explore = true;
				node random_interest_count { int poi_outskirts = 2; int poi_ashlands = 2; int poi_crater = 1; }
			}
		}
		node world_map
		{
			node progress_missions
			{
				sim_Event m_relay
				{
					string title = "m_relay_title";
					string description = "m_relay_desc";
					string category = "mission";
					string location_string = "loc_relay";
					string marker = "map_poi_mission";
					uint severity = 1;
					int funds = 100;
					string event_tags = "story";
					string unlock_tags = "dp_1";
					string engage_title = "evt_search";
					string engage_effect = "search";
					string avoid_effect = "leave";
				}
			}
			node points_of_interest
			{
				sim_Event m_signal
				{
					string title = "m_signal_title";
					string description = "m_signal_desc";
					string category = "mission";
					string marker = "map_poi_mission";
					string zone_requirements = "story";
					uint severity = 2;
					int research_documents = 2;
					string event_tags = "story";
					string unlock_tags = "dp_2";
					string engage_title = "evt_search";
					string engage_effect = "search";
					string avoid_effect = "leave";
				}
			}
		}
		node basecamp
		{
			node mails
			{
				// Reading a mail unlocks its missions; claiming it needs them won.
				sim_Mail mail_story_relay
				{
					string thread = "story";
					string from = "mail_from_command";
					string subject = "mail_story_relay_subject";
					string objective = "mail_story_relay_objective";
					string body = "mail_story_relay_body";
					string prio = "HIGH";
					string draw_requirements = "phase act1, story_only";
					string missions = "m_relay";
					string claim_rewards = "advance act2, cash 150";
				}
				sim_Mail mail_story_signal
				{
					string thread = "story";
					string from = "mail_from_command";
					string subject = "mail_story_signal_subject";
					string objective = "mail_story_signal_objective";
					string body = "mail_story_signal_body";
					string prio = "HIGH";
					string draw_requirements = "phase act2, story_only";
					string missions = "m_signal";
					string claim_rewards = "advance act3, funding 40";
				}
				sim_Mail mail_endgame_brakmoor
				{
					string thread = "endgame_brakmoor";
					string from = "mail_from_brakmoor";
					string subject = "mail_endgame_brakmoor_subject";
					string objective = "mail_endgame_brakmoor_objective";
					string body = "mail_endgame_brakmoor_body";
					string prio = "ENDGAME";
					string draw_requirements = "phase act3, story_only, progress brakmoor 40";
					string claim_requirements = "brakmoor 40";
					string claim_rewards = "endgame brakmoor";
				}
				sim_Mail mail_endgame_saltmarch
				{
					string thread = "endgame_saltmarch";
					string from = "mail_from_saltmarch";
					string subject = "mail_endgame_saltmarch_subject";
					string objective = "mail_endgame_saltmarch_objective";
					string body = "mail_endgame_saltmarch_body";
					string prio = "ENDGAME";
					string draw_requirements = "phase act3, story_only, progress saltmarch 40";
					string claim_requirements = "saltmarch 40";
					string claim_rewards = "endgame saltmarch";
				}
			}
		}
	}
}
