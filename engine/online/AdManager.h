/*
 * AdManager.h: IAdManager and CAdManager, the game's ad manager. The engine
 * application owns one from start-up; the game hands it the ad
 * configuration (a tree of database nodes, "/remote.ad_settings") once and
 * runs it every frame. Each frame it walks the configuration and asks the
 * platform's ad device (CPlatform::GetAdDevice, looked up at every use) to
 * load ads network by network, giving each request a time limit and moving
 * on when one times out or cannot be made; on demand it finds a loaded ad
 * of the wanted kinds and shows it.
 * The configuration is data only: its texts name networks and kinds,
 * nothing in it is run or opened. The manager keeps its whole state in the
 * configuration's nodes ("request_timer", "request_index", "cyclic_index"),
 * so it lasts as long as they do. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

struct SAdEntry;

// Query masks of IsAdAvailable and ShowAd.
constexpr I32 AD_MASK_REWARDED_VIDEO = 1;
constexpr I32 AD_MASK_INTERSTITIAL_VIDEO = 2;

class IAdManager : public CRefObject {
public:
	// Whether a loaded ad of a kind in the mask can be shown.
	virtual bool IsAdAvailable(I32 mask) = 0;
	// Shows the first loaded ad of a kind in the mask; false when none is.
	virtual bool ShowAd(I32 mask) = 0;
	// The configuration root ("/remote.ad_settings"), held counted.
	virtual void SetConfig(const DBRef& root) = 0;
	// The frame's step, with its time step in seconds.
	virtual void Update(Real dt) = 0;
};

class CAdManager : public IAdManager {
public:
	// The walks stop this many levels below the root: the configuration is
	// content that may one day come from a server, and each level costs a
	// stack frame.
	static constexpr I32 MAX_DEPTH = 32;
	static constexpr Real DEFAULT_REQUEST_TIMEOUT = 10.0f;

	bool IsAdAvailable(I32 mask) override;
	bool ShowAd(I32 mask) override;
	void SetConfig(const DBRef& root) override;
	void Update(Real dt) override;
	const DBRef& GetConfig() const { return m_Root; }

	// A node with a non-empty "network" is an entry: the entry's network,
	// kind ("type": "rewarded_video" 1, "interstitial_video" 2, anything
	// else 0) and node. False for any other node.
	static bool ReadEntry(const DBRef& node, SAdEntry& entry);
	// Where a group's search for a loaded ad starts: its "cyclic_index" when
	// it is "cyclic" and the index is below its child count, else 0.
	static UI32 GetCyclicStart(const DBRef& group);
	// The root's "request_timeout" in seconds; 10 when it is missing or not
	// a finite number.
	Real GetRequestTimeout() const;

private:
	struct SWalk;

	// True when the node gave up and its group is to move on.
	bool UpdateNode(const DBRef& node, Real dt, I32 depth, SWalk& walk);
	bool FindAvailable(const DBRef& group, I32 mask, SAdEntry& entry, I32 depth, SWalk& walk);
	void NoteTooDeep(const DBRef& node, SWalk& walk) const;

	DBRef m_Root;
};

// A new ad manager with a null configuration, handed over with one reference.
IAdManager* CreateAdManager();

} // namespace vorn
