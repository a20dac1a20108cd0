/*
 * UIMapActionCard.h: UIMapActionCard, the card of one option of a world-map
 * event in the event view's card stack: what taking the option does before
 * the player confirms it (caption and icon, portraits of the operatives or
 * items concerned, the uses left, the changes to the operatives and the
 * resources), the previews the squad panel shows while the card is current,
 * the option's speech line each time the card becomes current, and the
 * three-blink consume of one use after it was taken.
 *
 * The event and the option are held weakly: either may go while the card
 * lives, and the card then keeps what it showed. The card runs no command
 * of its own; the view runs the option. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/style/UISound.h"
#include "game/ui/worldmap/UIMapCard.h"

namespace vorn {

class CSimEvent;
class CSimItem;
class CSimOperative;
class ISimEventOption;

struct SActionCardPortrait {
	SUIImage m_Image;
	// Multiplies the fit scale when drawn.
	float m_fScale = 1.0f;
};

// One value chip of the card's text field, built while drawing.
struct SActionCardChip {
	StringW m_sLabel;
	SUIImage m_Icon;
	SUIImage m_SmallIcon;
	float m_fScale = 1.0f;
	I32 m_iValue = 0;
	bool m_bShowPlus = true;
};

struct SOperativePreview {
	String m_sOperative;
	STraumaChange m_Change;
};

class UIMapActionCard : public IUIMapCard {
	VORN_DECLARE_CLASS()
public:
	static constexpr float CARD_WIDTH = 280.0f;
	static constexpr float CARD_HEIGHT = 400.0f;
	// Badges "NBR_R_0", "NBR_G_1" .. "NBR_G_20".
	static constexpr UI32 NUMBER_BADGES = 21;
	static constexpr float BLINK_PERIOD = 0.125f;
	// Skulls a full card shows at most, as the event card's threat row.
	static constexpr I32 MAX_THREAT_ICONS = 5;

	UIMapActionCard(const DBRef& style, CSimEvent* pEvent, ISimEventOption* pOption, const Vec2f& mapPosition);
	~UIMapActionCard() override;

	// Rebuilds the content from the option (UIMapActionCardSetup.cpp).
	void Setup();
	void RefreshText() override { Setup(); }
	void ApplyStyle(const DBRef& style) override;
	// The pulse, the speech line and the consume blink.
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The face (UIMapActionCardFace.cpp).
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override;
	Vec2f GetCardSize() const override { return Vec2f(CARD_WIDTH, CARD_HEIGHT); }

	void DrawChip(CDrawBase* pDraw, const Vec2f& q, const SActionCardChip& chip, float alpha, float scale) const;

	// The first squad member of that name (exact), over the slots in order.
	static CSimOperative* FindSquadOperative(const String& name);
	// The incapacitated squad members, in slot order.
	static TArray<CSimOperative*> GetIncapacitatedSquadOperatives();
	void AddOperativePortrait(const CSimOperative* pOperative, float scale);
	// Whether the title-description entry of that name pictured something.
	bool AddTermPortrait(const String& name, float scale);
	void AddItemPortrait(const CSimItem* pItem, float scale);

	// Null once gone.
	CSimEvent* GetEvent() const;
	ISimEventOption* GetOption() const;

	// Read and written by the event view.
	I32 m_nUses = 0;
	I32 m_nConsumeBlinks = 0;
	bool m_bKeepEventOpen = false;
	TArray<SOperativePreview> m_arrOperativePreviews;

	const String& GetCategory() const { return m_sCategory; }
	const String& GetOperative() const { return m_sOperative; }
	const String& GetConsumable() const { return m_sConsumable; }
	const String& GetEffect() const { return m_sEffect; }
	const String& GetCaption() const { return m_sCaption; }
	const SUIImage& GetCategoryIcon() const { return m_imgCategoryIcon; }
	bool ShowsUses() const { return m_bShowUses; }
	I32 GetSeverity() const { return m_nSeverity; }
	I32 GetHealth() const { return m_nHealth; }
	I32 GetMorale() const { return m_nMorale; }
	I32 GetExposure() const { return m_nExposure; }
	I32 GetFunds() const { return m_nFunds; }
	I32 GetBiologicalSamples() const { return m_nBiologicalSamples; }
	I32 GetResearchDocuments() const { return m_nResearchDocuments; }
	I32 GetExperimentalTechnology() const { return m_nExperimentalTechnology; }
	const TArray<SActionCardPortrait>& GetPortraits() const { return m_arrPortraits; }
	bool HasPulsingTint() const { return m_bPulsingTint; }
	const Color4& GetTintTo() const { return m_colTintTo; }
	float GetPulse() const { return m_fPulse; }
	bool IsBlinkOn() const { return m_bBlinkOn; }
	float GetBlinkPeriod() const { return m_fBlinkPeriod; }
	const String& GetSpeechCommand() const { return m_sSpeechCommand; }
	const SUIImage& GetNumberBadge(I32 n) const;
	const SUISound& GetConsumeSound() const { return m_sndConsume; }
	const SUISound& GetConsumeBlinkSound() const { return m_sndConsumeBlink; }
	CTexture* GetFullCardTexture() const { return m_spFullCardTexture; }
	bool IgnoresItemIcons() const { return m_bIgnoreItemIcons; }
	bool ShowsThreat() const { return m_bShowThreat; }
	const Color4& GetNameBarColor() const { return m_colNameBar; }
	const Color4& GetDisabledBgColor() const { return m_colBgDisabled; }
	const Color4& GetDisabledDescBgColor() const { return m_colDescBgDisabled; }

protected:
	void DrawPortraits(CDrawBase* pDraw, const Rect& picture, float alpha, float saturation);

	TWeakRef<CDBNode> m_wEvent;
	TWeakRef<CDBNode> m_wOption;
	// The style the card was made with: Setup takes the looks of categories,
	// effects and items from its children, not from the look an earlier
	// Setup chose (which has none of them).
	DBRef m_BaseStyle;
	String m_sCategory;
	String m_sOperative;
	String m_sConsumable;
	String m_sEffect;
	SUIImage m_imgCategoryIcon;
	String m_sCaption;
	bool m_bShowUses = false;
	I32 m_nSeverity = 0;
	I32 m_nHealth = 0;
	I32 m_nMorale = 0;
	I32 m_nExposure = 0;
	I32 m_nFunds = 0;
	I32 m_nBiologicalSamples = 0;
	I32 m_nResearchDocuments = 0;
	I32 m_nExperimentalTechnology = 0;
	float m_fPulseSpeed = 8.0f;
	float m_fPulsePhase = 0.0f;
	float m_fPulse = 0.5f;
	float m_fPulseMin = 0.0f;
	float m_fPulseMax = 1.0f;
	TArray<SActionCardPortrait> m_arrPortraits;
	Color4 m_colTintFrom {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colTintTo {1.0f, 1.0f, 1.0f, 1.0f};
	float m_fSaturationFrom = 1.0f;
	float m_fSaturationTo = 1.0f;
	bool m_bPulsingTint = false;
	TArray<SUIImage> m_arrNumberBadges;
	bool m_bSpeechArmed = false;
	String m_sSpeechCommand;
	float m_fBlinkTimer = 0.0f;
	float m_fBlinkPeriod = BLINK_PERIOD;
	float m_fBlinkOnFraction = 0.5f;
	bool m_bBlinkOn = false;
	Color4 m_colBgDisabled {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colDescBgDisabled {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colNameBar {1.0f, 1.0f, 1.0f, 1.0f};
	SUISound m_sndConsumeBlink;
	SUISound m_sndConsume;
	TSmartPtr<CTexture> m_spFullCardTexture;
	bool m_bIgnoreItemIcons = false;
	bool m_bShowThreat = false;
	bool m_bUseEventBg = false;
};

} // namespace vorn
