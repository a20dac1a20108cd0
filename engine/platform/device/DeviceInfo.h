/*
 * DeviceInfo.h: CDeviceInfo, the device models the game knows and the
 * record of the device it runs on (SDeviceModel): hardware model id,
 * family, the model number that graphics, frame rate and input choose by,
 * the screen's pixel and point sizes, the safe area and the default scale
 * of the 3D world. The platform owns one; its start-up identifies the
 * running device (IdentifyRunningDevice) from the OS helpers.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

// Model numbers other subsystems branch on.
enum EDeviceModel {
	DEVICE_MODEL_IPHONE_NEW = 21,
	DEVICE_MODEL_IPAD4 = 25,
	DEVICE_MODEL_IPAD_NEW = 37,
	DEVICE_MODEL_UNKNOWN = 53,
};

struct SDeviceModel {
	I32 m_aPixelSize[2] = {0, 0}; // longer side first
	I32 m_aPointSize[2] = {0, 0};
	Real m_aSafeArea[4] = {0, 0, 1, 1}; // x, y, w, h as fractions of the screen
	Real m_a3DScale[2] = {0.5f, 1.0f};
	String m_ModelId;
	String m_Description; // "unknown" for a model outside the table
	String m_DeviceName;  // the user's name for such a model
	String m_Family;
	I32 m_iModelNumber = DEVICE_MODEL_UNKNOWN;
};

class CDeviceInfo {
public:
	// Builds the model table.
	CDeviceInfo();
	~CDeviceInfo();
	CDeviceInfo(const CDeviceInfo&) = delete;
	CDeviceInfo& operator=(const CDeviceInfo&) = delete;

	SDeviceModel& GetDevice();
	const SDeviceModel& GetDeviceConst() const;

	// The table's row for the id (ASCII case ignored); an id not in it is
	// shortened (trailing digits, commas, digits: "iPhone12,3" to "iPhone")
	// and that row is taken with the screen's measured pixel size. False
	// leaves out as it was.
	bool FindModel(const String& modelId, SDeviceModel* pOut) const;
	static bool IsTV(const SDeviceModel& model);
	// The default 3D scale of a model number.
	static void Get3DScaleFor(I32 modelNumber, Real out[2]);

	// Fills the running device's record from the OS helpers: the table row
	// of the hardware model (or the fallback: "unknown", the device name,
	// 37 on a tablet and 21 otherwise), the 3D scale of its number, the
	// measured screen sizes and the safe area.
	void IdentifyRunningDevice();

	UI32 GetModelCount() const;

	// The largest landscape screen of the table (by area) that fits within
	// the size given; false when none does. A window stands in for the
	// device, so it takes a size the game's layouts were made for.
	static bool LargestScreenWithin(I32 maxWidth, I32 maxHeight, I32& width, I32& height);

private:
	struct SImpl;
	TSmartPtr<SImpl> m_pImpl;
};

} // namespace vorn
