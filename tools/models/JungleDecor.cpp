/*
 * Builds the jungle's plants and its boulder from code as flat-shaded, vertex-coloured meshes.
 * Each builder fills its own SDecorMesh with prisms for wood, noise-pushed balls for crowns and
 * stone, and drooping strips for leaves, and all of these end in Triangle, which appends to the
 * two arrays. DecorNode then turns the arrays into a scene node with one shape under it, or
 * returns null when the mesh cannot be built. Shapes and seeds are fixed numbers, and nothing is
 * shared between builders but the colours and helpers.
 */
#include "tools/models/JungleDecor.h"

#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Noise.h"

#include <cmath>
#include <vector>

namespace vorn {

namespace {

constexpr float kDecorPi = 3.14159265f;

// Colours as red, green, blue 0..1; the word is alpha, blue, green, red.
struct SRGB {
	float r, g, b;
};
UI32 Word(const SRGB& c, float shade) {
	auto channel = [shade](float v) { return UI32(std::fmin(255.0f, std::fmax(0.0f, v * shade * 255.0f + 0.5f))); };
	return 0xFF000000u | (channel(c.b) << 16) | (channel(c.g) << 8) | channel(c.r);
}

constexpr SRGB kBark = {0.36f, 0.26f, 0.17f};
constexpr SRGB kPalmBark = {0.46f, 0.37f, 0.25f};
constexpr SRGB kFrond = {0.22f, 0.50f, 0.18f};
constexpr SRGB kLeaves = {0.17f, 0.40f, 0.15f};
constexpr SRGB kLeavesLight = {0.28f, 0.54f, 0.20f};
constexpr SRGB kFern = {0.25f, 0.56f, 0.22f};
constexpr SRGB kDecorStone = {0.47f, 0.46f, 0.42f};
constexpr SRGB kMoss = {0.30f, 0.42f, 0.20f};

// Triangles with a normal each, so every face reads flat under the sun.
struct SDecorMesh {
	std::vector<SModelVertex> vertices;
	// Indices are 16 bits and no vertex is shared, so one mesh can hold at most 65536 vertices, or
	// 21845 triangles.
	std::vector<UI16> indices;

	void Triangle(const Vec3f& a, const Vec3f& b, const Vec3f& c, UI32 colour) {
		Vec3f n = (b - a).Cross(c - a);
		const float length = n.Length();
		// A triangle without area has no direction to normalise; pointing it up avoids a division
		// by zero.
		n = length > 0 ? n * (1.0f / length) : Vec3f(0, 1, 0);
		for (const Vec3f* p : {&a, &b, &c}) {
			SModelVertex v {};
			v.p[0] = p->x;
			v.p[1] = p->y;
			v.p[2] = p->z;
			v.n[0] = n.x;
			v.n[1] = n.y;
			v.n[2] = n.z;
			v.colour = colour;
			indices.push_back(UI16(vertices.size()));
			vertices.push_back(v);
		}
	}
	// Leaves are seen from both sides.
	void TwoSided(const Vec3f& a, const Vec3f& b, const Vec3f& c, UI32 colour) {
		Triangle(a, b, c, colour);
		// The swapped corners reverse the normal too, so each side is lit for the way it faces.
		Triangle(a, c, b, colour);
	}
	// A tapering prism of the given sides from base to top, radii r0 and r1.
	void Prism(const Vec3f& base, const Vec3f& top, float r0, float r1, UI32 sides, const SRGB& c, float phase) {
		// The ends stay open, so callers bury them in another part or in the ground. Both rings
		// lie level even when the prism leans.
		for (UI32 i = 0; i < sides; ++i) {
			const float a0 = phase + 2 * kDecorPi * float(i) / float(sides), a1 = phase + 2 * kDecorPi * float(i + 1) / float(sides);
			const Vec3f d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
			const Vec3f p0 = base + d0 * r0, p1 = base + d1 * r0, q0 = top + d0 * r1, q1 = top + d1 * r1;
			const float shade = 0.85f + 0.15f * std::cos(a0 - 0.8f);
			Triangle(p0, q0, q1, Word(c, shade));
			Triangle(p0, q1, p1, Word(c, shade));
		}
	}
	// A lumpy, flattened ball: rings by segments, each point pushed in or
	// out by the noise of its direction.
	void Ball(const Vec3f& centre, const Vec3f& radius, UI32 rings, UI32 segments, const SRGB& c, UI32 seed,
		float lumps) {
		auto point = [&](UI32 ring, UI32 seg) {
			// The wrap makes the last column reuse the first one's points exactly, which closes
			// the seam. Ring 0 is the top pole.
			const float v = kDecorPi * float(ring) / float(rings), u = 2 * kDecorPi * float(seg % segments) / float(segments);
			const Vec3f d(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u));
			// The noise depends only on direction and seed, so faces that share a corner get the
			// same point and no crack opens. The offset of 5 keeps its inputs positive.
			const float k = 1.0f + lumps * (ValueNoise(d.x * 2.1f + 5.0f, d.z * 2.1f + d.y * 1.3f + 5.0f, seed) - 0.5f);
			return centre + Vec3f(d.x * radius.x, d.y * radius.y, d.z * radius.z) * k;
		};
		for (UI32 ring = 0; ring < rings; ++ring)
			for (UI32 seg = 0; seg < segments; ++seg) {
				const Vec3f a = point(ring, seg), b = point(ring + 1, seg), cc = point(ring + 1, seg + 1),
							d = point(ring, seg + 1);
				// Lighter towards the top, as a crown is in the sun.
				const float shade = 0.75f + 0.35f * (1.0f - float(ring) / float(rings)) +
					0.08f * (ValueNoise(float(seg), float(ring), seed + 7u) - 0.5f);
				// The poles' rings lose the triangle that would have no area.
				if (ring + 1 != rings)
					Triangle(a, cc, b, Word(c, shade));
				if (ring != 0)
					Triangle(a, d, cc, Word(c, shade));
			}
	}
	// A drooping leaf from root along the heading: segments of a strip that
	// narrows to its tip, bending down by droop over its length.
	void Frond(const Vec3f& root, float heading, float length, float width, float rise, float droop, const SRGB& c,
		float shade) {
		const Vec3f along(std::cos(heading), 0, std::sin(heading)), side(-std::sin(heading), 0, std::cos(heading));
		constexpr UI32 kSegments = 4;
		auto spine = [&](float t) {
			// Height along the leaf is rise * t - droop * t * t: the fern's 0.9 and 0.9 peak at
			// 0.225 halfway and return to the root's height, while the palm's 0.5 and 1.6 end 1.1
			// below it.
			return root + along * (length * t) + Vec3f(0, rise * t - droop * t * t, 0);
		};
		for (UI32 s = 0; s < kSegments; ++s) {
			const float t0 = float(s) / kSegments, t1 = float(s + 1) / kSegments;
			// These are half widths, laid off to each side of the spine: about 0.45 of width at
			// the root, 0.97 at the middle and practically nothing at the tip.
			const float w0 = width * std::sin(kDecorPi * (0.15f + 0.85f * t0)), w1 = width * std::sin(kDecorPi * (0.15f + 0.85f * t1));
			const Vec3f a = spine(t0), b = spine(t1);
			const UI32 colour = Word(c, shade * (0.85f + 0.25f * t1));
			TwoSided(a, b, b + side * w1, colour);
			TwoSided(a, a + side * w0, b + side * w1, colour);
			TwoSided(a, b - side * w1, b, colour);
			TwoSided(a, a - side * w0, b - side * w1, colour);
		}
	}
};

TSmartPtr<CSGNode> DecorNode(const char* name, const SDecorMesh& mesh) {
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(mesh.vertices, mesh.indices);
	if (!spMesh)
		return nullptr;
	// No texture is passed and the vertices' uv stay zero, so the look rests on the vertex
	// colours.
	UseMatteTexture(*spMesh, nullptr, 0);
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>(name);
	CSGPolyShape* pShape = new CSGPolyShape("mesh");
	pShape->SetMesh(spMesh);
	spNode->AddChild(pShape);
	// Runs after the shape is attached so that the update reaches it as well.
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spNode;
}

} // namespace

TSmartPtr<CSGNode> BuildJunglePalm() {
	SDecorMesh mesh;
	// A trunk of six rings leaning and curving towards +x.
	Vec3f previous(0, 0, 0);
	float radius = 0.2f;
	for (UI32 i = 1; i <= 6; ++i) {
		const float t = float(i) / 6.0f;
		const Vec3f next(0.9f * t * t, 4.2f * t, 0.1f * t);
		// Each ring starts at the last one's top with its end radius, narrowing from 0.2 to about
		// 0.093 over the six. The growing phase twists the rings against each other.
		mesh.Prism(previous, next, radius, radius * 0.88f, 6, i % 2 ? kPalmBark : SRGB {0.40f, 0.32f, 0.22f}, 0.3f * float(i));
		previous = next;
		radius *= 0.88f;
	}
	for (UI32 f = 0; f < 8; ++f) {
		const float heading = 2 * kDecorPi * float(f) / 8.0f + 0.2f;
		// After the loop previous holds the trunk's top, (0.9, 4.2, 0.1), where all leaves take
		// root.
		mesh.Frond(previous, heading, 2.2f, 0.42f, 0.5f, 1.6f, kFrond, 0.9f + 0.1f * float(f % 3));
	}
	// Covers the trunk's open end and the leaves' roots.
	mesh.Ball(previous + Vec3f(0, -0.1f, 0), Vec3f(0.28f, 0.22f, 0.28f), 3, 6, kBark, 4u, 0.2f);
	return DecorNode("palm", mesh);
}

TSmartPtr<CSGNode> BuildJungleTree() {
	SDecorMesh mesh;
	mesh.Prism(Vec3f(0, 0, 0), Vec3f(0.1f, 2.4f, 0), 0.32f, 0.2f, 7, kBark, 0);
	// Both branches start at or just below the trunk's top and end inside the main crown, which
	// hides their open tips.
	mesh.Prism(Vec3f(0.1f, 2.4f, 0), Vec3f(0.7f, 3.4f, 0.2f), 0.16f, 0.08f, 5, kBark, 0);
	mesh.Prism(Vec3f(0.1f, 2.2f, 0), Vec3f(-0.6f, 3.2f, -0.3f), 0.15f, 0.08f, 5, kBark, 0);
	mesh.Ball(Vec3f(0.1f, 3.8f, 0), Vec3f(1.9f, 1.2f, 1.8f), 5, 9, kLeaves, 11u, 0.35f);
	mesh.Ball(Vec3f(0.9f, 3.4f, 0.6f), Vec3f(1.1f, 0.8f, 1.1f), 4, 7, kLeavesLight, 12u, 0.3f);
	mesh.Ball(Vec3f(-0.8f, 3.3f, -0.5f), Vec3f(1.2f, 0.8f, 1.0f), 4, 7, kLeaves, 13u, 0.3f);
	return DecorNode("jungle_tree", mesh);
}

TSmartPtr<CSGNode> BuildJungleBush() {
	SDecorMesh mesh;
	// Reaches about 0.15 below the origin before the lumps, so the bush sits in the ground rather
	// than on a point.
	mesh.Ball(Vec3f(0, 0.35f, 0), Vec3f(0.75f, 0.5f, 0.7f), 4, 8, kLeaves, 21u, 0.4f);
	mesh.Ball(Vec3f(0.45f, 0.3f, 0.3f), Vec3f(0.5f, 0.4f, 0.5f), 4, 7, kLeavesLight, 22u, 0.35f);
	return DecorNode("bush", mesh);
}

TSmartPtr<CSGNode> BuildJungleFern() {
	SDecorMesh mesh;
	for (UI32 f = 0; f < 9; ++f) {
		const float heading = 2 * kDecorPi * float(f) / 9.0f;
		// Lengths cycle through 0.9, 1.05 and 1.2 to break up the even ring of leaves.
		mesh.Frond(Vec3f(0, 0.05f, 0), heading, 0.9f + 0.15f * float(f % 3), 0.16f, 0.9f, 0.9f, kFern,
			0.85f + 0.08f * float(f % 2));
	}
	return DecorNode("fern", mesh);
}

TSmartPtr<CSGNode> BuildJungleBoulder() {
	SDecorMesh mesh;
	mesh.Ball(Vec3f(0, 0.3f, 0), Vec3f(0.8f, 0.6f, 0.7f), 4, 7, kDecorStone, 31u, 0.5f);
	// Before the lumps the moss tops out at 0.84 and the stone at 0.9, so seeds and lump amounts
	// affect where the moss shows through.
	mesh.Ball(Vec3f(0.1f, 0.62f, 0.05f), Vec3f(0.55f, 0.22f, 0.5f), 2, 6, kMoss, 32u, 0.3f);
	return DecorNode("boulder", mesh);
}

} // namespace vorn
