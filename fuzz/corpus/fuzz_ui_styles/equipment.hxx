// Equipment panel styles in mixed kinds: some colours are strings, others argb with NaN, infinite
// or out-of-range parts.
int orientation = 1; string col_bg = "white"; real content_margin_left = -1e30; real content_margin_right = nan;
string snd_reveal = "MENU_reveal"; string snd_increase_quantity = "MENU_buy"; string snd_zoom_in = "nothing";
argb col_bg_has_items = nan 2 -1 1; string col_bg_no_items = "x"; argb col_desc_bg = 1 1 1 1; string col_desc_text_a = "%s";
argb col_bg_unavailable = inf 0 0 0; argb col_desc_text_b = 0 0 0 0;
int bg_style = 4; box box_bg_tl { string box = "COVERGRAD_L"; } box box_bg_t { string box = ""; }
// This button's press delay is negative; the one below is NaN, for which ordered comparisons are
// false.
node btn_minus { real press_delay = -1; node icon { string box_icon = "BUTTON_BUY_SUBTRACT_L"; real scale = 1e30; } }
node btn_plus { real press_delay = nan; string snd_pressed = "MENU_buy"; }
