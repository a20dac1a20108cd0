/*
 * CullerTestUtil.h: what the culler tests share: scene streams of the
 * fixture folder read and written through a resource manager, spatial
 * leaves placed at a point, and a camera brought up to date.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"
#include "tests/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

template <class T> TSmartPtr<T> LoadAs(CResourceManager& manager, const std::vector<byte>& bytes) {
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CSerializable> sp = manager.ReadStream(&stream);
	return IsKindOf(sp, &T::s_ClassDesc) ? static_cast<T*>(sp.Get()) : nullptr;
}

inline std::vector<byte> WriteScene(CResourceManager& manager, const CSGObject* pObject) {
	CMemoryStream stream;
	EXPECT_TRUE(manager.GetObjectFactory().WriteToStream(pObject, &stream));
	return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
}

inline TSmartPtr<CSGSpatial> Crate(const Vec3f& at, float radius = 0.5f, const char* name = nullptr) {
	TSmartPtr<CSGSpatial> sp = MakeRef<CSGSpatial>(name);
	sp->m_Local.m_Sphere.m_fRadius = radius;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	sp->SetTransform(m);
	return sp;
}

// A 90-degree camera (1:1) at the eye looking at the target, world
// transform and frustum current.
inline TSmartPtr<CSGCamera> Camera(const Vec3f& eye, const Vec3f& target, float fFar = 400.0f) {
	TSmartPtr<CSGCamera> sp = MakeRef<CSGCamera>();
	sp->SetPerspective(1.0f, 90.0f, 0.5f, fFar);
	sp->LookAtPoint(eye, target);
	sp->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	return sp;
}

inline void Place(CSGCamera* pCamera, const Vec3f& eye, const Vec3f& target) {
	pCamera->LookAtPoint(eye, target);
	pCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
}

inline CSGObject* Named(CSGObject* pRoot, const char* name) { return SG::Find(pRoot, name); }

} // namespace vorn::test
