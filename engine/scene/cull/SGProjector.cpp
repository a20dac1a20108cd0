/*
 * Projects a texture onto the scene and, as a world decal, draws it on copies of nearby collision
 * triangles. UpdateTransform turns the box and world transform into a texture matrix and marks the
 * decal for rebuilding; Cull then has Build gather triangles and fade colours, and submits the
 * draw call. Build skips work when position, size, fade and candidates have hardly changed. The
 * matrix, mode and texture are mirrored in a shared record that queued calls read, so changes to
 * them must be followed by RefreshRecord.
 */
#include "engine/scene/cull/SGProjector.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGPassObjects.h"

#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGProjector, CSGSpatial, FourCC("SGPR"), 0, 0, "CSGProjector");

namespace {

// Float position and a colour: 16 bytes.
constexpr UI32 DECAL_FORMAT = 0x101;
// Room for the largest decal, three unshared vertices per triangle.
constexpr UI32 DECAL_VERTICES = CSGProjector::MAX_TRIANGLES * 3;
// Lifts the decal off the surface it copies, against depth fighting.
constexpr float DECAL_LIFT = 0.2f;
// Below these changes the decal stays as it is.
constexpr float MOVE_THRESHOLD = 0.1f;
constexpr float FADE_THRESHOLD = 0.2f;

Vec3f Normalised(const Vec3f& v) {
	// A zero vector is returned as it is instead of being divided by its length.
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : v;
}

UI32 RotateLeft(UI32 v, UI32 n) {
	// Counts wrap at 32, so 33 rotates by 1. Zero is handled apart because shifting a 32-bit value
	// by 32 is undefined.
	n &= 31;
	return n ? (v << n) | (v >> (32 - n)) : v;
}

// A NaN passes through, as both comparisons are false; Build checks for it before converting to an
// integer.
float Clamp(float f, float lo, float hi) { return f < lo ? lo : (f > hi ? hi : f); }

} // namespace

// Build copies its vertices into the buffer as raw bytes, so the structure must have exactly the
// size of the buffer's format.
static_assert(sizeof(CSGProjector::SVertex) == 16, "the decal's vertex format");

CSGProjector::CSGProjector() : m_spRecord(MakeRef<ITextureProjector>()) {
	m_Call.m_uiBlendType = BLEND_DECAL;
	m_Call.m_uiFlags |= CALL_FLAGS;
}

CSGProjector::CSGProjector(const char* name) : CSGProjector() { SetName(name); }

CSGProjector::~CSGProjector() {
	delete m_pVertexBuffer;
	// Whoever still holds the record reads no transform and no texture
	// that died with the projector.
	m_spRecord->m_mTextureTransform = Matrix43::Identity();
	m_spRecord->m_pTexture = nullptr;
}

// The projector's own pointer and the record's change together, so the record does not go on
// naming a texture the projector has let go.
void CSGProjector::SetTexture(CTexture* pTexture) {
	m_spTexture = pTexture;
	m_spRecord->m_pTexture = pTexture;
}

// A world decal is both centred (its matrix is relative to the decal's origin) and planar
// (projected straight down). Both enter the texture matrix, hence the dirty mark.
void CSGProjector::SetWorldDecal(bool bOn) {
	m_bWorldDecal = bOn;
	m_iCentred = bOn ? 1 : 0;
	m_iPlanar = bOn ? 1 : 0;
	if (bOn)
		m_Call.m_uiBlendType = BLEND_DECAL;
	m_bMatrixDirty = true;
}

void CSGProjector::RefreshRecord() {
	m_spRecord->m_mTextureTransform = m_mTexture;
	m_spRecord->m_uiRelativeToObject = UI32(m_iCentred);
	m_spRecord->m_bDropShadow = m_bWorldDecal;
	m_spRecord->m_pTexture = m_spTexture;
}

bool CSGProjector::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	CObjectFactory* pFactory = reader.GetContext();
	// Objects come from the factory uncounted: this takes the first count.
	TSmartPtr<CSerializable> spObject(pFactory ? pFactory->ReadObject(reader) : nullptr);
	// An object of any other class is dropped, leaving the projector without a texture.
	SetTexture(IsKindOf(spObject, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(spObject.Get()) : nullptr);
	UI32 mode = 0;
	if (!reader.Read(&mode, 4))
		return false;
	// Any mode other than the decal's reads as off.
	SetWorldDecal(mode == MODE_WORLD_DECAL);
	m_uiShaderId = SHADER_ID;
	if (reader.GetVersion() >= VERSION_FADE) {
		// Not checked: a record cut here keeps the defaults.
		reader.ReadReal(m_fFadeStart);
		reader.ReadReal(m_fFadeRange);
	}
	m_bMatrixDirty = true;
	RefreshRecord();
	return true;
}

// Without a factory in the writer's context the texture cannot be written, and the whole write
// fails.
bool CSGProjector::Write(CStreamWriter& writer) const {
	CObjectFactory* pFactory = writer.GetContext();
	const UI32 mode = m_bWorldDecal ? MODE_WORLD_DECAL : 0;
	return CSGSpatial::Write(writer) && pFactory && pFactory->WriteObject(m_spTexture, writer) &&
		writer.Write(&mode, 4) && writer.WriteReal(m_fFadeStart) && writer.WriteReal(m_fFadeRange);
}

TSmartPtr<CSGObject> CSGProjector::CreateNew() const { return MakeRef<CSGProjector>(); }

void CSGProjector::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	if (&other == this || !IsKindOf(&other, &CSGProjector::s_ClassDesc))
		return;
	// The vertex buffer and the values of the last build are not taken over: each projector
	// deletes its own buffer. The dirty mark set below makes the next update compute the matrix
	// and ask for a build.
	const CSGProjector& source = static_cast<const CSGProjector&>(other);
	SetTexture(source.m_spTexture);
	for (UI32 i = 0; i < 3; ++i)
		m_aspExtraTextures[i] = source.m_aspExtraTextures[i];
	for (UI32 i = 0; i < 3; ++i)
		m_avPlanarBasis[i] = source.m_avPlanarBasis[i];
	m_mTexture = source.m_mTexture;
	m_fFadeStart = source.m_fFadeStart;
	m_fFadeRange = source.m_fFadeRange;
	m_fFade = source.m_fFade;
	m_iCentred = source.m_iCentred;
	m_iPlanar = source.m_iPlanar;
	m_bWorldDecal = source.m_bWorldDecal;
	m_Call.m_uiBlendType = source.m_Call.m_uiBlendType;
	m_bMatrixDirty = true;
	RefreshRecord();
}

UI32 CSGProjector::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	// Read before the base update, which may clear it.
	const bool bWasDirty = m_bDirty;
	const UI32 result = CSGSpatial::UpdateTransform(pCamera, parentWorld, uiFlags);
	if (!m_bMatrixDirty && !(uiFlags & SG_UPDATE_FORCE) && !bWasDirty)
		return result;
	const Matrix43& world = m_World.m_mMatrix;
	const Vec3f c = m_World.m_Sphere.m_vCentre;
	Vec3f x = world.Row(0), y = world.Row(1), z = world.Row(2);
	float width = 2.0f * m_Box.m_vExtent.x;
	float depth = 2.0f * m_Box.m_vExtent.z;
	if (m_iPlanar) {
		// Keep the projection horizontal, turned by the axis that lies
		// flatter, and keep the basis from flipping between passes.
		const Vec3f up(0, 1, 0);
		Vec3f px, pz;
		// The axis with the smaller vertical part is flattened and the other derived from it by a
		// cross product; flattening a nearly upright axis would leave almost no length to
		// normalise.
		if (std::fabs(z.y) >= std::fabs(x.y)) {
			px = Normalised(Vec3f(x.x, 0, x.z));
			pz = px.Cross(up);
		} else {
			pz = Normalised(Vec3f(z.x, 0, z.z));
			px = up.Cross(pz);
		}
		if (px.Dot(m_avPlanarBasis[0]) < 0.0f)
			px = -px;
		if (pz.Dot(m_avPlanarBasis[2]) < 0.0f)
			pz = -pz;
		m_avPlanarBasis[0] = px;
		m_avPlanarBasis[1] = up;
		m_avPlanarBasis[2] = pz;
		// Shrinks the footprint as the box tilts, by at most half. A unit axis with y = 0.5 gives
		// 1 - 0.25 = 0.75. This has to use the tilted axes, before they are replaced below.
		width *= Clamp(1.0f - x.y * x.y, 0.5f, 1.0f);
		depth *= Clamp(1.0f - z.y * z.y, 0.5f, 1.0f);
		x = px;
		y = up;
		z = pz;
	}
	// The first column gives u along x, the second v against z, the third the height along y. One
	// box width spans one texture width.
	m_mTexture.SetRow(0, Vec3f(x.x / width, -z.x / depth, y.x));
	m_mTexture.SetRow(1, Vec3f(x.y / width, -z.y / depth, y.y));
	m_mTexture.SetRow(2, Vec3f(x.z / width, -z.z / depth, y.z));
	m_mTexture.SetRow(3, Vec3f(0, 0, 0));
	// Centred geometry is stored relative to the placement's origin, other geometry in world
	// space. Adding 0.5 puts the box's centre in the middle of the texture: with the centre at x =
	// 10 and a width of 4, world x = 12 gives u = 2 / 4 + 0.5 = 1.
	const Vec3f d = m_iCentred ? m_mPlacement.Row(3) - c : -c;
	m_mTexture.SetRow(3, m_mTexture.TransformVector(d) + Vec3f(0.5f, 0.5f, 0.5f));
	m_bRebuildNeeded = true;
	m_bMatrixDirty = false;
	RefreshRecord();
	return result;
}

void CSGProjector::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	CSGSpatial::Cull(pCamera, pContext);
	if (!IsInLayer(pContext) || !IsInView() || IsHidden())
		return;
	// Building waits until the projector is in view, and the flag stays set until then, so a
	// hidden decal costs no collision query.
	if (m_bWorldDecal && m_bRebuildNeeded) {
		Build(false, pContext);
		m_bRebuildNeeded = false;
	}
	CRender* pRender = CRender::Get();
	if (!m_pVertexBuffer || m_uiTriangleCount == 0 || !pRender)
		return;
	// A fresh call from the projector's own each frame: setting the shader
	// folds the context's colours and sources into the call.
	SRenderCall call = m_Call;
	if (pCamera)
		call.m_mView = pCamera->GetWorldMatrix();
	// Decal vertices are stored relative to this origin.
	call.m_mObject = m_mPlacement;
	call.m_pVertexBuffer = m_pVertexBuffer;
	call.m_pIndexBuffer = nullptr;
	call.m_apTextures[0] = m_spTexture;
	for (UI32 i = 0; i < 3; ++i)
		call.m_apTextures[i + 1] = m_aspExtraTextures[i];
	// The call reads the texture matrix and the drop-shadow flag through the
	// projector's record, weakly: a queued call outliving the projector
	// reads the identity.
	call.m_aTextureMatrixSource[0] = m_spRecord.Get();
	// The projector is the call's drawn object.
	call.m_pCuller = this;
	call.m_ContextLink = pContext ? pContext->m_pEnvironment : nullptr;
	call.SetShaderByID(int(m_uiShaderId), pContext);
	pRender->SubmitCall(call, 0, 3 * m_uiTriangleCount, 0, PASS);
}

void CSGProjector::Build(bool bForce, const SSGRenderContext* pContext) {
	ISGStaticCollision* pQuery = pContext ? pContext->m_PassState.m_pStaticCollision : nullptr;
	// A zero triangle count makes Cull submit nothing.
	if (!pQuery || m_Box.m_vExtent.x < 0.0001f || m_Box.m_vExtent.z < 0.0001f) {
		m_uiTriangleCount = 0;
		return;
	}
	const Vec3f p = m_World.m_Sphere.m_vCentre;
	// Reaches the corners of the box's horizontal rectangle: extents of 3 and 4 give 5.
	const float radius = std::sqrt(m_Box.m_vExtent.x * m_Box.m_vExtent.x + m_Box.m_vExtent.z * m_Box.m_vExtent.z);
	// A last radius of zero means that no build has been completed yet, so the comparisons are not
	// trusted until one has.
	if (!bForce && m_fLastRadius != 0.0f && std::fabs(m_fLastFade - m_fFade) < FADE_THRESHOLD &&
		std::fabs(p.x - m_vLastPosition.x) < MOVE_THRESHOLD && std::fabs(p.y - m_vLastPosition.y) < MOVE_THRESHOLD &&
		std::fabs(p.z - m_vLastPosition.z) < MOVE_THRESHOLD && std::fabs(m_fLastRadius - radius) < MOVE_THRESHOLD)
		return;
	m_vLastPosition = p;
	TSmartPtr<CSGCandidateList> spList = pQuery->QueryCandidates(p, COLLISION_MASK, radius);
	const UI32 count = spList ? spList->GetCount() : 0;
	if (count == 0) {
		m_uiTriangleCount = 0;
		return;
	}
	// Candidates beyond the limit are dropped in list order, since the vertex array and buffer
	// have a fixed size.
	const UI32 taken = count < MAX_TRIANGLES ? count : MAX_TRIANGLES;
	if (!m_pVertexBuffer) {
		m_pVertexBuffer = new SVertexBuffer();
		m_pVertexBuffer->Create(DECAL_FORMAT, DECAL_VERTICES, 5, 2);
	}
	// The hash is kept from every build that goes on, so that a later build
	// over the same candidates knows them.
	UI32 hash = 0;
	// Rotating by the position makes the order count: ids 5, 6 hash to 3, ids 6, 5 to 0. Both
	// halves of the 64-bit id take part.
	for (UI32 j = 0; j < taken; ++j) {
		const UI64 id = spList->Get(j).m_uiId;
		const UI32 w = (UI32(id) ^ UI32(id >> 32)) ^ hash;
		hash ^= RotateLeft(w, j);
	}
	bool bPositions = bForce || taken != m_uiTriangleCount || hash != m_uiLastHash;
	if (!bPositions && std::fabs(m_fLastFade - m_fFade) < FADE_THRESHOLD)
		return;
	m_uiLastHash = hash;
	m_fLastRadius = radius;
	m_fLastFade = m_fFade;
	m_uiTriangleCount = taken;

	const Vec3f n = m_iPlanar ? Vec3f(0, 1, 0) : m_World.m_mMatrix.Row(1);
	Vec3f origin, fadeCentre;
	if (m_iCentred) {
		origin = m_vLastPosition;
		// UpdateTransform took the offset from the earlier placement. The origin is now the centre
		// itself, so the offset is zero and only the 0.5 remains.
		m_mTexture.SetRow(3, Vec3f(0.5f, 0.5f, 0.5f));
		RefreshRecord();
	} else {
		fadeCentre = m_mTexture.Row(3);
	}
	m_mPlacement = Matrix43::Identity();
	m_mPlacement.SetRow(3, origin);
	for (UI32 t = 0; t < taken; ++t) {
		const SSGCandidateTriangle& triangle = spList->Get(t);
		for (UI32 k = 0; k < 3; ++k) {
			SVertex& vertex = m_aVertices[t * 3 + k];
			if (bPositions)
				vertex.m_vPosition = triangle.m_avCorners[k] - origin + n * DECAL_LIFT;
			// Positive when the vertex lies below the fade centre along n. Below, the fade begins
			// after the start distance; above, it begins at once and runs twice as fast. With fade
			// 1, start 1 and range 4, a vertex 3 below and one 1 above both get s' = 2 and an
			// intensity of 127.
			const float s = n.Dot(fadeCentre - vertex.m_vPosition);
			const float sPrime = s < 0.0f ? -2.0f * s : s - m_fFadeStart;
			// Clamped as a float first: a converted NaN or huge value has no
			// defined integer.
			const float intensity = Clamp(m_fFade * (1.0f - sPrime / m_fFadeRange) * 255.0f, 0.0f, 255.0f);
			const UI32 i = intensity == intensity ? UI32(intensity) : 0;
			// The same value fills all four bytes, so colour and alpha fade together: 127 becomes
			// 0x7F7F7F7F.
			vertex.m_uiColour = i | (i << 8) | (i << 16) | (i << 24);
		}
	}
	if (bPositions)
		++m_uiPositionWrites;
	else
		++m_uiColourWrites;
	if (void* pData = m_pVertexBuffer->Lock(0, DECAL_VERTICES)) {
		// The whole array is copied, including vertices left from a larger build; the draw call
		// stops at three per current triangle.
		std::memcpy(pData, m_aVertices, sizeof(m_aVertices));
		m_pVertexBuffer->Unlock(0);
	}
}

} // namespace vorn
