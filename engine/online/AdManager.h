/*
 * AdManager.h: IAdManager and CAdManager, the game's ad manager. The engine
 * application owns one from start-up; the game hands it the ad configuration
 * (a tree of database nodes) once and runs it every frame. No ad provider is
 * attached in this system, so the manager keeps its configuration and shows
 * nothing; the request rotation over the configuration arrives with the
 * platform's ad device operations. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class IAdManager : public CRefObject {
public:
	// The configuration root ("/remote.ad_settings"), held counted.
	virtual void SetConfig(const DBRef& root) = 0;
	// The frame's step, with its time step in seconds.
	virtual void Update(Real dt) = 0;
};

class CAdManager : public IAdManager {
public:
	void SetConfig(const DBRef& root) override;
	void Update(Real dt) override { (void)dt; }
	const DBRef& GetConfig() const { return m_Root; }

private:
	DBRef m_Root;
};

// A new ad manager with a null configuration, handed over with one reference.
IAdManager* CreateAdManager();

} // namespace vorn
