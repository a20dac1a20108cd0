// Style selectors given as a word, a real, a bool and a digit string instead of integers.
string bg_style = "two"; real bar_style = 2.9; bool frame_style = true; string k_style = "4";
box image { string box = "c"; } real col_bg = 0.5;
node icon { real scale = -1e20; box box_icon { string box = "a"; } node l1 { box box_icon { string box = "c"; } string col_icon = "x"; real saturation = 1e30; } node l2 { } }
string font = "medium"; real font_scale = 1e39;
