// The editor roster: the squad that "sim editor deploy" (and the quick start
// of a world-map or mission stage) puts into the deployment slots, child i
// into slot i, replacing barracks operatives of the same names. Loaded from
// data.bar when the roster is deployed; the classes, faces and names are the
// sample campaign's (data/db/ios/sim_operatives.hxx).
node editor_operatives
{
	sim_Operative ed_marine
	{
		string role = "marine";
		uint level = 2;
		uint health = 100;
		uint morale = 60;
		sim_OperativeAppearance appearance { string appearanceId = "face_f1"; string nameId = "name_ada"; }
	}
	sim_Operative ed_ranger
	{
		string role = "ranger";
		uint level = 2;
		uint health = 90;
		uint morale = 60;
		sim_OperativeAppearance appearance { string appearanceId = "face_m1"; string nameId = "name_dan"; }
	}
	sim_Operative ed_scientist
	{
		string role = "scientist";
		uint level = 1;
		uint health = 70;
		uint morale = 50;
		sim_OperativeAppearance appearance { string appearanceId = "face_f2"; string nameId = "name_bea"; }
	}
}
