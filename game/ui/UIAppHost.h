/*
 * UIAppHost.h: IUIAppHost, what the interface asks of the game application
 * that sits above it: the 2D batcher it draws through and the fonts its
 * styles name. The application installs itself while it lives; tests
 * install their own. The database, the console, the audio and resource
 * managers come through EngineApp(). The host is not owned. Main thread only.
 */
#pragma once

namespace vorn {

class CDrawBase;
class CFontCollection;
class CGenboxCollection;

class IUIAppHost {
public:
	virtual ~IUIAppHost() {}
	// The application's first 2D batcher; null before the front end exists.
	virtual CDrawBase* GetUIDraw() = 0;
	// The application's font collection; null before the fonts are set up.
	virtual CFontCollection* GetUIFonts() = 0;
	// The default atlas box collection; null before the plates are loaded.
	virtual CGenboxCollection* GetUIGenboxes() = 0;
};

// Null uninstalls.
void SetUIAppHost(IUIAppHost* pHost);
IUIAppHost* GetUIAppHost();

} // namespace vorn
