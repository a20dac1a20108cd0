/*
 * UIStationLayout.h: what the slot screens (hospital, treatment) share: the
 * 940 x 350 band their slots fill, the full-width card list below it, the
 * back button and info box of their bottom bar, and the reading of a drop
 * a slot asks them about. Main thread only.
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

// The list keeps its height and spans the whole screen, centred in the
// space under the band; its left margin becomes e + 10.
void LayoutStationList(IUIItem& view, UIOperativeList& list, const Rect& content, const SStationBand& band);
// The back button {x, y, 200, h}; the info box {x + 400, y - 4, w - 400, h + 8}.
void LayoutStationBottomBar(UIBackButtonCtrl* pBack, UIInfoBox* pInfo, const Rect& bar);

// A card dragged onto a slot, when the operative exists; else all null.
struct SSlotDrop {
	IUISlotCtrl* m_pSlot = nullptr;
	CSimOperative* m_pOperative = nullptr;
};
SSlotDrop ReadSlotDrop(IUICtrl* pCtrl, IUIItem* pDragged);

} // namespace vorn
