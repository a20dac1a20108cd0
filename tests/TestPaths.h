/*
 * TestPaths.h: where the tests, fuzz targets and benchmarks find the
 * checkout and this build's folders (fixtures, content, generated files).
 * The folders are compiled into one small unit that the build folder
 * generates (vorn_test_paths), not into every unit that reads them, so that
 * no other unit's compilation depends on where the checkout lives and a
 * compiler cache shares them between clones. Every path returned stays valid
 * for the program's life, so it can be handed on as a C string.
 */
#pragma once

namespace vorn::test {

namespace paths {
const char* Source();
const char* Fixtures();
const char* Content();
const char* Generated();
// The image converter program of this build.
const char* ImageConv();
} // namespace paths

// The checkout's folder with REST ("/tests/fixtures") appended.
const char* SourcePath(const char* pszRest);

} // namespace vorn::test

#define VORN_SOURCE_DIR (::vorn::test::paths::Source())
#define VORN_FIXTURE_DIR (::vorn::test::paths::Fixtures())
#define VORN_CONTENT_DIR (::vorn::test::paths::Content())
#define VORN_GENERATED_DIR (::vorn::test::paths::Generated())
#define VORN_IMAGECONV (::vorn::test::paths::ImageConv())
