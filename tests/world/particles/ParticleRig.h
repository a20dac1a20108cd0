/*
 * ParticleRig.h: what the particle tests share: an engine application over a
 * database read from particle text (materials under "particles.materials",
 * emitters under "particles.emitters"), the plain render device for the
 * shared buffers, an atlas of two boxes installed as the application's, a
 * camera at the origin looking down +Z, and a particle manager prepared on
 * all of it. The shared random state and the math device start from fixed
 * seeds.
 */
#pragma once

#include "engine/core/math/RandomSeed.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"

#include <gtest/gtest.h>

namespace vorn::particle_test {

// Two materials: mat0 plain, mat1 "alphaadd2"; boxes "left" and "right"
// split the texture in halves. Emitters name their material.
inline const char* BASE_TEXT =
	"node particles {\n"
	"  node materials {\n"
	"    node mat0 { }\n"
	"    node mat1 { bool alphaadd2 = true; }\n"
	"  }\n"
	"  node emitters { }\n"
	"}\n";

class CParticleRig : public CEngineGameApp {
public:
	// The text adds to the base (emitters go under "particles.emitters").
	explicit CParticleRig(const char* pszEmitters = "", CRender* pRender = nullptr)
		: m_pRender(pRender ? pRender : &m_Render) {
		CRender::Install(m_pRender);
		m_spDb = new CDatabase();
		m_spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		CDBConsole console(m_spDb, 0);
		console.Execute(BASE_TEXT);
		console.Execute(pszEmitters);
		CDBConsole::FreeLexicons();
		m_spAtlas = new CGenboxCollection();
		AddBox("left", 0.0f, 0.0f, 0.5f, 1.0f);
		AddBox("right", 0.5f, 0.0f, 0.5f, 1.0f);
		SetDefaultGenboxCollection(m_spAtlas);
		SRandomSeed::Shared().Reseed(1);
		GetMathDevice()->Seed(7);
		m_Manager.Init();
		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 400.0f);
		m_spCamera->LookAt(Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 1, 0));
		m_Manager.SetCamera(m_spCamera);
	}
	~CParticleRig() override {
		m_Manager.Clear();
		SetDefaultGenboxCollection(nullptr);
		CRender::Install(nullptr);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDb; }

	void AddBox(const char* name, Real u, Real v, Real w, Real h) {
		TSmartPtr<SGenbox> spBox(new SGenbox());
		spBox->m_Name = name;
		spBox->m_fU = u;
		spBox->m_fV = v;
		spBox->m_fUWidth = w;
		spBox->m_fVHeight = h;
		m_spAtlas->Add(name, spBox);
	}
	DBRef Emitter(const char* name) const { return m_spDb->GetRoot().ResolvePath((String("/particles.emitters.") + name)); }
	TSmartPtr<CParticleEmitter> Make(const char* name, bool bRestart = true) {
		return bRestart ? m_Manager.CreateEmitter(Emitter(name), nullptr) : m_Manager.AddEmitter(Emitter(name), nullptr);
	}
	// One frame of the manager as the game world runs it.
	void Frame(Real dt) {
		m_Manager.BeginFrame();
		m_Manager.Update(0, dt);
	}

	CRender m_Render;
	CRender* m_pRender;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CGenboxCollection> m_spAtlas;
	TSmartPtr<CSGCamera> m_spCamera;
	CParticleManager m_Manager;
};

} // namespace vorn::particle_test
