// Styles lacking parts: bg_style 2 has no right box, and box_frame_t is a string.
int bg_style = 2; box box_bg_l { string box = "a"; } box box_bg_c { string box = "b"; }
int frame_style = 4; box box_frame_tl { string box = "nope"; } string box_frame_t = "a"; box box_frame_l { string box = ""; }
string col_bg = "nope"; string image = "../../etc/passwd"; string font = "nope"; string snd = "nope";
