/*
 * Splits paths at '/' into directory and file name, and joins them again without the ".." steps
 * that can be cancelled. FixPath and AppendPath turn backslashes into slashes before
 * NormalizePath, because the splitting looks for '/' alone. After a removal NormalizePath calls
 * RebuildPath, which joins through AppendPath and so normalises again at each join; that recursion
 * ends because the pieces handed over hold no pair left to remove.
 */
#include "engine/core/text/Path.h"

#include "engine/core/object/Memory.h"

namespace vorn {

namespace {

// Index of the last c in the path, or -1.
I32 FindLast(const String& path, char c) {
	const char* text = path.GetText();
	if (!text)
		return -1;
	for (I32 i = path.GetLength() - 1; i >= 0; --i)
		if (text[i] == c)
			return i;
	return -1;
}

void BackslashesToSlashes(String& path) {
	const char* text = path.GetText();
	const I32 length = path.GetLength();
	// Looking first spares a path without backslashes the heap copy.
	if (!text || FindLast(path, '\\') < 0)
		return;
	char* buffer = static_cast<char*>(MemAlloc(size_t(length) + 1));
	if (!buffer)
		return;
	for (I32 i = 0; i < length; ++i)
		buffer[i] = text[i] == '\\' ? '/' : text[i];
	buffer[length] = 0;
	path.Assign(buffer, length);
	MemFree(buffer);
}

bool IsParentStep(const String& piece) {
	return piece.GetLength() == 2 && piece[0] == '.' && piece[1] == '.';
}

} // namespace

String GetDirectory(const String& path, bool withSlash) {
	const I32 slash = FindLast(path, '/');
	if (slash < 0)
		return EmptyString();
	String out;
	out.Assign(path.GetText(), withSlash ? slash + 1 : slash);
	return out;
}

String GetFileName(const String& path, bool keepExtension) {
	const char* text = path.GetText();
	if (!text)
		return EmptyString();
	const I32 start = FindLast(path, '/') + 1;
	I32 end = path.GetLength();
	if (!keepExtension) {
		// The search stops at the name's start, so a dot in a directory is not taken for an
		// extension. A name such as .cfg comes out empty.
		for (I32 i = end - 1; i >= start; --i) {
			if (text[i] == '.') {
				end = i;
				break;
			}
		}
	}
	String out;
	out.Assign(text + start, end - start);
	return out;
}

TArray<String> SplitDirectory(const String& path) {
	return GetDirectory(path, false).SplitAtChar('/');
}

void NormalizePath(String& path) {
	TArray<String> pieces = SplitDirectory(path);
	bool removed = false;
	// For a/b/../c.txt the pieces a, b, .. match at i = 2, which leaves a, and the path becomes
	// a/c.txt.
	UI32 i = 1;
	while (i < pieces.GetCount()) {
		if (IsParentStep(pieces[i]) && !IsParentStep(pieces[i - 1])) {
			pieces.RemoveAt(i - 1, 2);
			removed = true;
			// The piece that moved into place i - 1 is looked at next; a piece
			// in the first place has nothing before it to cancel.
			if (i > 1)
				--i;
		} else {
			++i;
		}
	}
	if (removed)
		RebuildPath(path, pieces);
}

void AppendPath(String& path, const String& name) {
	const I32 length = path.GetLength();
	if (length == 0 || path[length - 1] != '/')
		path.Append("/", 1);
	path.Append(name);
	BackslashesToSlashes(path);
	NormalizePath(path);
}

void RebuildPath(String& path, const TArray<String>& pieces) {
	// Taken before path is overwritten, since the name comes from its old text.
	const String fileName = GetFileName(path, true);
	if (pieces.GetCount() == 0) {
		path.Assign("/", 1);
		path.Append(fileName);
		return;
	}
	String out = pieces[0];
	// An empty first piece gets its '/' from AppendPath, so a rooted path stays rooted. Empty
	// pieces further in add no second slash.
	for (UI32 i = 1; i < pieces.GetCount(); ++i)
		AppendPath(out, pieces[i]);
	AppendPath(out, fileName);
	path = out;
}

String FixPath(const String& text) {
	String path = text;
	BackslashesToSlashes(path);
	NormalizePath(path);
	return path;
}

} // namespace vorn
