/*
 * ZoneBorders.h: CZoneBorders, the border mesh of a tile map's zones. It
 * lives inside the tile map, which hands itself over after every load; the
 * next draw traces the borders between the ground cells' zone ids, smooths
 * them into one list of polylines per zone and builds one static triangle
 * strip of ground ribbons and low curtains, drawn with the "aBDW" shader and
 * two scrolling textures. Later frames only draw.
 * Indices are 16 bits: borders that would need more vertices than that
 * keep the polylines that fit (the same ones in both passes) and say so once.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"

namespace vorn {

class CSGCamera;
class CTexture;
class CTileMap;
struct SSGRenderContext;
struct STileCell;

// A point of a border line on the ground; flag 1 may be smoothed, 0 is fixed.
struct SZoneBorderPoint {
	float x = 0.0f, z = 0.0f;
	UI8 m_uiFlag = 1;
};

// A border line; a closed one repeats its first point at its end.
struct SZoneBorderLine {
	bool m_bClosed = false;
	TArray<SZoneBorderPoint> m_aPoints;
};

// One vertex of the mesh (format 0x2121).
struct SZoneBorderVertex {
	float px, py, pz;
	float nx, ny, nz;
	UI32 m_uiColor;
	float u, v;
};
static_assert(sizeof(SZoneBorderVertex) == 36, "the device reads 36-byte vertices");

class CZoneBorders {
public:
	static constexpr UI32 LIST_COUNT = 16;
	static constexpr UI32 MAX_VERTICES = 65536;
	static constexpr UI32 VERTEX_FORMAT = 0x2121;

	CZoneBorders() = default;
	~CZoneBorders();
	CZoneBorders(const CZoneBorders&) = delete;
	CZoneBorders& operator=(const CZoneBorders&) = delete;

	// Another map drops the lines at once; the same map keeps them until the
	// next draw. Either way the mesh is rebuilt on the next draw.
	void SetTileMap(CTileMap* pMap);
	CTileMap* GetTileMap() const { return m_pMap; }
	bool IsDirty() const { return m_bDirty; }
	const TArray<SZoneBorderLine>& GetList(UI32 index) const { return m_aLists[index < LIST_COUNT ? index : 0]; }

	// Rebuilds when dirty, then submits the mesh with the camera's transform.
	void Render(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// Traces, smooths and meshes the borders when dirty and a map is set.
	void Rebuild();
	void BuildMeshes();
	bool HasMesh() const { return m_bMeshBuilt; }
	const SRenderCall& GetCall() const { return m_Call; }
	const SIndexBuffer& GetIndexBuffer() const { return m_IndexBuffer; }

	// Keeps the turning points of an axis-parallel traced line.
	static void SimplifyPolyline(const SZoneBorderLine& line, TArray<SZoneBorderPoint>& out);
	// One packed colour per point; the ends of an open line fade out.
	static void BuildColors(const Color4& color, const SZoneBorderLine& line, TArray<UI32>& out);
	static UI32 PackColor(const Color4& color);
	// The vertices and strip indices of both passes over the lists, with the
	// zones' ribbon and curtain colours. Answers the number of lines left out
	// because the vertices would not fit 16-bit indices.
	static UI32 BuildGeometry(const TArray<SZoneBorderLine>* pLists, const Color4* pRibbon, const Color4* pCurtain,
							  TArray<SZoneBorderVertex>& vertices, TArray<UI16>& indices);

private:
	bool IsBorderNeighbour(const STileCell& cell, const STileCell& neighbour, bool bVisited) const;
	void FreeLists();

	bool m_bDirty = false;
	CTileMap* m_pMap = nullptr;
	TArray<SZoneBorderLine> m_aLists[LIST_COUNT];
	SRenderCall m_Call;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	TWeakRef<CRefObject> m_BorderTexture;
	TWeakRef<CRefObject> m_BorderGradient;
	bool m_bUseDatabaseColors = true;
	bool m_bMeshBuilt = false;
};

} // namespace vorn
