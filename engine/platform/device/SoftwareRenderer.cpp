#include "engine/platform/device/SoftwareRenderer.h"

#include <cctype>
#include <string>

namespace vorn {

bool IsSoftwareRendererName(const char* pszRenderer) {
	if (!pszRenderer)
		return false;
	// Mesa's rasterizers (llvmpipe, softpipe and the classic swrast), Google's
	// SwiftShader and Apple's and Microsoft's software renderers.
	static const char* const s_apNames[] = {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer",
		"software renderer", "gdi generic"};
	std::string name(pszRenderer);
	for (char& c : name)
		c = char(std::tolower(static_cast<unsigned char>(c)));
	for (const char* pszName : s_apNames)
		if (name.find(pszName) != std::string::npos)
			return true;
	return false;
}

} // namespace vorn
