/*
 * ViewController.h: the game's view creation and its drawing entry.
 * CreateGameView makes the root view controller and the game view for the
 * settings' graphics API (OpenGL ES 2 or 3, or Metal over the recording
 * layer, which this platform never chooses itself); DrawGameView is how the frame presents. The view controllers'
 * appear and disappear are the window shown and hidden: they resume and
 * stop the frames. There is no launch storyboard, so the splash hand-over
 * has nothing to move. Main thread.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct SPlatformSettings;
class VORNGameView;

// False for an unknown graphics API or a view that could not be made; then
// no view is recorded. The OpenGL ES context holder must be open.
bool CreateGameView(const SPlatformSettings& settings);
void DrawGameView(double timestamp);
VORNGameView* GetGameView();
// The window's new size in pixels: the game view takes it as its frame
// and target, and lays its framebuffer out again, which hands the new
// size to the platform as the screen's. False without a game view or when
// the new framebuffer could not be made (the old size then stays).
bool ResizeGameView(I32 width, I32 height);
// Deletes the game view (the platform's end, tests).
void DestroyGameView();
// The larger side of the requested screen size.
double GetRequestedLandscapeWidth();

class VORNBaseViewController {
public:
	virtual ~VORNBaseViewController() {}
	// Makes the view for the type (2 Metal, else OpenGL ES) and records it as
	// the controller's view; false when the view's set-up failed.
	bool createViewWithSize(I32 width, I32 height, I32 gfxType);
	VORNGameView* view() const { return m_pView; }
	bool prefersStatusBarHidden() const { return true; }
	I32 supportedInterfaceOrientations() const { return 24; }
	I32 preferredScreenEdgesDeferringSystemGestures() const { return 15; }

protected:
	VORNGameView* m_pView = nullptr;
};

class VORNMainViewController : public VORNBaseViewController {
public:
	// Shown: frames run (ResumeTime). Hidden: frames stop at once.
	void viewWillAppear();
	void viewDidDisappear();
};

VORNMainViewController* GetMainViewController();

// No launch storyboard on this platform: the hand-over steps are empty.
class VORNSplashHelper {
public:
	static void addSplashViewFromViewController() {}
	static void fadeOutDuration(double duration, double delay) {
		(void)duration;
		(void)delay;
	}
};

} // namespace vorn
