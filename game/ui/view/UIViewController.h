/*
 * UIViewController.h: UIViewController, the root of a gameplay interface's
 * item tree. It keeps its child views ordered by layer (a new view goes
 * above the views of its own layer), and each update it gathers the screen
 * edges its items reserve and answers from them the safe rectangle: the
 * screen less those edges, inside the batcher's viewport. The safe
 * rectangle read during an update is the one of the update before. Its
 * owner sets its frame to the batcher's screen before every update.
 * Main thread only.
 */
#pragma once

#include "game/ui/view/UIItem.h"

namespace vorn {

class UIViewController : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	UIViewController();

	void Update(SUIUpdateContext& ctx) override;
	void Render(SUIRenderContext& ctx, const Rect& clip) override { IUIItem::Render(ctx, clip); }
	void OnResize(const Rect& frame) override;
	Rect GetSafeRect() const override { return m_SafeRect; }
	// Edge 1, 2, 8 or 32: the widest band asked for that edge this frame.
	bool ReserveEdge(I32 edge, float size) override;
	IUIItem* AddChild(IUIItem* pChild, const String& name, const Rect& frame,
		const String& placement = EmptyString()) override;

	// Left, right, top, bottom.
	const float* GetReservedEdges() const { return m_afEdges; }

private:
	void ComputeSafeRect();

	Rect m_SafeRect;
	float m_afEdges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace vorn
