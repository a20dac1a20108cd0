/*
 * UISaveSlotCard.h: the cards of the save-slot view's card stack.
 * UISaveSlotCard shows one saved campaign as a dossier: the picture and the
 * emblem of the two parts of its name, the heading with the campaign's
 * title and a description field with the story phase, the save date, the
 * day and the headquarters level (a save without a date shows a secrecy
 * stamp instead). UINewSaveSlotCard starts a new campaign of one
 * difficulty: a full-card picture, an icon and a difficulty line. Its class
 * descriptor's parent is IUICardStackItem, so a class test for a save card
 * never takes it for one. Neither card handles touches; the view names
 * each with its command line. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/sim/round/SimSlotSummary.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIIcon.h"

namespace vorn {

// The day a summary's round shows: round + 1, added in 64 bits and kept
// within the 32-bit range.
I32 SaveSlotDay(I32 round);

class UISaveSlotCard : public IUICardStackItem {
	VORN_DECLARE_CLASS()
public:
	static constexpr float CARD_WIDTH = 280.0f;
	static constexpr float CARD_HEIGHT = 400.0f;

	UISaveSlotCard(const DBRef& style, const StringW& title, const SSaveSlotInfo& slot);
	~UISaveSlotCard() override;

	void ApplyStyle(const DBRef& style) override;
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override;
	Vec2f GetCardSize() const override { return Vec2f(CARD_WIDTH, CARD_HEIGHT); }

	const StringW& GetTitle() const { return m_Title; }
	const String& GetCampaignId() const { return m_CampaignId; }
	const String& GetSummary() const { return m_Summary; }
	const SUIImage& GetPicture() const { return m_Picture; }
	const SUIImage& GetEmblem() const { return m_Emblem; }
	const Color4& GetPictureColor() const { return m_PictureColor; }
	bool HasNoHighlight() const { return m_bNoHighlight; }

protected:
	// For the new-campaign card: no name parts are looked up.
	UISaveSlotCard(const DBRef& style, const StringW& title);
	// The shadow and the outline of the current card.
	void DrawShadow(CDrawBase* pDraw, const Rect& r, float alpha) const;
	void DrawOutline(CDrawBase* pDraw, const Rect& r, float alpha) const;

	StringW m_Title;
	String m_CampaignId;
	String m_Summary;
	UI64 m_uiProgress = 0;
	bool m_bInCloud = false;
	bool m_bOnDevice = false;
	SUIImage m_LoadIcon;
	SUIImage m_Picture;
	SUIImage m_Emblem;
	Color4 m_PictureColor;
	Color4 m_EmblemColor;
	Color4 m_CardColor;
	Color4 m_DescColor;
	Color4 m_StripeColor;
	Color4 m_PhaseColor;
	Color4 m_DateColor;
	Color4 m_DayColor;
	Color4 m_LevelColor;
	SUIFont m_PhaseFont;
	SUIFont m_DateFont;
	SUIFont m_DayFont;
	SUIFont m_LevelFont;
	SUIImage m_FullCard;
	float m_fFullCardExpandX = 0.0f;
	float m_fFullCardExpandY = 0.0f;
	SUIImage m_Border;
	Color4 m_BorderColor;
	bool m_bNoHighlight = false;
	SUIIcon m_NewIcon;
	SUIImage m_DifficultyImage;
	String m_DifficultyKey;
	Color4 m_DifficultyColor;
};

class UINewSaveSlotCard : public UISaveSlotCard {
	VORN_DECLARE_CLASS()
public:
	explicit UINewSaveSlotCard(const DBRef& style);
	~UINewSaveSlotCard() override;

	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override;
};

} // namespace vorn
