/*
 * Copies what a card shows out of an event, lays styles over it and draws the result as a flat
 * plane in perspective. The constructor takes texts, pictures and numbers, so that afterwards the
 * event is needed only to localise its texts again. ApplyStyle runs ReadEventStyle over up to
 * three nodes, each overriding just the keys it has. Place resets the pose fields, which others
 * may then change; OnDraw turns them into a camera, an origin and two axes, and picks DrawCard or
 * DrawCover by the side that faces the eye.
 */
#include "game/ui/worldmap/UIMapEventCard.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMapEventCard, IUIMapCard);

namespace {

constexpr UI32 kCardQuads = 2048;
// Horizontal, so that at a distance of the viewport's width from the eye
// exactly that many pixels span the view.
constexpr float kCardFieldOfView = 53.130104f;
// The eye stands one viewport width in front of the screen plane, and positive depth brings the
// card nearer to it. At a width of 1920 a flat card is therefore within range for depths from
// about -1080 to 1919.
constexpr float kCardNear = 1.0f;
constexpr float kCardFar = 3000.0f;

CSimulation* EventCardSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

StringW Localised(const String& key) { return SLocString(key).GetString(); }

} // namespace

// With a null event the card still gets its camera and batcher and can be drawn; the event's
// fields keep their defaults.
UIMapEventCard::UIMapEventCard(const DBRef& style, CSimEvent* pEvent, const Vec2f& mapPosition)
	: IUIMapCard(style, mapPosition), m_spCamera(new CSGCamera()), m_spDraw3D(new CDraw3D(kCardQuads)) {
	IUIAppHost* pHost = GetUIAppHost();
	m_spDraw3D->Init(pHost ? pHost->GetUIFonts() : nullptr, pHost ? pHost->GetUIGenboxes() : nullptr, false);
	if (!pEvent)
		return;
	m_wEvent = pEvent->GetWeakRef();
	LocaliseEventTexts(*pEvent);
	// Limits the unsigned value to the largest I32, so a huge severity cannot turn negative.
	m_nSeverity = I32(std::min<UI32>(pEvent->GetSeverity(), 0x7FFFFFFFu));
	m_nRoundDuration = pEvent->GetRoundDuration();
	m_sCategory = pEvent->GetCategory();
	// Looked up once, by the event's own category. A style that later renames m_sCategory does not
	// change which node is used.
	m_refCategoryStyle = style.FindChild(m_sCategory.GetText());
	if (const String background = pEvent->GetBackground(); !background.IsEmpty())
		m_imgBackground.SetFromName(background, m_imgBackground);
	if (const String image = pEvent->GetImage(); !image.IsEmpty())
		m_imgForeground.SetFromName(image, m_imgForeground);
	const String icon = pEvent->GetIcon();
	if (!icon.IsEmpty())
		m_imgIcon.SetFromName(icon, SUIImage());
	else
		m_imgIcon = SUIImage(String("EVENTICON_POI"));
	CSimulation* pSim = EventCardSimulation();
	// The supply picture is set only if the event names an item and the simulation knows it.
	if (const String& supply = pEvent->GetEngageSupply(); !supply.IsEmpty() && pSim)
		if (CSimItem* pItem = pSim->FindItem(supply.GetText()))
			m_imgSupply.SetFromName(pItem->GetRequiredIcon(), SUIImage());
	if (m_sCategory == String("mia") || m_sCategory == String("mia_success")) {
		m_bMiaPortraits = true;
		// Of more missing operatives than slots, the first ones show.
		const UI32 count = std::min<UI32>(pEvent->GetMiaCount(), PORTRAIT_SLOTS);
		// Slots match the operatives' positions: one without an appearance leaves its slot unset
		// and the later ones do not move up.
		for (UI32 i = 0; i < count; ++i) {
			CSimOperative* pOperative = pEvent->GetMiaOperative(i);
			ISimOperativeAppearance* pLook = pOperative ? pOperative->GetAppearance() : nullptr;
			if (pLook)
				m_imgPortraits[i].SetFromName(pLook->GetImage(), SUIImage());
		}
	}
	const TSimResources<DBConstRef> rewards = pEvent->GetRewards();
	m_nFunds = rewards.GetFunds();
	m_nBiologicalSamples = rewards.GetBiologicalSamples();
	m_nResearchDocuments = rewards.GetResearchDocuments();
	m_nExperimentalTechnology = rewards.GetExperimentalTechnology();
	// A squad break shows the biome's title and description in place of the event's. The
	// restriction flags stay false when the biome is not found.
	if (m_sCategory == String("squad_break") && pSim)
		if (CSimMapBiome* pBiome = pSim->FindBiome(m_sBiome.GetText())) {
			m_sTitle = Localised(pBiome->GetTitle());
			m_sDescription = Localised(pBiome->GetDescription());
			m_bNoCamp = !pBiome->AllowsCamp();
			m_bNoEvac = !pBiome->AllowsEvac();
		}
}

UIMapEventCard::~UIMapEventCard() {}

CSimEvent* UIMapEventCard::GetEvent() const { return CSimEvent::FromWeakRef(m_wEvent); }

void UIMapEventCard::LocaliseEventTexts(const CSimEvent& event) {
	m_sTitle = Localised(event.GetTitle());
	m_sDescription = Localised(event.GetDescription());
}

// When the event is gone the texts stay as they were last localised.
void UIMapEventCard::RefreshText() {
	if (const CSimEvent* pEvent = GetEvent())
		LocaliseEventTexts(*pEvent);
}

// Goes from general to specific, so the last node holding a key wins: a "col_bar" under the biome
// beats the one under the category, which beats the base style's.
void UIMapEventCard::ApplyStyle(const DBRef& style) {
	IUIMapCard::ApplyStyle(style);
	ReadEventStyle(style);
	if (m_refCategoryStyle.IsValid()) {
		ReadEventStyle(m_refCategoryStyle);
		if (const DBRef biome = m_refCategoryStyle.FindChild(m_sBiome.GetText()); biome.IsValid())
			ReadEventStyle(biome);
	}
}

// Every read passes the current value as its fallback, so a missing key changes nothing. This is
// what lets ApplyStyle call it repeatedly for nodes that hold only a few keys.
void UIMapEventCard::ReadEventStyle(const DBRef& node) {
	const String none;
	if (const String title = node.GetString("str_title", none); !title.IsEmpty())
		m_sTitle = Localised(title);
	if (const String name = node.GetString("str_name", none); !name.IsEmpty())
		m_sCategory = name;
	if (const String text = node.GetString("str_description", none); !text.IsEmpty())
		m_sDescription = Localised(text);
	// The fallback is a temporary copy, so it does not alias the member being written.
	m_imgBackground.ReadFromStyle(node, "box_bg", SUIImage(m_imgBackground));
	m_imgIcon.ReadFromStyle(node, "box_icon", SUIImage(m_imgIcon));
	m_imgBorder.ReadFromStyle(node, "box_border", SUIImage(m_imgBorder));
	m_imgTop.ReadFromStyle(node, "box_top", SUIImage(m_imgTop));
	m_colIcon = GetStyleColor(node, "col_icon", m_colIcon);
	m_colBar = GetStyleColor(node, "col_bar", m_colBar);
	m_colOutline = GetStyleColor(node, "col_outline", m_colOutline);
	m_colBg = GetStyleColor(node, "col_bg", m_colBg);
	m_colBackgroundImage = GetStyleColor(node, "col_bg_image", m_colBackgroundImage);
	m_colTitleText = GetStyleColor(node, "col_title_text", m_colTitleText);
	m_colDescBg = GetStyleColor(node, "col_desc_bg", m_colDescBg);
	m_colDescTextA = GetStyleColor(node, "col_desc_text_a", m_colDescTextA);
	m_colDescTextB = GetStyleColor(node, "col_desc_text_b", m_colDescTextB);
	m_colBorder = GetStyleColor(node, "col_border", m_colBorder);
	// The local string keeps the sample's name alive while m_sndReveal itself is being
	// overwritten.
	const String sample = m_sndReveal.GetName();
	m_sndReveal.ReadFromStyle(node, "snd_reveal", sample.IsEmpty() ? nullptr : sample.GetText());
}

// OnDraw takes only the size from the frame and the position from m_vCentre, so SetRect alone
// would not move the drawn card. A frame at (100, 50) of 322 by 460 gives the centre (261, 280).
void UIMapEventCard::Place(const Rect& frame, const String& placement) {
	IUIMapCard::Place(frame, placement);
	SetRect(frame);
	m_vCentre = Vec2f(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f);
	m_fDepth = 0.0f;
	m_fFlip = 0.0f;
	m_fTilt = 0.0f;
	m_fScale = 1.0f;
	m_vPivot = Vec2f(0.5f, 0.5f);
}

void UIMapEventCard::OnUpdate(SUIUpdateContext& ctx) {
	m_fPulsePhase += ctx.m_fDt * m_fPulseSpeed;
	// Must come before the loops: subtracting from an infinite phase would never bring it into
	// range.
	if (!std::isfinite(m_fPulsePhase))
		m_fPulsePhase = 0.0f;
	while (m_fPulsePhase > UI_TWO_PI)
		m_fPulsePhase -= UI_TWO_PI;
	while (m_fPulsePhase < 0.0f)
		m_fPulsePhase += UI_TWO_PI;
	// Maps the sine from -1..1 to 0..1 and then to the pulse's range: phase 0 gives the midpoint,
	// a quarter turn the maximum.
	m_fPulse = m_fPulseMin + (std::sin(m_fPulsePhase) * 0.5f + 0.5f) * (m_fPulseMax - m_fPulseMin);
}

bool UIMapEventCard::IsFaceShown(float viewportWidth) const {
	// n . (O - E) with the card at the viewport's centre: the eye lies
	// viewportWidth in front of the screen plane.
	const float F = m_fFlip, T = m_fTilt;
	// The tilt drops out of the product, which is cos(flip) times the distance. A flip of 1 radian
	// shows the face and one of 2 radians the back; exactly edge-on counts as the face.
	const Vec3f n(-std::sin(F) * std::cos(T), std::sin(F) * std::sin(T), std::cos(F));
	const Vec3f toCard(0.0f, 0.0f, viewportWidth - m_fDepth);
	return n.Dot(toCard) >= 0.0f;
}

void UIMapEventCard::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The record carries the item's own alpha already.
	const float a = std::clamp(ctx.m_fAlpha, 0.0f, 1.0f);
	const RectI& vp = pDraw->GetViewport();
	const float vw = float(vp.w), vh = float(vp.h);
	const float cx = float(vp.x) + vw * 0.5f, cy = float(vp.y) + vh * 0.5f;
	m_spCamera->SetPerspective(vh != 0.0f ? vw / vh : 1.0f, kCardFieldOfView, kCardNear, kCardFar);
	// Screen coordinates enter the scene with their signs reversed, here and in the card's origin.
	// A 1920 by 1080 viewport at (0, 0) puts the eye at (-960, -540, -1920), looking straight at
	// the screen plane.
	const Vec3f eye(-cx, -cy, -vw);
	m_spCamera->LookAtPoint(eye, Vec3f(-cx, -cy, 0.0f));
	m_spCamera->Apply();
	// The 2D pass has to be closed before the 3D one begins; DrawBeginUntracked at the end opens
	// it again for whatever is drawn next.
	pDraw->DrawEndUntracked(0);
	CDraw3D* pDraw3D = m_spDraw3D;
	pDraw3D->Begin3D(m_spCamera);

	const float F = m_fFlip, T = m_fTilt;
	const Vec3f origin(-m_vCentre.x, -m_vCentre.y, -m_fDepth);
	// The card's own x and y axes. Unturned they are (1, 0, 0) and (0, 1, 0); a flip swings u out
	// of the screen plane while v stays in it, and n below is their cross product. Changing one of
	// the three means changing the others and IsFaceShown.
	const Vec3f u(std::cos(F) * std::cos(T), -std::cos(F) * std::sin(T), std::sin(F));
	const Vec3f v(std::sin(T), std::cos(T), 0.0f);
	pDraw3D->SetOffset(Vec2f(0.0f, 0.0f));
	pDraw3D->SetOrigin(origin);
	pDraw3D->SetCustomPlane(u, v, Vec2f(m_fScale, m_fScale));
	const Vec3f n(-std::sin(F) * std::cos(T), std::sin(F) * std::sin(T), std::cos(F));

	// Measured from the pivot, which lands on m_vCentre and is the point the card turns and scales
	// about. With the pivot at (0.5, 0.5), a card of 322 by 460 starts at (-161, -230).
	const Rect card(-m_vPivot.x * m_Frame.w, -m_vPivot.y * m_Frame.h, m_Frame.w, m_Frame.h);
	pDraw3D->PushClipRect(card, false);
	// Uses the card's real position, so a card away from the viewport's centre can change sides at
	// a slightly different flip than IsFaceShown reports.
	if (n.Dot(origin - eye) >= 0.0f)
		DrawCard(pDraw3D, card, a);
	else
		DrawCover(pDraw3D, card, a);
	pDraw3D->PopClipRect();
	pDraw3D->End3D();
	pDraw->DrawBeginUntracked();
}

} // namespace vorn
