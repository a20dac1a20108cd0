/*
 * SGPolyShape.h: CSGPolyShape, the scene graph's drawable mesh instance: a
 * spatial leaf that draws a shared CPolyMesh with its own world transform.
 * It multiplies its colour into the pass's first colour, switches itself on
 * and off by the scaled camera distance with hysteresis (two bands, so a
 * shape at the edge does not flicker), can fade in and out smoothly and by
 * the angle between its Z axis and the camera, and binds the mesh's
 * attachment points by name to nodes beside it, handing the mesh one matrix
 * per attachment (the attachment palette) on every draw. Main thread only.
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Flag bits of a polygon shape (the stream sets the first, second and fourth).
constexpr UI32 SGPS_FLAG_DISTANCE = 0x400;
constexpr UI32 SGPS_FLAG_SMOOTH = 0x800;
constexpr UI32 SGPS_FLAG_ON = 0x1000;
constexpr UI32 SGPS_FLAG_FACING = 0x2000;
constexpr UI32 SGPS_FLAG_PALETTE_STALE = 0x20000;

// Content version from which a shape record carries its distance scale.
constexpr UI32 SG_VERSION_DISTANCE_SCALE = 0x10011;

// One row of the attachment palette: a column of the attachment's matrix,
// its translation last.
struct SPaletteRow {
	float m_af[4] = {};
};

class CSGPolyShape : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGPolyShape)
public:
	CSGPolyShape() {}
	explicit CSGPolyShape(const char* name) : CSGSpatial(name) {}
	~CSGPolyShape() override;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// Shares the mesh; attachment links and palette are not copied.
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Update(Real dt) override;
	SSphere GetBoundingSphere() override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void UpdateDirtyTransforms() override;
	UI32 GetFlagMask() const override { return CSGSpatial::GetFlagMask() | 0x2C00; }

	// Binds each attachment point to the node of its name below the parent.
	void ResolveAttachments();
	// Refreshes a stale palette, then draws the mesh.
	void Draw(CSGCamera* pCamera, const SSGRenderContext* pContext);

	CPolyMesh* GetMesh() const { return m_spMesh; }
	// Takes the mesh's bounds; the palette is stale when it has attachments.
	void SetMesh(CPolyMesh* pMesh);
	bool IsSwitchedOn() const { return (m_uiFlags & SGPS_FLAG_ON) != 0; }
	void SetSwitchedOn(bool bOn) { m_uiFlags = bOn ? (m_uiFlags | SGPS_FLAG_ON) : (m_uiFlags & ~SGPS_FLAG_ON); }
	// Squared scaled distances: off below near out, on inside (near in, far
	// in), off above far out.
	void SetBands(float fNearOut, float fNearIn, float fFarIn, float fFarOut) {
		m_fNearOut = fNearOut;
		m_fNearIn = fNearIn;
		m_fFarIn = fFarIn;
		m_fFarOut = fFarOut;
	}
	const TArray<SPaletteRow>& GetPalette() const { return m_aPalette; }
	UI32 GetAttachmentLinkCount() const { return m_aAttachmentNodes.GetCount(); }

	Color4 m_colColor {1.0f, 1.0f, 1.0f, 1.0f};
	float m_fNearOut = 0.0f;
	float m_fNearIn = 0.0f;
	float m_fFarIn = 0.0f;
	float m_fFarOut = 0.0f;
	float m_fFadeValue = 1.0f;
	float m_fFadeSpeed = 1.0f;
	float m_fDistanceScale = 1.0f;

private:
	void TakeMeshBounds();

	TSmartPtr<CPolyMesh> m_spMesh;
	TArray<TWeakRef<CSGObject>> m_aAttachmentNodes;
	TArray<SPaletteRow> m_aPalette;
};

} // namespace vorn
