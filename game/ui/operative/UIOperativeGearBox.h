/*
 * UIOperativeGearBox.h: the box that shows one piece of an operative's
 * gear (its weapon or its armor): the gear's icon fitted into the box and
 * its level as a number in the lower right corner. It keeps the level and
 * the gear record (title and icon) it was last given; an empty record
 * draws the level alone, level 0 draws nothing but the box. It takes no
 * input. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIBox.h"

namespace vorn {

// The record of one gear level as the operative's stats name it.
struct SUIGearRecord {
	String m_sTitle; // text key
	String m_sIcon;	 // atlas box name
};

class UIOperativeGearBox : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	explicit UIOperativeGearBox(const DBRef& style);
	~UIOperativeGearBox() override;

	void SetWeapon(I32 level, const SUIGearRecord& record);
	void SetArmor(I32 level, const SUIGearRecord& record);

	void ApplyStyle(const DBRef& style) override;
	void OnDraw(SUIRenderContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	bool IsEnabled() const override { return false; }

	I32 GetLevel() const { return m_iLevel; }
	const SUIGearRecord& GetRecord() const { return m_Record; }
	bool IsArmor() const { return m_bArmor; }

private:
	void Set(I32 level, const SUIGearRecord& record, bool bArmor);

	I32 m_iLevel = 0;
	SUIGearRecord m_Record;
	SUIImage m_imgIcon;
	bool m_bArmor = false;
	SUIBox m_Box;
	Color4 m_colBox;
	Color4 m_colIcon;
	Color4 m_colText;
};

} // namespace vorn
