// Background, bar and frame use styles 2, 3 and 4, each with three boxes; k_style 9 has none.
int bg_style = 2; box box_bg_l { string box = "a"; } box box_bg_c { string box = "b"; } box box_bg_r { string box = "a"; }
int bar_style = 3; box box_bar_l { string box = "flat"; } box box_bar_c { string box = "b"; } box box_bar_r { string box = "a"; }
int frame_style = 4; box box_frame_tl { string box = "a"; } box box_frame_t { string box = "b"; } box box_frame_l { string box = "c"; }
int k_style = 9; argb col_bg = 1 0.5 0.5 0.5;
