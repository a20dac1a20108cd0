/*
 * Checks text output and line reading on top of the byte streams. Text passes from CTextWriter
 * through a CStreamWriter into a memory stream, where the tests compare the exact bytes, tabs and
 * line ends included. CTextReader goes the other way and tells by its result how a line ended. A
 * stream has to be set before the first write, and one just written has to be sought back to its
 * start before reading.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

std::string Text(const CMemoryStream& s) {
	return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetSize());
}

// out is declared before writer, so it is built first and destroyed last, and the pointer handed
// to SetStream stays valid for the writer's whole life.
struct TextWriterTest : ::testing::Test {
	TextWriterTest() { writer.SetStream(&out); }
	CMemoryStream out;
	CStreamWriter writer;
};

} // namespace

TEST_F(TextWriterTest, LineAtDepthTwoIsTabsTextCrLf) {
	CTextWriter text(&writer, false);
	text.Indent();
	text.Indent();
	text.WriteLine("x");
	EXPECT_EQ(Text(out), "\x09\x09x\x0D\x0A");
	EXPECT_FALSE(text.HasError());
}

TEST_F(TextWriterTest, BlocksIndentAndCloseNeverBelowZero) {
	CTextWriter text(&writer, false);
	text.Printf("class %s", "A");
	text.OpenBlock();
	text.Unindent();
	text.Printf("%s", "public:");
	text.Indent();
	text.Printf("int m_%s;", "x");
	text.CloseBlock(true);
	// These are bare line feeds, while WriteLine, Printf and the block calls end their lines with
	// CR LF.
	text.WriteNewLines(2);
	text.CloseBlock(false);
	EXPECT_EQ(text.GetDepth(), 0);
	text.WriteIndent();
	text.Write("tail");
	text.NewLine();
	// Through ILog, Printf adds neither indent nor line end; the class's own Printf adds both.
	ILog* pLog = &text;
	pLog->Printf("%d%%", 5);
	EXPECT_EQ(Text(out), "class A\r\n{\r\npublic:\r\n\tint m_x;\r\n};\r\n\n\n}\r\ntail\r\n5%");
}

TEST_F(TextWriterTest, MessagesAreCutTo510Characters) {
	const std::string long600(600, 'q');
	CTextWriter text(&writer, false);
	ILog* pLog = &text;
	pLog->Printf("%s", long600.c_str());
	EXPECT_EQ(Text(out), std::string(510, 'q'));
	out.Clear();
	// The limit counts the message alone: the tab and the line end come on top, 1 + 510 + 2 bytes.
	text.Indent();
	text.Printf("%s", long600.c_str());
	EXPECT_EQ(Text(out), "\t" + std::string(510, 'q') + "\r\n");
}

TEST_F(TextWriterTest, ByteOrderMarkComesFirstAndTheReaderSkipsIt) {
	CTextWriter text(&writer, true);
	text.WriteLine("a");
	// The literal is split because a is a hex digit and would otherwise join the \xBF escape.
	EXPECT_EQ(Text(out), "\xEF\xBB\xBF" "a\r\n");

	out.Seek(0, SEEK_ORIGIN_START);
	CTextReader reader(&out, false);
	String line;
	EXPECT_EQ(reader.ReadLine(line), CTextReader::LINE_COMPLETE);
	EXPECT_STREQ(line.GetText(), "a");

	// Kept when asked, and not looked for in a stream of 3 bytes.
	out.Seek(0, SEEK_ORIGIN_START);
	CTextReader keeping(&out, true);
	EXPECT_EQ(keeping.ReadLine(line), CTextReader::LINE_COMPLETE);
	EXPECT_STREQ(line.GetText(), "\xEF\xBB\xBF" "a");
	const char bomOnly[] = "\xEF\xBB\xBF";
	CConstBufferStream shortStream(bomOnly, 3);
	CTextReader shortReader(&shortStream, false);
	EXPECT_EQ(shortReader.ReadLine(line), CTextReader::LINE_UNTERMINATED);
	EXPECT_EQ(line.GetLength(), 3);
}

TEST(TextReader, LinesOfACrLfText) {
	const char bytes[] = "a\r\nb";
	CConstBufferStream in(bytes, 4);
	CTextReader reader(&in, false);
	String line;
	// The results are 2 for a line with its end, 3 for last text without one, and 1 when nothing
	// is left, which also empties the string.
	EXPECT_EQ(reader.ReadLine(line), 2);
	EXPECT_STREQ(line.GetText(), "a");
	EXPECT_EQ(reader.ReadLine(line), 3);
	EXPECT_STREQ(line.GetText(), "b");
	EXPECT_EQ(reader.ReadLine(line), 1);
	EXPECT_TRUE(line.IsEmpty());
}

TEST(TextReader, LongLineIsReadWhole) {
	std::string text(1000, 'z');
	text += "\nend";
	CConstBufferStream in(text.data(), UI32(text.size()));
	CTextReader reader(&in, false);
	String line;
	EXPECT_EQ(reader.ReadLine(line), CTextReader::LINE_COMPLETE);
	EXPECT_EQ(line.GetLength(), 1000);
	EXPECT_EQ(reader.ReadLine(line), CTextReader::LINE_UNTERMINATED);
	EXPECT_STREQ(line.GetText(), "end");
}

TEST(TextWriter, StreamThatRefusesBytesIsReported) {
	byte buffer[4];
	CBufferStream small(buffer, 4, true);
	CStreamWriter writer;
	writer.SetStream(&small);
	CTextWriter text(&writer, false);
	// "ab" and CR LF fill the 4 bytes exactly, so the error can only come from the next line.
	text.WriteLine("ab");
	EXPECT_FALSE(text.HasError());
	text.WriteLine("c");
	EXPECT_TRUE(text.HasError());

	CStreamWriter detached;
	CTextWriter nowhere(&detached, false);
	nowhere.Write("x");
	EXPECT_TRUE(nowhere.HasError());
}
