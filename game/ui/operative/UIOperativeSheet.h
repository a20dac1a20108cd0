/*
 * UIOperativeSheet.h: the modal sheet that shows one operative in full,
 * opened as "op_sheet" on the root by "ui_show_op_sheet". For now it keeps
 * the name of the operative it shows; the info panel and the property
 * cards are not built yet. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UIOperativeSheet : public IUIView {
	VORN_DECLARE_CLASS()
public:
	explicit UIOperativeSheet(const DBRef& style);
	~UIOperativeSheet() override;

	// Shows the operative of that name; the name already shown closes the
	// sheet instead. An empty name shows nobody, so asking for it again
	// does not close.
	void ShowOperative(const String& name);
	// Empty while nobody is shown.
	const String& GetOperativeName() const { return m_Name; }

	I32 GetLayer() const override { return 50; }
	I32 GetViewKind() const override { return UI_VIEW_FRAMED; }
	bool IsModal() const override { return true; }

private:
	String m_Name;
};

} // namespace vorn
