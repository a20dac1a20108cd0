// The one translation unit that holds stb_dxt's implementation; every DXT
// and ATC block of the engine is compressed by it. The header uses memcpy
// without including its declaration.
#include <cstring>
using std::memcpy;

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
