// A mesh body read from vertex buffers the OpenGL ES device made on Mesa's
// headless EGL holds the same points as one read from the plain device's
// buffers: the body maps the device's buffers, not a copy of its own.
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/world/collision/CollisionBody.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// Positions each followed by a normal, repeats among them, a rotated node
// away from the origin.
TArray<Vec3f> BodyPoints() {
	static const Vec3f s_aPositions[] = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 2, 0), Vec3f(0, 0, 0),
		Vec3f(0.5f, -1, 3), Vec3f(1, 2, 0)};
	SVertexBuffer buffer;
	buffer.Create(0x21, 6, PRIM_TRIANGLES, 0);
	byte* p = static_cast<byte*>(buffer.Lock(0, 6));
	for (UI32 i = 0; i < 6; ++i) {
		const float a[6] = {s_aPositions[i].x, s_aPositions[i].y, s_aPositions[i].z, 0, 1, 0};
		std::memcpy(p + i * buffer.m_uiVertexSize + buffer.GetAttributeOffset(VS_POSITION), a, sizeof(a));
	}
	buffer.Unlock(6);
	SVertexBuffer* apBuffers[1] = {&buffer};
	CCollisionBodyMesh::SMeshSource source;
	source.m_ppBuffers = apBuffers;
	source.m_nBuffers = 1;
	source.m_mWorld.SetRow(0, Vec3f(0, 0, -1));
	source.m_mWorld.SetRow(1, Vec3f(0, 1, 0));
	source.m_mWorld.SetRow(2, Vec3f(1, 0, 0));
	source.m_mWorld.SetRow(3, Vec3f(3, 1, 2));
	source.m_vBoundCenter = Vec3f(0.5f, 0.5f, 1);
	CCollisionBodyMesh body;
	body.BuildFromBuffers(source);
	return body.m_aPoints;
}

} // namespace

TEST(MeshBodyGLTest, GLBuffersGiveThePointsThePlainDevicesBuffersGive) {
	TArray<Vec3f> plain;
	{
		CRender device;
		CRender::Install(&device);
		plain = BodyPoints();
		CRender::Install(nullptr);
	}
	ASSERT_EQ(plain.GetCount(), 4u);

	VORN_REQUIRE_GL();
	SGLTestScreen screen(16, 16);
	const TArray<Vec3f> gl = BodyPoints();
	ASSERT_EQ(gl.GetCount(), plain.GetCount());
	for (UI32 i = 0; i < gl.GetCount(); ++i)
		EXPECT_EQ(gl[i], plain[i]) << i;
}
