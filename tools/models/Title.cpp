#include "tools/models/Title.h"

#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

namespace vorn {

namespace {

CSGPolyShape* Shape(const char* name, CPolyMesh* pMesh) {
	CSGPolyShape* p = new CSGPolyShape(name);
	p->SetMesh(pMesh);
	return p;
}

} // namespace

TSmartPtr<CSGNode> BuildTitleScene() {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("title");
	// Colour words: alpha, blue, green, red from the highest byte.
	spRoot->AddChild(Shape("ground", BuildBox(Vec3f(12.0f, 0.1f, 8.0f), Vec3f(0.0f, -0.1f, 0.0f), 0xFF3C5A4Bu)));
	spRoot->AddChild(Shape("block_a", BuildBox(Vec3f(1.0f, 1.0f, 1.0f), Vec3f(-3.0f, 1.0f, 0.0f), 0xFF2F58C8u)));
	spRoot->AddChild(Shape("block_b", BuildBox(Vec3f(1.0f, 1.6f, 1.0f), Vec3f(0.0f, 1.6f, -1.0f), 0xFF3CA0E6u)));
	spRoot->AddChild(Shape("block_c", BuildBox(Vec3f(1.0f, 0.7f, 1.0f), Vec3f(3.0f, 0.7f, 0.5f), 0xFFB47A3Cu)));
	CSGCamera* pCamera = new CSGCamera();
	pCamera->SetName("Ortho");
	pCamera->SetPerspective(4.0f / 3.0f, 35.0f, 0.1f, 50.0f);
	pCamera->LookAtPoint(Vec3f(0.0f, 8.0f, 22.0f), Vec3f(0.0f, 1.2f, 0.0f));
	spRoot->AddChild(pCamera);
	// World transforms as a first frame would leave them.
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
