// A scene object's per-frame step: the gameplay host advances whatever node
// it holds through the base, so a node's own step must be reached that way.
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGObject.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(SGObject, UpdateThroughTheBaseReachesTheNodesOwnStep) {
	TSmartPtr<CSGAnimation> spAnim = MakeRef<CSGAnimation>("anim");
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 10;
	spClip->m_uiFrameCount = 10;
	CAnimationInstance* pWalk = new CAnimationInstance("walk");
	pWalk->SetClip(spClip);
	ASSERT_TRUE(spAnim->AddAnimation(pWalk));
	const I32 index = spAnim->FindAnimation("walk");
	spAnim->Play(index);
	CSGObject* pNode = spAnim;
	pNode->Update(0.25f);
	EXPECT_FLOAT_EQ(spAnim->GetPosition(index), 2.5f);
}
