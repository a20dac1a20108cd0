// Mail of the sample campaign under /game.sim.basecamp.mails, and the
// balance rows (severity 1 to 5) that scale the amounts of mail claims; a
// reward row's "experience" is what a won mission of that severity is
// reported to give each healthy operative.
// Mail ids end in a letter: an id ending in digits would be stored in the
// player's tags as a shorter name with a count and never read as read.
node game
{
	node sim
	{
		node balance
		{
			node demands
			{
				node severity_one { int cash = 100; int bio = 100; int data = 100; int tech = 100; int funding = 100; }
				node severity_two { int cash = 125; int bio = 125; int data = 125; int tech = 125; int funding = 125; }
				node severity_three { int cash = 150; int bio = 150; int data = 150; int tech = 150; int funding = 150; }
				node severity_four { int cash = 200; int bio = 200; int data = 200; int tech = 200; int funding = 200; }
				node severity_five { int cash = 250; int bio = 250; int data = 250; int tech = 250; int funding = 250; }
			}
			node rewards
			{
				node severity_one { int cash = 100; int bio = 100; int data = 100; int tech = 100; int funding = 100; int experience = 10; }
				node severity_two { int cash = 120; int bio = 120; int data = 120; int tech = 120; int funding = 120; int experience = 15; }
				node severity_three { int cash = 140; int bio = 140; int data = 140; int tech = 140; int funding = 140; int experience = 20; }
				node severity_four { int cash = 170; int bio = 170; int data = 170; int tech = 170; int funding = 170; int experience = 25; }
				node severity_five { int cash = 200; int bio = 200; int data = 200; int tech = 200; int funding = 200; int experience = 30; }
			}
		}
		node basecamp
		{
			// Who writes the mail: a text key and a picture (an atlas box, else
			// a splash portrait) per sender id.
			node mail_contacts
			{
				node mail_from_command { string display_name = "mail_from_command"; string box_icon = "TUT_COMMANDER"; }
				node mail_from_brakmoor { string display_name = "mail_from_brakmoor"; string box_icon = "MAIL_BRAKMOOR"; }
				node mail_from_saltmarch { string display_name = "mail_from_saltmarch"; string box_icon = "MAIL_SALTMARCH"; }
			}
			node mails
			{
				sim_Mail mail_welcome
				{
					string thread = "intro";
					string from = "mail_from_command";
					string subject = "mail_welcome_subject";
					string body = "mail_welcome_body";
					string read_rewards = "cash 100";
				}
				sim_Mail mail_first_recruits
				{
					string thread = "intro";
					string from = "mail_from_command";
					string subject = "mail_first_recruits_subject";
					string objective = "mail_first_recruits_objective";
					string body = "mail_first_recruits_body";
					string prio = "HIGH";
					string claim_requirements = "cash 200";
					string claim_rewards = "brakmoor 5, funding 20, recruited_first";
				}
				sim_Mail mail_supply_run
				{
					string thread = "supplies";
					string from = "mail_from_brakmoor";
					string subject = "mail_supply_run_subject";
					string objective = "mail_supply_run_objective";
					string body = "mail_supply_run_body";
					string claim_requirements = "bio 20";
					string claim_rewards = "cash 150";
					string draw_requirements = "new_round, recruited_first";
					int timeout = 5;
					bool optional = true;
				}
				sim_Mail mail_saltmarch_offer
				{
					string thread = "saltmarch";
					string from = "mail_from_saltmarch";
					string subject = "mail_saltmarch_offer_subject";
					string objective = "mail_saltmarch_offer_objective";
					string body = "mail_saltmarch_offer_body";
					string claim_requirements = "tech 10";
					string claim_rewards = "saltmarch 10, data 15";
					string fail_rewards = "saltmarch -5";
					string draw_requirements = "progress brakmoor 10";
					int timeout = 4;
					uint severity = 2;
					bool optional = true;
				}
			}
		}
	}
}
