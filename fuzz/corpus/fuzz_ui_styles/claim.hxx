// Claim styles in mixed kinds, with colours given as strings or with a NaN component, beside
// resource counts.
argb col_frame_pulse_a = 1 1 0 0; string col_frame_pulse_b = "nothing"; argb col_text_claimed = nan 1 1 1;
string font_text = "nothing"; real font_text_scale = 1e30; bool icons_on_top = true; real icon_scale = 1e38;
argb col_bg = 0.5 0.1 0.2 0.3; argb col_text_0 = 1 1 1 1; string col_text_3 = "x"; real dt = 1e30;
// The funds value is the lowest a signed 32-bit integer holds, so negating it would overflow.
int funds = -2147483648; int biological_samples = -5; int research_documents = 3; int experimental_technology = -1;
node rewards { bool icons_on_top = false; argb col_text_1 = 2 -1 0 0; }
node button { node icon { box box_icon { string box = "c"; } real scale = 1e20; } real width = 1e30; real press_delay = -1; }
