// A group runs the passes of its plain leaves itself, without their virtual
// calls, and walks a node's leaves once for their transforms and the node's
// sphere. The same scene built once of plain leaves and once of leaves whose
// class only forwards every pass (so each goes through its virtual call)
// must come out of every frame the same, bit for bit, while leaves move,
// hide, change layers and face the camera, animators run, and an animator
// takes a sibling out of its group in the middle of the update pass. A node
// of plain leaves keeps their spheres between frames, so the frames also
// change leaves behind the node's walk: one moved after the passes and
// brought up to date by a cull alone, one given another's place by a copy,
// and one moved while hidden and then shown.
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGSpatial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// A leaf the groups cannot run themselves: every pass is its own override.
class CForwardingLeaf : public CSGSpatial {
public:
	void Update(Real dt) override { CSGSpatial::Update(dt); }
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override { CSGSpatial::Cull(pCamera, pContext); }
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parent, UI32 flags) override {
		return CSGSpatial::UpdateTransform(pCamera, parent, flags);
	}
};

// Slides its target along x a little every update.
class CSlideAnim : public CAnimation {
public:
	void Update(Real dt) override {
		m_fX += dt;
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, Vec3f(m_fX, 0.5f, 0.0f));
		static_cast<CSGSpatial*>(GetTarget())->SetTransform(m);
	}
	float m_fX = 0.0f;
};

// Takes the given child out of the target's group at its first update.
class CRemoveSiblingAnim : public CAnimation {
public:
	explicit CRemoveSiblingAnim(CSGObject* pSibling) : m_pSibling(pSibling) {}
	void Update(Real) override {
		if (m_pSibling && GetTarget()->GetParentGroup())
			GetTarget()->GetParentGroup()->RemoveChild(m_pSibling);
		m_pSibling = nullptr;
	}
	CSGObject* m_pSibling;
};

Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

struct SScene {
	TSmartPtr<CSGGroup> m_spRoot = MakeRef<CSGGroup>("root");
	std::vector<TSmartPtr<CSGSpatial>> m_aLeaves;
	std::vector<CSGNode*> m_apNodes;
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();

	TSmartPtr<CSGSpatial> NewLeaf(bool bForwarding, int kind) {
		if (bForwarding)
			return MakeRef<CForwardingLeaf>();
		// The leaf kinds that keep CSGSpatial's passes run as plain leaves too.
		switch (kind % 3) {
		case 1:
			return MakeRef<CSGMeta>();
		case 2:
			return MakeRef<CSGText>();
		default:
			return MakeRef<CSGSpatial>();
		}
	}

	explicit SScene(bool bForwarding) {
		m_spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 200.0f);
		m_spCamera->LookAtPoint(Vec3f(20, 40, -30), Vec3f(20, 0, 20));
		m_spCamera->UpdateTransformRoot(nullptr, 0);
		// Four nodes of 40 leaves on a row that runs out of the view; the
		// third node lets only its fifth child take part, the fourth also
		// holds a nested node.
		for (int n = 0; n < 4; ++n) {
			CSGNode* pNode = new CSGNode();
			pNode->SetTransform(At(float(n) * 30.0f, 0.0f, float(n) * 20.0f));
			for (int l = 0; l < 40; ++l) {
				TSmartPtr<CSGSpatial> spLeaf = NewLeaf(bForwarding, l);
				spLeaf->SetTransform(At(float(l % 8) * 3.0f, 0.0f, float(l / 8) * 3.0f));
				spLeaf->m_Local.m_Sphere = SSphere(Vec3f(0.5f, 0, 0), 1.0f + float(l % 3));
				if (l % 11 == 3)
					spLeaf->SetHidden(true);
				if (l % 13 == 5)
					spLeaf->SetLayerMask(0x2);
				if (l % 17 == 7)
					spLeaf->m_uiBillboard = 1;
				if (l % 19 == 2)
					spLeaf->SetAnimator(new CSlideAnim());
				pNode->AddChild(spLeaf);
				m_aLeaves.push_back(spLeaf);
			}
			if (n == 2)
				pNode->SetActiveChild(4);
			if (n == 3) {
				CSGNode* pInner = new CSGNode();
				pInner->SetTransform(At(0, 5, 0));
				TSmartPtr<CSGSpatial> spLeaf = NewLeaf(bForwarding, 0);
				spLeaf->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 2.0f);
				pInner->AddChild(spLeaf);
				m_aLeaves.push_back(spLeaf);
				pNode->AddChild(pInner);
			}
			m_spRoot->AddChild(pNode);
			m_apNodes.push_back(pNode);
		}
		// The first node's ninth leaf takes its tenth out at the first update.
		CSGSpatial* pRemover = m_aLeaves[8];
		pRemover->SetAnimator(new CRemoveSiblingAnim(m_aLeaves[9]));
		pRemover->GetAnimator()->SetTarget(pRemover);
		for (const TSmartPtr<CSGSpatial>& spLeaf : m_aLeaves)
			if (spLeaf->GetAnimator())
				spLeaf->GetAnimator()->SetTarget(spLeaf);
		m_spRoot->SetFlags(SG_FLAG_ALWAYS_IN_VIEW);
	}

	void Frame(int frame) {
		for (size_t i = size_t(frame % 5); i < m_aLeaves.size(); i += 5)
			m_aLeaves[i]->SetTransform(At(float(i % 8) * 3.0f, float(frame % 4) * 0.25f, float(i % 40 / 8) * 3.0f));
		if (frame == 3)
			m_aLeaves[20]->SetHidden(true);
		if (frame == 5)
			m_aLeaves[20]->SetHidden(false);
		if (frame == 4)
			m_aLeaves[6]->CopyFrom(*m_aLeaves[30], false);
		if (frame == 6) {
			m_aLeaves[11]->SetHidden(true);
			m_aLeaves[11]->SetTransform(At(40.0f, 0.0f, 0.0f));
		}
		if (frame == 7)
			m_aLeaves[11]->SetHidden(false);
		m_spRoot->Update(0.25f);
		SSGRenderContext context;
		context.m_uiLayerMask = frame % 2 ? 0x1 : 0;
		m_spRoot->UpdateAndCull(m_spCamera, &context);
		if (frame == 2) {
			m_aLeaves[2]->SetTransform(At(-30.0f, 0.0f, 4.0f));
			m_spRoot->Cull(m_spCamera, &context);
		}
	}
};

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

std::string Differences(const SScene& plain, const SScene& forwarding) {
	std::string out;
	for (size_t i = 0; i < plain.m_aLeaves.size(); ++i) {
		const CSGSpatial& a = *plain.m_aLeaves[i];
		const CSGSpatial& b = *forwarding.m_aLeaves[i];
		if (a.GetFlags() != b.GetFlags() || a.IsDirty() != b.IsDirty() ||
			!SameBits(&a.m_World.m_mMatrix, &b.m_World.m_mMatrix, sizeof(Matrix43)) ||
			!SameBits(&a.m_World.m_Sphere, &b.m_World.m_Sphere, sizeof(SSphere)) ||
			!SameBits(&a.m_Local.m_mMatrix, &b.m_Local.m_mMatrix, sizeof(Matrix43)) ||
			(a.GetParentGroup() == nullptr) != (b.GetParentGroup() == nullptr))
			out += " leaf " + std::to_string(i);
	}
	for (size_t n = 0; n < plain.m_apNodes.size(); ++n) {
		const CSGNode& a = *plain.m_apNodes[n];
		const CSGNode& b = *forwarding.m_apNodes[n];
		if (a.GetFlags() != b.GetFlags() || a.GetChildCount() != b.GetChildCount() ||
			!SameBits(&a.m_Local.m_Sphere, &b.m_Local.m_Sphere, sizeof(SSphere)) ||
			!SameBits(&a.m_World.m_Sphere, &b.m_World.m_Sphere, sizeof(SSphere)))
			out += " node " + std::to_string(n);
	}
	return out;
}

TEST(SGLeafPassTest, PlainLeavesComeOutAsTheirVirtualPassesLeaveThem) {
	SScene plain(false), forwarding(true);
	int inView = 0, outOfView = 0;
	for (int frame = 1; frame <= 8; ++frame) {
		plain.Frame(frame);
		forwarding.Frame(frame);
		EXPECT_EQ(Differences(plain, forwarding), "") << "frame " << frame;
	}
	// The scene exercises both answers of the cull, and the animator's
	// removal happened in both.
	for (const TSmartPtr<CSGSpatial>& spLeaf : plain.m_aLeaves)
		(spLeaf->IsInView() ? inView : outOfView) += 1;
	EXPECT_GT(inView, 20);
	EXPECT_GT(outOfView, 20);
	EXPECT_EQ(plain.m_aLeaves[9]->GetParentGroup(), nullptr);
	EXPECT_EQ(plain.m_apNodes[0]->GetChildCount(), 39u);
}

TEST(SGLeafPassTest, LeavesOnTheHeapStartTheirPassFieldsOnACacheLine) {
	// The placement is a hint for the passes' memory; what must hold is that
	// every leaf kind comes and goes through it whole.
	std::vector<TSmartPtr<CSGSpatial>> leaves;
	for (int i = 0; i < 16; ++i) {
		if (i % 2)
			leaves.push_back(MakeRef<CSGSpatial>());
		else
			leaves.push_back(TSmartPtr<CSGSpatial>(MakeRef<CSGLight>().Get()));
		leaves.back()->m_World.m_Sphere.m_fRadius = float(i);
		EXPECT_EQ(std::uintptr_t(leaves.back()->GetHotBegin()) % 64, 0u) << i;
		// One line of them, and the matrices in the two after it.
		const CSGSpatial& leaf = *leaves.back();
		EXPECT_LE(leaf.GetHotEnd() - leaf.GetHotBegin(), 64) << i;
		EXPECT_LE(reinterpret_cast<const char*>(&leaf.m_Local + 1) - leaf.GetHotBegin(), 192) << i;
	}
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	EXPECT_EQ(std::uintptr_t(spCamera->GetHotBegin()) % 64, 0u);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(leaves[size_t(i)]->m_World.m_Sphere.m_fRadius, float(i));
}

} // namespace
