/*
 * Precompiled.h: the core headers that nearly every unit of the engine, the
 * game and the tests parses, compiled once per target as CMake's precompiled
 * header (the build force-includes it). Nothing includes it by name: every
 * source still includes what it uses, and a build configured with
 * CMAKE_DISABLE_PRECOMPILE_HEADERS=ON checks that it does.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/containers/NameIndex.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Fixed.h"
#include "engine/core/math/Math.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Saturate.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Memory.h"
#include "engine/core/object/Object.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/text/String.h"
#include "engine/core/text/ValueText.h"
