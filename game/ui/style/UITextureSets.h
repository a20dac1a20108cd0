/*
 * UITextureSets.h: the interface's named texture sets, each a database
 * folder of texture nodes ("/game.ui.patterns", "/game.ui.full_cards",
 * "/game.ui.bg", "/game.ui.side_chars"): a texture loads the first time it
 * is asked for and stays with its node, which holds it; callers get an
 * uncounted pointer. The four sets live for the process. Main thread only.
 */
#pragma once

namespace vorn {

class CTexture;

class UITextureManager {
public:
	virtual ~UITextureManager() {}
	// The database folder of the set's textures.
	virtual const char* GetPath() const = 0;
	// The texture node of that name (ASCII case ignored), loaded when it is
	// not; null when missing, when the load fails or for a non-texture.
	CTexture* GetTexture(const char* name) const;
};

class UIPatterns : public UITextureManager {
public:
	const char* GetPath() const override { return "/game.ui.patterns"; }
};
class UIFullCards : public UITextureManager {
public:
	const char* GetPath() const override { return "/game.ui.full_cards"; }
};
class UIBackgrounds : public UITextureManager {
public:
	const char* GetPath() const override { return "/game.ui.bg"; }
};
class UISideChars : public UITextureManager {
public:
	const char* GetPath() const override { return "/game.ui.side_chars"; }
};

UIPatterns& GetUIPatterns();
UIFullCards& GetUIFullCards();
UIBackgrounds& GetUIBackgrounds();
UISideChars& GetUISideChars();

} // namespace vorn
