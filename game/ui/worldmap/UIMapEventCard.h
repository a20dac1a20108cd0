/*
 * UIMapEventCard.h: UIMapEventCard, the card of one world-map event: its
 * title and description, picture, category bar with icon and threat level,
 * the item the squad must carry to engage it, the resources it yields, its
 * time limit, and, by category, missing operatives' portraits or the
 * biome's camping and evacuation restrictions. Its style's child named
 * like the category, and that child's child named like the biome, override
 * the base style key by key.
 *
 * The card is drawn as a flat surface in perspective through its own
 * camera and 3D batcher: it turns about its vertical axis (its back shows
 * once turned away), tilts, moves in depth and scales about m_vCentre. The
 * event is held weakly: it may go while the card lives, and the card keeps
 * its texts and pictures. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/style/UISound.h"
#include "game/ui/worldmap/UIMapCard.h"

namespace vorn {

class CDraw3D;
class CSGCamera;
class CSimEvent;

class UIMapEventCard : public IUIMapCard {
	VORN_DECLARE_CLASS()
public:
	static constexpr float CARD_WIDTH = 322.0f;
	static constexpr float CARD_HEIGHT = 460.0f;
	// Threat icons drawn at most (the balance tables' range).
	static constexpr I32 MAX_THREAT_ICONS = 5;
	static constexpr UI32 PORTRAIT_SLOTS = 3;

	UIMapEventCard(const DBRef& style, CSimEvent* pEvent, const Vec2f& mapPosition);
	~UIMapEventCard() override;

	// Lies flat in the rectangle.
	void Place(const Rect& frame, const String& placement) override;
	// The pulse.
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The perspective pass: face or back by the side turned to the eye.
	void OnDraw(SUIRenderContext& ctx) override;
	// The event's own texts again, when it still exists.
	void RefreshText() override;
	void ApplyStyle(const DBRef& style) override;
	// The face (UIMapEventCardFace.cpp).
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override;
	Vec2f GetCardSize() const override { return Vec2f(CARD_WIDTH, CARD_HEIGHT); }

	// Null once the event is gone.
	CSimEvent* GetEvent() const;
	void ReadEventStyle(const DBRef& node);

	// Whether the face (not the back) is turned to the eye for the current
	// flip and tilt, the card centred in a viewport of that width.
	bool IsFaceShown(float viewportWidth) const;

	float m_fDescScale = 1.0f;
	Vec2f m_vCentre {0.0f, 0.0f};
	float m_fDepth = 0.0f;
	float m_fFlip = 0.0f;
	float m_fTilt = 0.0f;
	float m_fScale = 1.0f;
	Vec2f m_vPivot {0.5f, 0.5f};

	float GetPulse() const { return m_fPulse; }
	float GetPulsePhase() const { return m_fPulsePhase; }
	void SetPulsePhase(float phase) { m_fPulsePhase = phase; }
	const String& GetCategory() const { return m_sCategory; }
	const DBRef& GetCategoryStyle() const { return m_refCategoryStyle; }
	I32 GetSeverity() const { return m_nSeverity; }
	I32 GetRoundDuration() const { return m_nRoundDuration; }
	bool IsNoCamp() const { return m_bNoCamp; }
	bool IsNoEvac() const { return m_bNoEvac; }
	bool HasMiaPortraits() const { return m_bMiaPortraits; }
	const SUIImage& GetPortrait(UI32 slot) const { return m_imgPortraits[slot < PORTRAIT_SLOTS ? slot : 0]; }
	const SUIImage& GetIcon() const { return m_imgIcon; }
	const SUIImage& GetSupply() const { return m_imgSupply; }
	const Color4& GetIconColor() const { return m_colIcon; }
	const Color4& GetBarColor() const { return m_colBar; }
	const SUISound& GetRevealSound() const { return m_sndReveal; }
	I32 GetFunds() const { return m_nFunds; }
	I32 GetBiologicalSamples() const { return m_nBiologicalSamples; }
	I32 GetResearchDocuments() const { return m_nResearchDocuments; }
	I32 GetExperimentalTechnology() const { return m_nExperimentalTechnology; }
	CDraw3D* GetDraw3D() const { return m_spDraw3D; }

protected:
	void LocaliseEventTexts(const CSimEvent& event);
	void DrawResources(CDrawBase* pDraw, const Rect& row, float alpha);

	TWeakRef<CDBNode> m_wEvent;
	float m_fPulseSpeed = 7.0f;
	float m_fPulsePhase = 0.0f;
	float m_fPulse = 0.5f;
	float m_fPulseMin = 0.0f;
	float m_fPulseMax = 1.0f;
	SUIImage m_imgPortraits[PORTRAIT_SLOTS];
	SUIImage m_imgIcon;
	SUIImage m_imgSupply;
	String m_sCategory;
	DBRef m_refCategoryStyle;
	I32 m_nSeverity = 0;
	I32 m_nRoundDuration = 0;
	bool m_bNoCamp = false;
	bool m_bNoEvac = false;
	bool m_bMiaPortraits = false;
	I32 m_nFunds = 0;
	I32 m_nBiologicalSamples = 0;
	I32 m_nResearchDocuments = 0;
	I32 m_nExperimentalTechnology = 0;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CDraw3D> m_spDraw3D;
	Color4 m_colIcon {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colBar {1.0f, 1.0f, 1.0f, 1.0f};
	SUISound m_sndReveal;
};

} // namespace vorn
