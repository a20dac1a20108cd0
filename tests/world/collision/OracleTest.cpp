// The solvers against Debian's libccd on random pairs of five kinds within
// reach of each other: where libccd is sure of a separation or an overlap
// (more than 0.001 either way) the GJK answer agrees, the expanding
// polytope's depth never exceeds libccd's, and flat-faced pairs that
// converged match its depth and normal. libccd's own depth is sometimes short
// of the overlap along its own direction, which no shape pair can have: such
// a pair is judged by that overlap (a true upper bound of the depth) instead,
// and counted. The largest errors are printed.
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/EPA.h"
#include "engine/world/collision/Triangle.h"

#include <ccd/ccd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace vorn;

namespace {

// xorshift32: the same pairs on every machine.
struct SRandom {
	UI32 m_uiState = 0x9E3779B9u;
	UI32 Next() {
		m_uiState ^= m_uiState << 13;
		m_uiState ^= m_uiState >> 17;
		m_uiState ^= m_uiState << 5;
		return m_uiState;
	}
	float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) * (1.0f / 16777216.0f); }
	Vec3f InBox(float h) { return Vec3f(Uniform(-h, h), Uniform(-h, h), Uniform(-h, h)); }
	// A random rotation from a random unit quaternion, at a position.
	Matrix43 Placement(const Vec3f& p) {
		float q[4], len = 0.0f;
		do {
			len = 0.0f;
			for (float& v : q) {
				v = Uniform(-1, 1);
				len += v * v;
			}
		} while (len < 0.01f || len > 1.0f);
		const float s = 1.0f / std::sqrt(len);
		const float x = q[0] * s, y = q[1] * s, z = q[2] * s, w = q[3] * s;
		Matrix43 m;
		m.SetRow(0, Vec3f(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)));
		m.SetRow(1, Vec3f(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)));
		m.SetRow(2, Vec3f(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)));
		m.SetRow(3, p);
		return m;
	}
};

// Grows a convex by a sphere of the given radius.
class CInflated : public IConvex {
public:
	CInflated(const IConvex& shape, float r) : m_Shape(shape), m_fRadius(r) {}
	Vec3f Support(const Vec3f& d) const override { return m_Shape.Support(d) + d * m_fRadius; }
	Vec3f GetCenter() const override { return m_Shape.GetCenter(); }
	float Distance(const Vec3f&) const override { return 0.0f; }
	const IConvex& m_Shape;
	float m_fRadius;
};

void CcdSupport(const void* pObject, const ccd_vec3_t* pDir, ccd_vec3_t* pOut) {
	const double len = std::sqrt(pDir->v[0] * pDir->v[0] + pDir->v[1] * pDir->v[1] + pDir->v[2] * pDir->v[2]);
	const double inv = len > 0.0 ? 1.0 / len : 0.0;
	const Vec3f d(float(pDir->v[0] * inv), float(pDir->v[1] * inv), float(pDir->v[2] * inv));
	const Vec3f p = static_cast<const IConvex*>(pObject)->Support(d);
	pOut->v[0] = p.x;
	pOut->v[1] = p.y;
	pOut->v[2] = p.z;
}

void CcdCenter(const void* pObject, ccd_vec3_t* pOut) {
	const Vec3f c = static_cast<const IConvex*>(pObject)->GetCenter();
	pOut->v[0] = c.x;
	pOut->v[1] = c.y;
	pOut->v[2] = c.z;
}

ccd_t MakeCcd() {
	ccd_t ccd;
	CCD_INIT(&ccd);
	ccd.support1 = CcdSupport;
	ccd.support2 = CcdSupport;
	ccd.center1 = CcdCenter;
	ccd.center2 = CcdCenter;
	ccd.max_iterations = 1000;
	ccd.epa_tolerance = 1e-6;
	return ccd;
}

// How far A and B overlap along a unit direction: the shorter way out.
double OverlapAlong(const IConvex& a, const IConvex& b, const Vec3f& n) {
	const double aMax = n.Dot(a.Support(n)), aMin = n.Dot(a.Support(-n));
	const double bMax = n.Dot(b.Support(n)), bMin = n.Dot(b.Support(-n));
	return std::min(aMax - bMin, bMax - aMin);
}

enum EKind { BOX_BOX, SPHERE_BOX, CAPSULE_BOX, CYLINDER_SPHERE, TRIANGLE_BOX };

// One pair of the kind, placed within reach.
struct SPair {
	std::unique_ptr<IConvex> a, b;
};

std::unique_ptr<CTriangle> MakeTriangle(SRandom& rnd) {
	auto t = std::make_unique<CTriangle>();
	for (Vec3f& v : t->m_avVertex)
		v = rnd.InBox(1.5f);
	t->ComputePlane();
	t->ComputeEdgeNormals();
	return t;
}

SPair MakePair(EKind kind, SRandom& rnd) {
	SPair pair;
	auto box = [&](float reach) {
		auto p = std::make_unique<CCollisionBodyBox>(Vec3f(rnd.Uniform(0.2f, 1.0f), rnd.Uniform(0.2f, 1.0f), rnd.Uniform(0.2f, 1.0f)));
		p->SetTransform(rnd.Placement(rnd.InBox(reach)));
		return p;
	};
	switch (kind) {
	case BOX_BOX:
		pair.a = box(0.0f);
		pair.b = box(1.5f);
		break;
	case SPHERE_BOX: {
		auto s = std::make_unique<CCollisionBodySphere>(rnd.Uniform(0.2f, 1.0f));
		s->SetTransform(rnd.Placement(rnd.InBox(1.5f)));
		pair.a = std::move(s);
		pair.b = box(0.0f);
		break;
	}
	case CAPSULE_BOX: {
		auto c = std::make_unique<CCollisionBodyCapsule>(rnd.Uniform(0.2f, 0.7f), rnd.Uniform(0.1f, 1.0f));
		c->SetTransform(rnd.Placement(rnd.InBox(1.5f)));
		pair.a = std::move(c);
		pair.b = box(0.0f);
		break;
	}
	case CYLINDER_SPHERE: {
		auto c = std::make_unique<CCollisionBodyCylinder>(rnd.Uniform(0.2f, 1.0f), rnd.Uniform(0.2f, 1.0f));
		c->SetTransform(rnd.Placement(Vec3f()));
		auto s = std::make_unique<CCollisionBodySphere>(rnd.Uniform(0.2f, 1.0f));
		s->SetTransform(rnd.Placement(rnd.InBox(1.5f)));
		pair.a = std::move(c);
		pair.b = std::move(s);
		break;
	}
	case TRIANGLE_BOX:
		pair.a = MakeTriangle(rnd);
		pair.b = box(0.5f);
		break;
	}
	return pair;
}

} // namespace

TEST(CollisionOracle, AgreesWithLibccdOnRandomPairs) {
	const struct {
		EKind kind;
		const char* name;
		bool flat;
		double tolerance;
	} kinds[] = {{BOX_BOX, "box-box", true, 1e-4},
				 {SPHERE_BOX, "sphere-box", false, 1e-4},
				 {CAPSULE_BOX, "capsule-box", false, 1e-4},
				 // The cylinder's support snaps to the cap centre within
				 // 0.9999 of its axis, a point up to radius x 0.0142 short
				 // along the direction; both solvers see that support.
				 {CYLINDER_SPHERE, "cylinder-sphere", false, 0.0142},
				 {TRIANGLE_BOX, "triangle-box", true, 1e-4}};
	const ccd_t ccd = MakeCcd();
	SRandom rnd;
	CEPA epa;
	for (const auto& k : kinds) {
		int nSeparate = 0, nOverlap = 0, nCompared = 0, nDisagree = 0, nCcdShort = 0, nUndecided = 0;
		double maxOver = 0.0, maxDepthError = 0.0, maxAngle = 0.0;
		for (int i = 0; i < 2000; ++i) {
			const SPair pair = MakePair(k.kind, rnd);
			const IConvex& a = *pair.a;
			const IConvex& b = *pair.b;
			const I32 ours = epa.Intersect(a, b);
			const CInflated grown(b, 1e-3f);
			if (!ccdGJKIntersect(&a, &grown, &ccd)) {
				++nSeparate;
				// Ten refinements may not settle a curved pair: the solver then
				// answers -1 as it must, which callers count as an overlap.
				nUndecided += ours == -1;
				nDisagree += ours == 1;
				continue;
			}
			ccd_real_t depth = 0;
			ccd_vec3_t dir, pos;
			if (ccdGJKPenetration(&a, &b, &ccd, &depth, &dir, &pos) != 0 || depth <= 1e-3)
				continue;
			++nOverlap;
			nDisagree += ours == 0;
			if (!epa.Solve(a, b))
				continue;
			const Vec3f ccdDir(float(dir.v[0]), float(dir.v[1]), float(dir.v[2]));
			const double witness = OverlapAlong(a, b, ccdDir * (1.0f / ccdDir.Length()));
			const bool bCcdShort = witness > depth + 1e-4;
			nCcdShort += bCcdShort;
			const double reference = bCcdShort ? witness : double(depth);
			const double over = double(epa.GetDepth()) - reference;
			maxOver = std::max(maxOver, over);
			EXPECT_LE(over, k.tolerance) << k.name << " pair " << i;
			if (!k.flat || bCcdShort || epa.GetIterations() >= CEPA::MAX_ITERATIONS)
				continue;
			++nCompared;
			const Vec3f& n = epa.GetNormal();
			// libccd moves B along its direction; ours moves A, the other way.
			const double cosine = -(n.x * dir.v[0] + n.y * dir.v[1] + n.z * dir.v[2]);
			const double angle = std::acos(std::min(1.0, std::max(-1.0, cosine)));
			maxDepthError = std::max(maxDepthError, std::fabs(over));
			maxAngle = std::max(maxAngle, angle);
			EXPECT_LE(std::fabs(over), 1e-3) << k.name << " pair " << i;
			EXPECT_LE(angle, 0.01) << k.name << " pair " << i;
		}
		EXPECT_EQ(nDisagree, 0) << k.name;
		EXPECT_LE(nUndecided, 20) << k.name;
		EXPECT_GT(nSeparate, 100) << k.name;
		EXPECT_GT(nOverlap, 100) << k.name;
		std::printf("%-16s separate %4d (undecided %2d), overlap %4d (libccd short %3d): depth above the reference at most %.2e; "
					"converged flat pairs %4d: depth error %.2e, normal %.2e rad\n",
					k.name, nSeparate, nUndecided, nOverlap, nCcdShort, maxOver, nCompared, maxDepthError, maxAngle);
	}
}
