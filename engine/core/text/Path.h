/*
 * Path.h: the path functions. Engine paths are plain Strings with '/' as the
 * separator; archives, file devices and the database loaders split, join and
 * clean every path they are given through these. None of them touches the
 * file system. Only the directory part of a path is cleaned of ".." pieces.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

// The text before the last '/', with that '/' when withSlash is set; the
// empty string when the path has none.
String GetDirectory(const String& path, bool withSlash);
// The text after the last '/' (the whole path without one). Without
// keepExtension everything from the name's last '.' on is cut.
String GetFileName(const String& path, bool keepExtension);
// The directory part split at every '/', empty pieces kept: a leading '/'
// gives an empty first piece.
TArray<String> SplitDirectory(const String& path);
// Removes each ".." piece of the directory part together with the piece before
// it. A path with nothing to remove stays exactly as it was; one that changed
// is rebuilt, so a relative path whose directory pieces all cancel comes out
// with a leading '/' (a/../b.txt gives /b.txt).
void NormalizePath(String& path);
// Appends '/' unless the path already ends with one, then name; turns every
// '\' into '/' and normalises.
void AppendPath(String& path, const String& name);
// The path becomes the pieces joined with AppendPath, followed by its own
// file name; with no pieces, "/" and the file name.
void RebuildPath(String& path, const TArray<String>& pieces);
// Every '\' turned into '/', then normalised.
String FixPath(const String& text);

} // namespace vorn
