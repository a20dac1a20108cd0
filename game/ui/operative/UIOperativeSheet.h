/*
 * UIOperativeSheet.h: the modal sheet that shows one operative in full,
 * 1000 x 680 in the middle of the safe area: the info panel with the
 * group row under it. "ui_show_op_sheet" adds it to the root as
 * "op_sheet" and hands it the operative's name. The sheet makes a card for
 * that operative which it never shows: the panel and the row draw from the
 * card's snapshot. Asking again for the operative shown closes the sheet,
 * another name switches it; a name the campaign does not know releases the
 * card and leaves the rest as it was. A tap the group row does not take,
 * and the back action, close it. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

class UIOperative;
class UIOperativeInfo;

class UIOperativeSheet : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float SHEET_WIDTH = 1000.0f;
	static constexpr float SHEET_HEIGHT = 680.0f;
	// The card's label is the operative's localised name.
	static constexpr UI32 CARD_FLAGS = 0x38;

	explicit UIOperativeSheet(const DBRef& style);
	~UIOperativeSheet() override;

	// The frame and the panel; then the placement as the operative's name.
	void Place(const Rect& frame, const String& placement) override;
	void CreateContent(const Rect& frame) override;
	// Centred in the safe rectangle, rounded; the size stays.
	void OnParentResize(const Rect& parentFrame) override;
	bool OnTap(SUIInputContext& ctx, bool bInside) override;
	bool OnBack() override;
	I32 GetLayer() const override { return 50; }

	// Shows the operative of that name; the name already shown closes the
	// sheet instead. A name the campaign does not know shows nobody.
	void SetOperative(const String& name);

	UIOperative* GetCard() const { return m_spCard; }
	UIOperativeInfo* GetInfoPanel() const { return m_spInfo; }

private:
	TSmartPtr<UIOperativeInfo> m_spInfo;
	TSmartPtr<UIOperative> m_spCard;
};

} // namespace vorn
