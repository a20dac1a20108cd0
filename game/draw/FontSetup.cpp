#include "game/draw/FontSetup.h"

#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/fonts/FontDefs.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {

// The generated fonts register themselves here, in their table order, the
// first time a font is asked for.
const CFontDefTable& GameFontDefs() {
	static const CFontDefTable s_Table = [] {
		CFontDefTable table;
		font_def::RegisterFontDefs(table);
		return table;
	}();
	return s_Table;
}

// Clamps a value read from data; one that is not a number takes the low end.
Real ClampData(Real v, Real lo, Real hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

// One entry's font, made, shaped and added; none for an unknown "Fontdef".
void AddEntryFont(CFontCollection* pFonts, const DBRef& entry, const DBRef& extensions, CGenboxCollection* pGenboxes) {
	const String none;
	const String& fontdef = entry.GetString("Fontdef", none);
	if (fontdef.IsEmpty())
		return;
	const DBRef extensionNode = pFonts->GetExtensionNode(extensions, fontdef);
	TSmartPtr<CFontBase> spFont = CreateFontDef(fontdef.GetText(), pGenboxes, extensionNode);
	if (!spFont)
		return;
	const I32 iChangeOffsetY = entry.GetI32("ChangeOffsetY", 0);
	if (iChangeOffsetY != 0)
		spFont->OffsetGlyphsY(Real(iChangeOffsetY));
	if (entry.GetBool("Uppercase", false))
		spFont->MakeUppercase();
	else if (entry.GetBool("Smallcaps", false))
		spFont->MakeSmallCaps(entry.GetI32("SmallcapsOffsetY", 0), ClampData(entry.GetReal("SmallcapsScale", 0.0f), 0.1f, 10.0f));
	const I32 index = pFonts->Add(entry.GetName(), spFont, entry.GetI32("Spacing", 0), entry.GetBool("DebugFont", false));
	if (index < 0 || UI32(index) >= pFonts->GetCount())
		return;
	CFontBase* pFont = pFonts->GetFont(UI32(index));
	pFont->SetShadowOffset(Real(entry.GetI32("DropshadowOffsetX", 2)), Real(entry.GetI32("DropshadowOffsetY", 2)));
	const I32 iWrapSpaceChange = entry.GetI32("WrapSpaceChange", 0);
	if (iWrapSpaceChange != 0)
		pFont->SetLineAdvance(ClampData(pFont->GetLineAdvance() + Real(iWrapSpaceChange), 0.0f, 256.0f));
	const I32 iMaxDigitWidthChange = entry.GetI32("MaxDigitWidthChange", 0);
	if (iMaxDigitWidthChange != 0)
		pFont->SetWidestDigit(ClampData(pFont->GetWidestDigit() + Real(iMaxDigitWidthChange), 1.0f, 100.0f));
	Real factor = entry.GetReal("Scaling", 1.0f);
	const Real scaleTo = entry.GetReal("ScaleTo", -1.0f);
	if (scaleTo > 0.0f && pFont->GetLineHeight() > 0.0001f)
		factor = scaleTo / pFont->GetLineHeight();
	// A factor that is not a number scales by 1 (Scale's own rule).
	if (factor != 1.0f)
		pFont->Scale(factor);
	const I32 iFixedWidth = entry.GetI32("FixedWidth", -1);
	if (iFixedWidth >= 0)
		pFont->SetFixedWidth(iFixedWidth);
}

} // namespace

TSmartPtr<CFontBase> CreateFontDef(const char* pszRegistryName, CGenboxCollection* pAtlas, DBRef extensionNode) {
	return GameFontDefs().Create(pszRegistryName, pAtlas, extensionNode);
}

UI32 LoadGameFonts(CFontCollection* pFonts, const DBRef& fontsNode, CGenboxCollection* pGenboxes) {
	const I32 count = fontsNode.GetChildCount();
	if (!pFonts || count <= 0)
		return count > 0 ? UI32(count) : 0;
	const DBRef extensions = CEngineGameApp::GetDBRef(FONT_EXTENSIONS_NODE);
	for (I32 i = 0; i < count; ++i)
		AddEntryFont(pFonts, fontsNode.GetChild(i), extensions, pGenboxes);
	// Every font exists now, so an entry may fall back to one defined after it.
	const String none;
	for (I32 i = 0; i < count; ++i) {
		const DBRef entry = fontsNode.GetChild(i);
		CFontBase* pFont = pFonts->Find(entry.GetName());
		const String& fallback = entry.GetString("fallback", none);
		if (!pFont || fallback.IsEmpty())
			continue;
		if (CFontBase* pFallback = pFonts->Find(fallback))
			pFont->SetFallback(pFallback);
	}
	return UI32(count);
}

} // namespace vorn
