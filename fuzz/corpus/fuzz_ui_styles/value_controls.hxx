// Value control settings with printf-style text in str_empty_msg and a negative item_spacing.
int layout = 1; real item_spacing = -999999; int content_align_h = 2; string str_empty_msg = "%s%n";
string snd_drag = "MENU_open"; string snd_drag_cancel = ""; string snd_drop = "nothing";
// width is the unsigned 32-bit maximum while height is zero.
argb col_frame_selected = 1 2 3 4; string col_text_selected = "black"; uint width = 4294967295; uint height = 0;
box box_knob { string box = "b"; } argb col_bg_hl = nan 1 1 1; string col_slider_on = "x"; argb col_knob = -1 0 0 0;
real item_height = 0; string snd_tick = "MENU_tick"; int bg_style = 4; box box_bg_tl { string box = "a"; }
