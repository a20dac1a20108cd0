// Alignment, scrolling and margin values, several far beyond a usable layout size.
int sizing = 2; int align_h = 2; int align_v = 7; bool fit_w = true; real font_scale = 1e30;
int orientation = 1; int content_align_h = 1; int content_align_v = 2;
real rubber_band_scrollable = 900000; real rubber_band_static = -1e38; real scroll_bar_thickness = 1e39;
// 1e-40 is below the smallest normal 32-bit float, while 1e39 on the line above is past the
// largest.
real content_margin_left = 999999; real content_margin_right = -999999; real content_margin_top = nan; real content_margin_bottom = 1e-40;
real margin_left = 5; real margin_top = 300; int bg_style = 1; string col_scroll_bar = "nothing"; argb col_image = 1 2 3 4;
