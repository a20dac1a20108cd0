/*
 * Expands a compact table of Apple hardware ids into a map from model id to a full SDeviceModel
 * row, and keeps one separate record for the device the program runs on. The map is filled when a
 * CDeviceInfo is constructed and is read afterwards by FindModel, first with the exact id and then
 * with a shortened one. IdentifyRunningDevice copies the matching row into the record, or fills in
 * a fallback, and then lays the measured screen values over it. LargestScreenWithin scans the
 * compact table directly and needs no instance.
 */
#include "engine/platform/device/DeviceInfo.h"

#include "engine/core/containers/Map.h"
#include "engine/platform/os/AppleOS.h"

namespace vorn {

namespace {

enum ESafeArea { SAFE_FULL, SAFE_NOTCH };

// One run of the table: rows that share every column but the model id.
struct SModelRun {
	const char* pszFamily;
	I32 iNumber;
	// A run with fewer than four ids leaves the remaining slots null, because aggregate
	// initialisation zeroes them; the SImpl constructor skips those.
	const char* apszIds[4];
	// Longer side first, in pixels and in points: LargestScreenWithin takes element 0 as the
	// width.
	I32 aPixels[2];
	I32 aPoints[2];
	ESafeArea eSafe;
};

// The first row of an id wins: "iPad11,3" and "iPad11,4" stay ipadair2019.
const SModelRun s_aModelRuns[] = {
	{"ipad", 22, {"iPad1,1"}, {1024, 768}, {1024, 768}, SAFE_FULL},
	{"ipad2", 23, {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, {1024, 768}, {1024, 768}, SAFE_FULL},
	{"ipad3", 24, {"iPad3,1", "iPad3,2", "iPad3,3"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipad4", 25, {"iPad3,4", "iPad3,5", "iPad3,6"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadair", 26, {"iPad4,1", "iPad4,2", "iPad4,3"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadair2", 27, {"iPad5,3", "iPad5,4"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadair2019", 36, {"iPad11,3", "iPad11,4"}, {2224, 1668}, {1112, 834}, SAFE_FULL},
	{"ipadpro", 33, {"iPad6,7", "iPad6,8"}, {2732, 2048}, {1366, 1024}, SAFE_FULL},
	{"ipadpro97", 34, {"iPad6,3", "iPad6,4"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadpro97", 35, {"iPad6,11", "iPad6,12"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadmini", 28, {"iPad2,5", "iPad2,6", "iPad2,7"}, {1024, 768}, {1024, 768}, SAFE_FULL},
	{"ipadmini2", 29, {"iPad4,4", "iPad4,5", "iPad4,6"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadmini3", 30, {"iPad4,7", "iPad4,8", "iPad4,9"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadmini4", 31, {"iPad5,1", "iPad5,2"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadmini5", 32, {"iPad11,3", "iPad11,4"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"ipadnew", 37, {"iPad"}, {2048, 1536}, {1024, 768}, SAFE_FULL},
	{"iphone5s", 6, {"iPhone6,1", "iPhone6,2"}, {1136, 640}, {568, 320}, SAFE_FULL},
	{"iphone6", 8, {"iPhone7,2"}, {1334, 750}, {667, 375}, SAFE_FULL},
	{"iphone6+", 9, {"iPhone7,1"}, {1920, 1080}, {736, 414}, SAFE_FULL},
	{"iphone6s", 10, {"iPhone8,1"}, {1334, 750}, {667, 375}, SAFE_FULL},
	{"iphone6s+", 11, {"iPhone8,2"}, {1920, 1080}, {736, 414}, SAFE_FULL},
	{"iphonese", 12, {"iPhone8,4"}, {1136, 640}, {568, 320}, SAFE_FULL},
	{"iphone7", 13, {"iPhone9,1", "iPhone9,3"}, {1334, 750}, {667, 375}, SAFE_FULL},
	{"iphone7+", 14, {"iPhone9,2", "iPhone9,4"}, {1920, 1080}, {736, 414}, SAFE_FULL},
	{"iphone8", 15, {"iPhone10,1", "iPhone10,4"}, {1334, 750}, {667, 375}, SAFE_FULL},
	{"iphone8+", 16, {"iPhone10,2", "iPhone10,5"}, {1920, 1080}, {736, 414}, SAFE_FULL},
	{"iphonex", 17, {"iPhone10,3", "iPhone10,6"}, {2436, 1125}, {812, 375}, SAFE_NOTCH},
	{"iphonexs", 19, {"iPhoneXS", "iPhone11,2"}, {2436, 1125}, {812, 375}, SAFE_NOTCH},
	{"iphonexsmax", 20, {"iPhoneXSMAX", "iPhone11,4", "iPhone11,6"}, {2688, 1242}, {896, 414}, SAFE_NOTCH},
	{"iphonexr", 18, {"iPhoneXR", "iPhone11,8"}, {1792, 828}, {896, 414}, SAFE_NOTCH},
	{"iphonenew", 21, {"iPhone"}, {2436, 1125}, {812, 375}, SAFE_FULL},
	{"appletv", 52, {"AppleTV"}, {1920, 1080}, {1920, 1080}, SAFE_FULL},
	{"ipod5", 42, {"iPod5,1"}, {1136, 640}, {568, 320}, SAFE_FULL},
	{"ipod6", 43, {"iPod7,1"}, {1136, 640}, {568, 320}, SAFE_FULL},
	{"ipodnew", 44, {"iPod"}, {1136, 640}, {568, 320}, SAFE_FULL},
};

bool IsVersionDigit(char c) { return c >= '0' && c <= '9'; }

// Drops trailing characters of the kind while the text is not empty.
template <typename Test> void TrimTrailing(String& text, Test test) {
	I32 n = text.GetLength();
	while (n > 0 && test(text[n - 1]))
		--n;
	text.Assign(text.GetText(), n);
}

} // namespace

struct CDeviceInfo::SImpl : public CRefObject {
	typedef TMap<String, SDeviceModel, TStdHash<8, true>, TStdAllocator<256, 64>, TValueCompareIgnoreCase<String>>
		ModelTable;

	SImpl() {
		for (const SModelRun& run : s_aModelRuns)
			for (const char* id : run.apszIds)
				if (id)
					AddModel(run, id);
	}

	void AddModel(const SModelRun& run, const char* id) {
		const String key(id);
		// An id already in the map is left alone, so the order of the runs in s_aModelRuns decides
		// which row an id gets.
		if (Lookup(key))
			return;
		SDeviceModel row;
		row.m_aPixelSize[0] = run.aPixels[0];
		row.m_aPixelSize[1] = run.aPixels[1];
		row.m_aPointSize[0] = run.aPoints[0];
		row.m_aPointSize[1] = run.aPoints[1];
		// The fractions come from an 812 x 375 point landscape screen: 44 points off each side
		// leave a width of 724, and 21 off the bottom leave a height of 354. The 896 x 414 runs
		// use the same fractions, so their inset is about 48.6 points. A SAFE_FULL row keeps the
		// whole-screen default of SDeviceModel.
		if (run.eSafe == SAFE_NOTCH) {
			row.m_aSafeArea[0] = 44.0f / 812.0f;
			row.m_aSafeArea[1] = 0.0f;
			row.m_aSafeArea[2] = 724.0f / 812.0f;
			row.m_aSafeArea[3] = 354.0f / 375.0f;
		}
		row.m_ModelId = key;
		row.m_Family = run.pszFamily;
		row.m_iModelNumber = run.iNumber;
		m_Models.Insert(key, row);
	}

	// Walks the hash chain by hand and returns a pointer into the map's own storage, or null. The
	// bucket must be computed with the same hash type as ModelTable names, or the walk would start
	// in the wrong chain.
	const SDeviceModel* Lookup(const String& key) const {
		for (UI32 i = m_Models.m_aBuckets[TStdHash<8, true>::Bucket(key)]; i != ModelTable::NONE;
			 i = m_Models.m_pLinks[i].m_uiNext)
			if (TValueCompareIgnoreCase<String>::Equals(m_Models.m_pLinks[i].m_Key, key))
				return &m_Models.m_pLinks[i].m_Value;
		return nullptr;
	}

	ModelTable m_Models;
	// A copy apart from the table, so changing it through GetDevice does not alter what FindModel
	// returns.
	SDeviceModel m_Device;
};

CDeviceInfo::CDeviceInfo() : m_pImpl(new SImpl) {}

CDeviceInfo::~CDeviceInfo() {}

SDeviceModel& CDeviceInfo::GetDevice() { return m_pImpl->m_Device; }

const SDeviceModel& CDeviceInfo::GetDeviceConst() const { return m_pImpl->m_Device; }

// Counts distinct ids, not runs: "iPad11,3" stands in two runs and counts once.
UI32 CDeviceInfo::GetModelCount() const { return m_pImpl->m_Models.GetCount(); }

bool CDeviceInfo::FindModel(const String& modelId, SDeviceModel* pOut) const {
	if (const SDeviceModel* pRow = m_pImpl->Lookup(modelId)) {
		if (pOut)
			*pOut = *pRow;
		return true;
	}
	// "iPad13,8" becomes "iPad13,", then "iPad13", then "iPad", which finds the ipadnew row with
	// number 37. An id such as "x86_64" ends as "x86_" and finds nothing. The row copied out
	// carries the short id, not the one asked for.
	String shortened(modelId);
	TrimTrailing(shortened, IsVersionDigit);
	TrimTrailing(shortened, [](char c) { return c == ','; });
	TrimTrailing(shortened, IsVersionDigit);
	const SDeviceModel* pRow = m_pImpl->Lookup(shortened);
	if (!pRow)
		return false;
	if (pOut) {
		*pOut = *pRow;
		// The catch-all row holds one sample resolution for a whole family, so the measured one
		// replaces it; point size and safe area stay as the row has them.
		CAppleOS::GetScreenPixelSize(&pOut->m_aPixelSize[0], &pOut->m_aPixelSize[1]);
	}
	return true;
}

// Of these three numbers the table holds just 52 (appletv).
bool CDeviceInfo::IsTV(const SDeviceModel& model) {
	return model.m_iModelNumber == 47 || model.m_iModelNumber == 51 || model.m_iModelNumber == 52;
}

void CDeviceInfo::Get3DScaleFor(I32 n, Real out[2]) {
	out[0] = 0.5f;
	out[1] = 1.0f;
	// Numbers outside 7..43, such as 6 (iphone5s) or 53 (unknown), keep the pair 0.5 and 1.0; so
	// do those inside that match no branch below, such as 13.
	if (n < 7 || n > 43)
		return;
	if ((n >= 7 && n <= 11) || (n >= 25 && n <= 31) || n == 35 || n == 43) {
		out[1] = 0.5f;
	} else if (n == 14) {
		// The iphone7+ screen of 1920 x 1080 is brought down to 1334 x 750, about 0.69 on both
		// axes.
		out[0] = 1334.0f / 1920.0f;
		out[1] = 750.0f / 1080.0f;
	} else if (n == 33) {
		out[1] = 0.6f;
	}
}

bool CDeviceInfo::LargestScreenWithin(I32 maxWidth, I32 maxHeight, I32& width, I32& height) {
	I64 best = 0;
	for (const SModelRun& run : s_aModelRuns) {
		const I32 w = run.aPixels[0], h = run.aPixels[1];
		const I64 area = I64(w) * I64(h);
		// Both sides must fit, and on equal areas the earlier run stays. For 1280 x 720 the 1024 x
		// 768 screens are too high, so 1136 x 640 wins. When nothing fits, width and height are
		// not written.
		if (w <= maxWidth && h <= maxHeight && area > best) {
			best = area;
			width = w;
			height = h;
		}
	}
	return best > 0;
}

void CDeviceInfo::IdentifyRunningDevice() {
	SDeviceModel& device = m_pImpl->m_Device;
	const String model = CAppleOS::GetHardwareModel();
	// A match overwrites the whole record, so this has to come before the steps below that refine
	// single fields.
	if (!FindModel(model, &device)) {
		StringW name;
		CAppleOS::GetDeviceName(name);
		device.m_DeviceName = String(name.GetText(), name.GetLength());
		device.m_Description = "unknown";
		device.m_ModelId = model;
		device.m_iModelNumber = CAppleOS::IsTablet() ? DEVICE_MODEL_IPAD_NEW : DEVICE_MODEL_IPHONE_NEW;
	}
	// Needs the final model number, hence after the fallback has set it.
	Get3DScaleFor(device.m_iModelNumber, device.m_a3DScale);
	CAppleOS::GetScreenPixelSize(&device.m_aPixelSize[0], &device.m_aPixelSize[1]);
	CAppleOS::GetScreenPointSize(&device.m_aPointSize[0], &device.m_aPointSize[1]);
	CAppleOS::GetSafeArea(device.m_aSafeArea);
}

} // namespace vorn
