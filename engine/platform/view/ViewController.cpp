#include "engine/platform/view/ViewController.h"

#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/platform/view/GameView.h"
#include "engine/platform/view/MetalView.h"

namespace vorn {

namespace {
VORNMainViewController* s_pController = nullptr;
VORNGameView* s_pGameView = nullptr;
double s_dRequestedLandscapeWidth = 0;
} // namespace

bool VORNBaseViewController::createViewWithSize(I32 width, I32 height, I32 gfxType) {
	if (gfxType == 2) {
		// Metal is never chosen by this platform; the development recording
		// mode and tests ask for it, and the view draws over the recording layer.
		m_pView = new VORNMetalView(Real(width), Real(height), width, height);
		return true;
	}
	// The window is the "screen": its size in points is the target's size.
	EAGLView* pView = new EAGLView(Real(width), Real(height), width, height);
	if (!pView->IsValid()) {
		// A view whose set-up failed is never recorded: the frame would draw
		// with it.
		delete pView;
		return false;
	}
	pView->updateDefaultRenderTarget();
	m_pView = pView;
	return true;
}

void VORNMainViewController::viewWillAppear() {
	if (CPlatform* pPlatform = Platform())
		pPlatform->ResumeTime();
}

void VORNMainViewController::viewDidDisappear() {
	if (CPlatform* pPlatform = Platform())
		pPlatform->SetFocusCountdown(0);
}

bool CreateGameView(const SPlatformSettings& settings) {
	I32 w = settings.m_iScreenWidth, h = settings.m_iScreenHeight;
	if (w <= 0 || h <= 0) {
		w = 1280;
		h = 720;
	}
	const I32 longer = w > h ? w : h, shorter = w > h ? h : w;
	s_dRequestedLandscapeWidth = longer;
	VORNEAGLContext& holder = VORNEAGLContext::sharedInstance();
	switch (settings.m_iGraphicsAPI) {
	case GRAPHICS_API_GLES2:
		holder.setAPI(2);
		break;
	case GRAPHICS_API_GLES3:
		holder.setAPI(3);
		break;
	case GRAPHICS_API_METAL:
		break;
	default:
		return false;
	}
	VORNMainViewController* pController = new VORNMainViewController;
	if (!pController->createViewWithSize(longer, shorter, settings.m_iGraphicsAPI)) {
		delete pController;
		return false;
	}
	VORNSplashHelper::addSplashViewFromViewController();
	VORNSplashHelper::fadeOutDuration(2.0, 0.0);
	DestroyGameView();
	s_pController = pController;
	s_pGameView = pController->view();
	return true;
}

void DrawGameView(double timestamp) {
	if (s_pGameView)
		s_pGameView->drawView(timestamp);
}

bool ResizeGameView(I32 width, I32 height) {
	if (!s_pGameView || width <= 0 || height <= 0)
		return false;
	const I32 longer = width > height ? width : height, shorter = width > height ? height : width;
	const double previous = s_dRequestedLandscapeWidth;
	const Real previousWidth = s_pGameView->GetLandscapeWidth(), previousHeight = s_pGameView->GetLandscapeHeight();
	s_dRequestedLandscapeWidth = longer;
	s_pGameView->setFrameSize(Real(longer), Real(shorter));
	if (s_pGameView->layoutSubviews())
		return true;
	// The old framebuffer is gone with the failed layout: the view lays out
	// its old size again, so the frames keep a target to draw into.
	s_dRequestedLandscapeWidth = previous;
	s_pGameView->setFrameSize(previousWidth, previousHeight);
	s_pGameView->layoutSubviews();
	return false;
}

VORNGameView* GetGameView() { return s_pGameView; }
VORNMainViewController* GetMainViewController() { return s_pController; }
double GetRequestedLandscapeWidth() { return s_dRequestedLandscapeWidth; }

void DestroyGameView() {
	delete s_pGameView;
	s_pGameView = nullptr;
	delete s_pController;
	s_pController = nullptr;
	ResetGameViewSizeRecord();
}

} // namespace vorn
