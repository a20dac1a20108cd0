/*
 * Holds the process-wide sample loader, node finder and box resolver that resource and box nodes
 * load through. Each is a plain pointer that starts null and is replaced by its setter, so users
 * must test for null.
 */
#include "engine/db/DBResourceLoaders.h"

namespace vorn {

VORN_DEFINE_CLASS(CDBTextureObject, CSerializable);

// Reals are compared exactly: volumes 1.0 and 0.999 already make two records differ.
bool SSampleParams::operator==(const SSampleParams& o) const {
	return m_bLoop == o.m_bLoop && m_fVolume == o.m_fVolume && m_fRange == o.m_fRange && m_fPitch == o.m_fPitch &&
		m_fCooldown == o.m_fCooldown && m_fDoppler == o.m_fDoppler && m_bSmooth == o.m_bSmooth &&
		m_strOutput == o.m_strOutput;
}

namespace {
IDBSampleLoader* s_pSampleLoader = nullptr;
IDBBoxResolver* s_pBoxResolver = nullptr;
DBNodeFinder s_pfnNodeFinder = nullptr;
} // namespace

void SetDBSampleLoader(IDBSampleLoader* pLoader) { s_pSampleLoader = pLoader; }

IDBSampleLoader* GetDBSampleLoader() { return s_pSampleLoader; }

void SetDBNodeFinder(DBNodeFinder pfnFinder) { s_pfnNodeFinder = pfnFinder; }

DBNodeFinder GetDBNodeFinder() { return s_pfnNodeFinder; }

void SetDBBoxResolver(IDBBoxResolver* pResolver) { s_pBoxResolver = pResolver; }

IDBBoxResolver* GetDBBoxResolver() { return s_pBoxResolver; }

} // namespace vorn
