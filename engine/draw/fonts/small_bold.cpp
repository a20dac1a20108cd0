// The glyph table and character map of the bitmap font "small_bold"; written by tools/fontgen, do not edit.
#include "engine/draw/fonts/small_bold.h"

namespace vorn::font_def {

const SFontGlyphRow Csmall_bold::s_aRows[GLYPH_COUNT] = {
	{32, 3, 3, -1, -1, 4}, {33, 8, 15, -1, 3, 4}, {34, 10, 6, -1, 3, 8}, {35, 16, 15, -1, 3, 14},
	{36, 13, 18, -1, 2, 8}, {37, 18, 15, -1, 3, 12}, {38, 16, 15, -1, 3, 10}, {39, 5, 6, -1, 3, 3},
	{40, 9, 21, -1, 1, 4}, {41, 9, 21, -1, 1, 4}, {42, 12, 10, -1, 3, 6}, {43, 16, 14, -1, 4, 12},
	{44, 7, 6, -1, 14, 4}, {45, 9, 3, -1, 11, 4}, {46, 7, 4, -1, 14, 4}, {47, 10, 17, -1, 3, 4},
	{48, 12, 15, -1, 3, 11}, {49, 8, 15, -1, 3, 6}, {50, 10, 15, -1, 3, 10}, {51, 10, 16, -1, 3, 10},
	{52, 13, 15, -1, 3, 10}, {53, 10, 16, -1, 3, 10}, {54, 10, 15, -1, 3, 10}, {55, 10, 15, -1, 3, 9},
	{56, 10, 15, -1, 3, 10}, {57, 11, 15, -1, 3, 10}, {58, 7, 11, -1, 7, 4}, {59, 7, 14, -1, 6, 4},
	{60, 16, 11, -1, 6, 11}, {61, 16, 6, -1, 9, 11}, {62, 16, 11, -1, 6, 11}, {63, 11, 15, -1, 3, 6},
	{64, 18, 19, -1, 2, 13}, {65, 14, 15, -1, 3, 11}, {66, 11, 15, -1, 3, 10}, {67, 11, 16, -1, 3, 10},
	{68, 12, 15, -1, 3, 12}, {69, 9, 15, 0, 3, 9}, {70, 9, 15, -1, 3, 9}, {71, 13, 16, -1, 3, 12},
	{72, 11, 15, 0, 3, 11}, {73, 5, 15, 0, 3, 4}, {74, 6, 16, -1, 3, 4}, {75, 12, 15, -1, 3, 10},
	{76, 10, 15, 0, 3, 9}, {77, 13, 15, 0, 3, 14}, {78, 10, 15, 0, 3, 12}, {79, 13, 16, -1, 3, 12},
	{80, 10, 15, 0, 3, 9}, {81, 13, 18, -1, 3, 12}, {82, 12, 15, 0, 3, 11}, {83, 10, 16, 0, 3, 9},
	{84, 12, 15, -1, 3, 9}, {85, 10, 16, 0, 3, 11}, {86, 12, 15, -1, 3, 10}, {87, 19, 15, -1, 3, 16},
	{88, 11, 15, -1, 3, 10}, {89, 12, 15, -1, 3, 10}, {90, 11, 15, -1, 3, 10}, {91, 8, 21, -1, 1, 4},
	{92, 9, 17, -1, 3, 4}, {93, 8, 21, -1, 1, 4}, {94, 15, 6, -1, 3, 11}, {95, 12, 3, -1, 15, 6},
	{96, 8, 4, -1, 1, 6}, {97, 9, 13, -1, 6, 9}, {98, 10, 16, 0, 2, 9}, {99, 9, 13, -1, 6, 9},
	{100, 10, 16, -1, 2, 9}, {101, 10, 13, -1, 6, 9}, {102, 7, 16, -1, 2, 5}, {103, 12, 17, -1, 6, 9},
	{104, 10, 16, 0, 2, 9}, {105, 5, 15, -1, 3, 4}, {106, 5, 20, -1, 3, 4}, {107, 10, 16, 0, 2, 10},
	{108, 5, 16, 0, 2, 4}, {109, 15, 11, 0, 7, 14}, {110, 9, 11, 0, 7, 9}, {111, 11, 13, -1, 6, 9},
	{112, 11, 17, -1, 6, 9}, {113, 10, 17, -1, 6, 9}, {114, 8, 11, 0, 7, 6}, {115, 9, 13, -1, 6, 8},
	{116, 7, 14, -1, 4, 6}, {117, 9, 11, 0, 7, 9}, {118, 10, 11, -1, 7, 9}, {119, 13, 11, -1, 7, 13},
	{120, 12, 11, -1, 7, 9}, {121, 10, 16, -1, 7, 9}, {122, 9, 11, -1, 7, 8}, {123, 11, 21, -1, 1, 7},
	{124, 7, 18, -1, 2, 4}, {125, 11, 21, -1, 1, 7}, {126, 15, 6, -1, 8, 11}, {161, 7, 16, -1, 7, 7},
	{162, 11, 17, -1, 4, 7}, {163, 12, 15, -1, 3, 7}, {164, 12, 12, -1, 5, 8}, {165, 12, 15, -1, 3, 7},
	{166, 7, 18, -1, 3, 4}, {167, 10, 17, -1, 3, 6}, {168, 9, 3, -1, 2, 7}, {169, 16, 15, -1, 3, 13},
	{170, 10, 10, -1, 3, 5}, {171, 11, 9, -1, 7, 7}, {172, 14, 6, -1, 9, 12}, {173, 8, 3, -1, 11, 4},
	{174, 16, 15, -1, 3, 13}, {175, 9, 3, -1, 2, 6}, {176, 10, 7, -1, 3, 6}, {177, 15, 13, -1, 5, 12},
	{178, 9, 10, -1, 2, 7}, {179, 9, 9, -1, 3, 4}, {180, 9, 4, -1, 1, 6}, {181, 13, 16, -1, 7, 7},
	{182, 11, 20, -1, 3, 8}, {183, 7, 3, -1, 9, 4}, {184, 6, 5, 0, 16, 6}, {185, 9, 9, -1, 3, 5},
	{186, 9, 10, -1, 3, 6}, {187, 11, 9, -1, 7, 8}, {188, 17, 16, -1, 3, 13}, {189, 19, 15, -1, 3, 16},
	{190, 19, 15, -1, 3, 17}, {191, 9, 16, -1, 7, 7}, {192, 14, 18, -1, 0, 11}, {193, 14, 18, -1, 0, 11},
	{194, 14, 18, -1, 0, 11}, {195, 14, 18, -1, 0, 11}, {196, 14, 18, -1, 0, 11}, {197, 14, 18, -1, 0, 11},
	{198, 16, 15, -1, 3, 15}, {199, 11, 18, -1, 3, 10}, {200, 9, 18, 0, 0, 9}, {201, 9, 18, 0, 0, 9},
	{202, 9, 18, 0, 0, 9}, {203, 9, 18, 0, 0, 9}, {204, 7, 18, -2, 0, 4}, {205, 6, 18, -1, 0, 4},
	{206, 9, 18, -2, 0, 4}, {207, 8, 18, -2, 0, 4}, {208, 13, 15, -1, 3, 11}, {209, 10, 18, 0, 0, 12},
	{210, 13, 19, -1, 0, 12}, {211, 13, 19, -1, 0, 12}, {212, 13, 19, -1, 0, 12}, {213, 13, 19, -1, 0, 12},
	{214, 13, 19, -1, 0, 12}, {215, 12, 13, -1, 4, 12}, {216, 13, 16, -1, 3, 12}, {217, 10, 19, 0, 0, 11},
	{218, 10, 19, 0, 0, 11}, {219, 10, 19, 0, 0, 11}, {220, 10, 19, 0, 0, 11}, {221, 12, 18, -1, 0, 10},
	{222, 11, 15, -1, 3, 8}, {223, 11, 17, 0, 2, 8}, {224, 9, 16, -1, 3, 9}, {225, 9, 16, -1, 3, 9},
	{226, 9, 16, -1, 3, 9}, {227, 9, 16, -1, 3, 9}, {228, 9, 16, -1, 3, 9}, {229, 9, 17, -1, 2, 9},
	{230, 16, 13, -1, 6, 14}, {231, 9, 15, -1, 6, 9}, {232, 10, 16, -1, 3, 9}, {233, 10, 16, -1, 3, 9},
	{234, 10, 16, -1, 3, 9}, {235, 10, 16, -1, 3, 9}, {236, 6, 14, -2, 4, 4}, {237, 6, 14, -1, 4, 4},
	{238, 8, 14, -2, 4, 4}, {239, 9, 14, -3, 4, 4}, {240, 11, 17, -1, 2, 8}, {241, 9, 14, 0, 4, 9},
	{242, 11, 16, -1, 3, 9}, {243, 11, 16, -1, 3, 9}, {244, 11, 16, -1, 3, 9}, {245, 11, 16, -1, 3, 9},
	{246, 11, 16, -1, 3, 9}, {247, 14, 12, 0, 5, 12}, {248, 11, 13, -1, 6, 10}, {249, 9, 15, 0, 3, 9},
	{250, 9, 15, 0, 3, 9}, {251, 9, 15, 0, 3, 9}, {252, 9, 14, 0, 4, 9}, {253, 10, 20, -1, 3, 9},
};

Csmall_bold::Csmall_bold(CGenboxCollection* pAtlas, DBRef extensionNode)
	: CFontBase(GLYPH_COUNT, SIZE, pAtlas, extensionNode) {
	SetGlyphRows(s_aRows, GLYPH_COUNT, ENTRY_PREFIX, pAtlas);
}

TSmartPtr<CFontBase> Csmall_bold::Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const {
	return Create(pAtlas, extensionNode);
}

TSmartPtr<CFontBase> Csmall_bold::Create(CGenboxCollection* pAtlas, DBRef extensionNode) {
	return TSmartPtr<CFontBase>(new Csmall_bold(pAtlas, extensionNode));
}

void Csmall_bold::Register(CFontDefTable& table) { table.Add(REGISTRY_NAME, &Create); }

I32 Csmall_bold::GetKerning(UI32 uiPairKey) const {
	switch (uiPairKey) {
	case 0x0046002C: case 0x0046002E: case 0x0050002C: case 0x0050002E: case 0x00540063: case 0x00540064:
	case 0x00540065: case 0x0054006F: case 0x00540071: case 0x005400E7: case 0x005400E8: case 0x005400E9:
	case 0x005400EA: case 0x005400EB: case 0x005400F2: case 0x005400F3: case 0x005400F4: case 0x005400F5:
	case 0x005400F6: case 0x005400F8:
		return -3;
	case 0x00410054: case 0x00410056: case 0x00430043: case 0x00430063: case 0x00430079: case 0x004300C7:
	case 0x004300E7: case 0x004300FD: case 0x00440043: case 0x00440063: case 0x0044006E: case 0x00440079:
	case 0x004400C7: case 0x004400E7: case 0x004400F1: case 0x004400FD: case 0x00460065: case 0x004600E8:
	case 0x004600E9: case 0x004600EA: case 0x004600EB: case 0x004B0065: case 0x004B00E8: case 0x004B00E9:
	case 0x004B00EA: case 0x004B00EB: case 0x004C0027: case 0x004C0054: case 0x004C0056: case 0x004C0065:
	case 0x004C00E8: case 0x004C00E9: case 0x004C00EA: case 0x004C00EB: case 0x00500065: case 0x005000E8:
	case 0x005000E9: case 0x005000EA: case 0x005000EB: case 0x00540041: case 0x005400C0: case 0x005400C1:
	case 0x005400C2: case 0x005400C3: case 0x005400C4: case 0x005400C5: case 0x005400C6: case 0x00560041:
	case 0x00560065: case 0x005600C0: case 0x005600C1: case 0x005600C2: case 0x005600C3: case 0x005600C4:
	case 0x005600C5: case 0x005600C6: case 0x005600E8: case 0x005600E9: case 0x005600EA: case 0x005600EB:
	case 0x0057002E: case 0x00570065: case 0x005700E8: case 0x005700E9: case 0x005700EA: case 0x005700EB:
	case 0x00580065: case 0x005800E8: case 0x005800E9: case 0x005800EA: case 0x005800EB: case 0x0059002C:
	case 0x0059002E: case 0x00590041: case 0x00590043: case 0x00590063: case 0x0059006E: case 0x00590079:
	case 0x005900C0: case 0x005900C1: case 0x005900C2: case 0x005900C3: case 0x005900C4: case 0x005900C5:
	case 0x005900C6: case 0x005900C7: case 0x005900E7: case 0x005900F1: case 0x005900FD: case 0x0066004F:
	case 0x00660055: case 0x00660065: case 0x006600D2: case 0x006600D3: case 0x006600D4: case 0x006600D5:
	case 0x006600D6: case 0x006600D8: case 0x006600D9: case 0x006600DA: case 0x006600DB: case 0x006600DC:
	case 0x006600E8: case 0x006600E9: case 0x006600EA: case 0x006600EB: case 0x006C0065: case 0x006C00E8:
	case 0x006C00E9: case 0x006C00EA: case 0x006C00EB: case 0x006E0043: case 0x006E0063: case 0x006E006E:
	case 0x006E0079: case 0x006E00C7: case 0x006E00E7: case 0x006E00F1: case 0x006E00FD: case 0x0072002E:
	case 0x00720065: case 0x007200E8: case 0x007200E9: case 0x007200EA: case 0x007200EB: case 0x00760065:
	case 0x007600E8: case 0x007600E9: case 0x007600EA: case 0x007600EB: case 0x00770065: case 0x00770077:
	case 0x007700E8: case 0x007700E9: case 0x007700EA: case 0x007700EB: case 0x00780065: case 0x007800E8:
	case 0x007800E9: case 0x007800EA: case 0x007800EB: case 0x00790043: case 0x00790063: case 0x0079006E:
	case 0x00790079: case 0x007900C7: case 0x007900E7: case 0x007900F1: case 0x007900FD: case 0x00C00054:
	case 0x00C00056: case 0x00C10054: case 0x00C10056: case 0x00C20054: case 0x00C20056: case 0x00C30054:
	case 0x00C30056: case 0x00C40054: case 0x00C40056: case 0x00C50054: case 0x00C50056: case 0x00C70043:
	case 0x00C70063: case 0x00C70079: case 0x00C700C7: case 0x00C700E7: case 0x00C700FD: case 0x00D00043:
	case 0x00D00063: case 0x00D0006E: case 0x00D00079: case 0x00D000C7: case 0x00D000E7: case 0x00D000F1:
	case 0x00D000FD: case 0x00DD002C: case 0x00DD002E: case 0x00DD0041: case 0x00DD0043: case 0x00DD0063:
	case 0x00DD006E: case 0x00DD0079: case 0x00DD00C0: case 0x00DD00C1: case 0x00DD00C2: case 0x00DD00C3:
	case 0x00DD00C4: case 0x00DD00C5: case 0x00DD00C6: case 0x00DD00C7: case 0x00DD00E7: case 0x00DD00F1:
	case 0x00DD00FD: case 0x00F10043: case 0x00F10063: case 0x00F1006E: case 0x00F10079: case 0x00F100C7:
	case 0x00F100E7: case 0x00F100F1: case 0x00F100FD: case 0x00FD0043: case 0x00FD0063: case 0x00FD006E:
	case 0x00FD0079: case 0x00FD00C7: case 0x00FD00E7: case 0x00FD00F1: case 0x00FD00FD:
		return -2;
	case 0x0041004A: case 0x00410076: case 0x00410077: case 0x00420045: case 0x00420053: case 0x00420055:
	case 0x00420063: case 0x00420065: case 0x00420075: case 0x004200C8: case 0x004200C9: case 0x004200CA:
	case 0x004200CB: case 0x004200D9: case 0x004200DA: case 0x004200DB: case 0x004200DC: case 0x004200E7:
	case 0x004200E8: case 0x004200E9: case 0x004200EA: case 0x004200EB: case 0x004200F9: case 0x004200FA:
	case 0x004200FB: case 0x004200FC: case 0x0043002D: case 0x0043003B: case 0x00430047: case 0x00430057:
	case 0x00430067: case 0x0043006E: case 0x00430076: case 0x004300F1: case 0x0044002C: case 0x0044002E:
	case 0x0044003A: case 0x0044003B: case 0x00440056: case 0x00440064: case 0x00440076: case 0x00460043:
	case 0x00460045: case 0x00460055: case 0x00460063: case 0x0046006E: case 0x00460075: case 0x00460079:
	case 0x004600C7: case 0x004600C8: case 0x004600C9: case 0x004600CA: case 0x004600CB: case 0x004600D9:
	case 0x004600DA: case 0x004600DB: case 0x004600DC: case 0x004600E7: case 0x004600F1: case 0x004600F9:
	case 0x004600FA: case 0x004600FB: case 0x004600FC: case 0x004600FD: case 0x004B003B: case 0x004B0043:
	case 0x004B0045: case 0x004B004F: case 0x004B0055: case 0x004B0063: case 0x004B006F: case 0x004B0075:
	case 0x004B0079: case 0x004B00C7: case 0x004B00C8: case 0x004B00C9: case 0x004B00CA: case 0x004B00CB:
	case 0x004B00D2: case 0x004B00D3: case 0x004B00D4: case 0x004B00D5: case 0x004B00D6: case 0x004B00D8:
	case 0x004B00D9: case 0x004B00DA: case 0x004B00DB: case 0x004B00DC: case 0x004B00E7: case 0x004B00F2:
	case 0x004B00F3: case 0x004B00F4: case 0x004B00F5: case 0x004B00F6: case 0x004B00F8: case 0x004B00F9:
	case 0x004B00FA: case 0x004B00FB: case 0x004B00FC: case 0x004B00FD: case 0x004C0043: case 0x004C0045:
	case 0x004C0055: case 0x004C0063: case 0x004C006E: case 0x004C0075: case 0x004C0079: case 0x004C00C7:
	case 0x004C00C8: case 0x004C00C9: case 0x004C00CA: case 0x004C00CB: case 0x004C00D9: case 0x004C00DA:
	case 0x004C00DB: case 0x004C00DC: case 0x004C00E7: case 0x004C00F1: case 0x004C00F9: case 0x004C00FA:
	case 0x004C00FB: case 0x004C00FC: case 0x004C00FD: case 0x004F003D: case 0x00500043: case 0x00500045:
	case 0x00500055: case 0x00500063: case 0x00500075: case 0x00500078: case 0x00500079: case 0x005000C7:
	case 0x005000C8: case 0x005000C9: case 0x005000CA: case 0x005000CB: case 0x005000D9: case 0x005000DA:
	case 0x005000DB: case 0x005000DC: case 0x005000E7: case 0x005000F9: case 0x005000FA: case 0x005000FB:
	case 0x005000FC: case 0x005000FD: case 0x00510043: case 0x00510045: case 0x00510055: case 0x00510063:
	case 0x00510065: case 0x00510075: case 0x005100C7: case 0x005100C8: case 0x005100C9: case 0x005100CA:
	case 0x005100CB: case 0x005100D9: case 0x005100DA: case 0x005100DB: case 0x005100DC: case 0x005100E7:
	case 0x005100E8: case 0x005100E9: case 0x005100EA: case 0x005100EB: case 0x005100F9: case 0x005100FA:
	case 0x005100FB: case 0x005100FC: case 0x00520043: case 0x00520045: case 0x00520055: case 0x00520065:
	case 0x00520075: case 0x00520079: case 0x005200C7: case 0x005200C8: case 0x005200C9: case 0x005200CA:
	case 0x005200CB: case 0x005200D9: case 0x005200DA: case 0x005200DB: case 0x005200DC: case 0x005200E8:
	case 0x005200E9: case 0x005200EA: case 0x005200EB: case 0x005200F9: case 0x005200FA: case 0x005200FB:
	case 0x005200FC: case 0x005200FD: case 0x00530045: case 0x00530055: case 0x00530065: case 0x00530075:
	case 0x00530077: case 0x005300C8: case 0x005300C9: case 0x005300CA: case 0x005300CB: case 0x005300D9:
	case 0x005300DA: case 0x005300DB: case 0x005300DC: case 0x005300E8: case 0x005300E9: case 0x005300EA:
	case 0x005300EB: case 0x005300F9: case 0x005300FA: case 0x005300FB: case 0x005300FC: case 0x0054003A:
	case 0x00540043: case 0x00540045: case 0x0054004F: case 0x00540055: case 0x00540075: case 0x00540079:
	case 0x005400C7: case 0x005400C8: case 0x005400C9: case 0x005400CA: case 0x005400CB: case 0x005400D2:
	case 0x005400D3: case 0x005400D4: case 0x005400D5: case 0x005400D6: case 0x005400D8: case 0x005400D9:
	case 0x005400DA: case 0x005400DB: case 0x005400DC: case 0x005400F9: case 0x005400FA: case 0x005400FB:
	case 0x005400FC: case 0x005400FD: case 0x00550027: case 0x0055002C: case 0x0055002D: case 0x0055002E:
	case 0x0055003A: case 0x0055003B: case 0x0055003D: case 0x00550045: case 0x00550046: case 0x00550047:
	case 0x0055004A: case 0x00550051: case 0x00550053: case 0x00550054: case 0x00550056: case 0x00550057:
	case 0x00550058: case 0x00550059: case 0x00550064: case 0x00550066: case 0x00550067: case 0x0055006D:
	case 0x00550070: case 0x00550071: case 0x00550072: case 0x00550073: case 0x00550074: case 0x00550076:
	case 0x00550077: case 0x00550078: case 0x0055007A: case 0x005500C8: case 0x005500C9: case 0x005500CA:
	case 0x005500CB: case 0x00560043: case 0x00560045: case 0x00560055: case 0x00560063: case 0x00560073:
	case 0x00560075: case 0x00560079: case 0x005600C7: case 0x005600C8: case 0x005600C9: case 0x005600CA:
	case 0x005600CB: case 0x005600D9: case 0x005600DA: case 0x005600DB: case 0x005600DC: case 0x005600E7:
	case 0x005600F9: case 0x005600FA: case 0x005600FB: case 0x005600FC: case 0x005600FD: case 0x00570043:
	case 0x00570045: case 0x00570055: case 0x00570063: case 0x00570075: case 0x00570077: case 0x00570079:
	case 0x005700C7: case 0x005700C8: case 0x005700C9: case 0x005700CA: case 0x005700CB: case 0x005700D9:
	case 0x005700DA: case 0x005700DB: case 0x005700DC: case 0x005700E7: case 0x005700F9: case 0x005700FA:
	case 0x005700FB: case 0x005700FC: case 0x005700FD: case 0x00580043: case 0x00580045: case 0x00580046:
	case 0x00580047: case 0x0058004F: case 0x00580051: case 0x00580055: case 0x00580063: case 0x00580074:
	case 0x00580075: case 0x00580079: case 0x0058007A: case 0x005800C7: case 0x005800C8: case 0x005800C9:
	case 0x005800CA: case 0x005800CB: case 0x005800D2: case 0x005800D3: case 0x005800D4: case 0x005800D5:
	case 0x005800D6: case 0x005800D8: case 0x005800D9: case 0x005800DA: case 0x005800DB: case 0x005800DC:
	case 0x005800E7: case 0x005800F9: case 0x005800FA: case 0x005800FB: case 0x005800FC: case 0x005800FD:
	case 0x00590027: case 0x0059002D: case 0x0059003A: case 0x0059003B: case 0x00590047: case 0x0059004A:
	case 0x00590051: case 0x00590053: case 0x00590054: case 0x00590056: case 0x00590057: case 0x00590059:
	case 0x00590064: case 0x00590067: case 0x00590070: case 0x00590071: case 0x00590073: case 0x00590074:
	case 0x00590076: case 0x00590077: case 0x00620045: case 0x00620047: case 0x00620055: case 0x00620065:
	case 0x00620075: case 0x006200C8: case 0x006200C9: case 0x006200CA: case 0x006200CB: case 0x006200D9:
	case 0x006200DA: case 0x006200DB: case 0x006200DC: case 0x006200E8: case 0x006200E9: case 0x006200EA:
	case 0x006200EB: case 0x006200F9: case 0x006200FA: case 0x006200FB: case 0x006200FC: case 0x00650027:
	case 0x0065002C: case 0x0065002D: case 0x0065002E: case 0x0065003A: case 0x0065003B: case 0x00650047:
	case 0x0065004A: case 0x00650051: case 0x00650054: case 0x00650056: case 0x00650057: case 0x00650058:
	case 0x00650059: case 0x00650064: case 0x00650067: case 0x00650073: case 0x00650076: case 0x00650077:
	case 0x00650078: case 0x0065007A: case 0x00660043: case 0x00660045: case 0x0066004A: case 0x00660063:
	case 0x00660066: case 0x0066006E: case 0x00660075: case 0x00660079: case 0x006600C7: case 0x006600C8:
	case 0x006600C9: case 0x006600CA: case 0x006600CB: case 0x006600E7: case 0x006600F1: case 0x006600F9:
	case 0x006600FA: case 0x006600FB: case 0x006600FC: case 0x006600FD: case 0x00670045: case 0x0067004F:
	case 0x00670055: case 0x00670065: case 0x00670075: case 0x006700C8: case 0x006700C9: case 0x006700CA:
	case 0x006700CB: case 0x006700D2: case 0x006700D3: case 0x006700D4: case 0x006700D5: case 0x006700D6:
	case 0x006700D8: case 0x006700D9: case 0x006700DA: case 0x006700DB: case 0x006700DC: case 0x006700E8:
	case 0x006700E9: case 0x006700EA: case 0x006700EB: case 0x006700F9: case 0x006700FA: case 0x006700FB:
	case 0x006700FC: case 0x00680045: case 0x00680051: case 0x00680055: case 0x00680065: case 0x00680075:
	case 0x006800C8: case 0x006800C9: case 0x006800CA: case 0x006800CB: case 0x006800D9: case 0x006800DA:
	case 0x006800DB: case 0x006800DC: case 0x006800E8: case 0x006800E9: case 0x006800EA: case 0x006800EB:
	case 0x006800F9: case 0x006800FA: case 0x006800FB: case 0x006800FC: case 0x006B0043: case 0x006B0045:
	case 0x006B0055: case 0x006B0063: case 0x006B0065: case 0x006B0075: case 0x006B0077: case 0x006B0079:
	case 0x006B00C7: case 0x006B00C8: case 0x006B00C9: case 0x006B00CA: case 0x006B00CB: case 0x006B00D9:
	case 0x006B00DA: case 0x006B00DB: case 0x006B00DC: case 0x006B00E7: case 0x006B00E8: case 0x006B00E9:
	case 0x006B00EA: case 0x006B00EB: case 0x006B00F9: case 0x006B00FA: case 0x006B00FB: case 0x006B00FC:
	case 0x006B00FD: case 0x006C0045: case 0x006C0055: case 0x006C0063: case 0x006C0075: case 0x006C00C8:
	case 0x006C00C9: case 0x006C00CA: case 0x006C00CB: case 0x006C00D9: case 0x006C00DA: case 0x006C00DB:
	case 0x006C00DC: case 0x006C00E7: case 0x006C00F9: case 0x006C00FA: case 0x006C00FB: case 0x006C00FC:
	case 0x006D0045: case 0x006D0055: case 0x006D0057: case 0x006D0063: case 0x006D0065: case 0x006D0075:
	case 0x006D00C8: case 0x006D00C9: case 0x006D00CA: case 0x006D00CB: case 0x006D00D9: case 0x006D00DA:
	case 0x006D00DB: case 0x006D00DC: case 0x006D00E7: case 0x006D00E8: case 0x006D00E9: case 0x006D00EA:
	case 0x006D00EB: case 0x006D00F9: case 0x006D00FA: case 0x006D00FB: case 0x006D00FC: case 0x006E0027:
	case 0x006E003A: case 0x006E003B: case 0x006E0047: case 0x006E0054: case 0x006E0058: case 0x006E0064:
	case 0x006F0059: case 0x00700043: case 0x00700045: case 0x00700055: case 0x00700061: case 0x00700063:
	case 0x00700065: case 0x00700075: case 0x007000C7: case 0x007000C8: case 0x007000C9: case 0x007000CA:
	case 0x007000CB: case 0x007000D9: case 0x007000DA: case 0x007000DB: case 0x007000DC: case 0x007000E0:
	case 0x007000E1: case 0x007000E2: case 0x007000E3: case 0x007000E4: case 0x007000E5: case 0x007000E6:
	case 0x007000E7: case 0x007000E8: case 0x007000E9: case 0x007000EA: case 0x007000EB: case 0x007000F9:
	case 0x007000FA: case 0x007000FB: case 0x007000FC: case 0x00720043: case 0x00720045: case 0x00720055:
	case 0x00720063: case 0x0072006E: case 0x00720075: case 0x00720077: case 0x00720079: case 0x007200C7:
	case 0x007200C8: case 0x007200C9: case 0x007200CA: case 0x007200CB: case 0x007200D9: case 0x007200DA:
	case 0x007200DB: case 0x007200DC: case 0x007200E7: case 0x007200F1: case 0x007200F9: case 0x007200FA:
	case 0x007200FB: case 0x007200FC: case 0x007200FD: case 0x00730045: case 0x00730055: case 0x00730063:
	case 0x00730065: case 0x00730066: case 0x00730075: case 0x007300C8: case 0x007300C9: case 0x007300CA:
	case 0x007300CB: case 0x007300D9: case 0x007300DA: case 0x007300DB: case 0x007300DC: case 0x007300E7:
	case 0x007300E8: case 0x007300E9: case 0x007300EA: case 0x007300EB: case 0x007300F9: case 0x007300FA:
	case 0x007300FB: case 0x007300FC: case 0x00760043: case 0x00760045: case 0x00760055: case 0x00760063:
	case 0x00760067: case 0x0076006E: case 0x00760072: case 0x00760075: case 0x00760079: case 0x007600C7:
	case 0x007600C8: case 0x007600C9: case 0x007600CA: case 0x007600CB: case 0x007600D9: case 0x007600DA:
	case 0x007600DB: case 0x007600DC: case 0x007600E7: case 0x007600F1: case 0x007600F9: case 0x007600FA:
	case 0x007600FB: case 0x007600FC: case 0x007600FD: case 0x00770043: case 0x00770045: case 0x0077004F:
	case 0x00770055: case 0x00770063: case 0x0077006D: case 0x00770075: case 0x00770079: case 0x007700C7:
	case 0x007700C8: case 0x007700C9: case 0x007700CA: case 0x007700CB: case 0x007700D2: case 0x007700D3:
	case 0x007700D4: case 0x007700D5: case 0x007700D6: case 0x007700D8: case 0x007700D9: case 0x007700DA:
	case 0x007700DB: case 0x007700DC: case 0x007700E7: case 0x007700F9: case 0x007700FA: case 0x007700FB:
	case 0x007700FC: case 0x007700FD: case 0x00780043: case 0x00780045: case 0x0078004F: case 0x00780055:
	case 0x00780063: case 0x0078006E: case 0x0078006F: case 0x00780075: case 0x00780079: case 0x007800C7:
	case 0x007800C8: case 0x007800C9: case 0x007800CA: case 0x007800CB: case 0x007800D2: case 0x007800D3:
	case 0x007800D4: case 0x007800D5: case 0x007800D6: case 0x007800D8: case 0x007800D9: case 0x007800DA:
	case 0x007800DB: case 0x007800DC: case 0x007800E7: case 0x007800F1: case 0x007800F2: case 0x007800F3:
	case 0x007800F4: case 0x007800F5: case 0x007800F6: case 0x007800F8: case 0x007800F9: case 0x007800FA:
	case 0x007800FB: case 0x007800FC: case 0x007800FD: case 0x00790027: case 0x0079002C: case 0x0079002D:
	case 0x0079002E: case 0x0079003B: case 0x0079003D: case 0x00790046: case 0x00790047: case 0x0079004A:
	case 0x00790051: case 0x00790054: case 0x00790056: case 0x00790057: case 0x00790059: case 0x00790064:
	case 0x00790067: case 0x0079006D: case 0x00790070: case 0x00790071: case 0x00790072: case 0x00790073:
	case 0x00790076: case 0x00790077: case 0x00C0004A: case 0x00C00076: case 0x00C00077: case 0x00C1004A:
	case 0x00C10076: case 0x00C10077: case 0x00C2004A: case 0x00C20076: case 0x00C20077: case 0x00C3004A:
	case 0x00C30076: case 0x00C30077: case 0x00C4004A: case 0x00C40076: case 0x00C40077: case 0x00C5004A:
	case 0x00C50076: case 0x00C50077: case 0x00C7002D: case 0x00C7003B: case 0x00C70047: case 0x00C70057:
	case 0x00C70067: case 0x00C7006E: case 0x00C70076: case 0x00C700F1: case 0x00D0002C: case 0x00D0002E:
	case 0x00D0003A: case 0x00D0003B: case 0x00D00056: case 0x00D00064: case 0x00D00076: case 0x00D2003D:
	case 0x00D3003D: case 0x00D4003D: case 0x00D5003D: case 0x00D6003D: case 0x00D8003D: case 0x00D90027:
	case 0x00D9002C: case 0x00D9002D: case 0x00D9002E: case 0x00D9003A: case 0x00D9003B: case 0x00D9003D:
	case 0x00D90045: case 0x00D90046: case 0x00D90047: case 0x00D9004A: case 0x00D90051: case 0x00D90053:
	case 0x00D90054: case 0x00D90056: case 0x00D90057: case 0x00D90058: case 0x00D90059: case 0x00D90064:
	case 0x00D90066: case 0x00D90067: case 0x00D9006D: case 0x00D90070: case 0x00D90071: case 0x00D90072:
	case 0x00D90073: case 0x00D90074: case 0x00D90076: case 0x00D90077: case 0x00D90078: case 0x00D9007A:
	case 0x00D900C8: case 0x00D900C9: case 0x00D900CA: case 0x00D900CB: case 0x00DA0027: case 0x00DA002C:
	case 0x00DA002D: case 0x00DA002E: case 0x00DA003A: case 0x00DA003B: case 0x00DA003D: case 0x00DA0045:
	case 0x00DA0046: case 0x00DA0047: case 0x00DA004A: case 0x00DA0051: case 0x00DA0053: case 0x00DA0054:
	case 0x00DA0056: case 0x00DA0057: case 0x00DA0058: case 0x00DA0059: case 0x00DA0064: case 0x00DA0066:
	case 0x00DA0067: case 0x00DA006D: case 0x00DA0070: case 0x00DA0071: case 0x00DA0072: case 0x00DA0073:
	case 0x00DA0074: case 0x00DA0076: case 0x00DA0077: case 0x00DA0078: case 0x00DA007A: case 0x00DA00C8:
	case 0x00DA00C9: case 0x00DA00CA: case 0x00DA00CB: case 0x00DB0027: case 0x00DB002C: case 0x00DB002D:
	case 0x00DB002E: case 0x00DB003A: case 0x00DB003B: case 0x00DB003D: case 0x00DB0045: case 0x00DB0046:
	case 0x00DB0047: case 0x00DB004A: case 0x00DB0051: case 0x00DB0053: case 0x00DB0054: case 0x00DB0056:
	case 0x00DB0057: case 0x00DB0058: case 0x00DB0059: case 0x00DB0064: case 0x00DB0066: case 0x00DB0067:
	case 0x00DB006D: case 0x00DB0070: case 0x00DB0071: case 0x00DB0072: case 0x00DB0073: case 0x00DB0074:
	case 0x00DB0076: case 0x00DB0077: case 0x00DB0078: case 0x00DB007A: case 0x00DB00C8: case 0x00DB00C9:
	case 0x00DB00CA: case 0x00DB00CB: case 0x00DC0027: case 0x00DC002C: case 0x00DC002D: case 0x00DC002E:
	case 0x00DC003A: case 0x00DC003B: case 0x00DC003D: case 0x00DC0045: case 0x00DC0046: case 0x00DC0047:
	case 0x00DC004A: case 0x00DC0051: case 0x00DC0053: case 0x00DC0054: case 0x00DC0056: case 0x00DC0057:
	case 0x00DC0058: case 0x00DC0059: case 0x00DC0064: case 0x00DC0066: case 0x00DC0067: case 0x00DC006D:
	case 0x00DC0070: case 0x00DC0071: case 0x00DC0072: case 0x00DC0073: case 0x00DC0074: case 0x00DC0076:
	case 0x00DC0077: case 0x00DC0078: case 0x00DC007A: case 0x00DC00C8: case 0x00DC00C9: case 0x00DC00CA:
	case 0x00DC00CB: case 0x00DD0027: case 0x00DD002D: case 0x00DD003A: case 0x00DD003B: case 0x00DD0047:
	case 0x00DD004A: case 0x00DD0051: case 0x00DD0053: case 0x00DD0054: case 0x00DD0056: case 0x00DD0057:
	case 0x00DD0059: case 0x00DD0064: case 0x00DD0067: case 0x00DD0070: case 0x00DD0071: case 0x00DD0073:
	case 0x00DD0074: case 0x00DD0076: case 0x00DD0077: case 0x00E60027: case 0x00E6002C: case 0x00E6002D:
	case 0x00E6002E: case 0x00E6003A: case 0x00E6003B: case 0x00E60047: case 0x00E6004A: case 0x00E60051:
	case 0x00E60054: case 0x00E60056: case 0x00E60057: case 0x00E60058: case 0x00E60059: case 0x00E60064:
	case 0x00E60067: case 0x00E60073: case 0x00E60076: case 0x00E60077: case 0x00E60078: case 0x00E6007A:
	case 0x00E80027: case 0x00E8002C: case 0x00E8002D: case 0x00E8002E: case 0x00E8003A: case 0x00E8003B:
	case 0x00E80047: case 0x00E8004A: case 0x00E80051: case 0x00E80054: case 0x00E80056: case 0x00E80057:
	case 0x00E80058: case 0x00E80059: case 0x00E80064: case 0x00E80067: case 0x00E80073: case 0x00E80076:
	case 0x00E80077: case 0x00E80078: case 0x00E8007A: case 0x00E90027: case 0x00E9002C: case 0x00E9002D:
	case 0x00E9002E: case 0x00E9003A: case 0x00E9003B: case 0x00E90047: case 0x00E9004A: case 0x00E90051:
	case 0x00E90054: case 0x00E90056: case 0x00E90057: case 0x00E90058: case 0x00E90059: case 0x00E90064:
	case 0x00E90067: case 0x00E90073: case 0x00E90076: case 0x00E90077: case 0x00E90078: case 0x00E9007A:
	case 0x00EA0027: case 0x00EA002C: case 0x00EA002D: case 0x00EA002E: case 0x00EA003A: case 0x00EA003B:
	case 0x00EA0047: case 0x00EA004A: case 0x00EA0051: case 0x00EA0054: case 0x00EA0056: case 0x00EA0057:
	case 0x00EA0058: case 0x00EA0059: case 0x00EA0064: case 0x00EA0067: case 0x00EA0073: case 0x00EA0076:
	case 0x00EA0077: case 0x00EA0078: case 0x00EA007A: case 0x00EB0027: case 0x00EB002C: case 0x00EB002D:
	case 0x00EB002E: case 0x00EB003A: case 0x00EB003B: case 0x00EB0047: case 0x00EB004A: case 0x00EB0051:
	case 0x00EB0054: case 0x00EB0056: case 0x00EB0057: case 0x00EB0058: case 0x00EB0059: case 0x00EB0064:
	case 0x00EB0067: case 0x00EB0073: case 0x00EB0076: case 0x00EB0077: case 0x00EB0078: case 0x00EB007A:
	case 0x00F10027: case 0x00F1003A: case 0x00F1003B: case 0x00F10047: case 0x00F10054: case 0x00F10058:
	case 0x00F10064: case 0x00F20059: case 0x00F30059: case 0x00F40059: case 0x00F50059: case 0x00F60059:
	case 0x00F80059: case 0x00FD0027: case 0x00FD002C: case 0x00FD002D: case 0x00FD002E: case 0x00FD003B:
	case 0x00FD003D: case 0x00FD0046: case 0x00FD0047: case 0x00FD004A: case 0x00FD0051: case 0x00FD0054:
	case 0x00FD0056: case 0x00FD0057: case 0x00FD0059: case 0x00FD0064: case 0x00FD0067: case 0x00FD006D:
	case 0x00FD0070: case 0x00FD0071: case 0x00FD0072: case 0x00FD0073: case 0x00FD0076: case 0x00FD0077:
		return -1;
	default:
		return 0;
	}
}

} // namespace vorn::font_def
