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
		node fr
		{
			string file = "lang/fr.hxx";
			string name = "Français";
		}
		node zh
		{
			string file = "lang/zh.hxx";
			string name = "中文";
			bool cjk = true;
			string ascii_name = "Chinese";
		}
		node ja
		{
			string file = "lang/ja.hxx";
			string name = "日本語";
			bool cjk = true;
			string ascii_name = "Japanese";
		}
		node ko
		{
			string file = "lang/ko.hxx";
			string name = "한국어";
			bool cjk = true;
			string ascii_name = "Korean";
		}
	}
}
