/*
 * Builds, copies and destroys the node kinds that stand for outside data, reads and writes the
 * blob record, and looks up atlas boxes. Constructors create each kind's parameters and, where a
 * member's address is passed, bind the parameter to that member. Copying runs the base node copy
 * first and adds the kind's own data only if the other node is of that kind. Texture and box links
 * are raw proxy pointers with one count each, so they must be released by hand whenever they are
 * replaced or the node dies.
 */
#include "engine/db/DBResource.h"

#include "engine/db/DBResourceLoaders.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBLibrary, CDBNode, dbkind::Library);
VORN_DEFINE_DBNODE(CDBResource, CDBNode, dbkind::Resource);
VORN_DEFINE_DBNODE(CDBTexture, CDBResource, dbkind::Texture);
VORN_DEFINE_DBNODE(CDBSample, CDBResource, dbkind::Sample);
VORN_DEFINE_DBNODE(CDBBlob, CDBNode, dbkind::Blob);
VORN_DEFINE_DBNODE(CDBBox, CDBNode, dbkind::Box);

// ---- library ------------------------------------------------------------------------------

CDBLibrary::CDBLibrary() { SetString("url", ""); }

// ---- resource -----------------------------------------------------------------------------

CDBResource::CDBResource() {
	SetString("url", "");
	SetString("nodename", "");
}

CDBResource::CDBResource(SNoNodeName) { SetString("url", ""); }

CDBResource::~CDBResource() {
	DropTextureLinks();
	m_spObject.Release();
}

void CDBResource::DropTextureLinks() {
	// The array's own cleanup would not give these counts back. Emptying it afterwards keeps a
	// second call from releasing them twice.
	for (CProxyObject* pLink : m_aTextureLinks)
		if (pLink)
			pLink->Release();
	m_aTextureLinks.RemoveAll();
}

void CDBResource::CopyFrom(const CDBNode* pOther) {
	CDBNode::CopyFrom(pOther);
	// The kind test makes the cast below valid; with null or another kind, this node keeps the
	// object it has.
	if (pOther && IsKindOf(pOther, &CDBResource::s_ClassDesc))
		m_spObject = static_cast<const CDBResource*>(pOther)->m_spObject;
}

void CDBResource::SetObject(CRefObject* pObject) {
	m_spObject = pObject;
	DropTextureLinks();
}

// ---- texture and sample -------------------------------------------------------------------

CDBTexture::CDBTexture()
	: CDBResource(SNoNodeName{}), m_bMipmap(true), m_bLinear(true), m_bClampU(true), m_bClampV(true),
	  m_bIgnoreAlpha(true), m_bFullColor(true) {
	// Each default appears here and in the initializer list; keep the two equal when changing one.
	SetBool("mipmap", true, &m_bMipmap);
	SetBool("linear", true, &m_bLinear);
	SetBool("clampu", true, &m_bClampU);
	SetBool("clampv", true, &m_bClampV);
	SetBool("ignore_alpha", true, &m_bIgnoreAlpha);
	SetBool("full_color", true, &m_bFullColor);
}

CDBSample::CDBSample()
	: CDBResource(SNoNodeName{}), m_bLoop(false), m_fVolume(0.0f), m_fRange(0.0f), m_fPitch(0.0f),
	  m_fCooldown(0.0f), m_fDoppler(1.0f), m_bSmooth(true) {
	SetBool("loop", false, &m_bLoop);
	SetReal("volume", 0.0f, &m_fVolume);
	SetReal("range", 0.0f, &m_fRange);
	SetReal("pitch", 0.0f, &m_fPitch);
	SetReal("cooldown", 0.0f, &m_fCooldown);
	SetReal("doppler", 1.0f, &m_fDoppler);
	SetBool("smooth", true, &m_bSmooth);
	SetString("output", "", &m_strOutput);
}

// ---- blob ---------------------------------------------------------------------------------

CDBBlob::CDBBlob() : m_Stream(0, true, 64) {}

bool CDBBlob::Read(CStreamReader& reader) {
	if (!CDBNode::Read(reader))
		return false;
	byte b[4];
	if (!reader.Read(b, 4))
		return FailRead(reader, nullptr);
	// Lowest byte first on any machine: 2C 01 00 00 is 44 + 256 = 300.
	const UI32 count = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	// The count comes from the data: a few bytes must not make us allocate
	// megabytes that the stream cannot fill.
	if (count > MAX_BLOB_SIZE || count > reader.BytesLeft())
		return FailRead(reader, nullptr);
	if (count == 0)
		return true;
	// The padding makes room for the bytes, and the capacity is checked because the read below
	// writes through a raw pointer.
	if (!m_Stream.WritePadding(count) || m_Stream.GetCapacity() < count)
		return FailRead(reader, nullptr);
	if (!reader.Read(m_Stream.GetData(), count))
		return FailRead(reader, nullptr);
	return true;
}

bool CDBBlob::Write(CStreamWriter& writer) const {
	if (!CDBNode::Write(writer))
		return false;
	const UI32 count = m_Stream.GetSize();
	// Must mirror Read: 300 is written as 2C 01 00 00.
	const byte b[4] = {byte(count), byte(count >> 8), byte(count >> 16), byte(count >> 24)};
	if (!writer.Write(b, 4))
		return false;
	return count == 0 || writer.Write(m_Stream.GetData(), count);
}

void CDBBlob::CopyFrom(const CDBNode* pOther) {
	CDBNode::CopyFrom(pOther);
	if (pOther && IsKindOf(pOther, &CDBBlob::s_ClassDesc))
		m_Stream = static_cast<const CDBBlob*>(pOther)->m_Stream;
}

// ---- box ----------------------------------------------------------------------------------

CDBBox::CDBBox() : m_pBoxLink(nullptr) { SetString("box", "", &m_strBox); }

CDBBox::~CDBBox() { DropBoxLink(); }

void CDBBox::DropBoxLink() {
	// The member is cleared before the release, so code run by the release finds no link to
	// release again.
	CProxyObject* pOld = m_pBoxLink;
	m_pBoxLink = nullptr;
	if (pOld)
		pOld->Release();
}

CRefObject* CDBBox::GetBox() {
	// A record whose m_pObject is null means the box is gone, so the name is looked up again.
	if (m_pBoxLink && m_pBoxLink->m_pObject)
		return m_pBoxLink->m_pObject;
	if (m_strBox.IsEmpty())
		return nullptr;
	IDBBoxResolver* pResolver = GetDBBoxResolver();
	const TSmartPtr<CRefObject> spBox = pResolver ? pResolver->FindBox(m_strBox.GetText()) : nullptr;
	// Done before the result is tested, so a failed lookup leaves no stale link behind.
	DropBoxLink();
	if (!spBox)
		return nullptr;
	// The link holds the record, so it stays readable after the box is gone.
	m_pBoxLink = spBox->GetProxy();
	// This count is the one DropBoxLink gives back.
	++m_pBoxLink->m_uiCount;
	return spBox.Get();
}

void CDBBox::OnChanged() {
	CDBNode::OnChanged();
	// A changed name must be looked up again.
	DropBoxLink();
}

} // namespace vorn
