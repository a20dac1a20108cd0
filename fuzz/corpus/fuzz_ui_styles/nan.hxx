// NaN or infinite inset, colour, pattern size and offset beside three boxes.
int bg_style = 4; box box_bg_tl { string box = "a"; } box box_bg_t { string box = "a"; } box box_bg_l { string box = "a"; }
vec2 bg_inset = nan nan; argb col_bg = nan 1 1 1;
node bg_pattern { string pattern = "x"; real width = nan; real height = inf; real offset_x = -inf; }
