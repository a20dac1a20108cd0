// The game's fonts. Each entry of "fonts" becomes one font of the
// application's font collection, in this order (text is drawn by that
// index: the loading line uses font 8, the loading screen's lines font 9 and
// its heading and prompt font 14); "Fontdef" names the generated bitmap font
// it is made from. Glyphs missing from a Latin font come from "cjk".
// The atlas pages are drawn by tools/fontgen at content-build time and
// packed into frontend.bar under "fonts/"; INIT loads the plates flagged
// "load_plates" before it builds the fonts.
node game
{
	node font_plates
	{
		plate fonts_0
		{
			string url = "file:fonts/fonts_0.plate";
			string texture = "fonts/fonts_0.png";
			bool load_plates = true;
		}
		plate fonts_1
		{
			string url = "file:fonts/fonts_1.plate";
			string texture = "fonts/fonts_1.png";
			bool load_plates = true;
		}
		plate fonts_2
		{
			string url = "file:fonts/fonts_2.plate";
			string texture = "fonts/fonts_2.png";
			bool load_plates = true;
		}
	}
	node fonts
	{
		node editor { string Fontdef = "editorfont_16"; bool DebugFont = true; string fallback = "cjk"; }
		node cjk { string Fontdef = "cjk"; }
		node large { string Fontdef = "large"; string fallback = "cjk"; }
		node large_upper { string Fontdef = "large"; bool Uppercase = true; string fallback = "cjk"; }
		node medium { string Fontdef = "medium"; string fallback = "cjk"; }
		node medium_bold { string Fontdef = "medium_bold"; string fallback = "cjk"; }
		node medium_bold_upper { string Fontdef = "medium_bold"; bool Uppercase = true; string fallback = "cjk"; }
		node medium_upper { string Fontdef = "medium"; bool Uppercase = true; string fallback = "cjk"; }
		node loading { string Fontdef = "medium_bold"; string fallback = "cjk"; }
		node small { string Fontdef = "small"; string fallback = "cjk"; }
		node small_bold { string Fontdef = "small_bold"; string fallback = "cjk"; }
		node small_upper { string Fontdef = "small"; bool Uppercase = true; string fallback = "cjk"; }
		node tiny { string Fontdef = "tiny"; string fallback = "cjk"; }
		node tiny_bold { string Fontdef = "tiny_bold"; string fallback = "cjk"; }
		node title { string Fontdef = "large"; string fallback = "cjk"; }
		node mail_body { string Fontdef = "mail_body"; string fallback = "cjk"; }
	}
	// Image glyphs of the fonts: "fontext" children of an "ios" node, per
	// registry name or for all fonts at once.
	node font_extensions
	{
		node all_fonts
		{
			node ios { }
		}
	}
}
