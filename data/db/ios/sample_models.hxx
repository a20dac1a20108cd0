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
	// A box mesh of two ranges: a flat colour and the checker texture.
	res crate
	{
		string url = "file:models/samples/crate.qdc";
	}
	// A linear cull mesh of 2 x 2 cells in two materials.
	res ground
	{
		string url = "file:models/samples/ground.qdc";
	}
}
