// Collision bodies: defaults, the six shapes' support, distance, inside
// tests and extents at hand-computed points, placement along chains, the
// stream form, and mesh bodies built from vertex buffers of the plain device.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

// Points are row vectors here: row 3 holds the translation and rows 0 to 2 hold the images of the
// local axes.
Matrix43 BodyAt(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// A quarter turn about y, then a move.
Matrix43 TurnedAt(float x, float y, float z) {
	// Local x goes to world -z and local z to world x, so (0, 0, 2) comes out as (2, 0, 0) before
	// the move is added. The worked numbers in the tests below rest on this direction of turn.
	Matrix43 m;
	m.SetRow(0, Vec3f(0, 0, -1));
	m.SetRow(1, Vec3f(0, 1, 0));
	m.SetRow(2, Vec3f(1, 0, 0));
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// The tolerance is absolute and applies to each component on its own; the label tells which table
// row failed.
void ExpectNear(const Vec3f& a, const Vec3f& b, const std::string& what, float tol = 1e-5f) {
	EXPECT_NEAR(a.x, b.x, tol) << what;
	EXPECT_NEAR(a.y, b.y, tol) << what;
	EXPECT_NEAR(a.z, b.z, tol) << what;
}

} // namespace

TEST(CollisionBody, ANewBodyHasItsDefaults) {
	CCollisionBodySphere body(2.0f);
	EXPECT_EQ(body.GetFlags(), 0x50u);
	EXPECT_EQ(body.m_uiMaterial, 0u);
	EXPECT_EQ(body.m_uiGroup, 1u);
	EXPECT_EQ(body.m_mTransform, Matrix43::Identity());
	EXPECT_EQ(body.m_pNext, nullptr);
	EXPECT_EQ(body.m_pUserData, nullptr);
	EXPECT_EQ(body.GetMaterialValue(), 0.0f);
	// Registered, the system's material value answers.
	CCollision collision;
	// Slot 0 is the one a new body names in m_uiMaterial, so the body needs no further setup to
	// pick this value up.
	collision.SetMaterial(0, 0.75f);
	collision.Register(&body, true);
	EXPECT_EQ(body.GetMaterialValue(), 0.75f);
	// Without a system to ask, the value falls back to the 0 it had before registration.
	collision.Unregister(&body);
	EXPECT_EQ(body.GetMaterialValue(), 0.0f);
}

TEST(CollisionBody, ShapesAnswerAtHandComputedPoints) {
	CCollisionBodySphere sphere(1.0f);
	CCollisionBodyBox box(Vec3f(1, 2, 3));
	CCollisionBodySmoothBox smooth(Vec3f(1, 2, 3), 0.5f);
	CCollisionBodyCylinder cylinder(1.0f, 2.0f);
	CCollisionBodyCapsule capsule(1.0f, 2.0f);
	// Standing the bodies at x = 10 shows that queries take and return world coordinates; an
	// answer left in the body's own frame would be off by 10. The list is typed as base pointers
	// because the five addresses have different types.
	for (CCollisionBody* p : std::initializer_list<CCollisionBody*>{&sphere, &box, &smooth, &cylinder, &capsule})
		p->SetTransform(BodyAt(10, 0, 0));
	// Makes the diagonal directions unit length: (s, s, 0) has length 1.
	const float s = std::sqrt(0.5f);
	// Both axial shapes run along y, with the second argument as half length. The smooth box takes
	// its outer size: a core of (0.5, 1.5, 2.5) plus 0.5 along the direction gives 10 + 0.5 + 0.5
	// = 11 on x, while y and z stay on the core at -1.5 and -2.5. The capsule adds its radius to
	// the core's end, 2 + 1 = 3.
	struct SSupport {
		const CCollisionBody* body;
		Vec3f dir, expect;
		const char* what;
	} supports[] = {
		{&sphere, Vec3f(0, 1, 0), Vec3f(10, 1, 0), "sphere"},
		{&box, Vec3f(1, 0, 0), Vec3f(11, -2, -3), "box: perpendicular axes take the negative side"},
		{&box, Vec3f(s, s, 0), Vec3f(11, 2, -3), "box corner"},
		{&smooth, Vec3f(1, 0, 0), Vec3f(11, -1.5f, -2.5f), "smooth box"},
		{&cylinder, Vec3f(0, 1, 0), Vec3f(10, 2, 0), "cylinder cap centre"},
		{&cylinder, Vec3f(0, -1, 0), Vec3f(10, -2, 0), "cylinder lower cap centre"},
		{&cylinder, Vec3f(s, s, 0), Vec3f(11, 2, 0), "cylinder rim"},
		{&cylinder, Vec3f(1, 0, 0), Vec3f(11, -2, 0), "cylinder side, lower cap"},
		{&capsule, Vec3f(0, 1, 0), Vec3f(10, 3, 0), "capsule end"},
		{&capsule, Vec3f(s, s, 0), Vec3f(10 + s, 2 + s, 0), "capsule upper half"},
	};
	for (const SSupport& c : supports)
		ExpectNear(c.body->Support(c.dir), c.expect, c.what);

	// Distances are signed, negative inside. Beside an edge the gaps combine: from (14, 6, 0) the
	// box is 14 - 11 = 3 away on x and 6 - 2 = 4 on y, hence 5, and the cylinder's rim gives the
	// same 3 and 4. At distance 0 the shapes differ: the sphere's surface counts as outside, the
	// box's face as inside.
	struct SPoint {
		const CCollisionBody* body;
		Vec3f p;
		float distance;
		bool inside;
		const char* what;
	} points[] = {
		{&sphere, Vec3f(13, 0, 0), 2.0f, false, "sphere outside"},
		{&sphere, Vec3f(11, 0, 0), 0.0f, false, "on the sphere's surface is not inside"},
		{&sphere, Vec3f(10.5f, 0, 0), -0.5f, true, "sphere inside"},
		{&box, Vec3f(11, 0, 0), 0.0f, true, "on a box face is inside"},
		{&box, Vec3f(14, 6, 0), 5.0f, false, "box beside a corner edge"},
		{&box, Vec3f(10.5f, 0, 0), -0.5f, true, "box inside: the nearest face"},
		{&smooth, Vec3f(12, 0, 0), 1.0f, false, "smooth box"},
		{&cylinder, Vec3f(13, 0, 0), 2.0f, false, "cylinder side"},
		{&cylinder, Vec3f(10, 5, 0), 3.0f, false, "cylinder above the cap"},
		{&cylinder, Vec3f(14, 6, 0), 5.0f, false, "cylinder beside the rim"},
		{&cylinder, Vec3f(10.5f, 0, 0), -0.5f, true, "cylinder inside"},
		{&capsule, Vec3f(10, 6, 0), 3.0f, false, "capsule beyond its end"},
		{&capsule, Vec3f(12, 1, 0), 1.0f, false, "capsule side"},
		{&capsule, Vec3f(10, 2.5f, 0), -0.5f, true, "capsule inside"},
	};
	for (const SPoint& c : points) {
		EXPECT_NEAR(c.body->Distance(c.p), c.distance, 1e-5f) << c.what;
		EXPECT_EQ(c.body->IsInside(c.p), c.inside) << c.what;
	}

	ExpectNear(sphere.GetExtents(), Vec3f(1, 1, 1), "sphere extents");
	ExpectNear(box.GetExtents(), Vec3f(1, 2, 3), "box extents");
	ExpectNear(smooth.GetExtents(), Vec3f(1, 2, 3), "smooth box extents");
	ExpectNear(cylinder.GetExtents(), Vec3f(1, 2, 1), "cylinder extents");
	ExpectNear(capsule.GetExtents(), Vec3f(1, 2, 1), "capsule extents: the core's half length");
	// The box's bound is its half diagonal, 1 + 4 + 9 = 14 under the root. The smooth box adds its
	// rounding to the diagonal of the full size, not of the shrunken core, and the cylinder
	// reaches its rim at 1 + 4 = 5 under the root.
	EXPECT_FLOAT_EQ(box.GetBoundRadius(), std::sqrt(14.0f));
	EXPECT_FLOAT_EQ(smooth.GetBoundRadius(), std::sqrt(14.0f) + 0.5f);
	EXPECT_FLOAT_EQ(cylinder.GetBoundRadius(), std::sqrt(5.0f));

	// A turned box answers in its own axes.
	CCollisionBodyBox turned(Vec3f(1, 2, 3));
	// The long local z axis, half size 3, now lies along world x, so 2.5 is inside there. World z
	// carries local x, half size 1, so 2.5 is outside.
	turned.SetTransform(TurnedAt(0, 0, 0));
	EXPECT_TRUE(turned.IsInside(Vec3f(2.5f, 0, 0)));
	EXPECT_FALSE(turned.IsInside(Vec3f(0, 0, 2.5f)));
}

TEST(CollisionBody, NegativeSizesStoreZeroAndTheBoundKeepsTheArguments) {
	CCollisionBodyCylinder cylinder(-1.0f, 2.0f);
	EXPECT_EQ(cylinder.m_fRadius, 0.0f);
	// The bound comes from the raw arguments: (-1)² + 2² = 5 under the root, although the stored
	// radius is 0.
	EXPECT_FLOAT_EQ(cylinder.GetBoundRadius(), std::sqrt(5.0f));
	CCollisionBodyCapsule capsule(-1.0f, 3.0f);
	EXPECT_EQ(capsule.m_fRadius, 0.0f);
	EXPECT_EQ(capsule.m_fHalfLength, 3.0f);
	// The same holds for the capsule, whose bound is the plain sum -1 + 3 = 2.
	EXPECT_EQ(capsule.GetBoundRadius(), 2.0f);
}

TEST(CollisionBody, PlacementCarriesTheChainAndItsOffsets) {
	CCollisionBodySphere a(1.0f), b(1.0f), c(1.0f);
	a.m_pNext = &b;
	b.m_pNext = &c;
	b.SetLocalOffset(BodyAt(0, 1, 0));
	c.SetLocalOffset(TurnedAt(0, 0, 2));
	const Matrix43 place = TurnedAt(5, 0, 0);
	// Placing the head places the whole chain; b and c are never placed directly.
	a.SetTransform(place);
	// Each offset is applied to the head's placement, not to that of the body before it in the
	// chain.
	const Matrix43 expect[3] = {place, BodyAt(0, 1, 0) * place, TurnedAt(0, 0, 2) * place};
	// Offset first: b's offset moves it up, c's turns and moves it in its own frame.
	ExpectNear(b.GetPosition(), Vec3f(5, 1, 0), "offset of b");
	// The offset (0, 0, 2) turns into (2, 0, 0) and lands at (7, 0, 0). Had c been built on b, its
	// y would be 1.
	ExpectNear(c.GetPosition(), Vec3f(7, 0, 0), "offset of c");

	CCollisionBodySphere d(1.0f), e(1.0f), f(1.0f);
	d.m_pNext = &e;
	e.m_pNext = &f;
	e.SetLocalOffset(BodyAt(0, 1, 0));
	f.SetLocalOffset(TurnedAt(0, 0, 2));
	CCollision collision;
	// Just the middle body is registered, so the move below meets both registered and unregistered
	// bodies in one chain.
	collision.Register(&e, true);
	d.MoveChain(place);
	const CCollisionBody* chain[3] = {&d, &e, &f};
	const CCollisionBody* set[3] = {&a, &b, &c};
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(chain[i]->m_mTransform, expect[i]) << i;
		EXPECT_EQ(set[i]->m_mTransform, expect[i]) << i;
	}
	// Moving the chain gives the same transforms as setting the head's, keeps e registered and
	// leaves nothing in the list of moved bodies.
	EXPECT_EQ(e.m_pCollision, &collision);
	EXPECT_EQ(collision.GetMovedBodies().GetCount(), 0);

	// A move remembers where the body was; a teleport where it is.
	CCollisionBodyBox box(Vec3f(1, 1, 1));
	box.SetTransform(BodyAt(1, 2, 3));
	EXPECT_EQ(box.m_vLastPos, Vec3f(1, 2, 3));
	collision.Register(&box, true);
	// On a registered body this keeps the old position in m_vLastPos and enters the body in the
	// system's list of moved bodies.
	box.UpdateTransform(BodyAt(4, 5, 6));
	EXPECT_EQ(box.m_vLastPos, Vec3f(1, 2, 3));
	EXPECT_EQ(box.GetPosition(), Vec3f(4, 5, 6));
	EXPECT_EQ(collision.GetMovedBodies().GetFirst(), &box);
	// Setting the transform outright brings m_vLastPos up to the new position and takes the body
	// off the moved list again.
	box.SetTransform(BodyAt(7, 8, 9));
	EXPECT_EQ(box.m_vLastPos, Vec3f(7, 8, 9));
	EXPECT_EQ(collision.GetMovedBodies().GetCount(), 0);
	collision.Unregister(&box);
	collision.Unregister(&e);
}

TEST(CollisionBody, EnablingGoesThroughTheSystemOnlyWhenRegistered) {
	CCollisionBodySphere body(1.0f);
	// With no system to go through, the call leaves the flag untouched, so the body still reads as
	// enabled.
	body.SetEnabled(false);
	EXPECT_FALSE(body.HasFlag(CCollisionBody::FLAG_DISABLED));
	CCollision collision;
	collision.Register(&body, true);
	body.SetEnabled(false);
	EXPECT_TRUE(body.HasFlag(CCollisionBody::FLAG_DISABLED));
	body.SetEnabled(true);
	EXPECT_FALSE(body.HasFlag(CCollisionBody::FLAG_DISABLED));
	collision.Unregister(&body);
}

TEST(CollisionBody, TheStreamFormKeepsFlagsGroupMaterialTransformAndPoints) {
	std::unique_ptr<CCollisionBody> bodies[] = {
		std::make_unique<CCollisionBodySphere>(1.0f), std::make_unique<CCollisionBodyBox>(Vec3f(1, 2, 3)),
		std::make_unique<CCollisionBodySmoothBox>(Vec3f(1, 2, 3), 0.35f), std::make_unique<CCollisionBodyCylinder>(1.0f, 2.0f),
		std::make_unique<CCollisionBodyCapsule>(1.0f, 2.0f), std::make_unique<CCollisionBodyMesh>()};
	// The cast relies on the mesh being the last of the six entries. The array keeps ownership,
	// and the pointer is used again after the loop.
	auto* pMesh = static_cast<CCollisionBodyMesh*>(bodies[5].get());
	pMesh->m_aPoints.Add(Vec3f(1, 0, 0));
	pMesh->m_aPoints.Add(Vec3f(-1, 2, 0));
	for (auto& spBody : bodies) {
		CCollisionBody& body = *spBody;
		// Flags, group and material all differ from a new body's defaults, so a copy that failed
		// to read them could not pass by chance.
		body.SetFlags(0x1D3);
		body.m_uiGroup = 6;
		body.m_uiMaterial = 3;
		body.SetTransform(TurnedAt(1, 2, 3));
		CMemoryStream stream;
		CStreamWriter writer;
		writer.SetStream(&stream);
		ASSERT_TRUE(body.Write(writer));
		// The common part is 60 bytes: 48 for the transform's twelve floats and 12 for flags,
		// group and material. A mesh adds a 4-byte count and two points of 12 bytes each. No shape
		// writes its sizes.
		EXPECT_EQ(stream.GetSize(), body.GetShape() == COLLISION_MESH ? 60u + 4u + 24u : 60u);
		CConstBufferStream in(stream.GetData(), stream.GetSize());
		CStreamReader reader;
		reader.Begin(&in, true);
		std::unique_ptr<CCollisionBody> spCopy;
		// Since the sizes are not in the stream, a sphere can read back what a box, cylinder or
		// capsule wrote. The mesh needs its own type because its points follow the common part.
		switch (body.GetShape()) {
		case COLLISION_MESH:
			spCopy = std::make_unique<CCollisionBodyMesh>();
			break;
		default:
			spCopy = std::make_unique<CCollisionBodySphere>(1.0f);
			break;
		}
		ASSERT_TRUE(spCopy->Read(reader)) << body.GetShape();
		EXPECT_EQ(spCopy->GetFlags(), 0x1D3u);
		EXPECT_EQ(spCopy->m_uiGroup, 6u);
		EXPECT_EQ(spCopy->m_uiMaterial, 3u);
		EXPECT_EQ(spCopy->m_mTransform, body.m_mTransform);
		// Reading sets both remembered positions from the transform's translation, so a loaded
		// body does not appear to have moved.
		EXPECT_EQ(spCopy->m_vFiledPos, Vec3f(1, 2, 3));
		EXPECT_EQ(spCopy->m_vLastPos, Vec3f(1, 2, 3));
	}
	// A mesh's points come back and set its bounds; a count beyond the
	// stream is refused before anything is allocated.
	CMemoryStream stream;
	CStreamWriter writer;
	writer.SetStream(&stream);
	ASSERT_TRUE(pMesh->Write(writer));
	{
		CConstBufferStream in(stream.GetData(), stream.GetSize());
		CStreamReader reader;
		reader.Begin(&in, true);
		CCollisionBodyMesh copy;
		ASSERT_TRUE(copy.Read(reader));
		ASSERT_EQ(copy.m_aPoints.GetCount(), 2u);
		EXPECT_EQ(copy.m_aPoints[1], Vec3f(-1, 2, 0));
		// The bound is the length of the farthest point, (-1, 2, 0). The extents are half the span
		// on each axis: x runs from -1 to 1 and y from 0 to 2, giving 1 each, and z is flat.
		EXPECT_FLOAT_EQ(copy.GetBoundRadius(), std::sqrt(5.0f));
		ExpectNear(copy.GetExtents(), Vec3f(1, 1, 0), "mesh extents");
	}
	std::vector<byte> bytes(stream.GetData(), stream.GetData() + stream.GetSize());
	// At 12 bytes a point this count asks for 12 GiB, and the product is an exact multiple of
	// 2^32, so a size worked out in 32 bits would wrap to 0 and seem to fit.
	const UI32 huge = 0x40000000;
	// Offset 60 is where the point count sits, right after the common part.
	std::memcpy(bytes.data() + 60, &huge, 4);
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, true);
	CCollisionBodyMesh refused;
	EXPECT_FALSE(refused.Read(reader));
}

namespace {

// A vertex buffer of the plain device holding the positions, each followed
// by a normal, so the stride is not the position's size.
void FillBuffer(SVertexBuffer& buffer, std::initializer_list<Vec3f> positions) {
	buffer.Create(0x21, UI32(positions.size()), PRIM_TRIANGLES, 0);
	byte* p = static_cast<byte*>(buffer.Lock(0, UI32(positions.size())));
	UI32 i = 0;
	for (const Vec3f& v : positions) {
		const float a[6] = {v.x, v.y, v.z, 0, 1, 0};
		// Position i goes to i strides plus the attribute's offset, both asked of the buffer, and
		// the copy takes the 12 bytes of x, y and z.
		std::memcpy(p + i++ * buffer.m_uiVertexSize + buffer.GetAttributeOffset(VS_POSITION), a, 12);
	}
	buffer.Unlock(UI32(positions.size()));
}

std::unique_ptr<SVertexBuffer> MakeBuffer(std::initializer_list<Vec3f> positions) {
	auto spBuffer = std::make_unique<SVertexBuffer>();
	FillBuffer(*spBuffer, positions);
	return spBuffer;
}

// Keeps a device installed for as long as the object lives. Tests declare it first, so it is
// destroyed last, after the buffers and meshes made under it. The destructor uninstalls the device
// before the member itself goes away.
struct SPlainDevice {
	CRender device;
	SPlainDevice() { CRender::Install(&device); }
	~SPlainDevice() { CRender::Install(nullptr); }
};

} // namespace

TEST(CollisionBodyMesh, BuffersGiveEachPointOnceInTheNodesFrame) {
	SPlainDevice plain;
	auto spFirst = MakeBuffer({Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 1, 0)});
	auto spSecond = MakeBuffer({Vec3f(2, 0, 0), Vec3f(0, 0, 1)});
	// The empty entry in the middle must be skipped without ending the walk, or the second
	// buffer's points would be lost.
	SVertexBuffer* apBuffers[3] = {spFirst.get(), nullptr, spSecond.get()};
	CCollisionBodyMesh::SMeshSource source;
	source.m_ppBuffers = apBuffers;
	source.m_nBuffers = 3;
	CCollisionBodyMesh mesh;
	mesh.BuildFromBuffers(source);
	// Every part's points (both buffers), each once: the repeats go from the
	// last down, each replaced by the current last point.
	const Vec3f expect[] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(2, 0, 0), Vec3f(0, 0, 1)};
	// Seven points go in. The last (0, 0, 1) is dropped, then the second (0, 1, 0) gives its place
	// to (2, 0, 0), and then the second (1, 0, 0) does the same, which puts (2, 0, 0) third.
	ASSERT_EQ(mesh.m_aPoints.GetCount(), 4u);
	for (UI32 i = 0; i < 4; ++i)
		EXPECT_EQ(mesh.m_aPoints[i], expect[i]) << i;
	EXPECT_FLOAT_EQ(mesh.GetBoundRadius(), 2.0f);
	// Half the span on each axis: x runs from 0 to 2, y and z from 0 to 1.
	ExpectNear(mesh.GetExtents(), Vec3f(1, 0.5f, 0.5f), "extents");
	EXPECT_EQ(mesh.Support(Vec3f(1, 0, 0)), Vec3f(2, 0, 0));
	EXPECT_FALSE(mesh.IsInside(Vec3f(0, 0, 0)));

	// Carried back by the node's rotation about its bound centre; the bound
	// radius never shrinks.
	auto spOne = MakeBuffer({Vec3f(0, 0, 0), Vec3f(1, 0, 0)});
	SVertexBuffer* apOne[1] = {spOne.get()};
	source.m_ppBuffers = apOne;
	source.m_nBuffers = 1;
	// The first build used the source's default placement and left the points as they were; this
	// one turns them.
	source.m_mWorld = TurnedAt(0, 0, 0);
	source.m_vBoundCenter = Vec3f(1, 0, 0);
	mesh.BuildFromBuffers(source);
	ASSERT_EQ(mesh.m_aPoints.GetCount(), 2u);
	// k carried by R is (0, 0, -1): u = p - (0, 0, -1), then onto the rows.
	EXPECT_EQ(mesh.m_aPoints[0], Vec3f(-1, 0, 0));
	// For p = (1, 0, 0), u is (1, 0, 1). Its dot products with the rows (0, 0, -1), (0, 1, 0) and
	// (1, 0, 0) are -1, 0 and 1.
	EXPECT_EQ(mesh.m_aPoints[1], Vec3f(-1, 0, 1));
	// The farthest new point is only √2 away, yet the radius stays at the 2 of the earlier build.
	EXPECT_FLOAT_EQ(mesh.GetBoundRadius(), 2.0f);

	// No buffers: the body keeps what it had.
	source.m_nBuffers = 0;
	mesh.BuildFromBuffers(source);
	EXPECT_EQ(mesh.m_aPoints.GetCount(), 2u);
	CCollisionBodyMesh empty;
	EXPECT_EQ(empty.m_aPoints.GetCount(), 0u);
	EXPECT_EQ(empty.GetBoundRadius(), 0.0f);
	// With no points to choose from, the support falls back to the body's position, here the
	// origin.
	EXPECT_EQ(empty.Support(Vec3f(1, 0, 0)), Vec3f(0, 0, 0));
}

TEST(CollisionBodyMesh, APolygonShapeNodeGivesItsMeshPointsAboutItsBoundCentre) {
	SPlainDevice plain;
	TSmartPtr<CPolyMesh> spMesh = MakeRef<CPolyMesh>();
	spMesh->AllocateBuffers(2, 0);
	// (0, 0, 0) repeats within this buffer and (1, 0, 0) repeats across the two, so both kinds of
	// duplicate have to go.
	FillBuffer(*spMesh->GetVertexBuffer(0), {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 0)});
	FillBuffer(*spMesh->GetVertexBuffer(1), {Vec3f(1, 0, 0), Vec3f(2, 0, 0)});
	spMesh->m_Sphere.m_vCentre = Vec3f(1, 0, 0);
	spMesh->m_Sphere.m_fRadius = 1;
	TSmartPtr<CSGPolyShape> spNode = MakeRef<CSGPolyShape>("box");
	spNode->SetMesh(spMesh);
	spNode->SetTransform(TurnedAt(5, 0, 0));
	// The body is built from the node's world placement, so the update has to run before the
	// constructor below.
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);

	CCollisionBodyMesh mesh(spNode);
	EXPECT_EQ(mesh.m_spNode.Get(), spNode.Get());
	// The bound centre (1, 0, 0) stands at (5, 0, -1): both parts' points,
	// each once, taken from there and turned back by the node's rotation.
	const Vec3f expect[] = {Vec3f(-1, 0, -5), Vec3f(-1, 0, -4), Vec3f(-1, 0, -3)};
	// Traced for (0, 0, 0): less the centre it is (-5, 0, 1), and its dot products with the node's
	// rows are -1, 0 and -5.
	ASSERT_EQ(mesh.m_aPoints.GetCount(), 3u);
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_EQ(mesh.m_aPoints[i], expect[i]) << i;
	// The body stands there in the node's rotation, so its points are the
	// buffer's positions again.
	ExpectNear(mesh.GetPosition(), Vec3f(5, 0, -1), "position");
	// The stored point (-1, 0, -3) turns to (-3, 0, 1), and adding the position (5, 0, -1) gives
	// (2, 0, 0), the buffer's farthest point on x.
	ExpectNear(mesh.Support(Vec3f(1, 0, 0)), Vec3f(2, 0, 0), "support");
	// The farthest stored point is (-1, 0, -5): 1 + 25 = 26 under the root.
	EXPECT_FLOAT_EQ(mesh.GetBoundRadius(), std::sqrt(26.0f));

	// No node, or a node without a mesh: an empty body where it was made.
	TSmartPtr<CSGPolyShape> spBare = MakeRef<CSGPolyShape>("bare");
	// The cast gives the null entry the same type as the other, which the braced list needs to
	// deduce its element type.
	for (CSGPolyShape* pNode : {static_cast<CSGPolyShape*>(nullptr), spBare.Get()}) {
		CCollisionBodyMesh empty(pNode);
		EXPECT_EQ(empty.m_aPoints.GetCount(), 0u);
		EXPECT_EQ(empty.GetBoundRadius(), 0.0f);
		EXPECT_EQ(empty.GetPosition(), Vec3f(0, 0, 0));
	}
}

TEST(CollisionBodyMesh, RepeatsGoFromTheLastDownInTheStoredOrder) {
	// The order a quadratic scan from the end gives, checked against one.
	const Vec3f a(1, 0, 0), b(2, 0, 0), c(3, 0, 0), d(4, 0, 0), zero(0, 0, 0), minusZero(-0.0f, 0, 0);
	// The cases cover scattered repeats, one point repeated throughout, no repeats, and zeros of
	// both signs, which compare equal as floats though their bits differ, so matching by bytes
	// would keep both.
	const std::vector<std::vector<Vec3f>> cases = {
		{a, b, a, c, b, d}, {a, a, a}, {a, b, c, d}, {zero, minusZero, a}, {d, c, b, a, a, b, c, d, a},
	};
	for (const auto& points : cases) {
		std::vector<Vec3f> slow = points;
		// Counting down makes the swap sound: the point moved into slot j comes from above j and
		// has already been checked. With {a, a, a}, slots 2 and 1 are dropped in turn, and slot 0
		// then has no equal left and stays.
		for (size_t j = slow.size(); j-- > 0;) {
			bool repeat = false;
			for (size_t i = 0; i < slow.size(); ++i)
				if (i != j && slow[i] == slow[j])
					repeat = true;
			if (repeat) {
				// When j is itself the last slot this assigns the point to itself, and the pop
				// removes it.
				slow[j] = slow.back();
				slow.pop_back();
			}
		}
		TArray<Vec3f> fast;
		for (const Vec3f& p : points)
			fast.Add(p);
		RemoveDuplicatePoints(fast);
		// Count and order must both match, since the mesh tests above expect points at fixed
		// indices.
		ASSERT_EQ(fast.GetCount(), slow.size());
		for (UI32 i = 0; i < fast.GetCount(); ++i)
			EXPECT_EQ(fast[i], slow[i]) << i;
	}
}

TEST(CollisionBody, ASmoothBoxThinnerThanItsRoundingKeepsAFlatCore) {
	const Vec3f ext(0.3f, 0.1f, 0.02f);
	// The length is about 0.317, so r is about 0.0475: more than the z half size of 0.02, less
	// than the other two.
	const float r = 0.15f * ext.Length();
	CCollisionBodySmoothBox thin(ext, r);
	EXPECT_NEAR(thin.m_vHalfExtents.x, 0.3f - r, 1e-6f);
	EXPECT_NEAR(thin.m_vHalfExtents.y, 0.1f - r, 1e-6f);
	// 0.02 - 0.0475 would be negative, so the core's z is held at 0.
	EXPECT_EQ(thin.m_vHalfExtents.z, 0.0f);
	// The bound uses the full size passed in, not the clamped core.
	EXPECT_NEAR(thin.GetBoundRadius(), ext.Length() + r, 1e-6f);
	thin.SetTransform(Matrix43::Identity());
	// The support along +z is the core's face plus the rounding, never behind it.
	EXPECT_NEAR(thin.Support(Vec3f(0, 0, 1)).z, r, 1e-6f);
	// The core has no thickness on z, but the rounding around it still encloses the centre.
	EXPECT_TRUE(thin.IsInside(Vec3f(0, 0, 0)));
}
