// The world's reactions to animation events: one child per event name, each
// listing what happens when any animation fires it (sounds, particles,
// shown or hidden scene nodes, node animations, console lines).
node game_events
{
	// The base camp's gate meeting its stop: a clank where the gate is,
	// sparks thrown from it, and a line on the console.
	node gate_clank
	{
		node script { string line = "echo \"gate clank\""; }
		node sound_3d { string sound = "/game.mission.sounds.clank"; }
		node particle { string emitter = "/particles.emitters.spark"; }
	}
}
