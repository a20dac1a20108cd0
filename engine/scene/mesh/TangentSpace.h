/*
 * TangentSpace.h: tangent frames for every corner of every face of an
 * indexed mesh from its positions, normals and texture coordinates, so that
 * normal maps match across shared vertices: the published MikkTSpace
 * algorithm with its default angular threshold of 180 degrees, written from
 * its description. It knows nothing of meshes and reads and writes through a
 * table of callbacks.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct STangentSpaceContext;

struct STangentSpaceInterface {
	int (*m_pfnGetNumFaces)(const STangentSpaceContext* pContext) = nullptr;
	// 3 and 4 are used; faces of any other size are skipped.
	int (*m_pfnGetNumVerticesOfFace)(const STangentSpaceContext* pContext, int iFace) = nullptr;
	void (*m_pfnGetPosition)(const STangentSpaceContext* pContext, float afOut[3], int iFace, int iVert) = nullptr;
	void (*m_pfnGetNormal)(const STangentSpaceContext* pContext, float afOut[3], int iFace, int iVert) = nullptr;
	void (*m_pfnGetTexCoord)(const STangentSpaceContext* pContext, float afOut[2], int iFace, int iVert) = nullptr;
	// Optional: the tangent and the sign of the bitangent.
	void (*m_pfnSetTSpaceBasic)(const STangentSpaceContext* pContext, const float afTangent[3], float fSign, int iFace,
		int iVert) = nullptr;
	// Optional: the whole frame.
	void (*m_pfnSetTSpace)(const STangentSpaceContext* pContext, const float afTangent[3], const float afBitangent[3],
		float fMagS, float fMagT, int bOrientationPreserving, int iFace, int iVert) = nullptr;
};

struct STangentSpaceContext {
	const STangentSpaceInterface* m_pInterface = nullptr;
	void* m_pUserData = nullptr;
};

// False, with no store callback called, when a required callback is
// missing, when there is no face or no triangle, or when memory runs out.
bool GenerateTangentSpace(const STangentSpaceContext* pContext, float fAngularThreshold);
bool GenerateTangentSpaceDefault(const STangentSpaceContext* pContext);

} // namespace vorn
