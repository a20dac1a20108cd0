#include "game/app/GraphicsQuality.h"

#include "engine/db/DBRef.h"

namespace vorn {

void InitScaledRendering() {}
void ReleaseScaledRendering() {}
void BeginScaledFrame(bool bBind) { (void)bBind; }
void EndScaledFrame() {}
void ApplyGraphicsSettings(const DBRef& settings) { (void)settings; }
I32 GetGfxDetailLevel() { return 1; }

} // namespace vorn
