#include "tools/models/Intro.h"

#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

namespace vorn {

namespace {

CSGPolyShape* IntroShape(const char* name, CPolyMesh* pMesh) {
	CSGPolyShape* p = new CSGPolyShape(name);
	p->SetMesh(pMesh);
	return p;
}

CSGCamera* IntroCamera(const char* name, const Vec3f& eye, const Vec3f& target) {
	CSGCamera* pCamera = new CSGCamera();
	pCamera->SetName(name);
	pCamera->SetPerspective(4.0f / 3.0f, 35.0f, 0.1f, 50.0f);
	pCamera->LookAtPoint(eye, target);
	return pCamera;
}

} // namespace

TSmartPtr<CSGNode> BuildIntroScene() {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("intro");
	// Colour words: alpha, blue, green, red from the highest byte. Seen from
	// the origin along the view's axis, the ground's front edge runs along
	// the bottom of a view six units high.
	spRoot->AddChild(IntroShape("ground", BuildBox(Vec3f(8.0f, 0.2f, 6.0f), Vec3f(0.0f, -2.6f, 10.0f), 0xFF2E4A5Au)));
	spRoot->AddChild(IntroShape("block_a", BuildBox(Vec3f(0.6f, 0.9f, 0.6f), Vec3f(-2.5f, -1.5f, 9.0f), 0xFF3050B0u)));
	spRoot->AddChild(IntroShape("block_b", BuildBox(Vec3f(0.7f, 1.4f, 0.7f), Vec3f(0.5f, -1.0f, 11.0f), 0xFF4090D0u)));
	spRoot->AddChild(IntroShape("block_c", BuildBox(Vec3f(0.5f, 0.6f, 0.5f), Vec3f(2.8f, -1.8f, 8.5f), 0xFF906040u)));
	spRoot->AddChild(IntroCamera("close", Vec3f(-1.0f, -1.0f, 5.0f), Vec3f(-2.5f, -1.5f, 9.0f)));
	CSGNode* pCams = new CSGNode("cams");
	pCams->AddChild(IntroCamera("wide", Vec3f(0.0f, 2.0f, -2.0f), Vec3f(0.0f, -1.5f, 10.0f)));
	pCams->AddChild(IntroCamera("close", Vec3f(1.5f, -0.5f, 6.0f), Vec3f(0.5f, -1.0f, 11.0f)));
	spRoot->AddChild(pCams);
	// World transforms as a first frame would leave them.
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
