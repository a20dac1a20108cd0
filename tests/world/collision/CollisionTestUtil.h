// Shared by the collision query tests: the fixtures' static collisions read
// through the scene's factory, placements, and the check that no query
// left a mark behind.
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/StaticCollision.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

inline Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// A ray from a to b asking the road, the walls and the objects as given.
inline SColRay MakeColRay(const Vec3f& a, const Vec3f& b, UI8 road, UI8 walls, UI8 objects = 0) {
	SColRay ray;
	ray.m_vStart = a;
	ray.m_vEnd = b;
	ray.m_bTestRoad = road;
	ray.m_bTestWalls = walls;
	ray.m_bTestObjects = objects;
	return ray;
}

// Reads collision/<name> of the fixtures into a static collision.
class CollisionFixture : public ::testing::Test {
protected:
	CollisionFixture() {
		CRender::Install(&m_Device);
		RegisterCollisionSceneClasses();
		m_pManager = new CResourceManager(nullptr);
	}
	~CollisionFixture() override {
		delete m_pManager;
		CRender::Install(nullptr);
	}
	TSmartPtr<CStaticCollision> Load(const std::string& name) {
		std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/collision/" + name, std::ios::binary);
		const std::vector<byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> sp = m_pManager->ReadStream(&stream);
		return IsKindOf(sp, &CStaticCollision::s_ClassDesc) ? static_cast<CStaticCollision*>(sp.Get()) : nullptr;
	}

	CRender m_Device;
	CResourceManager* m_pManager;
};

// True when no triangle, convex or filed body of the collision keeps a mark.
inline bool NoMarks(const CStaticCollision& c) {
	if (const CTriangleArray* p = c.GetTriangles())
		for (UI32 i = 0; i < p->GetCount(); ++i)
			if (p->Get(i).m_uiClassFlags & CTriangle::CLASS_VISITED)
				return false;
	for (const CPolyPlaneConvex* p : c.GetConvexes())
		if (p->m_uiFlags & CPolyPlaneConvex::FLAG_VISITED)
			return false;
	for (const CCollisionBody* p : c.GetBodies())
		if (p->HasFlag(CCollisionBody::FLAG_VISITED))
			return false;
	return true;
}

} // namespace vorn::test
