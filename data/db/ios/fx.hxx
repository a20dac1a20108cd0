// The game's effects. An effect definition's "instance" is the template the
// world's effect set copies when something plays it: "emit" and "emit2" name
// what it hangs at its place (an emitter, a model, an effect of "type" "fx"
// or an object definition), "light" its light and "sound" its sound.
// "default" is what an effect without a definition of its own stands for.
node game
{
	node fx
	{
		node default
		{
			gFX instance {}
		}
		// Smoke over a flickering fire light.
		node campfire
		{
			gFX instance
			{
				string emit = "/particles.emitters.spark";
				string emit2 = "/particles.emitters.smoke";
				real emit2_Y = 0.3;
				string light = "/game.lights.flicker";
			}
		}
		// A shower of sparks and a puff of dust, once.
		node sparks
		{
			gFX instance
			{
				string emit = "/particles.emitters.spark";
				string emit2 = "/particles.emitters.dust";
			}
		}
	}
}
