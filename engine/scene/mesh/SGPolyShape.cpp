#include "engine/scene/mesh/SGPolyShape.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGPassObjects.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGPolyShape, CSGSpatial, FourCC("SGPS"), 0, 1, "CSGPolyShape");

namespace {

// Streams before the distance scale stored distances in units 16 times
// smaller; the bands were scaled on reading with unequal factors, and
// stored files rely on that.
constexpr float LEGACY_DISTANCE_SCALE = 0.0625f;

// Shapes of no layer are skipped by passes that set this bit.
constexpr UI32 CONTEXT_LAYER_STRICT = 0x80000000u;

// The inverse by cofactors. A (nearly) singular 3x3 part keeps the
// cofactors undivided and drops the translation, so a flattened shape still
// gives finite matrices.
Matrix43 InverseAffine(const Matrix43& m) {
	const Vec3f r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2);
	// The columns of the adjugate are the cross products of the rows.
	const Vec3f c0 = r1.Cross(r2), c1 = r2.Cross(r0), c2 = r0.Cross(r1);
	const float det = r0.Dot(c0);
	Matrix43 inv;
	const bool bSingular = std::fabs(det) < 0.0001f;
	const float k = bSingular ? 1.0f : 1.0f / det;
	inv.SetRow(0, Vec3f(c0.x, c1.x, c2.x) * k);
	inv.SetRow(1, Vec3f(c0.y, c1.y, c2.y) * k);
	inv.SetRow(2, Vec3f(c0.z, c1.z, c2.z) * k);
	inv.SetRow(3, bSingular ? Vec3f(0, 0, 0) : inv.TransformVector(m.Row(3)) * -1.0f);
	return inv;
}

Color4 Multiply(const Color4& a, const Color4& b) {
	Color4 c = a;
	c.a *= b.a;
	c.r *= b.r;
	c.g *= b.g;
	c.b *= b.b;
	return c;
}

} // namespace

CSGPolyShape::~CSGPolyShape() {}

void CSGPolyShape::TakeMeshBounds() {
	if (m_spMesh) {
		m_Box = m_spMesh->m_Box;
		m_Local.m_Sphere = m_spMesh->m_Sphere;
	} else {
		m_Box = SBox();
		m_Local.m_Sphere = SSphere();
	}
}

void CSGPolyShape::SetMesh(CPolyMesh* pMesh) {
	m_spMesh = pMesh;
	m_aAttachmentNodes.RemoveAll();
	m_aPalette.RemoveAll();
	if (pMesh && pMesh->m_aAttachments.GetCount() > 0)
		m_uiFlags |= SGPS_FLAG_PALETTE_STALE;
	TakeMeshBounds();
	// The world sphere follows the new local one at the next pass.
	m_bDirty = true;
}

bool CSGPolyShape::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	CObjectFactory* pFactory = reader.GetContext();
	// Objects come from the factory uncounted: this takes the first count.
	TSmartPtr<CSerializable> spObject(pFactory ? pFactory->ReadObject(reader) : nullptr);
	TSmartPtr<CPolyMesh> spMesh =
		IsKindOf(spObject, &CPolyMesh::s_ClassDesc) ? static_cast<CPolyMesh*>(spObject.Get()) : nullptr;
	if (spMesh && spMesh->m_aAttachments.GetCount() > 0) {
		// A mesh with attachment points is drawn through a rebuilt copy with
		// fresh tangent frames; a mesh the builder cannot rebuild stays as read.
		TSmartPtr<CMeshBuilder> spBuilder = MakeRef<CMeshBuilder>();
		spBuilder->Reset();
		spBuilder->AddFlags(m_uiLayerMask ? m_uiLayerMask : 3);
		spBuilder->AddMesh(spMesh, Matrix43::Identity(), Matrix43::Identity(), nullptr);
		if (TSmartPtr<CPolyMesh> spRebuilt = spBuilder->RebuildTangents(spMesh))
			spMesh = spRebuilt;
		m_uiFlags |= SGPS_FLAG_PALETTE_STALE;
	}
	m_spMesh = spMesh;
	m_aAttachmentNodes.RemoveAll();

	// The reals are not checked one by one: a record cut short keeps the
	// defaults of what is missing.
	reader.ReadReal(m_colColor.r);
	reader.ReadReal(m_colColor.g);
	reader.ReadReal(m_colColor.b);
	reader.ReadReal(m_colColor.a);
	reader.ReadReal(m_fNearOut);
	reader.ReadReal(m_fNearIn);
	reader.ReadReal(m_fFarIn);
	reader.ReadReal(m_fFarOut);
	reader.ReadReal(m_fFadeValue);
	if (reader.GetObjectVersion() != 0)
		reader.ReadReal(m_fFadeSpeed);
	else
		m_fFadeSpeed = 1.0f;
	if (reader.GetVersion() >= SG_VERSION_DISTANCE_SCALE) {
		reader.ReadReal(m_fDistanceScale);
	} else {
		const float s2 = LEGACY_DISTANCE_SCALE * LEGACY_DISTANCE_SCALE;
		m_fDistanceScale = LEGACY_DISTANCE_SCALE;
		m_fNearIn *= s2 * s2;
		m_fFarIn *= s2;
		m_fFarOut *= s2;
	}
	if (m_spMesh)
		TakeMeshBounds();
	return true;
}

bool CSGPolyShape::Write(CStreamWriter& writer) const {
	if (!CSGSpatial::Write(writer))
		return false;
	CObjectFactory* pFactory = writer.GetContext();
	if (pFactory)
		pFactory->WriteObject(m_spMesh, writer);
	auto clamp = [](float f) { return f < -32767.0f ? -32767.0f : (f > 32767.0f ? 32767.0f : f); };
	writer.WriteReal(m_colColor.r);
	writer.WriteReal(m_colColor.g);
	writer.WriteReal(m_colColor.b);
	writer.WriteReal(m_colColor.a);
	writer.WriteReal(m_fNearOut);
	writer.WriteReal(m_fNearIn);
	writer.WriteReal(clamp(m_fFarIn));
	writer.WriteReal(clamp(m_fFarOut));
	writer.WriteReal(m_fFadeValue);
	writer.WriteReal(m_fFadeSpeed);
	writer.WriteReal(m_fDistanceScale);
	return true;
}

TSmartPtr<CSGObject> CSGPolyShape::CreateNew() const { return MakeRef<CSGPolyShape>(); }

void CSGPolyShape::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	if (&other == this || !IsKindOf(&other, &CSGPolyShape::s_ClassDesc))
		return;
	const CSGPolyShape& shape = static_cast<const CSGPolyShape&>(other);
	m_spMesh = shape.m_spMesh;
	if (m_spMesh && m_spMesh->m_aAttachments.GetCount() > 0)
		m_uiFlags |= SGPS_FLAG_PALETTE_STALE;
	m_colColor = shape.m_colColor;
	m_fNearOut = shape.m_fNearOut;
	m_fNearIn = shape.m_fNearIn;
	m_fFarIn = shape.m_fFarIn;
	m_fFarOut = shape.m_fFarOut;
	m_fFadeValue = shape.m_fFadeValue;
	m_fFadeSpeed = shape.m_fFadeSpeed;
	m_fDistanceScale = shape.m_fDistanceScale;
}

void CSGPolyShape::Update(Real dt) {
	CSGSpatial::Update(dt);
	if (m_spMesh) {
		if (m_spMesh->m_aAttachments.GetCount() > 0)
			m_uiFlags |= SGPS_FLAG_PALETTE_STALE;
		m_spMesh->UpdateMaterials(dt);
	}
	if (m_uiFlags & SGPS_FLAG_SMOOTH) {
		if (IsSwitchedOn() && m_fFadeValue < 1.0f)
			m_fFadeValue += m_fFadeSpeed * dt;
		else if (!IsSwitchedOn() && m_fFadeValue > 0.0f)
			m_fFadeValue -= m_fFadeSpeed * dt;
		m_fFadeValue = m_fFadeValue < 0.0f ? 0.0f : (m_fFadeValue > 1.0f ? 1.0f : m_fFadeValue);
	}
}

SSphere CSGPolyShape::GetBoundingSphere() {
	TakeMeshBounds();
	return CSGSpatial::GetBoundingSphere();
}

void CSGPolyShape::UpdateDirtyTransforms() {
	if (IsHidden())
		return;
	CSGSpatial::UpdateDirtyTransforms();
	if (m_spMesh)
		m_spMesh->OnOwnerTransform(m_World.m_mMatrix);
}

void CSGPolyShape::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!IsInLayer(pContext) || IsHidden())
		return;
	if (pContext && m_uiLayerMask == 0 && (pContext->m_uiLayerMask & CONTEXT_LAYER_STRICT))
		return;
	CSGSpatial::Cull(pCamera, pContext);
	if (!m_spMesh)
		return;
	if (!pContext) {
		if (IsInView()) {
			SSGRenderContext defaultContext;
			Draw(pCamera, &defaultContext);
		}
		return;
	}
	if (pContext->m_pLast) {
		pContext->m_pLast->OnPolyShape(this, pCamera, pContext);
		if (!IsSwitchedOn())
			return;
	}
	const Vec3f eye = pCamera ? pCamera->GetWorldMatrix().Row(3) : Vec3f(0, 0, 0);
	float g = 1.0f;
	if ((m_uiFlags & SGPS_FLAG_DISTANCE) && pContext->m_fOpacity > 0.0f) {
		const float d2 = ((m_World.m_Sphere.m_vCentre - eye) * (pContext->m_fOpacity * m_fDistanceScale)).LengthSq();
		if (m_fNearIn < d2 && d2 < m_fFarIn)
			SetSwitchedOn(true);
		else if (d2 < m_fNearOut || d2 > m_fFarOut)
			SetSwitchedOn(false);
		if (m_uiFlags & SGPS_FLAG_SMOOTH) {
			g = m_fFadeValue;
			if (!(g > 0.0f))
				return;
		} else if (!IsSwitchedOn()) {
			return;
		}
	}
	if (!IsInView())
		return;
	if (m_uiFlags & SGPS_FLAG_FACING) {
		Vec3f toEye = eye - m_World.m_Sphere.m_vCentre;
		const float length = toEye.Length();
		const float f = length > 0.0f ? m_World.m_mMatrix.Row(2).Dot(toEye * (1.0f / length)) : 0.0f;
		if (!(f > 0.0f))
			return;
		g *= f;
	}
	// The pass hands its context down as read-only, but the shape's weight
	// and colour apply to its own draw only: set them and put them back.
	SSGRenderContext& context = const_cast<SSGRenderContext&>(*pContext);
	const Color4 savedColor = context.m_colMultiplier;
	const float savedFactor = context.m_fFactor;
	context.m_fFactor = savedFactor * g;
	context.m_colMultiplier = Multiply(savedColor, m_colColor);
	Draw(pCamera, &context);
	context.m_colMultiplier = savedColor;
	context.m_fFactor = savedFactor;
}

void CSGPolyShape::ResolveAttachments() {
	CSGGroup* pParent = GetParentGroup();
	if (!m_spMesh || !pParent)
		return;
	for (UI32 i = 0; i < m_spMesh->m_aAttachments.GetCount(); ++i)
		m_aAttachmentNodes.Add(TWeakRef<CSGObject>(SG::Find(pParent, m_spMesh->m_aAttachments[i].m_strName.GetText())));
}

void CSGPolyShape::Draw(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!m_spMesh)
		return;
	// Meshes hand the current culler to their calls as the drawn object:
	// the shape for the time of its draw.
	SSGRenderContext* pMutable = const_cast<SSGRenderContext*>(pContext);
	const char* pszOuterLabel = pMutable ? pMutable->m_pszDrawLabel : nullptr;
	if (pMutable) {
		pMutable->m_pCurrentCuller = this;
		pMutable->m_pszDrawLabel = GetName().GetText();
	}
	if (m_uiFlags & SGPS_FLAG_PALETTE_STALE) {
		m_uiFlags &= ~SGPS_FLAG_PALETTE_STALE;
		const UI32 n = m_spMesh->m_aAttachments.GetCount();
		if (n > 0 && m_aAttachmentNodes.IsEmpty())
			ResolveAttachments();
		if (n > 0 && m_aAttachmentNodes.GetCount() >= n) {
			const Matrix43 inverse = InverseAffine(m_World.m_mMatrix);
			m_aPalette.RemoveAll();
			for (UI32 i = 0; i < n; ++i) {
				CSGObject* pNode = m_aAttachmentNodes[i].Get();
				if (!pNode)
					continue;
				const CSpatial* pSpatial = pNode->GetSpatial();
				const Matrix43 nodeWorld = pSpatial ? pSpatial->GetWorldMatrix() : SG::ComposeWorldMatrix(pNode);
				const Matrix43 a = m_spMesh->m_aAttachments[i].m_mTransform * nodeWorld * inverse;
				for (int k = 0; k < 3; ++k) {
					SPaletteRow row;
					for (int r = 0; r < 4; ++r) {
						const Vec3f axis = a.Row(r);
						row.m_af[r] = k == 0 ? axis.x : (k == 1 ? axis.y : axis.z);
					}
					m_aPalette.Add(row);
				}
			}
		}
	}
	m_spMesh->Render(pCamera, m_World.m_mMatrix, pContext);
	if (pMutable) {
		pMutable->m_pCurrentCuller = nullptr;
		pMutable->m_pszDrawLabel = pszOuterLabel;
	}
}

} // namespace vorn
