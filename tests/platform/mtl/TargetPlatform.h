/*
 * TargetPlatform.h: a platform for the Metal tests that keeps the default
 * render target the Metal view hands it (the base platform forgets it).
 */
#pragma once

#include "engine/platform/Platform.h"

namespace vorn::test {

class CTargetPlatform : public CPlatform {
public:
	CTargetPlatform() : CPlatform("/nonexistent-bundle", "/nonexistent-documents") {}
	void* GetDefaultRenderTarget() const override { return m_pTarget; }
	void SetDefaultRenderTarget(void* p) override { m_pTarget = p; }
	void* m_pTarget = nullptr;
};

} // namespace vorn::test
