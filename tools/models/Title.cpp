#include "tools/models/Title.h"

#include "engine/scene/SGCamera.h"
#include "tools/models/Sky.h"
#include "tools/models/Vista.h"

namespace vorn {

TSmartPtr<CSGNode> BuildTitleScene() {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("title");
	TSmartPtr<CSGNode> spVista = BuildCampVista("camp");
	if (!spVista)
		return nullptr;
	spRoot->AddChild(spVista.Get());
	// The camp's sky, lit by the title's hour as the camp's is by its own,
	// about the eye and just inside the camera's far plane (50): anything
	// beyond is cut off anyway, and the sphere's horizon is the eye's.
	const Vec3f eye(15.0f, 7.0f, -21.0f);
	TSmartPtr<CSGPolyShape> spSky = BuildSkyAbout(eye, 49.8f, 96);
	if (!spSky)
		return nullptr;
	spRoot->AddChild(spSky.Get());
	// The title looks through this camera with its own projection (35
	// degrees, far 50): from behind the landing pad, low, over the
	// helicopter on its pad towards the tents and the jungle behind, the
	// upper third left to the sky and the logo, the lower to the menu.
	CSGCamera* pCamera = new CSGCamera();
	pCamera->SetName("Ortho");
	pCamera->SetPerspective(4.0f / 3.0f, 35.0f, 0.1f, 50.0f);
	pCamera->LookAtPoint(eye, Vec3f(-3.0f, 2.2f, 6.0f));
	spRoot->AddChild(pCamera);
	// World transforms as a first frame would leave them.
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
