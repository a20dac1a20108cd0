// The languages the player can choose, in the order the settings screen
// lists them. Each names its text file in data.bar ("lang/<id>.hxx") and its
// display name; the texts are the children of "strings" there, an "id" and
// its "data" each.
node platform
{
	node language
	{
		node en
		{
			string file = "lang/en.hxx";
			string name = "English";
		}
		node de
		{
			string file = "lang/de.hxx";
			string name = "Deutsch";
		}
	}
}
