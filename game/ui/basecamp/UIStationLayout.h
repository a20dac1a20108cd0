/*
 * UIStationLayout.h: what the slot screens (hospital, treatment) share: the
 * 940 x 350 band their slots fill, the full-width card list below it,
 * both fitted into a screen too small for them, the character beside the
 * band, the back button and info box of their bottom bar, and the reading
 * of a drop a slot asks them about. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"

namespace vorn {

class CSimOperative;
class IUICtrl;
class IUIItem;
class IUISlotCtrl;
class UIBackButtonCtrl;
class UIInfoBox;
class UIOperativeList;

inline constexpr float STATION_BAND_WIDTH = 940.0f;
inline constexpr float STATION_BAND_HEIGHT = 350.0f;

// For the content {x, y, w, h}: d = round(w / 4), e = x + d,
// f = round(0.65 h) - 6; the band's top-left corner.
struct SStationBand {
	float m_fE = 0.0f;
	float m_fF = 0.0f;
	float m_fBandX = 0.0f;
	float m_fBandY = 0.0f;
};
SStationBand StationBand(const Rect& content);

// Kept between a fitted band and the safe area's sides and the top bar,
// between the character and the band, and between the band and the cards.
inline constexpr float STATION_EDGE_GAP = 20.0f;
inline constexpr float STATION_TOP_GAP = 12.0f;
inline constexpr float STATION_CHARACTER_GAP = 10.0f;
inline constexpr float STATION_CARDS_GAP = 4.0f;
// Kept between the character's speech bubble and the controls below it.
inline constexpr float STATION_BUBBLE_GAP = 12.0f;
// How far a band may rise into the content's top margin to make room.
inline constexpr float STATION_RISE = 20.0f;

// The list keeps its height and spans the whole screen, centred in the
// space under the band; its left margin becomes e + 10. On a screen too
// low for it (1024 x 768) its cards rise to end with the content, but not
// above cardsTop, and below it they grow shorter instead.
void LayoutStationList(IUIItem& view, UIOperativeList& list, const Rect& content, const SStationBand& band,
	float cardsTop = 0.0f);
// The band's rectangle, narrowed (its height kept: a slot's card is laid
// out for it) to fit between left (and the safe area's left side) and the
// safe area's right side, each less a gap, then moved left and up only as
// far as it must to end inside them and above listTop, never above top
// nor the safe area's top less a gap; else as given.
Rect FitStationBand(const Rect& band, float top, float listTop, const Rect& safe, float left);
// Where the controls of a station screen start so that its character,
// standing with its top at y, speaks over none of them: below the bubble a
// hint of a few lines opens (the bubble is drawn above every control, and
// a hint may come at any time), less a gap. The lowest float without a
// station character.
float StationBubbleBottom(const IUIItem* pCharacter, float y);
// The top of a screen's controls laid out in {y, h} below the bubble of
// its character standing with its top at characterY, kept inside {y, h}.
float StationControlsTop(const IUIItem* pCharacter, float characterY, float y, float h);
// A slot screen's band (its slots' or its panel's natural rectangle) and
// list on the view's safe area: the list is laid out below where the band
// can rise to, and the band fitted above it, below the bubble of the
// character standing with its top at characterY (as far as the list's
// cards keep their height), and right of where the
// character, stepping left of it, keeps half of itself on the screen.
// Returns the band's rectangle; where the view has no safe area yet, the
// band as given, moved down below the bubble.
Rect LayoutStationBand(IUIItem& view, UIOperativeList* pList, const Rect& content, const SStationBand& band,
	const Rect& natural, const IUIItem* pCharacter, float characterY);
// The character {right - cw, y, cw, ch}, stepped left of the band where it
// would stand over it; a station character shows its picture while at
// least half of it stands on the screen.
void PlaceStationCharacter(IUIItem& view, IUIItem* pCharacter, float right, float y, float bandX);
// The back button {x, y, 200, h}; the info box {x + 400, y - 4, w - 400, h + 8}.
void LayoutStationBottomBar(UIBackButtonCtrl* pBack, UIInfoBox* pInfo, const Rect& bar);

// A card dragged onto a slot, when the operative exists; else all null.
struct SSlotDrop {
	IUISlotCtrl* m_pSlot = nullptr;
	CSimOperative* m_pOperative = nullptr;
};
SSlotDrop ReadSlotDrop(IUICtrl* pCtrl, IUIItem* pDragged);

} // namespace vorn
