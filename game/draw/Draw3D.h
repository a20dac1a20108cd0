/*
 * Draw3D.h: CDraw3D, the game's 2D batcher laid onto planes in the 3D world:
 * callers draw boxes, text, rings and rectangles exactly as in 2D, and every
 * vertex is carried from its plane's 2D coordinates into world space
 * (origin + U x (x + offset.x) + V x (y + offset.y)), then drawn through a
 * scene camera with perspective: markers, dashed paths, cards and labels.
 * Draw between Begin3D (which holds the camera) and End3D (which applies it,
 * submits and restores the window's 2D view). Planes, offset, origin and
 * the depth mode persist across passes. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/render/RenderCall.h"
#include "game/draw/Draw2D.h"

namespace vorn {

class CSGCamera;

class CDraw3D : public CDraw2D {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 PLANE_COUNT = 8;
	// The plane the custom, scaled and dashed-line operations overwrite.
	static constexpr UI32 CUSTOM_PLANE = 7;
	// A batch with a second layer draws with the two-layer saturation
	// shader; one without draws with the one-layer shader, which gives what
	// the two-layer one would over a transparent layer (the device's stand-in
	// for a missing texture is white, which would wash the pictures out).
	static constexpr I32 SHADER = 21;
	static constexpr I32 SHADER_ONE_LAYER = 20;

	explicit CDraw3D(UI32 uiQuads);
	~CDraw3D() override;

	// ---- planes ---------------------------------------------------------------
	// Indices above 7 are ignored by every plane operation.
	void SetPlane(UI32 uiIndex);
	// Stores U = u x -size.x, V = v x -size.y in that plane (a preset the
	// gameplay screens take from their camera's axes); the current plane
	// stays.
	void SetPresetPlane(UI32 uiIndex, const Vec3f& u, const Vec3f& v, const Vec2f& size);
	// Plane 7 gets U = u x -size.x, V = v x -size.y and becomes current.
	void SetCustomPlane(const Vec3f& u, const Vec3f& v, const Vec2f& size);
	// Plane 7 gets that plane's axes times -size and becomes current.
	void SetScaledPlane(UI32 uiIndex, const Vec2f& size);
	// That plane unchanged when s is 1 (within 0.0001), else plane 7 with
	// its axes times s; current either way.
	void SetPlaneScale(UI32 uiIndex, float s);
	UI32 GetPlane() const { return m_uiPlane; }
	const Vec3f& GetPlaneU(UI32 uiIndex) const { return m_aPlaneU[uiIndex < PLANE_COUNT ? uiIndex : CUSTOM_PLANE]; }
	const Vec3f& GetPlaneV(UI32 uiIndex) const { return m_aPlaneV[uiIndex < PLANE_COUNT ? uiIndex : CUSTOM_PLANE]; }
	// Added to every 2D point before it goes onto the plane.
	// The bounds of the rectangle's corners on the current plane as the
	// open camera sees them; unchanged while no camera is open.
	Rect MapToView(const Rect& rect) override;
	void SetOffset(const Vec2f& offset) { m_Offset = offset; }
	const Vec2f& GetOffset() const { return m_Offset; }
	// The world position of the plane's point (0, 0).
	void SetOrigin(const Vec3f& origin) { m_Origin = origin; }
	const Vec3f& GetOrigin() const { return m_Origin; }

	// Depth test and depth writes of the batches, and whether depth compares
	// with greater-than instead of less-than.
	void SetDepthMode(bool bDepthTest, bool bDepthWrite, bool bGreater);
	// The render call's flags as construction and SetDepthMode left them.
	UI32 GetCallFlags() const { return m_uiCallFlags; }

	// ---- the 3D pass ---------------------------------------------------------------
	// Opens 3D drawing through the camera (null: nothing); while open, a
	// second call only exchanges the camera.
	void Begin3D(CSGCamera* pCamera);
	// Applies the camera, submits the batches with its view and projection,
	// lets the camera go and puts the window's 2D view and pixel snap back.
	void End3D();
	bool IsOpen() const { return m_bOpen; }
	// The open pass's number, never another pass's: what a caller worked
	// out for the open pass holds while this stays the same and the pass
	// is open.
	UI32 GetPassNumber() const { return m_uiPass; }
	TSmartPtr<CSGCamera> GetCamera() const;

	// A dashed line on the ground from one point to another (heights are
	// ignored for the direction): dashes of the given width, length and gap
	// between the two margins, as anti-aliased rectangles on plane 7, which
	// stays current with the origin at from. Answers the length; 0, drawing
	// nothing, for points closer than 0.01.
	float DrawDashedLine(const Vec3f& from, const Vec3f& to, float fWidth, float fDash, float fGap,
						 float fStartMargin, float fEndMargin);

	// ---- raw vertices -------------------------------------------------------------
	// One world-space vertex at the next position of the locked buffer. The
	// quad count does not change: the caller writes whole quads. A vertex
	// beyond the buffer's vertex count is refused.
	void AddVertex3D(const Vec3f& pos, UI32 uiColor, float u, float v) { AddVertex3DUV2(pos, uiColor, u, v, 0.0f, 0.0f); }
	virtual void AddVertex3DUV2(const Vec3f& pos, UI32 uiColor, float u, float v, float u2, float v2);

	// ---- batcher operations ---------------------------------------------------------
	void EmitVertex(const SDrawVertex* pQuad) override;
	bool WritePlainCorners(const float* xs, const float* ys, const float* us, const float* vs, const UI32* c) override;
	// The current plane's origin, offset and axes.
	int PlacementKey(UI32* pOut) const override;
	bool UsesOwnMatrices() const override { return false; }
	void SubmitDrawCall(const SDrawBatch& batch) override;
	bool FlushToDevice(bool bKeepMatrices) override;

private:
	// A point of the current plane in the world; every corner goes through it.
	Vec3f OnPlane(float x, float y) const {
		const float qx = x + m_Offset.x, qy = y + m_Offset.y;
		return m_Origin + m_aPlaneU[m_uiPlane] * qx + m_aPlaneV[m_uiPlane] * qy;
	}

	TSmartPtr<CSGCamera> m_spCamera;
	SRenderCall m_Call;
	UI32 m_uiCallFlags;
	Vec3f m_aPlaneU[PLANE_COUNT];
	Vec3f m_aPlaneV[PLANE_COUNT];
	UI32 m_uiPlane = 0;
	Vec2f m_Offset {0.0f, 0.0f};
	Vec3f m_Origin {0.0f, 0.0f, 0.0f};
	bool m_bGreaterDepth = false;
	bool m_bOpen = false;
	UI32 m_uiPass = 0;
};

} // namespace vorn
