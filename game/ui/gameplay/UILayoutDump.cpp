// The "ui_tree" listing: the drawn items of the tree and their texts.
#include "game/ui/gameplay/UILayoutDump.h"

#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawBase.h"
#include "game/ui/view/UIView.h"

namespace vorn {

namespace {

constexpr float kUnbounded = 1.0e9f;

void PrintRect(CDBConsole& console, const char* label, const Rect& r) {
	console.Printf(" %s %.0f %.0f %.0f %.0f", label, r.x, r.y, r.w, r.h);
}

// pOwner null: the lines of owners not listed yet (an item drawn out of
// its tree's pass, or one that left it since).
void PrintTexts(CDBConsole& console, const TArray<SDrawnText>& texts, const void* pOwner, UI32 depth,
	TArray<bool>& listed) {
	for (UI32 i = 0; i < texts.GetCount(); ++i) {
		const SDrawnText& t = texts[i];
		if ((pOwner && t.m_pOwner != pOwner) || listed[i])
			continue;
		listed[i] = true;
		if (t.m_fAlpha <= 0.0f)
			continue;
		console.Printf("%*stext", I32(2 * depth), "");
		PrintRect(console, "at", t.m_Rect);
		PrintRect(console, "clip", t.m_Clip);
		if (t.m_bTurned) {
			console.Printf(" turned");
			for (const Vec2f& c : t.m_aCorners)
				console.Printf(" %.0f %.0f", c.x, c.y);
		}
		console.Printf(" order %u \"%s\"\r\n", i, t.m_Text.GetText() ? t.m_Text.GetText() : "");
	}
}

// origin: the screen position of the parent's content origin; clip: what
// the ancestors' content rectangles leave of the plane (the screen is not
// one of them, so what the screen cuts stays visible to the reader).
void PrintItem(CDBConsole& console, const IUIItem& item, const Vec2f& origin, const Rect& clip,
	const TArray<SDrawnText>& texts, UI32 depth, TArray<bool>& listed) {
	if (!item.IsVisible() || !item.IsOnScreen() || item.GetDrawnAlpha() <= 0.0f)
		return;
	const Rect& f = item.GetFrame();
	const Rect frame(f.x + origin.x, f.y + origin.y, f.w, f.h);
	console.Printf("%*sitem %s \"%s\"", I32(2 * depth), "", item.GetClassDesc()->pszName,
		item.GetName().GetText() ? item.GetName().GetText() : "");
	PrintRect(console, "at", frame);
	PrintRect(console, "clip", clip);
	if (IsKindOf(&item, &IUIView::s_ClassDesc)) {
		const IUIView& view = static_cast<const IUIView&>(item);
		console.Printf(" view layer %d%s", view.GetLayer(), view.IsModal() ? " modal" : "");
		// A framed view's panel is opaque; round it the screen below shows
		// dimmed, as it should.
		if (view.GetViewKind() == UI_VIEW_FRAMED || view.GetViewKind() == UI_VIEW_POPUP) {
			const Rect& c = view.GetContentRect();
			PrintRect(console, "framed", Rect(c.x + origin.x, c.y + origin.y, c.w, c.h));
		}
		Rect cover;
		if (view.GetCoverRect(cover))
			PrintRect(console, "covers", cover);
	}
	console.Printf("\r\n");
	PrintTexts(console, texts, &item, depth + 1, listed);
	const Rect& c = item.GetContentRect();
	const Rect content(c.x + origin.x, c.y + origin.y, c.w, c.h);
	const Vec2f childOrigin = origin + Vec2f(c.x, c.y);
	const Rect inner = UIIntersectRects(content, clip);
	for (UI32 i = 0; i < item.GetChildCount(); ++i) {
		const IUIItem* pChild = item.GetChild(i);
		if (!pChild)
			continue;
		const bool bUnclipped = (pChild->GetFlags() & UI_ITEM_UNCLIPPED) != 0;
		PrintItem(console, *pChild, childOrigin,
			bUnclipped ? Rect(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded) : inner, texts, depth + 1, listed);
	}
}

} // namespace

void PrintUILayout(CDBConsole& console, const IUIItem& root, const Rect& screen, const TArray<SDrawnText>& texts,
	const void* pWorldOwner, const void* pLayerOwner, UI32 frame) {
	PrintRect(console, "screen", screen);
	console.Printf(" texts %u frame %u\r\n", texts.GetCount(), frame);
	TArray<bool> listed;
	listed.SetCount(texts.GetCount());
	for (UI32 i = 0; i < texts.GetCount(); ++i)
		listed[i] = false;
	console.Printf("scene\r\n");
	PrintTexts(console, texts, pWorldOwner, 1, listed);
	PrintItem(console, root, Vec2f(0.0f, 0.0f), Rect(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded),
		texts, 0, listed);
	console.Printf("text_layer\r\n");
	if (pLayerOwner)
		PrintTexts(console, texts, pLayerOwner, 1, listed);
	console.Printf("other\r\n");
	PrintTexts(console, texts, nullptr, 1, listed);
	console.Printf("end of tree\r\n");
}

} // namespace vorn
