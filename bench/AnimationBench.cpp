// One frame of animated characters: 30 animated nodes of 40 bones, each
// with position, rotation and scale tracks, two playing instances mixed by
// one blend tree, stepped as a world steps them (tree update, then the
// node's: events, advance, weights, samples, resolve, pose). Beside it the
// anchor: a plain loop sampling the same keys of the same bones (lerp and
// slerp) straight into matrices, with no bindings, targets or resolve.
// Bones a second are reported for both.
#include "engine/core/math/Quaternion.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace vorn;

constexpr UI32 NODES = 30;
constexpr UI32 BONES = 40;
constexpr UI32 FRAMES = 30;
constexpr Real DT = 1.0f / 60.0f;

TSmartPtr<CAnimationData> MakeClip(float phase) {
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = FRAMES;
	CAnimationData::SChannel* pPosition =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, BONES);
	CAnimationData::SChannel* pRotation =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, BONES);
	CAnimationData::SChannel* pScale =
		spClip->AddChannel("SCALE", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, BONES);
	for (UI32 b = 0; b < BONES; ++b) {
		const String name(("b" + std::to_string(b)).c_str());
		pPosition->m_aTargets[b].m_strName = name;
		pRotation->m_aTargets[b].m_strName = name;
		pScale->m_aTargets[b].m_strName = name;
	}
	for (UI32 f = 0; f < FRAMES; ++f)
		for (UI32 b = 0; b < BONES; ++b) {
			const float a = phase + 0.2f * float(f) + 0.05f * float(b);
			float* p = &pPosition->m_aData[(f * BONES + b) * 3];
			p[0] = std::sin(a);
			p[1] = 0.1f * float(b);
			p[2] = std::cos(a);
			const Quatf q(0, std::sin(a * 0.5f), 0, std::cos(a * 0.5f));
			float* r = &pRotation->m_aData[(f * BONES + b) * 4];
			r[0] = q.x;
			r[1] = q.y;
			r[2] = q.z;
			r[3] = q.w;
			float* s = &pScale->m_aData[(f * BONES + b) * 3];
			s[0] = s[1] = s[2] = 1 + 0.1f * std::sin(a);
		}
	return spClip;
}

struct SCharacter {
	TSmartPtr<CSGAnimation> spNode;
	TSmartPtr<CDBBlendTreeBlend> spTree;
	TSmartPtr<CDBNode> spInputs;
};

struct SCrowd {
	SCrowd() {
		m_spA = MakeClip(0);
		m_spB = MakeClip(1);
		for (UI32 n = 0; n < NODES; ++n) {
			SCharacter c;
			c.spNode = MakeRef<CSGAnimation>("rig");
			CSGNode* pParent = c.spNode;
			for (UI32 b = 0; b < BONES; ++b) {
				CSGNode* pBone = new CSGNode(("b" + std::to_string(b)).c_str());
				pParent->AddChild(pBone);
				// Chains of four bones, as limbs are.
				pParent = (b % 4 == 3) ? static_cast<CSGNode*>(c.spNode) : pBone;
			}
			for (const char* name : {"a", "b"}) {
				CAnimationInstance* pInstance = new CAnimationInstance(name);
				pInstance->SetClip(name[0] == 'a' ? m_spA : m_spB);
				c.spNode->AddAnimation(pInstance);
			}
			c.spInputs = MakeRef<CDBNode>();
			c.spInputs->SetReal("speed", 0.37f + 0.01f * float(n));
			c.spTree = MakeRef<CDBBlendTreeBlend>();
			c.spTree->SetString("param", "speed");
			for (const char* name : {"a", "b"}) {
				TSmartPtr<CDBBlendTreePlay> spPlay = MakeRef<CDBBlendTreePlay>();
				spPlay->SetString("anim", name);
				c.spTree->AddChild(CDBNodePtr(spPlay.Get()));
			}
			c.spTree->Init(DBRef(c.spInputs.Get()), c.spNode);
			m_aCharacters.push_back(c);
		}
	}
	void Frame() {
		for (SCharacter& c : m_aCharacters) {
			c.spTree->Update(DT);
			c.spNode->Update(DT);
		}
	}

	TSmartPtr<CAnimationData> m_spA, m_spB;
	std::vector<SCharacter> m_aCharacters;
};

void BM_AnimatedNodes(benchmark::State& state) {
	SCrowd crowd;
	for (auto _ : state) {
		crowd.Frame();
		benchmark::ClobberMemory();
	}
	// Bones a second; a thousandth of it is bones a millisecond.
	state.counters["bones"] = benchmark::Counter(double(NODES * BONES), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnimatedNodes)->Unit(benchmark::kMicrosecond);

// The anchor: the same keys of the same bones, two clips at fixed weights,
// sampled and blended straight into matrices.
void BM_PlainSampling(benchmark::State& state) {
	TSmartPtr<CAnimationData> spA = MakeClip(0), spB = MakeClip(1);
	std::vector<Matrix43> out(NODES * BONES);
	float time = 0;
	for (auto _ : state) {
		time += DT;
		const float position = std::fmod(time * 30, float(FRAMES - 1));
		const I32 frame = I32(position);
		const float x = position - float(frame);
		for (UI32 n = 0; n < NODES; ++n) {
			const float w = 0.37f + 0.01f * float(n);
			for (UI32 b = 0; b < BONES; ++b) {
				float pa[3], pb[3], ra[4], rb[4], sa[3], sb[3];
				spA->Sample(spA->m_aChannels[0], b, frame, 1, x, false, pa);
				spB->Sample(spB->m_aChannels[0], b, frame, 1, x, false, pb);
				spA->Sample(spA->m_aChannels[1], b, frame, 1, x, false, ra);
				spB->Sample(spB->m_aChannels[1], b, frame, 1, x, false, rb);
				spA->Sample(spA->m_aChannels[2], b, frame, 1, x, false, sa);
				spB->Sample(spB->m_aChannels[2], b, frame, 1, x, false, sb);
				const Quatf q = QuaternionSlerp(Quatf(ra[0], ra[1], ra[2], ra[3]), Quatf(rb[0], rb[1], rb[2], rb[3]), w);
				const Matrix33f r = QuaternionToMatrix33(q);
				Matrix43& m = out[n * BONES + b];
				for (int i = 0; i < 3; ++i)
					m.SetRow(i, r.Row(i) * (sa[i] + (sb[i] - sa[i]) * w));
				m.SetRow(3, Vec3f(pa[0] + (pb[0] - pa[0]) * w, pa[1] + (pb[1] - pa[1]) * w, pa[2] + (pb[2] - pa[2]) * w));
			}
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	// Bones a second; a thousandth of it is bones a millisecond.
	state.counters["bones"] = benchmark::Counter(double(NODES * BONES), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSampling)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
