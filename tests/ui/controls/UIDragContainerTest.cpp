// The drag container in the interface rig, driven by the platform's
// touches: one drag at a time, the haptics and highlights of the hover,
// the hover at the finger point, a refused drop flying back, touches during
// and after the drag, a screen left mid-drag, and frames without time.
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIDragControls.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CDragSourceCtrl;
using vorn::test::CDropTargetCtrl;
using vorn::test::CUIRig;

namespace {

// The rig's haptics after the first n.
std::vector<std::string> Since(const std::vector<std::string>& all, size_t n) {
	return std::vector<std::string>(all.begin() + long(std::min(n, all.size())), all.end());
}

struct DragContainer : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSource = Add(new CDragSourceCtrl, "source", Rect(100, 500, 100, 120));
		// Two targets that accept the query; the first refuses the drop.
		pRefuser = Add(new CDropTargetCtrl(true, false), "refuser", Rect(500, 100, 120, 120));
		pTaker = Add(new CDropTargetCtrl(true, true), "taker", Rect(750, 100, 120, 120));
	}
	template <class T>
	T* Add(T* pCtrl, const char* name, const Rect& frame) {
		return static_cast<T*>(rig.Root().AddChild(pCtrl, String(name), frame));
	}
	// Presses the source and drags the finger to the point in steps.
	void DragTo(float x, float y, int steps = 6) {
		const Vec2f from(150, 560);
		rig.TouchDown(from.x, from.y);
		rig.RunFrame();
		for (int i = 1; i <= steps; ++i) {
			rig.TouchMove(from.x + (x - from.x) * float(i) / float(steps), from.y + (y - from.y) * float(i) / float(steps));
			rig.RunFrame();
		}
		rig.RunFrames(2);
	}
	IUIDragContainer* Drag() const { return pSource->GetDrag(); }
	// Frames until the container has gone (at most 3 s).
	int UntilEnded() {
		int frames = 0;
		while (IUIDragContainer::IsDragging() && frames < 180) {
			rig.RunFrame();
			++frames;
		}
		return frames;
	}

	CUIRig rig;
	CDragSourceCtrl* pSource = nullptr;
	CDropTargetCtrl* pRefuser = nullptr;
	CDropTargetCtrl* pTaker = nullptr;
};

TEST_F(DragContainer, OneDragAtATimeWithHapticsAndHighlightsAlongTheWay) {
	const size_t before = rig.Haptics().size();
	// The finger ends over the refuser: the picture hangs above it.
	DragTo(560, 160);
	ASSERT_NE(Drag(), nullptr);
	EXPECT_TRUE(IUIDragContainer::IsDragging());
	EXPECT_EQ(pSource->m_Calls, std::vector<std::string>{"start"});
	EXPECT_EQ(Drag()->GetTarget(), pRefuser);
	EXPECT_EQ(pRefuser->Events(), std::vector<std::string>{"highlight on"});
	// A second drag while this one runs adds nothing.
	const UI32 children = rig.Root().GetChildCount();
	TSmartPtr<IUIDragContainer> spSecond = new IUIDragContainer;
	EXPECT_FALSE(IUIDragContainer::BeginDrag(pTaker, Vec2f(0, 0), nullptr, Vec2f(0, 0), spSecond));
	EXPECT_EQ(rig.Root().GetChildCount(), children);
	// On to the taker, then into empty space: one tick for the new target,
	// none for the empty space.
	rig.TouchMove(810, 160);
	rig.RunFrames(2);
	rig.TouchMove(810, 700);
	rig.RunFrames(2);
	EXPECT_EQ(Drag()->GetTarget(), nullptr);
	EXPECT_EQ(pRefuser->Events(), (std::vector<std::string>{"highlight on", "highlight off"}));
	EXPECT_EQ(pTaker->Events(), (std::vector<std::string>{"highlight on", "highlight off"}));
	EXPECT_EQ(Since(rig.Haptics(), before), (std::vector<std::string>{"impact medium", "selection", "selection"}));
	// Back onto the taker and let go: it takes the drop.
	rig.TouchMove(810, 160);
	rig.RunFrames(2);
	rig.TouchUp(810, 160);
	rig.RunFrames(2);
	EXPECT_FALSE(IUIDragContainer::IsDragging());
	EXPECT_EQ(pSource->m_Calls, (std::vector<std::string>{"start", "end taker dropped"}));
	EXPECT_EQ(pTaker->Events().back(), "drop");
	EXPECT_EQ(Drag(), nullptr) << "removed and released";
}

TEST_F(DragContainer, TheHoverUsesTheFingerPointNotThePicture) {
	// The finger just below the refuser: the picture (above the finger)
	// covers the refuser, the finger does not.
	DragTo(560, 235);
	ASSERT_NE(Drag(), nullptr);
	EXPECT_EQ(Drag()->GetTarget(), nullptr);
	EXPECT_TRUE(pRefuser->Events().empty());
	rig.TouchUp(560, 235);
	UntilEnded();
}

TEST_F(DragContainer, ARefusedDropFliesBackAndSecondFingersReachControlsOnlyThen) {
	DragTo(560, 160);
	ASSERT_NE(Drag(), nullptr);
	// A second finger on the taker during the drag reaches nothing.
	const int touches = pTaker->m_iTouches;
	rig.Tap(810, 160, 2);
	rig.RunFrame();
	EXPECT_EQ(pTaker->m_iTouches, touches);
	// Let go over the refuser: it is asked, refuses, the source hears it at once.
	rig.TouchUp(560, 160);
	rig.RunFrame();
	EXPECT_EQ(pRefuser->Events(), (std::vector<std::string>{"highlight on", "highlight off", "drop"}));
	EXPECT_EQ(pSource->m_Calls, (std::vector<std::string>{"start", "move"}));
	ASSERT_NE(Drag(), nullptr);
	EXPECT_EQ(Drag()->GetDragState(), IUIDragContainer::DRAG_RETURNING);
	// While it flies back, touches pass through it.
	rig.Tap(810, 160, 3);
	rig.RunFrame();
	EXPECT_GT(pTaker->m_iTouches, touches);
	// The flight ends within 6 pixels of home, not on it.
	UntilEnded();
	EXPECT_FALSE(IUIDragContainer::IsDragging());
	EXPECT_EQ(pSource->m_Calls, (std::vector<std::string>{"start", "move", "end none back"}));
	const Vec2f home = pSource->LocalToScreenPoint(Vec2f(0, 0), true);
	const Vec2f last = pSource->m_vEndPos;
	EXPECT_LE(std::hypot(last.x - home.x, last.y - home.y), 6.0f + 1e-3f);
	EXPECT_GT(std::hypot(last.x - home.x, last.y - home.y), 0.01f);
}

// A screen left mid-drag takes its container with it; the next screen's
// drags start again.
TEST(DragContainerAlone, AContainerThatDiesMidDragReleasesTheDrag) {
	for (int round = 0; round < 2; ++round) {
		SCOPED_TRACE(round);
		TSmartPtr<UIViewController> spScreen = new UIViewController;
		spScreen->SetRect(Rect(0, 0, 1024, 768));
		IUICtrl* pCtrl = static_cast<IUICtrl*>(spScreen->AddChild(new IUICtrl, String("list"), Rect(10, 10, 100, 100)));
		TSmartPtr<IUIDragContainer> spDrag = new IUIDragContainer;
		ASSERT_TRUE(IUIDragContainer::BeginDrag(pCtrl, Vec2f(0, 0), nullptr, Vec2f(50, 100), spDrag));
		EXPECT_TRUE(IUIDragContainer::IsDragging());
		spDrag = nullptr;
		spScreen = nullptr;
		EXPECT_FALSE(IUIDragContainer::IsDragging());
	}
}

TEST(DragContainerAlone, FramesWithoutTimeKeepTheVelocityAndTheTiltFinite) {
	CGameTouchInput touch(5, nullptr);
	touch.m_Current.m_fX = 300;
	touch.m_Current.m_fY = 300;
	TSmartPtr<UIViewController> spScreen = new UIViewController;
	spScreen->SetRect(Rect(0, 0, 1024, 768));
	IUICtrl* pCtrl = static_cast<IUICtrl*>(spScreen->AddChild(new IUICtrl, String("list"), Rect(10, 10, 100, 100)));
	TSmartPtr<IUIDragContainer> spDrag = new IUIDragContainer;
	ASSERT_TRUE(IUIDragContainer::BeginDrag(pCtrl, Vec2f(0, 0), &touch, Vec2f(50, 100), spDrag));
	SUIInputContext input;
	input.m_pTouch = &touch;
	SUIUpdateContext update;
	const float kSteps[] = {1.0f / 60.0f, 0.0f, 0.0f, 1.0f / 60.0f, 0.0f, -0.01f};
	float x = 300;
	for (float dt : kSteps) {
		x += 40;
		touch.m_Current.m_fX = x;
		spDrag->OnTouch(input);
		const float tilt = spDrag->GetTilt();
		const Vec2f velocity = spDrag->GetVelocity();
		update.m_fDt = dt;
		spDrag->OnUpdate(update);
		EXPECT_TRUE(std::isfinite(spDrag->GetTilt()) && std::isfinite(spDrag->GetVelocity().x)) << dt;
		if (dt <= 0.0f) {
			EXPECT_EQ(spDrag->GetTilt(), tilt);
			EXPECT_EQ(spDrag->GetVelocity().x, velocity.x);
		}
	}
	EXPECT_GT(spDrag->GetTilt(), 0.0f);
	spDrag = nullptr;
	spScreen = nullptr;
	EXPECT_FALSE(IUIDragContainer::IsDragging());
}

} // namespace
