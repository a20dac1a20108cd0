/*
 * MetalFixture.h: a fresh recording Metal device (completions pumped by the
 * test), a Metal view of 64 x 32 and the injector set up over them, with
 * the command log emptied after set-up. A sink collects the back end's log
 * lines.
 */
#pragma once

#include "engine/core/io/Log.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/render/metal/MetalLog.h"
#include "engine/platform/Platform.h"
#include "engine/render/metal/MetalRenderInjector.h"
#include "engine/render/metal/MetalShaderLibrary.h"
#include "engine/render/metal/RenderMETAL.h"
#include "tests/platform/mtl/TargetPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vorn::test {

class CLineLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		char line[1024];
		vsnprintf(line, sizeof(line), pszFormat, args);
		m_aLines.push_back(line);
	}
	std::vector<std::string> m_aLines;
};

// A fresh recording device whose completions the test pumps, and readers
// of the command log.
struct MetalLogFixture : ::testing::Test {
	MetalLogFixture() {
		mtl::MTLSetSystemDefaultDevice(nullptr);
		mtl::Recorder().Reset();
		m_pDevice = mtl::MTLCreateSystemDefaultDevice();
		m_pDevice->SetCompletion(mtl::MTLDevice::COMPLETE_ON_PUMP);
		SetMetalLog(&m_Log);
	}
	~MetalLogFixture() override {
		SetMetalLog(nullptr);
		mtl::MTLSetSystemDefaultDevice(nullptr);
	}
	// The lines recorded since the last call, then forgotten.
	std::vector<std::string> TakeLines() {
		std::vector<std::string> lines;
		const TArray<String>& recorded = mtl::Recorder().GetLines();
		for (UI32 i = 0; i < recorded.GetCount(); ++i)
			lines.push_back(recorded[i].GetText());
		mtl::Recorder().ClearLines();
		return lines;
	}
	static int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
		int n = 0;
		for (const std::string& line : lines)
			n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
		return n;
	}

	mtl::MTLDevice* m_pDevice;
	CLineLog m_Log;
};

struct MetalFixture : MetalLogFixture {
	MetalFixture() {
		m_pView = new VORNMetalView(64, 32, 64, 32);
		m_pInjector = CMetalRenderInjector::Create(m_pView);
		m_pInjector->Setup();
		mtl::Recorder().ClearLines();
	}
	~MetalFixture() override {
		delete m_pInjector;
		delete m_pView;
	}

	VORNMetalView* m_pView;
	CMetalRenderInjector* m_pInjector;
};

struct MetalDeviceFixture : MetalLogFixture {
	MetalDeviceFixture() {
		RegisterEngineMetalFunctions(m_pDevice);
		m_pView = new VORNMetalView(100, 100, 100, 100);
		m_pRender = CRenderMETAL::Create();
		m_pInjector = CMetalRenderInjector::Get();
		mtl::Recorder().ClearLines();
	}
	~MetalDeviceFixture() override {
		delete m_pRender;
		delete m_pView;
	}

	test::CTargetPlatform m_Platform;
	VORNMetalView* m_pView;
	CRenderMETAL* m_pRender;
	CMetalRenderInjector* m_pInjector;
};

} // namespace vorn::test
