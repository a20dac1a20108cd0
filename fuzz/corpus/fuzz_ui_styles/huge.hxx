// Sizes and offsets that are zero, negative, tiny or beyond 32-bit float range.
int bg_style = 1; vec2 bg_inset = 1e38 -1e38;
node bg_pattern { string pattern = "x"; real width = 0; real height = -5; real offset_x = 1e39; real offset_y = -1e30; }
int bar_style = 1; real bar_inset = 3e38;
node bar_pattern { real width = 1e-40; real height = 1e-30; }
int frame_style = -7; argb col_bg = 2 -3 4 5;
