// A scene object's per-frame step: the gameplay host advances whatever node
// it holds through the base, so a node's own step must be reached that way.
#include "engine/scene/SGAnimation.h"
#include "engine/scene/SGObject.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(SGObject, UpdateThroughTheBaseReachesTheNodesOwnStep) {
	TSmartPtr<CSGAnimation> spAnim = MakeRef<CSGAnimation>("anim");
	const I32 index = spAnim->AddInstance("walk");
	spAnim->Play(index);
	CSGObject* pNode = spAnim;
	pNode->Update(0.25f);
	ASSERT_NE(spAnim->GetInstance(index), nullptr);
	EXPECT_FLOAT_EQ(spAnim->GetInstance(index)->m_fTime, 0.25f);
}
