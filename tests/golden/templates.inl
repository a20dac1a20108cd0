node templates
{

	template test_kind = "TsTk"
	{
		string label = "a	b"c";
		int count = 3;
		real speed = 0.500000;
		vec2 size = 1.000000 2.000000;
	}
}
