// The ad manager on a configuration built from the input: groups up to 200
// levels deep and up to 64 children wide, entries with missing and odd
// kinds, request and cyclic indices up to the largest, "request_all" and
// "cyclic" mixes, any request time-out, a device whose answers the input
// gives, updates by any step (0, negative, huge, endless, not a number),
// availability queries and shows. No crash, no stack overflow; every index
// the manager writes is one its group can hold (a cyclic index may name the
// end, which starts the next search at the first child); no request timer
// becomes not a number.
#include "engine/db/Database.h"
#include "engine/online/AdManager.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

using namespace vorn;

namespace {

[[noreturn]] void Fail(int line) {
	std::fprintf(stderr, "fuzz_ad_config: the check of line %d failed\n", line);
	std::abort();
}

// Answers from the input's bytes, in call order.
class CSteeredAdDevice : public CAdDevice {
public:
	explicit CSteeredAdDevice(fuzz::CSteer& steer) : m_Steer(steer) {}
	bool IsAdAvailable(const SAdEntry& entry, I32 type) override { return Answer(entry, type); }
	bool ShowAd(const SAdEntry& entry, I32 type) override { return Answer(entry, type); }
	void RequestAd(const SAdEntry& entry, I32 type) override { (void)Answer(entry, type); }
	bool CanRequestAd(const SAdEntry& entry) override { return Answer(entry, 0); }

private:
	bool Answer(const SAdEntry& entry, I32 type) {
		if (!entry.m_spNode || type < 0 || type > 2)
			Fail(__LINE__);
		return (m_Steer.Next() & 1) != 0;
	}
	fuzz::CSteer& m_Steer;
};

class CFuzzPlatform : public CPlatform {
public:
	explicit CFuzzPlatform(fuzz::CSteer& steer) : CPlatform("", ""), m_Device(steer) {}
	CAdDevice* GetAdDevice() override { return &m_Device; }
	CSteeredAdDevice m_Device;
};

const char* const TYPES[] = {"rewarded_video", "interstitial_video", "banner", "", "REWARDED_VIDEO", "rewarded_video\n"};

UI32 Index(fuzz::CSteer& steer) {
	switch (steer.Next() % 4) {
	case 0:
		return steer.Next() % 8;
	case 1:
		return 0xFFFFFFFFu;
	case 2:
		return 0x80000000u;
	default:
		// One read a statement: the operands of | are read in no set order.
		const UI32 high = steer.Next();
		const UI32 low = steer.Next();
		return high << 24 | low << 8;
	}
}

Real Step(fuzz::CSteer& steer) {
	switch (steer.Next() % 8) {
	case 0:
		return 0.0f;
	case 1:
		return -Real(steer.Next());
	case 2:
		return 1.0e30f;
	case 3:
		return std::numeric_limits<Real>::infinity();
	case 4:
		return std::nanf("");
	case 5:
		return std::numeric_limits<Real>::max();
	default:
		return Real(steer.Next()) * 0.05f;
	}
}

Real Timeout(fuzz::CSteer& steer) {
	switch (steer.Next() % 6) {
	case 0:
		return std::nanf("");
	case 1:
		return std::numeric_limits<Real>::infinity();
	case 2:
		return -1.0f;
	case 3:
		return 0.0f;
	default:
		return Real(steer.Next()) * 0.1f;
	}
}

// The planted values of the indices, which the manager may leave as they are.
struct SPlanted {
	std::map<const CMetaData*, UI32> requestIndex;
	std::map<const CMetaData*, UI32> cyclicIndex;
};

void Check(const DBRef& node, const SPlanted& planted) {
	std::vector<DBRef> open {node};
	while (!open.empty()) {
		const DBRef at = open.back();
		open.pop_back();
		const UI32 count = UI32(at.GetChildCount());
		const UI32 request = at.GetUI32("request_index", 0);
		const auto plantedRequest = planted.requestIndex.find(at.Get());
		const bool requestPlanted = plantedRequest != planted.requestIndex.end() && plantedRequest->second == request;
		if (!requestPlanted && request != 0 && request >= count)
			Fail(__LINE__);
		const UI32 cyclic = at.GetUI32("cyclic_index", 0);
		const auto plantedCyclic = planted.cyclicIndex.find(at.Get());
		const bool cyclicPlanted = plantedCyclic != planted.cyclicIndex.end() && plantedCyclic->second == cyclic;
		if (!cyclicPlanted && cyclic != 0 && cyclic > count)
			Fail(__LINE__);
		if (std::isnan(at.GetReal("request_timer", 0.0f)))
			Fail(__LINE__);
		for (UI32 i = 0; i < count; ++i)
			open.push_back(at.GetChild(I32(i)));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	fuzz::CSteer steer(data, size);
	CFuzzPlatform platform(steer);
	TSmartPtr<CDatabase> spDatabase = MakeRef<CDatabase>();
	const DBRef root = spDatabase->GetRoot().GetOrCreateChild("ad_settings");
	TSmartPtr<CAdManager> spAds = MakeRef<CAdManager>();
	spAds->SetConfig(root);
	SPlanted planted;
	std::vector<DBRef> path {root};
	UI32 networks = 0;
	for (UI32 op = 0; steer.More() && op < 1024; ++op) {
		const DBRef at = path.back();
		switch (steer.Next() % 12) {
		case 0: // a group one level down
			if (path.size() < 200)
				path.push_back(at.GetOrCreateChild(("g" + std::to_string(at.GetChildCount())).c_str()));
			break;
		case 1:
			if (path.size() > 1)
				path.pop_back();
			break;
		case 2: { // entries, up to 64 at once
			const UI32 n = 1 + steer.Next() % 64;
			for (UI32 i = 0; i < n && networks < 1024; ++i) {
				const DBRef entry = at.GetOrCreateChild(("e" + std::to_string(networks)).c_str());
				entry.SetString("network", ("n" + std::to_string(networks++ % 8)).c_str());
				const UI8 type = steer.Next() % 7;
				if (type < 6)
					entry.SetString("type", TYPES[type]);
			}
			break;
		}
		case 3: {
			const UI32 index = Index(steer);
			at.SetUI32("request_index", index);
			planted.requestIndex[at.Get()] = index;
			break;
		}
		case 4: {
			const UI32 index = Index(steer);
			at.SetBool("cyclic", (steer.Next() & 1) != 0);
			at.SetUI32("cyclic_index", index);
			planted.cyclicIndex[at.Get()] = index;
			break;
		}
		case 5:
			at.SetBool("request_all", (steer.Next() & 1) != 0);
			break;
		case 6:
			root.SetReal("request_timeout", Timeout(steer));
			break;
		case 7: // an entry that is also a group
			at.SetString("network", "inner");
			break;
		case 8:
		case 9:
			spAds->Update(Step(steer));
			Check(root, planted);
			break;
		case 10:
			spAds->IsAdAvailable(steer.Next() % 4);
			break;
		default:
			spAds->ShowAd(steer.Next() % 4);
			Check(root, planted);
			break;
		}
	}
	fuzz::CheckTree(root.GetNode());
	return 0;
}
