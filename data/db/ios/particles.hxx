// The particles: their plate (tools/atlas writes it into frontend.bar under
// "ui/"; start-up loads plates flagged "load_particle_plates" before the
// particle manager reads its materials), the materials "mat0", "mat1",
// "mat2" the manager reads in order up to the first missing one, and the
// emitters that world reactions and effects start by path.
node particles
{
	plate atlas
	{
		string url = "file:ui/particles.plate";
		string texture = "ui/particles.png";
		bool load_particle_plates = true;
	}
	node materials
	{
		node mat0 { string plate_ref = "/particles.atlas"; }
		node mat1 { string plate_ref = "/particles.atlas"; bool additive = true; }
		node mat2 { string plate_ref = "/particles.atlas"; bool alphaadd2 = true; }
	}
	node emitters
	{
		// Hot sparks thrown up and out in world space, bouncing where they
		// land and drawn as short trails.
		emitter spark
		{
			real emit_rate = 120;
			real duration = 0.15;
			real life_time = 0.8;
			real fade_out_time = 0.3;
			real width = 0.04;
			real height = 0.04;
			real gravity = -9.8;
			real drag = 0.99;
			real bounciness = 0.4;
			real radius = 1;
			real spark_base_len = 0.05;
			real spark_elasticity = 0.6;
			bool bounce = true;
			bool spark3 = true;
			vec3 min_position = -0.1 0.2 -0.1;
			vec3 max_position = 0.1 0.4 0.1;
			vec3 min_velocity = -2 2 -2;
			vec3 max_velocity = 2 5 2;
			argb color = 1 1 0.8 0.4;
			string material = "mat1";
			string box0 = "PARTICLE_SPARK";
		}
		// Smoke rising in the emitter's own space, swelling as it fades.
		emitter smoke
		{
			real emit_rate = 6;
			real life_time = 3;
			real scale_up_time = 3;
			real fade_in_time = 0.5;
			real fade_out_time = 2;
			real width = 1.2;
			real height = 1.2;
			real base_width = 0.2;
			real base_height = 0.2;
			real radius = 3;
			real windscale = 0.5;
			bool local = true;
			bool active_when_visible = true;
			vec3 min_position = -0.2 0 -0.2;
			vec3 max_position = 0.2 0.2 0.2;
			vec3 min_velocity = -0.1 0.6 -0.1;
			vec3 max_velocity = 0.1 1 0.1;
			real min_angle = 0;
			real max_angle = 360;
			real min_angle_velocity = -1;
			real max_angle_velocity = 1;
			argb color = 0.6 1 1 1;
			string material = "mat0";
			string box0 = "PARTICLE_SMOKE";
		}
		// Flames licking up from a small bed, shrinking as they rise: the
		// camp fire's, emitting for as long as its effect re-arms it.
		emitter fire
		{
			real emit_rate = 16;
			real duration = 0.5;
			real life_time = 0.7;
			real fade_in_time = 0.1;
			real fade_out_time = 0.4;
			real width = 0.45;
			real height = 0.6;
			real base_width = 0.2;
			real base_height = 0.3;
			real radius = 1.5;
			bool local = true;
			vec3 min_position = -0.25 0 -0.25;
			vec3 max_position = 0.25 0.1 0.25;
			vec3 min_velocity = -0.1 0.8 -0.1;
			vec3 max_velocity = 0.1 1.4 0.1;
			argb color = 0.5 1 0.4 0.08;
			string material = "mat1";
			string box0 = "PARTICLE_GLOW";
		}
		// Dust kicked out all round, settling back to the ground.
		emitter dust
		{
			real emit_rate = 30;
			real duration = 0.3;
			real life_time = 1.5;
			real fade_out_time = 1;
			real width = 0.3;
			real height = 0.3;
			real gravity = -2;
			real drag = 0.95;
			real radius = 2;
			bool spherical = true;
			vec3 min_yaw_pitch_radius = 0 0 0.2;
			vec3 max_yaw_pitch_radius = 360 30 0.5;
			vec3 min_yaw_pitch_speed = 0 0 1;
			vec3 max_yaw_pitch_speed = 0 30 3;
			argb color = 0.8 1 1 1;
			string material = "mat2";
			string box0 = "PARTICLE_DUST";
		}
	}
}
