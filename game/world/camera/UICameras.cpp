#include "game/world/camera/UICameras.h"

#include "engine/platform/Platform.h"

namespace vorn {

VORN_DEFINE_CLASS(CUICameraSG, CSGCamera);
VORN_DEFINE_CLASS(CUICameraFree, CSGCamera);

namespace {

// Before the platform exists (tools, tests) there is no screen to fit.
bool GetScreenAspect(Real& aspect) {
	const CPlatform* pPlatform = Platform();
	if (!pPlatform)
		return false;
	aspect = pPlatform->GetScreenAspect();
	return true;
}

} // namespace

void CUICameraSG::SetSource(CSGObject* pNode, bool bAdjust) {
	m_Source = pNode;
	m_bAdjust = bAdjust;
	Follow();
}

void CUICameraSG::Update(Real dt) {
	CSGCamera::Update(dt);
	Follow();
}

void CUICameraSG::Apply() {
	Follow();
	CSGCamera::Apply();
}

void CUICameraSG::Follow() {
	CSGObject* pSource = m_Source.Get();
	if (!pSource)
		return;
	// Its own parents are not the source's: the world transform is taken
	// as this camera's local one.
	SetTransform(SG::ComposeWorldMatrix(pSource));
	if (!IsKindOf(pSource, &CSGCamera::s_ClassDesc))
		return;
	const CSGCamera* pCamera = static_cast<const CSGCamera*>(pSource);
	Real aspect = pCamera->GetAspect();
	const bool bFit = m_bAdjust && GetScreenAspect(aspect);
	if (pCamera->IsOrthographic()) {
		// The aspect slot of an orthographic camera is its width.
		const Real width = bFit ? pCamera->GetFieldOfView() * aspect : pCamera->GetAspect();
		SetOrthographic(width, pCamera->GetFieldOfView(), pCamera->GetNear(), pCamera->GetFar());
	} else {
		SetPerspective(aspect, pCamera->GetFieldOfView(), pCamera->GetNear(), pCamera->GetFar());
	}
}

CUICameraFree::CUICameraFree() {
	Real aspect = 1.0f;
	GetScreenAspect(aspect);
	SetPerspective(aspect, 75.0f, 1.0f, 200.0f);
}

} // namespace vorn
