/*
 * UIPictureCache.h: CUIPictureCache, pictures kept by name for a screen that
 * draws the same named pictures every frame (the mission's portraits). A
 * picture the atlas lacks is a texture loaded from its file, which a
 * picture made afresh each frame would load, upload and delete again; the
 * cache loads it once and holds it while it is asked for. A name asked for
 * in no frame between two sweeps is let go at the second. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CUIPictureCache {
public:
	// The picture of that name (SUIImage::SetFromName), or an empty image.
	// A name without a picture is kept as well, so its file is not looked
	// for again every frame.
	SUIImage Get(const String& name);
	// Lets go of every name not asked for since the last sweep.
	void Sweep();
	void Clear() { m_aEntries.RemoveAll(); }
	UI32 GetCount() const { return m_aEntries.GetCount(); }

private:
	struct SEntry {
		String m_Name;
		SUIImage m_Image;
		bool m_bAsked = true;
	};
	TArray<SEntry> m_aEntries;
};

} // namespace vorn
