/*
 * EPA.h: the penetration of two overlapping convexes (IEPA, CEPA): the
 * expanding polytope grown from the GJK simplex (or from four fixed start
 * directions) gives the contact normal, the depth and a contact point on
 * each shape. The collision system owns one solver for all its contacts;
 * once its lists have grown a solve allocates nothing. Results stay valid
 * until the next solve.
 */
#pragma once

#include "engine/world/collision/GJK.h"

namespace vorn {

class IEPA {
public:
	// True when A and B overlap and the expansion gave a result.
	virtual bool Solve(const IConvex& a, const IConvex& b) = 0;
	// The GJK answer alone: 1, 0 or -1 (undecided, counted as overlap).
	virtual I32 Intersect(const IConvex& a, const IConvex& b) = 0;
	virtual const Vec3f& GetPointA() const = 0;
	virtual const Vec3f& GetPointB() const = 0;
	// The direction in which A must move to leave B.
	virtual const Vec3f& GetNormal() const = 0;
	virtual const float& GetDepth() const = 0;
	virtual void Noop() {}
	virtual ~IEPA() {}
};

class CEPA : public IEPA {
public:
	static constexpr I32 MAX_ITERATIONS = 10;
	static constexpr float TOLERANCE = 0.001f;

	struct SFace {
		UI32 m_auiVertex[3];
		Vec3f m_vNormal;
		// -(normal . vertex 0).
		float m_fD;
		// 1 / length of the normal before it was made unit.
		float m_fInvLength;
	};
	struct SEdge {
		UI32 m_uiA;
		UI32 m_uiB;
	};

	CEPA();
	~CEPA() override;
	CEPA(const CEPA&) = delete;
	CEPA& operator=(const CEPA&) = delete;

	bool Solve(const IConvex& a, const IConvex& b) override;
	I32 Intersect(const IConvex& a, const IConvex& b) override { return m_pGJK->Intersect(a, b); }
	const Vec3f& GetPointA() const override { return m_vPointA; }
	const Vec3f& GetPointB() const override { return m_vPointB; }
	const Vec3f& GetNormal() const override { return m_vNormal; }
	const float& GetDepth() const override { return m_fDepth; }

	I32 GetIterations() const { return m_nIterations; }
	const Vec3f& GetStartDirection(int i) const { return m_avStartDirections[i]; }
	const TArray<SFace, 64>& GetFaces() const { return m_aFaces; }

private:
	bool BuildFromSimplex();
	bool BuildFromDirections();
	// False when the face is degenerate (or could not be stored).
	bool AddFace(UI32 i0, UI32 i1, UI32 i2);
	// The faces of the new vertex with every horizon edge, in the edges'
	// order, each placed as AddFace places it; false when one was refused,
	// with the ones before it placed.
	bool AddFan(UI32 iNew);
	void ToggleEdge(UI32 a, UI32 b);
	bool Finish();

	TArray<SSimplexPoint, 32> m_aVertices;
	TArray<SFace, 64> m_aFaces;
	TArray<SEdge, 32> m_aEdges;
	Vec3f m_vNormal;
	Vec3f m_vPointA;
	Vec3f m_vPointB;
	float m_fDepth;
	I32 m_nMaxIterations;
	I32 m_nIterations;
	Vec3f m_vProjection;
	bool m_bValid;
	Vec3f m_avStartDirections[4];
	const IConvex* m_pA;
	const IConvex* m_pB;
	IGJK* m_pGJK;
};

} // namespace vorn
