// The sample models that tools/models builds into objects.bar: scene files
// loaded through the resource manager ("loadres /models") and printed with
// "print".
node models
{
	// A node "root" with a group of two lights, a marker with parameters, a
	// marker reference, a text, a closed curve, a camera and a collision node.
	res scene
	{
		string url = "file:models/samples/scene.qdc";
	}
	// The base camp: for now its static collision (ground, ramp, the ramp's
	// side, a boulder) under a collision node; its meshes come later.
	res basecamp
	{
		string url = "file:models/samples/basecamp.qdc";
	}
}
