/*
 * UILayoutDump.h: the read-only listing behind the "ui_tree" console
 * command. It walks a gameplay interface's item tree and prints every item
 * that was drawn in the last frame with its screen rectangle, the clip its
 * ancestors put on it, whether it is a view (with its layer, its modality
 * and what it paints over the screens below),
 * and under each item the text lines it drew, as the batcher's text log
 * recorded them. Layout checks read it to find controls cut by the screen,
 * texts over texts and texts of a lower screen showing through a modal
 * one. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"

namespace vorn {

class CDBConsole;
class IUIItem;
struct SDrawnText;

// pWorldOwner: the owner the scene's labels were drawn under (listed as
// "scene" before the tree); pLayerOwner: the owner of the script text layer
// (listed as "text_layer" after it); lines of any other owner follow as
// "other", and "end of tree" closes the listing. frame: the frames whose
// lines were logged so far, told in the listing's first line.
void PrintUILayout(CDBConsole& console, const IUIItem& root, const Rect& screen, const TArray<SDrawnText>& texts,
	const void* pWorldOwner, const void* pLayerOwner, UI32 frame);

} // namespace vorn
