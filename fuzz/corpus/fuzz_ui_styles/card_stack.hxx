// Style values for a card stack, with a font scale of 1e30 and a NaN margin_left.
argb col_confirm = 1 0.9 0.9 0.8; string font_confirm = "medium_upper"; real font_confirm_scale = 1e30;
string str_confirm = "ui_ok"; bool confirm_above = true; bool show_navigation = true;
string snd_card_flip_single = "CARD_flip"; string snd_card_flip_multi = ""; string snd_shuffle = "nothing";
string snd_invalid_selection = "MENU_invalid"; string snd_activate = "MENU_click"; real margin_left = nan;
