// An operative card's switches, size, frame and border boxes, followed by colours for its meters.
bool view_as_card = true; bool hide_bars = false; bool hide_status_icons = false; real width = 200; real height = 240;
int frame_style = 4; box box_frame_tl { string box = "a"; } box box_frame_t { string box = "b"; } box box_frame_l { string box = "c"; }
int border_style = 4; box box_border_tl { string box = "flat"; } box box_border_t { string box = "a"; } box box_border_l { string box = "b"; }
// Components outside 0 to 1 appear here, as 2 and -1 in col_frame_hl, and col_frame_b has a NaN
// first component.
argb col_frame = 1 1 0 0; argb col_frame_hl = 2 -1 0 1; argb col_frame_b = nan 0 0 0; argb col_frame_b_hl = 1 1 1 1;
argb col_card_bottom = 1 0 0 1; argb col_card_bottom_hl = -1 0 0 0; string col_level_glow = "nosuch"; argb col_gear_glow = 1 1 1 1;
argb col_meter_border = 1 0 0 0; argb col_health_fill = 1 1 0 0; argb col_health_bg = 0.5 0 0 0; argb col_morale_fill = 1 0 0 1;
argb col_morale_bg = 1 0 0 0; argb col_happiness_fill = 1 1 1 0; argb col_happiness_bg = 1 0 0 0; argb col_exp_fill = 1e30 0 1 0;
argb col_exp_bg = 1 0 0 0; argb col_plus_bg = 1 0 0 0; argb col_plus_fg = 1 1 1 1; string col_portrait_tint = "white";
// One saturation is NaN and the other hugely negative, so a clamp has to cope with both.
real card_saturation = nan; real portrait_saturation = -1e30;
