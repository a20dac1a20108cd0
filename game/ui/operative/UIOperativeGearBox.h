/*
 * UIOperativeGearBox.h: the box that shows one piece of an operative's
 * gear, its weapon or its armour: the gear's picture in a coloured disc
 * and its stat rows (level and values) beside it or under it, as the style
 * orients it. The armory keeps one for each piece of the operative it
 * holds and fills it again whenever that operative changes. It takes no
 * input. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/GearStatRows.h"

namespace vorn {

struct SOpArmorInfo;
struct SOpWeaponInfo;

class UIOperativeGearBox : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// Orientation 1 puts the picture left of the rows; any other value puts
	// it above them.
	static constexpr I32 ORIENT_SIDE = 1;
	// The height a side-by-side box is placed with, whatever its frame.
	static constexpr float SIDE_HEIGHT = 140.0f;

	UIOperativeGearBox(IUICtrlDelegate* pDelegate, const DBRef& style);
	~UIOperativeGearBox() override;

	// The rows and the picture of that weapon or armour.
	void SetWeapon(I32 level, const SOpWeaponInfo& weapon);
	void SetArmor(I32 level, const SOpArmorInfo& armor);

	void Place(const Rect& frame, const String& placement) override;
	void ApplyStyle(const DBRef& style) override;
	void OnDraw(SUIRenderContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	bool IsEnabled() const override { return false; }

	const TGearStatRows& GetRows() const { return m_Rows; }
	const SUIImage& GetImage() const { return m_Image; }
	I32 GetOrientation() const { return m_iOrientation; }

private:
	SUIImage m_Image;
	TGearStatRows m_Rows;
	Color4 m_colBg {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colCircle {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colText {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colSeparator {1.0f, 1.0f, 1.0f, 1.0f};
	I32 m_iOrientation = ORIENT_SIDE;
};

} // namespace vorn
