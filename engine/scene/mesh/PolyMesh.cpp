// Meshes: their stream records, their draw through the render device, and the
// per-pass chains of linear cull meshes.

#include "engine/scene/mesh/PolyMesh.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/shader/Shader.h"
#include "engine/scene/SGCamera.h"

#include <new>

namespace vorn {

// Loads, saves and draws meshes made of vertex and index buffers plus ranges of indices that each
// name a material. Counts from a stream are checked against limits and the bytes left before
// memory is taken for them, and the writers put fields down in the order the readers take them.
// The plain mesh submits its ranges directly. The cull mesh draws its own cull ranges instead:
// BeginCull empties one chain per material, AddCell merges the ranges of visible cells into those
// chains, and DrawCulled submits each chain node as one call. Chain nodes are the cull ranges
// themselves, so that array must stay put from BeginCull to DrawCulled.
VORN_DEFINE_SERIALIZABLE(CPolyMesh, CSerializable, FourCC("MESH"), 0, 0, "CPolyMesh");
VORN_DEFINE_SERIALIZABLE(CLinearCullMesh, CPolyMesh, FourCC("LICM"), 0, 0, "CLinearCullMesh");
VORN_DEFINE_SERIALIZABLE(CWaterMesh, CLinearCullMesh, FourCC("WATM"), 0, 0, "CWaterMesh");

namespace {

// The smallest buffer record: its header.
constexpr UI32 BUFFER_HEADER_BYTES = 12;

bool ReadU32(CStreamReader& reader, UI32& value) { return reader.Read(&value, 4); }

// A field of the older 16-bit or the newer 32-bit form.
bool ReadField(CStreamReader& reader, bool bWide, UI32& value) {
	if (bWide)
		return reader.Read(&value, 4);
	// Goes through a 16-bit local so the upper half of the result is zero, and a failed read
	// leaves the caller's value alone.
	UI16 v = 0;
	if (!reader.Read(&v, 2))
		return false;
	value = v;
	return true;
}

// Stops at the first failed field, so on false the fields before it are already overwritten.
bool ReadFields(CStreamReader& reader, bool bWide, UI32* pFields, UI32 count) {
	for (UI32 i = 0; i < count; ++i)
		if (!ReadField(reader, bWide, pFields[i]))
			return false;
	return true;
}

bool WriteU32(CStreamWriter& writer, UI32 value) { return writer.Write(&value, 4); }

// The array goes out in one write, so its element order is the stream order.
bool WriteFields(CStreamWriter& writer, const UI32* pFields, UI32 count) {
	return writer.Write(pFields, count * 4);
}

} // namespace

// ---- CPolyMesh ------------------------------------------------------------------------

CPolyMesh::~CPolyMesh() { CPolyMesh::Clear(); }

// Pointers and counts are reset together, which lets this run again on an emptied mesh, as happens
// when a derived destructor has already cleared it.
void CPolyMesh::ReleaseBuffers() {
	delete[] m_pVertexBuffers;
	delete[] m_pIndexBuffers;
	m_pVertexBuffers = nullptr;
	m_pIndexBuffers = nullptr;
	m_uiVertexBufferCount = 0;
	m_uiIndexBufferCount = 0;
}

void CPolyMesh::Clear() {
	m_spMaterials = nullptr;
	ReleaseBuffers();
	m_aRanges.RemoveAll();
}

// Counts are set only once both allocations have succeeded, so a nonzero count means its array
// exists. A count of zero is valid and leaves a null pointer.
bool CPolyMesh::AllocateBuffers(UI32 uiVertexBuffers, UI32 uiIndexBuffers) {
	ReleaseBuffers();
	m_pVertexBuffers = uiVertexBuffers ? new (std::nothrow) SVertexBuffer[uiVertexBuffers] : nullptr;
	m_pIndexBuffers = uiIndexBuffers ? new (std::nothrow) SIndexBuffer[uiIndexBuffers] : nullptr;
	if ((uiVertexBuffers && !m_pVertexBuffers) || (uiIndexBuffers && !m_pIndexBuffers)) {
		ReleaseBuffers();
		return false;
	}
	m_uiVertexBufferCount = uiVertexBuffers;
	m_uiIndexBufferCount = uiIndexBuffers;
	return true;
}

// Reads bounds, buffers, materials, ranges and attachments in stream order. A false return can
// leave the mesh partly filled.
bool CPolyMesh::Read(CStreamReader& reader) {
	const UI32 version = reader.GetVersion();
	if (!reader.ReadReal(m_Sphere.m_fRadius) || !reader.ReadVector3f(m_Sphere.m_vCentre) ||
		!reader.ReadVector3f(m_Box.m_vExtent))
		return false;
	// The stream holds one centre, shared by sphere and box.
	m_Box.m_vCentre = m_Sphere.m_vCentre;
	UI32 vertexBuffers = 1, indexBuffers = 1;
	if (!ReadU32(reader, vertexBuffers) || !ReadU32(reader, indexBuffers))
		return false;
	// Each buffer takes at least its 12-byte header, so 3 vertex and 2 index buffers need 60 bytes
	// left. A damaged count fails here, before anything is allocated.
	if (vertexBuffers > MAX_BUFFERS || indexBuffers > MAX_BUFFERS ||
		UI64(vertexBuffers + indexBuffers) * BUFFER_HEADER_BYTES > reader.BytesLeft())
		return false;
	if (!AllocateBuffers(vertexBuffers, indexBuffers))
		return false;
	// A refused buffer record stays without data; the mesh goes on. One
	// refused before it was made takes the format an empty record reads
	// back with, three float positions (the reader turns a stored
	// fixed-point position into floats): with the bare format 0 it would
	// write a record that reads back as another.
	ISeekableStream* pStream = reader.GetStream();
	for (UI32 i = 0; i < vertexBuffers; ++i)
		if (!m_pVertexBuffers[i].Read(pStream, 0, 0) && m_pVertexBuffers[i].m_uiCount == 0)
			m_pVertexBuffers[i].m_uiFormat |= 1;
	for (UI32 i = 0; i < indexBuffers; ++i)
		m_pIndexBuffers[i].Read(pStream, 0, 0);
	// These versions fail only after their buffer records have been consumed.
	if (version <= VERSION_REFUSED)
		return false;

	CObjectFactory* pFactory = reader.GetContext();
	// Objects come from the factory uncounted: this takes the first count.
	TSmartPtr<CSerializable> spObject(pFactory ? pFactory->ReadObject(reader) : nullptr);
	// An object of another class is dropped and reading goes on; a mesh left without materials
	// draws nothing in Render.
	m_spMaterials = IsKindOf(spObject, &CRenderMaterialArray::s_ClassDesc)
		? static_cast<CRenderMaterialArray*>(spObject.Get())
		: nullptr;

	// A range has eight fields, 32 bytes wide or 16 bytes short, so 100 ranges need 3200 or 1600
	// bytes left on the stream.
	const bool bWide = version > VERSION_SHORT_FIELDS;
	UI32 rangeCount = 0;
	if (!ReadU32(reader, rangeCount) || rangeCount > MAX_RANGES ||
		UI64(rangeCount) * (bWide ? 32 : 16) > reader.BytesLeft())
		return false;
	m_aRanges.RemoveAll();
	if (!m_aRanges.SetCount(rangeCount))
		return false;
	for (SMeshRange& r : m_aRanges) {
		// Vertex buffer before index buffer on the stream.
		UI32 f[8];
		if (!ReadFields(reader, bWide, f, 8))
			return false;
		r.m_uiPrimitive = f[0];
		r.m_uiMaterial = f[1];
		r.m_uiIndexCount = f[2];
		r.m_uiFirstIndex = f[3];
		r.m_uiVertexBuffer = f[4];
		r.m_uiIndexBuffer = f[5];
		r.m_uiLowestVertex = f[6];
		r.m_uiHighestVertex = f[7];
	}

	if (version > VERSION_NO_ATTACHMENTS) {
		m_aAttachments.RemoveAll();
		// The count is tested against the bytes left before Reserve, so it cannot ask for more
		// entries than the stream could hold.
		UI32 count = 0;
		// An id, an empty name and a matrix at least.
		if (!ReadU32(reader, count) || UI64(count) * 54 > reader.BytesLeft() || !m_aAttachments.Reserve(count))
			return false;
		for (UI32 i = 0; i < count; ++i) {
			SMeshAttachment a;
			if (!ReadU32(reader, a.m_uiId) || !reader.ReadString(a.m_strName) || !reader.ReadMatrix43(a.m_mTransform) ||
				!m_aAttachments.Add(a))
				return false;
		}
	}
	return true;
}

// Stream and factory are tested before the first byte goes out. After that, ok stops every later
// step at the first failure, which leaves a partial record behind.
bool CPolyMesh::Write(CStreamWriter& writer) const {
	ISeekableStream* pStream = writer.GetStream();
	CObjectFactory* pFactory = writer.GetContext();
	if (!pStream || !pFactory)
		return false;
	bool ok = writer.WriteReal(m_Sphere.m_fRadius) && writer.WriteVector3f(m_Sphere.m_vCentre) &&
		writer.WriteVector3f(m_Box.m_vExtent) && WriteU32(writer, m_uiVertexBufferCount) &&
		WriteU32(writer, m_uiIndexBufferCount);
	for (UI32 i = 0; ok && i < m_uiVertexBufferCount; ++i)
		ok = m_pVertexBuffers[i].Write(pStream) != 0;
	for (UI32 i = 0; ok && i < m_uiIndexBufferCount; ++i)
		ok = m_pIndexBuffers[i].Write(pStream) != 0;
	ok = ok && pFactory->WriteObject(m_spMaterials, writer) && WriteU32(writer, m_aRanges.GetCount());
	for (UI32 i = 0; ok && i < m_aRanges.GetCount(); ++i) {
		const SMeshRange& r = m_aRanges[i];
		// Same order as the field list in Read; change both together.
		const UI32 f[8] = {r.m_uiPrimitive, r.m_uiMaterial, r.m_uiIndexCount, r.m_uiFirstIndex,
			r.m_uiVertexBuffer, r.m_uiIndexBuffer, r.m_uiLowestVertex, r.m_uiHighestVertex};
		ok = WriteFields(writer, f, 8);
	}
	if (ok && writer.GetVersion() > VERSION_NO_ATTACHMENTS) {
		ok = WriteU32(writer, m_aAttachments.GetCount());
		for (UI32 i = 0; ok && i < m_aAttachments.GetCount(); ++i) {
			const SMeshAttachment& a = m_aAttachments[i];
			ok = WriteU32(writer, a.m_uiId) && writer.WriteString(a.m_strName) && writer.WriteMatrix43(a.m_mTransform);
		}
	}
	return ok;
}

// Render and BeginCull clear the flag, so however many callers ask between two draws, the
// materials advance once, by the first caller's time step.
void CPolyMesh::UpdateMaterials(float fTimeStep) {
	if (m_bMaterialsUpdated)
		return;
	m_bMaterialsUpdated = true;
	if (m_spMaterials)
		m_spMaterials->Update(fTimeStep);
}

// Starts from a default call, so nothing carries over from an earlier draw. A null camera or
// context leaves the matching fields at their defaults.
void CPolyMesh::PrepareCall(SRenderCall& call, const CSGCamera* pCamera, const Matrix43& world,
	const SSGRenderContext* pContext) const {
	call = SRenderCall();
	if (pCamera)
		call.m_mView = pCamera->GetWorldMatrix();
	call.m_mObject = world;
	if (pContext) {
		call.m_fValue = pContext->m_fOpacity;
		call.m_ContextLink = pContext->m_pEnvironment;
		call.m_pCuller = pContext->m_pCurrentCuller;
		call.m_pszLabel = pContext->m_pszDrawLabel;
	}
}

// Returns whether the range may be submitted; the buffers are stored in the call either way. An
// empty index buffer counts as none, and first and count then refer to vertices.
bool CPolyMesh::SetBuffers(SRenderCall& call, UI32 uiVertexBuffer, UI32 uiIndexBuffer, UI32 uiFirst, UI32 uiCount) {
	SVertexBuffer* pVertices = GetVertexBuffer(uiVertexBuffer);
	SIndexBuffer* pIndices = GetIndexBuffer(uiIndexBuffer);
	if (pIndices && pIndices->m_uiCount == 0)
		pIndices = nullptr;
	call.m_pVertexBuffer = pVertices;
	call.m_pIndexBuffer = pIndices;
	// A range reaching past its buffer would draw what the buffer does not
	// hold.
	const UI64 end = UI64(uiFirst) + uiCount;
	// The end is summed in 64 bits: first 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and
	// pass.
	if (pIndices)
		return end <= pIndices->m_uiCount;
	return pVertices && end <= pVertices->m_uiCount;
}

// Ranges may merge only when their keys are equal. The vertex buffer sits in bits 0 to 11, the
// index buffer in 12 to 23, the primitive in 24 to 31 and the material flag in bit 32; primitive
// 0, index buffer 2 and vertex buffer 3 give 0x2003. Buffer numbers must stay below 4096 to keep
// the fields apart.
UI64 CPolyMesh::DepthKey(const SMeshRange& range) const {
	UI64 key = (UI64(range.m_uiPrimitive & 0xFF) << 24) | (UI64(range.m_uiIndexBuffer) << 12) | range.m_uiVertexBuffer;
	if (range.m_uiMaterial < GetMaterialCount() && (m_spMaterials->GetMaterial(range.m_uiMaterial).m_usFlags & MATERIAL_DEPTH_KEY))
		key |= UI64(1) << 32;
	return key;
}

void CPolyMesh::Render(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext) {
	CRender* pRender = CRender::Get();
	if (!m_spMaterials || !pRender)
		return;
	m_bMaterialsUpdated = false;
	SRenderCall call;
	PrepareCall(call, pCamera, world, pContext);
	pRender->SetWorldFromCall(call);

	// A depth-only pass does not care for materials: ranges that touch in one
	// buffer pair become one call.
	const CShader* pOverride = pRender->GetOverrideShader();
	TArray<SMeshRange> merged;
	const TArray<SMeshRange>* pRanges = &m_aRanges;
	if (pOverride && pOverride->IsDepthShader()) {
		// Merging works on a copy, since the mesh's own ranges must keep their materials for the
		// other passes.
		merged = m_aRanges;
		pRanges = &merged;
		for (UI32 i = 0; i < merged.GetCount(); ++i) {
			UI32 j = 0;
			while (j < merged.GetCount()) {
				if (j == i || DepthKey(merged[i]) != DepthKey(merged[j])) {
					++j;
					continue;
				}
				SMeshRange& a = merged[i];
				const SMeshRange& b = merged[j];
				// First 0, count 30 followed by first 30, count 12 becomes first 0, count 42. The
				// joined call is set up with the material of the range that stays.
				if (a.m_uiFirstIndex + a.m_uiIndexCount == b.m_uiFirstIndex) {
					a.m_uiIndexCount += b.m_uiIndexCount;
				} else if (b.m_uiFirstIndex + b.m_uiIndexCount == a.m_uiFirstIndex) {
					a.m_uiFirstIndex = b.m_uiFirstIndex;
					a.m_uiIndexCount += b.m_uiIndexCount;
				} else {
					++j;
					continue;
				}
				// The next candidate slides into slot j, so j does not advance. If j was below i,
				// the growing range moved down one slot too: with i 3 and j 1, it is now at 2. The
				// references a and b are stale from here and are taken anew on the next turn.
				merged.RemoveAt(j);
				if (j < i)
					--i;
			}
		}
	}

	const UI32 materials = m_spMaterials->GetCount();
	for (const SMeshRange& r : *pRanges) {
		if (r.m_uiIndexCount == 0 || r.m_uiMaterial >= materials)
			continue;
		CRenderMaterial& material = m_spMaterials->GetMaterial(r.m_uiMaterial);
		if (!m_spMaterials->SetupCall(call, material, pContext))
			continue;
		if (material.m_usFlags & MATERIAL_CALL_FLAG)
			call.m_uiFlags |= CALL_MATERIAL_FLAG;
		if (!SetBuffers(call, r.m_uiVertexBuffer, r.m_uiIndexBuffer, r.m_uiFirstIndex, r.m_uiIndexCount))
			continue;
		if (pContext && pContext->m_bColorOverride) {
			call.m_uiFlags |= CALL_COLOR_OVERRIDE;
			call.m_colColor = pContext->m_colOverride;
		}
		pRender->SubmitCall(call, r.m_uiFirstIndex, r.m_uiIndexCount, r.m_uiPrimitive, 0);
	}
	// Puts the world matrix back so later draws do not inherit this mesh's transform.
	pRender->SetWorldMatrix(Matrix43::Identity());
}

// ---- CLinearCullMesh ----------------------------------------------------------------------

CLinearCullMesh::~CLinearCullMesh() { CLinearCullMesh::Clear(); }

// Chains and hints point into the cull ranges, so they go first.
void CLinearCullMesh::Clear() {
	m_aChains.RemoveAll();
	m_aHints.RemoveAll();
	m_uiChainCount = 0;
	m_aCells.RemoveAll();
	m_aCullRanges.RemoveAll();
	CPolyMesh::Clear();
}

// Lets AddCell index the cull ranges without a check of its own. The index buffers must already be
// in place, because the ranges are measured against them.
bool CLinearCullMesh::Validate() const {
	const UI32 ranges = m_aCullRanges.GetCount();
	// A range that two cells own would be linked into its chain a second
	// time in a pass that adds both, closing the chain into a loop.
	TArray<UI8> owned;
	if (!owned.SetCount(ranges))
		return false;
	for (UI8& b : owned)
		b = 0;
	// Comparing with what is left after the first range avoids an overflowing sum: with 10 ranges,
	// a cell at 8 with count 3 fails because 3 exceeds 2.
	for (const SCullCell& c : m_aCells) {
		if (c.m_uiFirstRange > ranges || c.m_uiRangeCount > ranges - c.m_uiFirstRange)
			return false;
		for (UI32 i = c.m_uiFirstRange; i < c.m_uiFirstRange + c.m_uiRangeCount; ++i) {
			if (owned[i])
				return false;
			owned[i] = 1;
		}
	}
	for (const SCullRange& r : m_aCullRanges) {
		if (r.m_uiIndexBuffer >= m_uiIndexBufferCount ||
			UI64(r.m_uiFirstIndex) + r.m_uiIndexCount > m_pIndexBuffers[r.m_uiIndexBuffer].m_uiCount)
			return false;
	}
	return true;
}

// Replacing the ranges invalidates the chain pointers, so the chains are dropped first; call
// BeginCull again before adding cells.
bool CLinearCullMesh::SetCells(const TArray<SCullCell>& cells, const TArray<SCullRange>& ranges) {
	m_aChains.RemoveAll();
	m_aHints.RemoveAll();
	m_uiChainCount = 0;
	m_aCells = cells;
	m_aCullRanges = ranges;
	// An array copy that ran short shows up as a differing count. Any failure empties both arrays,
	// so no cell is left naming a missing range.
	if (m_aCells.GetCount() == cells.GetCount() && m_aCullRanges.GetCount() == ranges.GetCount() && Validate())
		return true;
	m_aCells.RemoveAll();
	m_aCullRanges.RemoveAll();
	return false;
}

// The base part comes first on the stream, and Validate needs the index buffers it loads.
bool CLinearCullMesh::Read(CStreamReader& reader) {
	if (!CPolyMesh::Read(reader))
		return false;
	UI32 cells = 0, ranges = 0;
	if (!ReadU32(reader, m_uiLayer) || !ReadU32(reader, cells) || !ReadU32(reader, ranges))
		return false;
	const bool bWide = reader.GetVersion() > VERSION_SHORT_FIELDS;
	const UI64 cellBytes = bWide ? 8 : 4, rangeBytes = bWide ? 32 : 16;
	if (cells > MAX_CELLS || ranges > MAX_CULL_RANGES || cells * cellBytes + ranges * rangeBytes > reader.BytesLeft())
		return false;
	m_aChains.RemoveAll();
	m_aHints.RemoveAll();
	m_uiChainCount = 0;
	m_aCells.RemoveAll();
	m_aCullRanges.RemoveAll();
	if (!m_aCells.SetCount(cells) || !m_aCullRanges.SetCount(ranges))
		return false;
	for (SCullCell& c : m_aCells)
		if (!ReadField(reader, bWide, c.m_uiFirstRange) || !ReadField(reader, bWide, c.m_uiRangeCount))
			return false;
	for (SCullRange& r : m_aCullRanges) {
		UI32 f[8];
		if (!ReadFields(reader, bWide, f, 8))
			return false;
		// The order differs from a plain mesh range: first index and count come before the
		// material here.
		r.m_uiKind = f[0];
		r.m_uiFirstIndex = f[1];
		r.m_uiIndexCount = f[2];
		r.m_uiMaterial = f[3];
		r.m_uiVertexBuffer = f[4];
		r.m_uiIndexBuffer = f[5];
		r.m_uiLowestVertex = f[6];
		r.m_uiHighestVertex = f[7];
	}
	return Validate();
}

bool CLinearCullMesh::Write(CStreamWriter& writer) const {
	bool ok = CPolyMesh::Write(writer) && WriteU32(writer, m_uiLayer) && WriteU32(writer, m_aCells.GetCount()) &&
		WriteU32(writer, m_aCullRanges.GetCount());
	for (UI32 i = 0; ok && i < m_aCells.GetCount(); ++i) {
		const UI32 f[2] = {m_aCells[i].m_uiFirstRange, m_aCells[i].m_uiRangeCount};
		ok = WriteFields(writer, f, 2);
	}
	for (UI32 i = 0; ok && i < m_aCullRanges.GetCount(); ++i) {
		const SCullRange& r = m_aCullRanges[i];
		const UI32 f[8] = {r.m_uiKind, r.m_uiFirstIndex, r.m_uiIndexCount, r.m_uiMaterial,
			r.m_uiVertexBuffer, r.m_uiIndexBuffer, r.m_uiLowestVertex, r.m_uiHighestVertex};
		ok = WriteFields(writer, f, 8);
	}
	return ok;
}

// Starts a pass and must come before AddCell. The chain arrays only grow, so a later pass with no
// more materials allocates nothing.
void CLinearCullMesh::BeginCull() {
	m_bMaterialsUpdated = false;
	const UI32 materials = GetMaterialCount();
	if (m_aChains.GetCount() < materials) {
		m_aChains.RemoveAll();
		m_aHints.RemoveAll();
		if (!m_aChains.SetCount(materials) || !m_aHints.SetCount(materials)) {
			m_aChains.RemoveAll();
			m_aHints.RemoveAll();
		}
	}
	// If the arrays could not be allocated this is 0, and Insert then ignores every range.
	m_uiChainCount = materials <= m_aChains.GetCount() ? materials : 0;
	for (UI32 i = 0; i < m_aChains.GetCount(); ++i) {
		m_aChains[i] = nullptr;
		m_aHints[i] = nullptr;
	}
}

// Add a cell at most once per pass: its ranges are the list nodes, and linking one twice could
// close the chain into a loop.
void CLinearCullMesh::AddCell(UI32 uiCell) {
	// The index comes from the culler's stream.
	if (uiCell >= m_aCells.GetCount())
		return;
	const SCullCell& cell = m_aCells[uiCell];
	for (UI32 i = 0; i < cell.m_uiRangeCount; ++i)
		Insert(m_aCullRanges[cell.m_uiFirstRange + i]);
}

namespace {

// Sorts by vertex buffer, then index buffer: vertex buffer 1 with index buffer 2 gives 0x10002.
UI32 CullKey(const SCullRange& r) { return r.m_uiIndexBuffer + (r.m_uiVertexBuffer << 16); }

void TakeVertices(SCullRange& node, I32 lowest, I32 highest) {
	if (lowest < node.m_iCurLowest)
		node.m_iCurLowest = lowest;
	if (highest > node.m_iCurHighest)
		node.m_iCurHighest = highest;
}

} // namespace

// Merges the range into a node of its material's chain or links it as a new node, keeping the
// chain sorted by key and then by first index. Only the m_uiCur and m_iCur fields and the link
// change; the loaded fields stay as they are, so the next pass starts afresh.
void CLinearCullMesh::Insert(SCullRange& range) {
	const UI32 m = range.m_uiMaterial;
	const UI32 n = range.m_uiIndexCount;
	if (m >= m_uiChainCount || n == 0)
		return;
	const UI32 key = CullKey(range);
	const UI32 s = range.m_uiFirstIndex;
	const UI32 e = s + n;
	const I32 lowest = I32(range.m_uiLowestVertex);
	const I32 highest = I32(range.m_uiHighestVertex);
	SCullRange*& head = m_aChains[m];
	SCullRange*& hint = m_aHints[m];

	// Nothing is ever linked before a node whose key and first index do not
	// exceed the range's, so the walk may start at the hint.
	SCullRange* prev = nullptr;
	SCullRange* node = head;
	if (hint && (CullKey(*hint) < key || (CullKey(*hint) == key && hint->m_uiCurFirst <= s)))
		node = hint;
	const auto link = [&](SCullRange* pBefore) {
		range.m_uiCurFirst = s;
		range.m_uiCurCount = n;
		range.m_iCurLowest = lowest;
		range.m_iCurHighest = highest;
		range.m_pNext = pBefore;
		// A null prev means the walk is still at the head. A walk that starts at the hint always
		// steps past it or merges with it before it can link, because the hint's key and first
		// index do not exceed the range's.
		if (prev)
			prev->m_pNext = &range;
		else
			head = &range;
		hint = &range;
	};
	for (;;) {
		if (!node) {
			link(nullptr);
			return;
		}
		const UI32 nodeKey = CullKey(*node);
		if (nodeKey > key) {
			link(node);
			return;
		}
		if (nodeKey == key) {
			const UI32 a = node->m_uiCurFirst;
			const UI32 b = a + node->m_uiCurCount;
			// Already covered: with a node over 10 to 50, a range over 20 to 40 only moves the
			// hint.
			if (a + 1 <= s && s <= b + 1 && e + 1 <= b) {
				hint = node;
				return;
			}
			// Grows the node to the front: a node over 30 to 60 and a range over 12 to 30 give
			// first 12, count 48.
			if (s <= a && a <= e + 1 && e + 1 <= b) {
				node->m_uiCurFirst = s;
				node->m_uiCurCount = b - s;
				TakeVertices(*node, lowest, highest);
				hint = node;
				return;
			}
			// Grows the node to the back, which may close the gap to the next node. A node over 0
			// to 30 and a range over 30 to 42 give count 42; a next node over 42 to 60 is then
			// absorbed, giving count 60.
			if (a + 1 <= s && s <= b + 1 && b < e + 1) {
				node->m_uiCurCount = e - a;
				TakeVertices(*node, lowest, highest);
				SCullRange* pNext = node->m_pNext;
				if (pNext && CullKey(*pNext) == key && pNext->m_uiCurFirst <= e + 1 &&
					e + 1 <= pNext->m_uiCurFirst + pNext->m_uiCurCount) {
					node->m_uiCurCount = pNext->m_uiCurFirst + pNext->m_uiCurCount - a;
					TakeVertices(*node, pNext->m_iCurLowest, pNext->m_iCurHighest);
					node->m_pNext = pNext->m_pNext;
				}
				// The hint may have named the node just unlinked; left there, a later insert would
				// hang its range on a node outside the chain.
				hint = node;
				return;
			}
			// The range ends before this node starts, so sorted order puts it here.
			if (e < a) {
				link(node);
				return;
			}
		}
		prev = node;
		node = node->m_pNext;
	}
}

// Leaves the chains intact, so the same culled set can be drawn again until the next BeginCull.
void CLinearCullMesh::DrawCulled(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	SRenderCall call;
	PrepareCall(call, pCamera, world, pContext);
	pRender->SetWorldFromCall(call);
	const UI32 materials = GetMaterialCount();
	for (UI32 m = 0; m < m_uiChainCount; ++m) {
		// The chain count dates from BeginCull, so it is checked against the material count of
		// now.
		if (!m_aChains[m] || m >= materials)
			continue;
		if (!m_spMaterials->SetupCall(call, m_spMaterials->GetMaterial(m), pContext))
			continue;
		call.m_uiFlags |= CALL_CULLED;
		for (const SCullRange* pNode = m_aChains[m]; pNode; pNode = pNode->m_pNext) {
			if (SetBuffers(call, pNode->m_uiVertexBuffer, pNode->m_uiIndexBuffer, pNode->m_uiCurFirst, pNode->m_uiCurCount))
				pRender->SubmitCall(call, pNode->m_uiCurFirst, pNode->m_uiCurCount, 0, 0);
		}
	}
	pRender->SetWorldMatrix(Matrix43::Identity());
}

// Draws without a culler by adding every cell that has ranges, through the same chains as a culled
// pass.
void CLinearCullMesh::Render(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext) {
	BeginCull();
	for (UI32 i = 0; i < m_aCells.GetCount(); ++i)
		if (m_aCells[i].m_uiRangeCount > 0)
			AddCell(i);
	DrawCulled(pCamera, world, pContext);
}

} // namespace vorn
