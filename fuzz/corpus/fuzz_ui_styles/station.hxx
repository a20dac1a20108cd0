// Station values with ordinary sizes at the top, then operative nodes of zero or negative size.
real width = 200; real height = 280; real item_spacing = 16;
int bg_style = 2; box box_bg_l { string box = "a"; } box box_bg_c { string box = "b"; } box box_bg_r { string box = "c"; }
box box_overlay_l { string box = "a"; } box box_overlay_r { string box = "flat"; }
string str_empty_msg = "k"; string snd_drag = "x"; string snd_drag_cancel = "x"; string snd_drop = "x";
node operative_empty { real width = 0; real height = -1; }
node operative { real width = 0; real height = 0; }
// 1e30 and 1e20 each fit a 32-bit float, but their product, 1e50, does not.
string box_char = "a"; vec2 pos_mouth = 1e30 -1e30; real scale = 1e20; bool bubble_below = true; bool dismiss_on_no_dialogue = true;
argb col_icon = 1 1 0 0; argb col_icon_hl = 0.5 0 1 0; string col_name = "nosuch"; string font_name = "medium";
