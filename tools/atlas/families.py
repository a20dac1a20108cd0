"""Which drawing each name of the UI atlas gets: one row per family of names,
first match wins. A row is (pattern, drawing, argument[, colour]):

- pattern: a regular expression the whole name must match;
- drawing: a name of art.KINDS (a picture in a 48 x 48 box, unless shapes.py
  sizes it) or of shapes.SHAPES (the boxes whose size and shape the
  interface relies on: slices, discs, the ring, the hand, numbers...);
- argument: what the drawing shows (a symbol of symbols.SYMBOLS, a variant);
  "{1}", "{2}" take the pattern's groups;
- colour: a name of COLOURS, else the family's colour (FAMILY_COLOURS, by
  the family comment of UIAtlasNames.inl).

A new box adds one row here (or matches an existing one). A name no row
matches stops the tool: the atlas never falls back to lettering a tile."""

# The families' colours, by the start of their comment in UIAtlasNames.inl.
FAMILY_COLOURS = [
    ("Icons", (64, 112, 170)),
    ("Digits", (110, 220, 90)),
    ("Abilities", (46, 128, 138)),
    ("Trauma circle", (196, 58, 66)),
    ("Weapons", (112, 118, 72)),
    ("Cards", (150, 108, 62)),
    ("Status", (66, 138, 92)),
    ("Controller", (90, 96, 104)),
    ("Languages", (236, 236, 236)),
    ("Scene", (104, 122, 140)),
    ("Other", (122, 90, 146)),
]
DEFAULT_COLOUR = (110, 110, 110)

COLOURS = {
    "gold": (226, 172, 36), "green": (72, 162, 72), "red": (204, 58, 54), "blue": (56, 112, 198),
    "orange": (226, 128, 40), "grey": (120, 124, 130), "purple": (128, 84, 160), "dark": (52, 58, 68),
    "steel": (96, 110, 126), "teal": (46, 128, 138), "brown": (132, 96, 60), "khaki": (150, 140, 88),
    "flesh": (190, 150, 120), "yellow": (232, 196, 48),
}

# The drawings shapes.py sizes; every other drawing is a 48 x 48 picture.
SHAPE_DRAWINGS = {"slice", "vignette", "ring", "radial_button", "dot", "hand", "cross", "card", "panel", "caption_plate", "pad_button", "number", "charslot", "weight"}

SLICED = (r"(BTNBOX|BOX|BTNANGLEFRAME|BTNFRAME|FLATBOX_SET|FRAME_6|BAR_PROGRESS|BAR_GLOW_3X1|HLINE|LIST_BG_BAR|"
          r"NAMEBAR|SETTINGSBAR|SKILLBAR|CARDS_OUTLINE|CARD_R46_OUTLINE|UI_SLIDER_BG|BUTTON_6)_\w+")

CLASS_EMBLEMS = [("HEAVY", "anvil"), ("MARINE", "anchor"), ("RANGER", "tree"), ("SCIENTIST", "flask"),
                 ("SCOUT", "binoculars"), ("SNIPER", "scope"), ("SOLDIER", "chevrons"), ("SPECIALIST", "star5"),
                 ("TECHNICIAN", "wrench"), ("TECH", "chip"), ("TOURIST", "camera")]

# Expedition items by the word their names carry.
GEAR_ITEMS = {"ANTIRAD": "pill", "EVAC": "flare", "EXPLOSIVES": "dynamite", "MACHETE": "knife",
              "RAPELLING": "rope", "SENTINEL": "turret"}

# Flags by country or language code: stripes across ("h") or down ("v") and
# marks (art.flag says which).
FLAGS = {
    "BR": "h:green:diamond=yellow", "CH": "h:red:star=yellow", "ZH": "h:red:star=yellow",
    "DE": "h:black,red,yellow", "EN": "h:navy:ukcross=red", "FR": "v:blue,white,red", "IT": "v:green,white,red",
    "JP": "h:white:disc=red", "JA": "h:white:disc=red", "RU": "h:white,blue,red", "SK": "h:white:disc=blue",
    "KO": "h:white:disc=blue", "SP": "h:red,yellow,yellow,red", "ES": "h:red,yellow,yellow,red",
    "TW_HK": "h:red:canton=white", "TW": "h:red:canton=white",
}

# Arguments written "WORD:KEY" are looked up here; a key the table lacks
# gets the family's plain symbol (the second value).
LOOKUPS = {"class": (dict(CLASS_EMBLEMS), "person"), "item": (GEAR_ITEMS, "bag_item"), "flag": (FLAGS, "h:white")}

ROWS = [
    # ---- shaped boxes: the interface relies on their size and shape ----------------
    (r"VIGNETTE", "vignette", ""),
    (r"EVENTICON_CIRCLE", "ring", ""),
    (r"ICON_DOT|ICON_DOT_BG|ICON_MAIL_FILLEDCIRCLE", "dot", ""),
    (r"HAND_TAP", "hand", ""),
    (r"ICON_X", "cross", ""),
    (r"ACTIVE_CARD_BG", "card", ""),
    (r"(GAMEPAD_ALT|GAMEPAD|GKI|IOS)_(A|B|X|Y|DPAD|L1|L2|R1|R2|LSTICK|RSTICK|PAUSE)", "pad_button", "{1}:{2}"),
    (r"NBR_(G|R|GRAY|LVL|LVLHL|LVLINV|GEARLVL|GEARLVLUP)_(\d+)", "number", "{1}:{2}"),
    (r"BAR_PROGRESS_FUNDS", "panel", ""),
    (r"SETTINGSBAR_KNOB", "bar", "knob"),
    (SLICED, "slice", ""),

    # ---- icons ----------------------------------------------------------------------
    (r"ICON_ACHIEVEMENTS(_IOS)?", "plate", "trophy", "gold"),
    (r"ICON_AFFLICTION_LEVEL_(SMALL_)?GREEN", "plate", "sickness", "green"),
    (r"ICON_AFFLICTION_LEVEL_(SMALL_)?RED", "plate", "sickness", "red"),
    (r"ICON_AILMENTS|ICON_EXPOSURE_SICKNESS(_SMALL)?", "plate", "sickness"),
    (r"ICON_ARMORY_ARROW_SMALL_(L|R)", "arrow", "{1}"),
    (r"ICON_ASSIGN_HOSPTIAL", "plate", "medic", "red"),
    (r"ICON_ASSIGN_MIA|ICON_EVENT_MIA", "plate", "question", "grey"),
    (r"ICON_ASSIGN_TREATMENT", "plate", "flask", "teal"),
    (r"ICON_AT_DEATHS_DOOR(_SMALL)?", "plate", "skull", "red"),
    (r"ICON_(BACKBTN|CONFIRMBTN|FWD)_(LARGE|SMALL)_BG", "white_disc", ""),
    (r"ICON_(BACKBTN|CONFIRMBTN|FWD)_(LARGE|SMALL)_GLOW", "glow", "ring"),
    (r"ICON_BACKBTN_(LARGE|SMALL)", "button", "arrow_left"),
    (r"ICON_CONFIRMBTN_(LARGE|SMALL)", "button", "check", "green"),
    (r"ICON_FWD_(LARGE|SMALL)", "button", "arrow_right"),
    (r"ICON_BACK|ICON_TITLE_BACK", "button", "chevron_left"),
    (r"ICON_BACKPACK", "plate", "backpack"),
    (r"ICON_CAMP", "plate", "tent"),
    (r"ICON_NO_CAMP", "plate", "no_tent", "red"),
    (r"ICON_NO_EVAC", "plate", "no_helicopter", "red"),
    (r"ICON_EXTRACT_HELICOPTER", "map_sign", "helicopter"),
    (r"ICON_CARDSTACK", "plate", "cards"),
    (r"ICON_CARDSTACK_OPEN", "plate", "cards_open"),
    (r"ICON_CHANGELOG", "plate", "book"),
    (r"ICON_CHARLEVEL_(MEDIUM|SMALL)", "shield", "rank", "gold"),
    (r"ICON_CHAR_LEVEL_UP_ARROW", "arrow", "u", "green"),
    (r"ICON_LEVELUP_SYMBOL", "plate", "up_level", "green"),
    (r"ICON_CLASS_(\w+?)", "shield", "class:{1}"),
    (r"ICON_COG|ICON_SETTINGS", "plate", "cog"),
    (r"ICON_CURRENCY", "coin", "star5", "gold"),
    (r"ICON_FUNDING", "coin", "stack", "gold"),
    (r"ICON_DEFENCE_NEGATIVE", "plate", "shield_down", "red"),
    (r"ICON_DEFENCE_POSITIVE", "plate", "shield_up", "green"),
    (r"ICON_DEFENSE", "plate", "shield"),
    (r"ICON_DEMORALIZED_SMALL", "plate", "frown"),
    (r"ICON_HAPPINESS", "plate", "smile", "green"),
    (r"ICON_EXHAUSTED_SMALL", "plate", "tired"),
    (r"ICON_DIFFICULTY_HARD", "plate", "skull", "dark"),
    (r"ICON_EXIT_CAMPAIGN", "plate", "door"),
    (r"ICON_EXPOSURE", "plate", "radiation", "yellow"),
    (r"ICON_(EXPOSURE|PLUS)_BG", "white_disc", ""),
    (r"ICON_TRIANGLE_BG", "white_disc", "triangle"),
    (r"ICON_GAMESTATS", "plate", "chart"),
    (r"ICON_GEARLEVEL", "plate", "rank"),
    (r"ICON_GEARLEVEL_GREEN", "plate", "rank", "green"),
    (r"ICON_(GEAR|ITEM)_ARMOR", "armour", "tac:0"),
    (r"ICON_(GEAR|ITEM)_WEAPON", "gun", "rifle:0"),
    (r"ICON_ITEM", "plate", "bag_item"),
    (r"ICON_HEALTH(_NEGATIVE)?", "plate", "heart", "red"),
    (r"ICON_HEALTH_POSITIVE", "plate", "heart", "green"),
    (r"ICON_HIDDEN_EFFECT(_CORNER)?", "plate", "eye_slash", "purple"),
    (r"ICON_INFORMATION", "plate", "info"),
    (r"ICON_LIGHT", "plate", "sun", "gold"),
    (r"ICON_LOAD", "plate", "floppy"),
    (r"ICON_MAIL_(CANCOMPLETE|COMPLETED)", "plate", "check", "green"),
    (r"ICON_MAIL_CIRCLE", "white_disc", "ring"),
    (r"ICON_MAIL_CLIENTICON", "plate", "person"),
    (r"ICON_MAIL_IMPORTANT", "plate", "exclaim", "red"),
    (r"ICON_MAIL_READ", "plate", "envelope_open"),
    (r"ICON_MAIL_REJECTED", "plate", "cross", "red"),
    (r"ICON_MAIL_STAR|ICON_STAR_COL", "plain", "star5", "gold"),
    (r"ICON_MAIL_STAROUTLINE", "plain", "star_outline", "gold"),
    (r"ICON_MAIL_UNREAD", "plate", "envelope"),
    (r"ICON_MOVE_OUT", "plate", "arrow_right"),
    (r"ICON_READY_TO_MOVE", "plate", "check", "green"),
    (r"ICON_MUSIC", "plate", "note"),
    (r"ICON_(MUSIC|SFX)_MUTE", "plate", "mute", "grey"),
    (r"ICON_SFX", "plate", "speaker"),
    (r"ICON_MUTATION", "plate", "dna", "purple"),
    (r"ICON_NOTIFICATION_WARNING", "plate", "warning", "orange"),
    (r"ICON_PLUS", "plate", "plus"),
    (r"ICON_POSITIVE_EFFECT", "plate", "plus", "green"),
    (r"ICON_RECRUIT", "plate", "person_plus"),
    (r"ICON_RESOURCES", "resource", "hexagon", "steel"),
    (r"ICON_RESOURCE_BIO(_SMALL)?", "resource", "leaf", "green"),
    (r"ICON_RESOURCE_RESEARCH(_SMALL)?", "resource", "flask", "blue"),
    (r"ICON_RESOURCE_TECH(_SMALL)?", "resource", "cog", "orange"),
    (r"ICON_RIP", "plate", "skull", "grey"),
    (r"ICON_SCENARIO_HALT", "plate", "halt", "red"),
    (r"ICON_SCENARIO_PAUSED", "plate", "pause", "gold"),
    (r"ICON_SCENARIO_PAUSE", "plate", "pause"),
    (r"ICON_SKULL(_LARGE)?", "plain", "skull", "grey"),
    (r"ICON_STACKDOT_(LARGE|SMALL)", "plain", "stack_dots"),
    (r"ICON_STRUCTURE_(L_)?BUTTON(_CLEAN)?", "disc", ""),
    (r"ICON_STRUCTURE_(L_)?ARMORY", "building", "hangar:bullets"),
    (r"ICON_STRUCTURE_(L_)?BARRACKS", "building", "hut"),
    (r"ICON_STRUCTURE_(L_)?COMMAND", "building", "tower:star5"),
    (r"ICON_STRUCTURE_(L_)?DEPLOY", "building", "tent:arrow_up"),
    (r"ICON_STRUCTURE_(L_)?HOSPITAL", "building", "house:medic"),
    (r"ICON_STRUCTURE_(L_)?RECRUIT", "building", "house:person_plus"),
    (r"ICON_STRUCTURE_(L_)?TREATMENT", "building", "house:flask"),
    (r"ICON_STRUCTURE_BACK", "building", "house:arrow_left"),
    (r"ICON_STRUCTURE_UPGRADE|ICON_UPGRADE_STRUCTURE(_ROUND)?", "building", "house:arrow_up"),
    (r"ICON_TIMELIMIT_(\d)", "timer", "{1}"),
    (r"ICON_TIME_REMAINING", "plate", "hourglass"),
    (r"ICON_TRAIT", "plate", "star5"),
    (r"ICON_TRAUMA(LEVEL)?", "plate", "brain", "red"),
    (r"ICON_USED", "plate", "check", "grey"),
    (r"ICON_USEIN_ABILITY", "plate", "bolt"),
    (r"ICON_USEIN_BASE", "plate", "wall"),
    (r"ICON_USEIN_CAMP", "plate", "tent"),
    (r"ICON_USEIN_COMBAT", "plate", "crosshair"),
    (r"ICON_USEIN_STAT", "plate", "chart"),
    (r"ICON_USEIN_TRAVEL", "plate", "compass"),
    (r"ICON_WEIGHT", "weight", "full"),
    (r"ICON_WEIGHT_EMPTY", "weight", "empty"),

    # ---- numbers that are marks, not digits ------------------------------------------
    (r"NBR_G_COOLDOWN", "plain", "hourglass", "green"),
    (r"NBR_G_INTERACT", "plain", "fist", "green"),

    # ---- abilities --------------------------------------------------------------------
    (r"ABILITY_(S_SCIENTIST_)?ADRENALINE", "badge", "syringe"),
    (r"ABILITY_AIMASSIST", "badge", "crosshair"),
    (r"ABILITY_(S_RANGER_)?AIMEDSHOT", "badge", "scope"),
    (r"ABILITY_BATTLECRY|ABILITY_TAUNT", "badge", "megaphone"),
    (r"ABILITY_BULLSEYE", "badge", "target"),
    (r"ABILITY_CAMOUFLAGE", "badge", "camo"),
    (r"ABILITY_DISCIPLINE", "badge", "chevrons"),
    (r"ABILITY_DRONE", "badge", "drone"),
    (r"ABILITY_FIRSTAID|ABILITY_S_MARINE_RECOVERY", "badge", "medic"),
    (r"ABILITY_FORTIFY", "badge", "sandbags"),
    (r"ABILITY_(S_MARINE_)?GRENADE", "badge", "grenade"),
    (r"ABILITY_INFERNO|ABILITY_M_PYROKINESIS", "badge", "flame"),
    (r"ABILITY_LEADERSHIP", "badge", "rank"),
    (r"ABILITY_M_CHAMELEON", "badge", "chameleon", "purple"),
    (r"ABILITY_M_ELUSIVE_STRUCTURE", "badge", "dna", "purple"),
    (r"ABILITY_M_PREDATOR_INSTINCTS", "badge", "paw", "purple"),
    (r"ABILITY_M_PSIONIC_BARRIER", "badge", "shield", "purple"),
    (r"ABILITY_M_PSIONIC_PROJECTION", "badge", "brain", "purple"),
    (r"ABILITY_NANOSHIELD", "badge", "hexagon"),
    (r"ABILITY_NEST", "badge", "nest"),
    (r"ABILITY_RAPIDFIRE", "badge", "bullets"),
    (r"ABILITY_SCANNER|ABILITY_S_SCIENTIST_SCAN", "badge", "radar"),
    (r"ABILITY_SHELLSHOCK", "badge", "burst"),
    (r"ABILITY_S_MARINE_BARRIER", "badge", "wall"),
    (r"ABILITY_S_MARINE_TOUGHNESS", "badge", "shield_up"),
    (r"ABILITY_S_RANGER_FLARE", "badge", "flare"),
    (r"ABILITY_S_RANGER_RECON", "badge", "binoculars"),
    (r"ABILITY_S_RANGER_SNIPER", "badge", "crosshair"),
    (r"ABILITY_(S_RANGER_)?TRAP", "badge", "trap"),
    (r"ABILITY_S_SCIENTIST_TURRET", "badge", "turret"),
    (r"ABILITY_S_TOURIST_SELFIE", "badge", "camera"),

    # ---- the trauma circle's quarters ---------------------------------------------------
    (r"TRAUMACIRCLE_(BASE|FILLED|GRAD)_(?:(M|S)_)?(TL|TR|BL|BR)", "trauma", "{1}:{2}:{3}"),

    # ---- weapons, armour, gear ---------------------------------------------------------
    (r"ARMOR_(COMBAT|HAZMAT|RECON|TAC)_(\d)", "armour", "{1}:{2}"),
    (r"GEAR_(ANTIRAD|EVAC|EXPLOSIVES|MACHETE|RAPELLING|SENTINEL)", "gear", "item:{1}"),
    (r"GEAR_RATIONS", "gear", "can"),
    (r"GEAR_(ANTIRAD|EVAC|EXPLOSIVES|MACHETE|RAPELLING|SENTINEL)_REQ", "gear_required", "item:{1}"),
    (r"GEAR_REQ_(ANTIRAD|EVAC|EXPLOSIVES|MACHETE|RAPELLING|SENTINEL)", "map_sign", "item:{1}"),
    (r"GEAR_REQ_TRIANGLE", "map_sign", "supply"),
    (r"GEAR_TITLEBG", "bar", "title"),
    (r"UPGRADE_ANIM_ARROW", "arrow", "u", "green"),
    (r"UPGRADE_GEAR", "plate", "up_level", "green"),
    (r"WEAPON_(ASSAULT_RIFLE|HANDGUN|MACHINEGUN|SHOTGUN|SMG|SNIPER_RIFLE)_(\d)", "gun", "{1}:{2}"),
    (r"WEAPON_CAMERA", "gun", "camera:0"),

    # ---- bars drawn whole -----------------------------------------------------------------
    (r"STRIPEDBAR", "bar", "stripes"),
    (r"TRAVELLING_GRADIENTBAR", "bar", "gradient"),

    # ---- cards and card backgrounds ---------------------------------------------------------
    (r"BG_CARD_CHAR_MAP", "card_back", "map"),
    (r"BG_CARD_COVER(_TRAITS)?", "card_back", "cover"),
    (r"BG_CARD_WORN", "card_back", "worn"),
    (r"BIOME_BG_(ITEM|JUNGLE|MOUNTAIN|SWAMP)", "biome", "{1}"),
    (r"CARDGROUP_CIRCLE", "white_disc", "ring"),
    (r"CARDGROUP_GEAR", "cardgroup", "backpack"),
    (r"CARDGROUP_LOCKED", "cardgroup", "lock", "grey"),
    (r"CARDGROUP_MUTATIONS", "cardgroup", "dna", "purple"),
    (r"CARDGROUP_TRAITS", "cardgroup", "star5"),
    (r"CARDGROUP_WEAPON", "cardgroup", "gun"),
    (r"CARDGROUP_(\w+)", "cardgroup", "class:{1}"),
    (r"CARDICON_AILMENTS", "plate", "sickness", "brown"),
    (r"CARDICON_EXPSICKNESS", "plate", "radiation", "brown"),
    (r"CARDICON_NEWGAME", "plate", "play", "brown"),
    (r"CARDICON_NEWGAME_HARD", "plate", "skull", "brown"),
    (r"CARDICON_TRAUMA", "plate", "brain", "brown"),
    (r"CARDSTACK", "plate", "cards", "brown"),
    (r"CARD_BORDER", "card_back", "border"),
    (r"CARD_ENGAGE_BG", "card_back", "engage"),
    (r"CARD_TEXTFIELD", "card_back", "field"),
    (r"CARD_TEXTFIELD_LIKE", "card_back", "like"),

    # ---- status, event and map markers --------------------------------------------------------
    (r"EVENTICON_AMBUSH", "pin", "crosshair", "red"),
    (r"EVENTICON_BIO_(JUNGLE)", "pin", "tree"),
    (r"EVENTICON_BIO_(MOUNTAIN)", "pin", "mountain"),
    (r"EVENTICON_BIO_(SWAMP)", "pin", "swamp"),
    (r"EVENTICON_DISCOVERY", "pin", "compass"),
    (r"EVENTICON_DRAMA", "pin", "mask", "purple"),
    (r"EVENTICON_EXTRACT", "pin", "helicopter"),
    (r"EVENTICON_HORROR", "pin", "ghost", "dark"),
    (r"EVENTICON_LUCK", "pin", "clover", "gold"),
    (r"EVENTICON_MEDICAL", "pin", "medic", "red"),
    (r"EVENTICON_NATURE", "pin", "leaf"),
    (r"EVENTICON_POI|POI_INFO", "pin", "info", "blue"),
    (r"MAP_BG_CIRCLE|STATUS_ICON_BG", "white_disc", ""),
    (r"MAP_ICON_EVENTCIRCLE", "white_disc", "event_ring"),
    (r"MAP_ICON_EVENTPOINT", "white_disc", "event_dot"),
    (r"MAP_ICON_EXTRACTIONARROW", "arrow", "d"),
    (r"MAP_ICON_PAUSE", "button", "pause"),
    (r"MAP_ICON_PLAY", "button", "play"),
    (r"MAP_ICON_STOP", "button", "stop", "red"),
    (r"MAP_ICON_SQUADPOSITION", "pin", "person", "blue"),
    (r"STATUS_ICON_CIRCLE", "white_disc", "ring"),
    (r"STATUS_ICON_CIRCLE_(\d)", "status", "ring:{1}"),
    (r"STATUS_ICON_EXPOSURE", "status", "radiation", "yellow"),
    (r"STATUS_ICON_GEAR", "status", "backpack"),
    (r"STATUS_ICON_LEVELUP", "status", "up_level"),
    (r"STATUS_ICON_TRAUMA", "status", "brain", "red"),
    (r"STATUS_ICON_TRAUMA_(\d)", "status", "brain:{1}", "red"),
    (r"STAT_GLOW_CIRCLE", "glow", "blob"),
    (r"THREATICON_SMALL", "plate", "warning", "red"),

    # ---- controllers --------------------------------------------------------------------------
    (r"CONTROLLER_(FRONT|TOP)", "controller", "{1}"),

    # ---- languages and flags ----------------------------------------------------------------------
    (r"FLAG_(\w+)", "flag", "flag:{1}"),
    (r"LANGUAGE_(\w+)", "language", "flag:{1}"),

    # ---- scene pictures ------------------------------------------------------------------------------
    (r"GFX_ARMORY_CHARSLOT", "charslot", ""),
    (r"GFX_ARMOR_SOLDIER_1", "armour", "tac:0", "khaki"),
    (r"GFX_BG_BROKENBAR", "scene", "brokenbar"),
    (r"GFX_CHARSHEETCLIP", "scene", "clipboard", "brown"),
    (r"GFX_CHARSHEET_PAPER", "scene", "paper"),
    (r"GFX_CHARSHEET_TAB_(L|C|R)", "scene", "tab:{1}"),
    (r"GFX_DEPLOY_GASMASK", "gear", "gasmask", "khaki"),
    (r"GFX_HOSPITAL_BED", "scene", "bed"),
    (r"GFX_PAPERCLIP", "scene", "paperclip"),
    (r"GFX_RECRUIT_BARRACKS", "building", "hut", "khaki"),
    (r"GFX_RECRUIT_TRUCK", "scene", "truck", "khaki"),
    (r"GFX_SPATTER", "scene", "spatter", "red"),
    (r"GFX_TRASHBIN", "scene", "trashbin", "steel"),
    (r"GFX_TREATMENT_CHAIR", "scene", "chair"),
    (r"GFX_TREATMENT_TANK", "scene", "tank"),

    # ---- the rest --------------------------------------------------------------------------------------
    (r"ARROW_SMALL_(L|R)", "arrow", "{1}"),
    (r"HUD_ARROW_WHITE", "white_arrow", ""),
    (r"BTN_PAUSE_CIRCLE|BUTTON_PAUSE_MENU", "button", "pause"),
    (r"BUTTON_BUY_ADD_R", "button", "plus", "green"),
    (r"BUTTON_BUY_SUBTRACT_L", "button", "minus", "red"),
    # The deploy button's face: its title is drawn across the middle.
    (r"BUTTON_DEPLOY", "caption_plate", ""),
    (r"CORNER_FOR_TRASHBIN", "scene", "corner", "steel"),
    (r"COVERGRAD_(L|R)", "bar", "cover_{1}"),
    (r"FACTION_LOGO_BK", "logo", "shield", "blue"),
    (r"FACTION_LOGO_BKPR", "logo", "megaphone", "blue"),
    (r"FACTION_LOGO_BLACKMARKET", "logo", "mask", "dark"),
    (r"FACTION_LOGO_NEWS", "logo", "book", "orange"),
    (r"FACTION_LOGO_RESISTANCE", "logo", "fist", "red"),
    (r"FACTION_LOGO_UNKNOWN", "logo", "question", "grey"),
    (r"FACTION_RING|RADIALMENU_CENTER", "white_disc", "ring"),
    (r"RADIALMENU_BUTTON", "radial_button", ""),
    (r"RADIALMENU_BUTTON_SELECTED", "radial_button", "selected"),
    (r"RADIALMENU_ICON_DEFENSEBUFF", "plain", "shield_up"),
    (r"RADIALMENU_ICON_GRENADE", "plain", "grenade"),
    (r"GLOW_BLOB(_\d+)?|LIGHTBLOB\w*", "glow", "blob"),
    (r"HUD_IMG_(\w+)", "portrait", "{1}", "teal"),
    (r"LOGO_ORVENHOLT|LOGO_QUARRELHOUNDS", "logo", "tree", "green"),
    (r"PRICETAG", "tag", "star5", "gold"),
    (r"SPEECHBUBBLE", "speech", "dots3"),
    (r"TEXT_MIA_(LARGE|SMALL)", "banner", "question", "red"),
    (r"TITLE_BAR", "bar", "title"),
    (r"UI_CLOSE_BG", "white_disc", ""),
    (r"UI_SLIDER_KNOB", "bar", "knob"),
    (r"UI_SWITCH_BG", "bar", "switch"),
]


def family_colour(title):
    for start, colour in FAMILY_COLOURS:
        if title.startswith(start):
            return colour
    return DEFAULT_COLOUR


def resolve(name, family):
    """(row index, drawing, argument, colour) for one name, or None."""
    import re
    for index, row in enumerate(ROWS):
        m = re.fullmatch(row[0], name)
        if not m:
            continue
        arg = row[2]
        for i, group in enumerate(m.groups(), 1):
            arg = arg.replace("{%d}" % i, group or "")
        word, _, key = arg.partition(":")
        if word in LOOKUPS:
            table, plain = LOOKUPS[word]
            arg = table.get(key, plain)
        colour = COLOURS[row[3]] if len(row) > 3 else family_colour(family)
        return index, row[1], arg, colour
    return None
