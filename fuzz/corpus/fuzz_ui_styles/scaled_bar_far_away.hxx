// Style text with broken syntax: bar_style 33 has no semicolon and later declarations on that line
// are garbled.
int bg_style = 3; box box_bg_l { string box = "a"; } box box_bg_c { string box = "b"; } box box_bg_r { string box = "a"; }
int bar_style = 33 box box_bar_l { string box = "flat"; } box box_bar_c { string box = "b"; } bo, box_baing k_style = "4";
box image { string box = "c"; } real col__tl { string box = "a"; } box box_frame_t { string box = "b"; } box bo8_frame_l { string box = "c"; }
int k_style = 9; argb col_bg = 1 0.5 0.5 0.5;
