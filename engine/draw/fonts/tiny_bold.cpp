// The glyph table and character map of the bitmap font "tiny_bold"; written by tools/fontgen, do not edit.
#include "engine/draw/fonts/tiny_bold.h"

namespace vorn::font_def {

const SFontGlyphRow Ctiny_bold::s_aRows[GLYPH_COUNT] = {
	{32, 3, 3, -1, -1, 3}, {33, 4, 12, -1, 2, 3}, {34, 8, 4, -1, 2, 5}, {35, 9, 11, -1, 3, 7},
	{36, 7, 13, -1, 2, 5}, {37, 11, 12, -1, 2, 9}, {38, 9, 12, -1, 2, 7}, {39, 4, 6, -1, 2, 3},
	{40, 7, 17, -1, 0, 5}, {41, 7, 17, -1, 0, 5}, {42, 6, 8, -1, 2, 4}, {43, 9, 9, -1, 5, 8},
	{44, 5, 4, -1, 11, 4}, {45, 7, 4, -1, 7, 5}, {46, 5, 4, -1, 10, 3}, {47, 6, 14, -1, 2, 5},
	{48, 10, 12, -1, 2, 8}, {49, 6, 12, -1, 2, 5}, {50, 10, 12, -1, 2, 8}, {51, 9, 12, -1, 2, 8},
	{52, 10, 12, -1, 2, 8}, {53, 10, 12, -1, 2, 8}, {54, 10, 12, -1, 2, 8}, {55, 9, 12, -1, 2, 7},
	{56, 10, 12, -1, 2, 8}, {57, 10, 12, -1, 2, 8}, {58, 5, 8, -1, 6, 4}, {59, 5, 10, -1, 6, 3},
	{60, 10, 9, -1, 5, 8}, {61, 10, 4, -1, 7, 8}, {62, 10, 9, -1, 5, 8}, {63, 7, 12, -1, 2, 5},
	{64, 13, 13, -1, 3, 10}, {65, 11, 12, -1, 2, 9}, {66, 11, 12, -1, 2, 9}, {67, 10, 13, -1, 2, 8},
	{68, 11, 12, -1, 2, 9}, {69, 9, 12, -1, 2, 7}, {70, 8, 12, -1, 2, 6}, {71, 11, 13, -1, 2, 9},
	{72, 10, 12, -1, 2, 8}, {73, 5, 12, -1, 2, 3}, {74, 6, 13, -1, 2, 4}, {75, 10, 12, -1, 2, 8},
	{76, 8, 12, -1, 2, 6}, {77, 12, 12, -1, 2, 11}, {78, 11, 12, -1, 2, 9}, {79, 11, 13, -1, 2, 9},
	{80, 9, 12, -1, 2, 8}, {81, 11, 14, -1, 2, 9}, {82, 10, 12, -1, 2, 8}, {83, 9, 13, -1, 2, 8},
	{84, 10, 12, -1, 2, 8}, {85, 11, 13, -1, 2, 9}, {86, 10, 12, -1, 2, 8}, {87, 15, 12, -1, 2, 13},
	{88, 10, 12, -1, 2, 8}, {89, 9, 12, -1, 2, 7}, {90, 10, 12, -1, 2, 8}, {91, 7, 16, -1, 0, 4},
	{92, 7, 14, -1, 2, 5}, {93, 6, 16, -1, 0, 3}, {94, 11, 4, -1, 2, 8}, {95, 8, 4, -1, 10, 6},
	{96, 8, 4, -1, 1, 5}, {97, 10, 10, -1, 5, 8}, {98, 10, 12, -1, 2, 8}, {99, 9, 10, -1, 5, 7},
	{100, 10, 12, -1, 2, 8}, {101, 9, 10, -1, 5, 7}, {102, 7, 12, -1, 2, 5}, {103, 9, 13, -1, 5, 7},
	{104, 10, 12, -1, 2, 8}, {105, 5, 12, -1, 2, 3}, {106, 5, 16, -1, 2, 3}, {107, 9, 12, -1, 2, 7},
	{108, 5, 12, -1, 2, 3}, {109, 13, 9, -1, 5, 11}, {110, 9, 9, -1, 5, 7}, {111, 9, 10, -1, 5, 7},
	{112, 9, 13, -1, 5, 7}, {113, 9, 13, -1, 5, 7}, {114, 7, 9, -1, 5, 5}, {115, 8, 10, -1, 5, 6},
	{116, 6, 12, -1, 3, 4}, {117, 9, 9, -1, 5, 7}, {118, 8, 9, -1, 5, 6}, {119, 11, 9, -1, 5, 9},
	{120, 9, 9, -1, 5, 7}, {121, 8, 13, -1, 5, 6}, {122, 8, 9, -1, 5, 6}, {123, 9, 16, -1, 0, 6},
	{124, 6, 13, -1, 2, 4}, {125, 9, 16, -1, 0, 6}, {126, 12, 5, -1, 7, 8}, {161, 6, 13, -1, 5, 4},
	{162, 8, 13, -1, 3, 6}, {163, 8, 12, -1, 2, 6}, {164, 8, 10, -1, 4, 6}, {165, 8, 12, -1, 2, 6},
	{166, 6, 13, -1, 3, 4}, {167, 7, 13, -1, 2, 5}, {168, 7, 4, -1, 2, 5}, {169, 12, 12, -1, 2, 10},
	{170, 7, 8, -1, 2, 5}, {171, 8, 7, -1, 6, 6}, {172, 12, 6, -1, 7, 8}, {173, 7, 4, -1, 7, 5},
	{174, 12, 12, -1, 2, 10}, {175, 7, 4, -1, 2, 5}, {176, 7, 5, -1, 2, 5}, {177, 9, 10, -1, 4, 8},
	{178, 5, 7, -1, 2, 3}, {179, 5, 7, -1, 2, 3}, {180, 7, 4, -1, 1, 5}, {181, 9, 13, -1, 5, 7},
	{182, 8, 16, -1, 2, 6}, {183, 6, 4, -1, 7, 4}, {184, 7, 4, -1, 12, 5}, {185, 5, 7, -1, 2, 3},
	{186, 7, 8, -1, 2, 5}, {187, 8, 7, -1, 6, 6}, {188, 12, 12, -1, 2, 10}, {189, 15, 12, -1, 2, 13},
	{190, 15, 12, -1, 2, 13}, {191, 7, 13, -1, 5, 5}, {192, 11, 15, -1, -1, 9}, {193, 11, 15, -1, -1, 9},
	{194, 11, 15, -1, -1, 9}, {195, 11, 14, -1, 0, 9}, {196, 11, 14, -1, 0, 9}, {197, 11, 15, -1, -1, 9},
	{198, 12, 12, -1, 2, 10}, {199, 10, 15, -1, 2, 8}, {200, 9, 15, -1, -1, 7}, {201, 9, 15, -1, -1, 7},
	{202, 9, 15, -1, -1, 7}, {203, 9, 14, -1, 0, 7}, {204, 6, 15, -2, -1, 3}, {205, 6, 15, -1, -1, 3},
	{206, 7, 15, -2, -1, 3}, {207, 7, 14, -2, 0, 3}, {208, 10, 12, -1, 2, 8}, {209, 11, 14, -1, 0, 9},
	{210, 11, 16, -1, -1, 9}, {211, 11, 16, -1, -1, 9}, {212, 11, 16, -1, -1, 9}, {213, 11, 15, -1, 0, 9},
	{214, 11, 15, -1, 0, 9}, {215, 11, 9, -1, 4, 8}, {216, 11, 13, -1, 2, 9}, {217, 11, 16, -1, -1, 9},
	{218, 11, 16, -1, -1, 9}, {219, 11, 16, -1, -1, 9}, {220, 11, 15, -1, 0, 9}, {221, 9, 15, -1, -1, 7},
	{222, 9, 12, -1, 2, 6}, {223, 9, 13, -1, 2, 6}, {224, 10, 13, -1, 2, 8}, {225, 10, 13, -1, 2, 8},
	{226, 10, 13, -1, 2, 8}, {227, 10, 12, -1, 3, 8}, {228, 10, 12, -1, 3, 8}, {229, 10, 14, -1, 1, 8},
	{230, 13, 10, -1, 5, 10}, {231, 9, 12, -1, 5, 7}, {232, 9, 13, -1, 2, 7}, {233, 9, 13, -1, 2, 7},
	{234, 9, 13, -1, 2, 7}, {235, 9, 12, -1, 3, 7}, {236, 6, 12, -2, 2, 3}, {237, 6, 12, -1, 2, 3},
	{238, 7, 12, -2, 2, 3}, {239, 7, 11, -2, 3, 3}, {240, 9, 13, -1, 2, 6}, {241, 9, 11, -1, 3, 7},
	{242, 9, 13, -1, 2, 7}, {243, 9, 13, -1, 2, 7}, {244, 9, 13, -1, 2, 7}, {245, 9, 12, -1, 3, 7},
	{246, 9, 12, -1, 3, 7}, {247, 10, 8, -1, 6, 8}, {248, 9, 10, -1, 5, 7}, {249, 9, 12, -1, 2, 7},
	{250, 9, 12, -1, 2, 7}, {251, 9, 12, -1, 2, 7}, {252, 9, 11, -1, 3, 7}, {253, 8, 16, -1, 2, 6},
};

Ctiny_bold::Ctiny_bold(CGenboxCollection* pAtlas, DBRef extensionNode)
	: CFontBase(GLYPH_COUNT, SIZE, pAtlas, extensionNode) {
	SetGlyphRows(s_aRows, GLYPH_COUNT, ENTRY_PREFIX, pAtlas);
}

TSmartPtr<CFontBase> Ctiny_bold::Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const {
	return Create(pAtlas, extensionNode);
}

TSmartPtr<CFontBase> Ctiny_bold::Create(CGenboxCollection* pAtlas, DBRef extensionNode) {
	return TSmartPtr<CFontBase>(new Ctiny_bold(pAtlas, extensionNode));
}

void Ctiny_bold::Register(CFontDefTable& table) { table.Add(REGISTRY_NAME, &Create); }

I32 Ctiny_bold::GetKerning(UI32 uiPairKey) const {
	switch (uiPairKey) {
	case 0x00410056: case 0x00430043: case 0x00430079: case 0x004300C7: case 0x004300FD: case 0x00440063:
	case 0x004400E7: case 0x0046002C: case 0x0046002E: case 0x004C0054: case 0x004C0056: case 0x004C0065:
	case 0x004C00E8: case 0x004C00E9: case 0x004C00EA: case 0x004C00EB: case 0x0050002C: case 0x0050002E:
	case 0x00540041: case 0x00540063: case 0x00540064: case 0x00540065: case 0x0054006F: case 0x00540071:
	case 0x005400C0: case 0x005400C1: case 0x005400C2: case 0x005400C3: case 0x005400C4: case 0x005400C5:
	case 0x005400C6: case 0x005400E7: case 0x005400E8: case 0x005400E9: case 0x005400EA: case 0x005400EB:
	case 0x005400F2: case 0x005400F3: case 0x005400F4: case 0x005400F5: case 0x005400F6: case 0x005400F8:
	case 0x00560041: case 0x005600C0: case 0x005600C1: case 0x005600C2: case 0x005600C3: case 0x005600C4:
	case 0x005600C5: case 0x005600C6: case 0x00580065: case 0x005800E8: case 0x005800E9: case 0x005800EA:
	case 0x005800EB: case 0x0059002C: case 0x0059002E: case 0x00590041: case 0x00590043: case 0x00590063:
	case 0x00590079: case 0x005900C0: case 0x005900C1: case 0x005900C2: case 0x005900C3: case 0x005900C4:
	case 0x005900C5: case 0x005900C6: case 0x005900C7: case 0x005900E7: case 0x005900FD: case 0x00660065:
	case 0x006600E8: case 0x006600E9: case 0x006600EA: case 0x006600EB: case 0x006E0063: case 0x006E00E7:
	case 0x00760065: case 0x007600E8: case 0x007600E9: case 0x007600EA: case 0x007600EB: case 0x00790043:
	case 0x00790063: case 0x0079006E: case 0x00790079: case 0x007900C7: case 0x007900E7: case 0x007900F1:
	case 0x007900FD: case 0x00C00056: case 0x00C10056: case 0x00C20056: case 0x00C30056: case 0x00C40056:
	case 0x00C50056: case 0x00C70043: case 0x00C70079: case 0x00C700C7: case 0x00C700FD: case 0x00D00063:
	case 0x00D000E7: case 0x00DD002C: case 0x00DD002E: case 0x00DD0041: case 0x00DD0043: case 0x00DD0063:
	case 0x00DD0079: case 0x00DD00C0: case 0x00DD00C1: case 0x00DD00C2: case 0x00DD00C3: case 0x00DD00C4:
	case 0x00DD00C5: case 0x00DD00C6: case 0x00DD00C7: case 0x00DD00E7: case 0x00DD00FD: case 0x00F10063:
	case 0x00F100E7: case 0x00FD0043: case 0x00FD0063: case 0x00FD006E: case 0x00FD0079: case 0x00FD00C7:
	case 0x00FD00E7: case 0x00FD00F1: case 0x00FD00FD:
		return -2;
	case 0x0041004A: case 0x00410054: case 0x00410076: case 0x00410077: case 0x0043002D: case 0x00430063:
	case 0x0043006E: case 0x004300E7: case 0x004300F1: case 0x0044003A: case 0x00440043: case 0x0044006E:
	case 0x00440079: case 0x004400C7: case 0x004400F1: case 0x004400FD: case 0x00460043: case 0x00460045:
	case 0x00460055: case 0x00460063: case 0x00460065: case 0x00460075: case 0x00460079: case 0x004600C7:
	case 0x004600C8: case 0x004600C9: case 0x004600CA: case 0x004600CB: case 0x004600D9: case 0x004600DA:
	case 0x004600DB: case 0x004600DC: case 0x004600E7: case 0x004600E8: case 0x004600E9: case 0x004600EA:
	case 0x004600EB: case 0x004600F9: case 0x004600FA: case 0x004600FB: case 0x004600FC: case 0x004600FD:
	case 0x004B003B: case 0x004B0045: case 0x004B004F: case 0x004B0055: case 0x004B0065: case 0x004B006F:
	case 0x004B0075: case 0x004B00C8: case 0x004B00C9: case 0x004B00CA: case 0x004B00CB: case 0x004B00D2:
	case 0x004B00D3: case 0x004B00D4: case 0x004B00D5: case 0x004B00D6: case 0x004B00D8: case 0x004B00D9:
	case 0x004B00DA: case 0x004B00DB: case 0x004B00DC: case 0x004B00E8: case 0x004B00E9: case 0x004B00EA:
	case 0x004B00EB: case 0x004B00F2: case 0x004B00F3: case 0x004B00F4: case 0x004B00F5: case 0x004B00F6:
	case 0x004B00F8: case 0x004B00F9: case 0x004B00FA: case 0x004B00FB: case 0x004B00FC: case 0x004C0027:
	case 0x004C0045: case 0x004C0055: case 0x004C0063: case 0x004C0075: case 0x004C00C8: case 0x004C00C9:
	case 0x004C00CA: case 0x004C00CB: case 0x004C00D9: case 0x004C00DA: case 0x004C00DB: case 0x004C00DC:
	case 0x004C00E7: case 0x004C00F9: case 0x004C00FA: case 0x004C00FB: case 0x004C00FC: case 0x004F003D:
	case 0x00500043: case 0x00500045: case 0x00500055: case 0x00500063: case 0x00500065: case 0x00500075:
	case 0x00500078: case 0x00500079: case 0x005000C7: case 0x005000C8: case 0x005000C9: case 0x005000CA:
	case 0x005000CB: case 0x005000D9: case 0x005000DA: case 0x005000DB: case 0x005000DC: case 0x005000E7:
	case 0x005000E8: case 0x005000E9: case 0x005000EA: case 0x005000EB: case 0x005000F9: case 0x005000FA:
	case 0x005000FB: case 0x005000FC: case 0x005000FD: case 0x00510043: case 0x00510045: case 0x00510055:
	case 0x00510065: case 0x00510075: case 0x005100C7: case 0x005100C8: case 0x005100C9: case 0x005100CA:
	case 0x005100CB: case 0x005100D9: case 0x005100DA: case 0x005100DB: case 0x005100DC: case 0x005100E8:
	case 0x005100E9: case 0x005100EA: case 0x005100EB: case 0x005100F9: case 0x005100FA: case 0x005100FB:
	case 0x005100FC: case 0x00540045: case 0x0054004F: case 0x00540055: case 0x00540075: case 0x00540079:
	case 0x005400C8: case 0x005400C9: case 0x005400CA: case 0x005400CB: case 0x005400D2: case 0x005400D3:
	case 0x005400D4: case 0x005400D5: case 0x005400D6: case 0x005400D8: case 0x005400D9: case 0x005400DA:
	case 0x005400DB: case 0x005400DC: case 0x005400F9: case 0x005400FA: case 0x005400FB: case 0x005400FC:
	case 0x005400FD: case 0x00550027: case 0x0055002C: case 0x0055002D: case 0x0055002E: case 0x0055003A:
	case 0x0055003B: case 0x0055003D: case 0x00550045: case 0x00550046: case 0x00550047: case 0x0055004A:
	case 0x00550051: case 0x00550054: case 0x00550056: case 0x00550057: case 0x00550058: case 0x00550059:
	case 0x00550064: case 0x00550066: case 0x00550067: case 0x0055006D: case 0x00550070: case 0x00550071:
	case 0x00550072: case 0x00550073: case 0x00550074: case 0x00550076: case 0x00550077: case 0x00550078:
	case 0x0055007A: case 0x005500C8: case 0x005500C9: case 0x005500CA: case 0x005500CB: case 0x00560045:
	case 0x00560055: case 0x00560063: case 0x00560065: case 0x00560073: case 0x00560075: case 0x00560079:
	case 0x005600C8: case 0x005600C9: case 0x005600CA: case 0x005600CB: case 0x005600D9: case 0x005600DA:
	case 0x005600DB: case 0x005600DC: case 0x005600E7: case 0x005600E8: case 0x005600E9: case 0x005600EA:
	case 0x005600EB: case 0x005600F9: case 0x005600FA: case 0x005600FB: case 0x005600FC: case 0x005600FD:
	case 0x0057002E: case 0x00570045: case 0x00570055: case 0x00570063: case 0x00570065: case 0x00570075:
	case 0x00570077: case 0x00570079: case 0x005700C8: case 0x005700C9: case 0x005700CA: case 0x005700CB:
	case 0x005700D9: case 0x005700DA: case 0x005700DB: case 0x005700DC: case 0x005700E7: case 0x005700E8:
	case 0x005700E9: case 0x005700EA: case 0x005700EB: case 0x005700F9: case 0x005700FA: case 0x005700FB:
	case 0x005700FC: case 0x005700FD: case 0x00580045: case 0x00580046: case 0x00580055: case 0x00580074:
	case 0x00580075: case 0x0058007A: case 0x005800C8: case 0x005800C9: case 0x005800CA: case 0x005800CB:
	case 0x005800D9: case 0x005800DA: case 0x005800DB: case 0x005800DC: case 0x005800F9: case 0x005800FA:
	case 0x005800FB: case 0x005800FC: case 0x00590027: case 0x0059002D: case 0x0059003A: case 0x00590047:
	case 0x00590057: case 0x00590059: case 0x0059006E: case 0x00590073: case 0x00590076: case 0x00590077:
	case 0x005900F1: case 0x00620045: case 0x00620047: case 0x00620055: case 0x00620065: case 0x00620075:
	case 0x006200C8: case 0x006200C9: case 0x006200CA: case 0x006200CB: case 0x006200D9: case 0x006200DA:
	case 0x006200DB: case 0x006200DC: case 0x006200E8: case 0x006200E9: case 0x006200EA: case 0x006200EB:
	case 0x006200F9: case 0x006200FA: case 0x006200FB: case 0x006200FC: case 0x00660045: case 0x0066004A:
	case 0x0066004F: case 0x00660055: case 0x00660075: case 0x00660079: case 0x006600C8: case 0x006600C9:
	case 0x006600CA: case 0x006600CB: case 0x006600D2: case 0x006600D3: case 0x006600D4: case 0x006600D5:
	case 0x006600D6: case 0x006600D8: case 0x006600D9: case 0x006600DA: case 0x006600DB: case 0x006600DC:
	case 0x006600F9: case 0x006600FA: case 0x006600FB: case 0x006600FC: case 0x006600FD: case 0x00670045:
	case 0x0067004F: case 0x00670055: case 0x00670065: case 0x00670075: case 0x006700C8: case 0x006700C9:
	case 0x006700CA: case 0x006700CB: case 0x006700D2: case 0x006700D3: case 0x006700D4: case 0x006700D5:
	case 0x006700D6: case 0x006700D8: case 0x006700D9: case 0x006700DA: case 0x006700DB: case 0x006700DC:
	case 0x006700E8: case 0x006700E9: case 0x006700EA: case 0x006700EB: case 0x006700F9: case 0x006700FA:
	case 0x006700FB: case 0x006700FC: case 0x00680045: case 0x00680051: case 0x00680055: case 0x00680065:
	case 0x00680075: case 0x006800C8: case 0x006800C9: case 0x006800CA: case 0x006800CB: case 0x006800D9:
	case 0x006800DA: case 0x006800DB: case 0x006800DC: case 0x006800E8: case 0x006800E9: case 0x006800EA:
	case 0x006800EB: case 0x006800F9: case 0x006800FA: case 0x006800FB: case 0x006800FC: case 0x006C0045:
	case 0x006C0055: case 0x006C0065: case 0x006C0075: case 0x006C00C8: case 0x006C00C9: case 0x006C00CA:
	case 0x006C00CB: case 0x006C00D9: case 0x006C00DA: case 0x006C00DB: case 0x006C00DC: case 0x006C00E8:
	case 0x006C00E9: case 0x006C00EA: case 0x006C00EB: case 0x006C00F9: case 0x006C00FA: case 0x006C00FB:
	case 0x006C00FC: case 0x006D0045: case 0x006D0055: case 0x006D0057: case 0x006D0065: case 0x006D0075:
	case 0x006D00C8: case 0x006D00C9: case 0x006D00CA: case 0x006D00CB: case 0x006D00D9: case 0x006D00DA:
	case 0x006D00DB: case 0x006D00DC: case 0x006D00E8: case 0x006D00E9: case 0x006D00EA: case 0x006D00EB:
	case 0x006D00F9: case 0x006D00FA: case 0x006D00FB: case 0x006D00FC: case 0x006E0043: case 0x006E0058:
	case 0x006E006E: case 0x006E0079: case 0x006E00C7: case 0x006E00F1: case 0x006E00FD: case 0x006F0059:
	case 0x00700045: case 0x00700055: case 0x00700061: case 0x00700065: case 0x00700075: case 0x007000C8:
	case 0x007000C9: case 0x007000CA: case 0x007000CB: case 0x007000D9: case 0x007000DA: case 0x007000DB:
	case 0x007000DC: case 0x007000E0: case 0x007000E1: case 0x007000E2: case 0x007000E3: case 0x007000E4:
	case 0x007000E5: case 0x007000E6: case 0x007000E8: case 0x007000E9: case 0x007000EA: case 0x007000EB:
	case 0x007000F9: case 0x007000FA: case 0x007000FB: case 0x007000FC: case 0x0072002E: case 0x00720045:
	case 0x00720055: case 0x00720063: case 0x00720065: case 0x00720075: case 0x00720077: case 0x007200C8:
	case 0x007200C9: case 0x007200CA: case 0x007200CB: case 0x007200D9: case 0x007200DA: case 0x007200DB:
	case 0x007200DC: case 0x007200E7: case 0x007200E8: case 0x007200E9: case 0x007200EA: case 0x007200EB:
	case 0x007200F9: case 0x007200FA: case 0x007200FB: case 0x007200FC: case 0x00730045: case 0x00730055:
	case 0x00730065: case 0x00730066: case 0x00730075: case 0x007300C8: case 0x007300C9: case 0x007300CA:
	case 0x007300CB: case 0x007300D9: case 0x007300DA: case 0x007300DB: case 0x007300DC: case 0x007300E8:
	case 0x007300E9: case 0x007300EA: case 0x007300EB: case 0x007300F9: case 0x007300FA: case 0x007300FB:
	case 0x007300FC: case 0x00760043: case 0x00760045: case 0x00760055: case 0x00760067: case 0x00760072:
	case 0x00760075: case 0x007600C7: case 0x007600C8: case 0x007600C9: case 0x007600CA: case 0x007600CB:
	case 0x007600D9: case 0x007600DA: case 0x007600DB: case 0x007600DC: case 0x007600F9: case 0x007600FA:
	case 0x007600FB: case 0x007600FC: case 0x00770043: case 0x00770045: case 0x0077004F: case 0x00770055:
	case 0x00770065: case 0x0077006D: case 0x00770075: case 0x00770077: case 0x007700C7: case 0x007700C8:
	case 0x007700C9: case 0x007700CA: case 0x007700CB: case 0x007700D2: case 0x007700D3: case 0x007700D4:
	case 0x007700D5: case 0x007700D6: case 0x007700D8: case 0x007700D9: case 0x007700DA: case 0x007700DB:
	case 0x007700DC: case 0x007700E8: case 0x007700E9: case 0x007700EA: case 0x007700EB: case 0x007700F9:
	case 0x007700FA: case 0x007700FB: case 0x007700FC: case 0x00780043: case 0x00780045: case 0x0078004F:
	case 0x00780055: case 0x00780065: case 0x0078006E: case 0x0078006F: case 0x00780075: case 0x00780079:
	case 0x007800C7: case 0x007800C8: case 0x007800C9: case 0x007800CA: case 0x007800CB: case 0x007800D2:
	case 0x007800D3: case 0x007800D4: case 0x007800D5: case 0x007800D6: case 0x007800D8: case 0x007800D9:
	case 0x007800DA: case 0x007800DB: case 0x007800DC: case 0x007800E8: case 0x007800E9: case 0x007800EA:
	case 0x007800EB: case 0x007800F1: case 0x007800F2: case 0x007800F3: case 0x007800F4: case 0x007800F5:
	case 0x007800F6: case 0x007800F8: case 0x007800F9: case 0x007800FA: case 0x007800FB: case 0x007800FC:
	case 0x007800FD: case 0x0079002C: case 0x0079002D: case 0x0079002E: case 0x00790047: case 0x0079004A:
	case 0x00790054: case 0x00790057: case 0x00790070: case 0x00790073: case 0x00790076: case 0x00C0004A:
	case 0x00C00054: case 0x00C00076: case 0x00C00077: case 0x00C1004A: case 0x00C10054: case 0x00C10076:
	case 0x00C10077: case 0x00C2004A: case 0x00C20054: case 0x00C20076: case 0x00C20077: case 0x00C3004A:
	case 0x00C30054: case 0x00C30076: case 0x00C30077: case 0x00C4004A: case 0x00C40054: case 0x00C40076:
	case 0x00C40077: case 0x00C5004A: case 0x00C50054: case 0x00C50076: case 0x00C50077: case 0x00C7002D:
	case 0x00C70063: case 0x00C7006E: case 0x00C700E7: case 0x00C700F1: case 0x00D0003A: case 0x00D00043:
	case 0x00D0006E: case 0x00D00079: case 0x00D000C7: case 0x00D000F1: case 0x00D000FD: case 0x00D2003D:
	case 0x00D3003D: case 0x00D4003D: case 0x00D5003D: case 0x00D6003D: case 0x00D8003D: case 0x00D90027:
	case 0x00D9002C: case 0x00D9002D: case 0x00D9002E: case 0x00D9003A: case 0x00D9003B: case 0x00D9003D:
	case 0x00D90045: case 0x00D90046: case 0x00D90047: case 0x00D9004A: case 0x00D90051: case 0x00D90054:
	case 0x00D90056: case 0x00D90057: case 0x00D90058: case 0x00D90059: case 0x00D90064: case 0x00D90066:
	case 0x00D90067: case 0x00D9006D: case 0x00D90070: case 0x00D90071: case 0x00D90072: case 0x00D90073:
	case 0x00D90074: case 0x00D90076: case 0x00D90077: case 0x00D90078: case 0x00D9007A: case 0x00D900C8:
	case 0x00D900C9: case 0x00D900CA: case 0x00D900CB: case 0x00DA0027: case 0x00DA002C: case 0x00DA002D:
	case 0x00DA002E: case 0x00DA003A: case 0x00DA003B: case 0x00DA003D: case 0x00DA0045: case 0x00DA0046:
	case 0x00DA0047: case 0x00DA004A: case 0x00DA0051: case 0x00DA0054: case 0x00DA0056: case 0x00DA0057:
	case 0x00DA0058: case 0x00DA0059: case 0x00DA0064: case 0x00DA0066: case 0x00DA0067: case 0x00DA006D:
	case 0x00DA0070: case 0x00DA0071: case 0x00DA0072: case 0x00DA0073: case 0x00DA0074: case 0x00DA0076:
	case 0x00DA0077: case 0x00DA0078: case 0x00DA007A: case 0x00DA00C8: case 0x00DA00C9: case 0x00DA00CA:
	case 0x00DA00CB: case 0x00DB0027: case 0x00DB002C: case 0x00DB002D: case 0x00DB002E: case 0x00DB003A:
	case 0x00DB003B: case 0x00DB003D: case 0x00DB0045: case 0x00DB0046: case 0x00DB0047: case 0x00DB004A:
	case 0x00DB0051: case 0x00DB0054: case 0x00DB0056: case 0x00DB0057: case 0x00DB0058: case 0x00DB0059:
	case 0x00DB0064: case 0x00DB0066: case 0x00DB0067: case 0x00DB006D: case 0x00DB0070: case 0x00DB0071:
	case 0x00DB0072: case 0x00DB0073: case 0x00DB0074: case 0x00DB0076: case 0x00DB0077: case 0x00DB0078:
	case 0x00DB007A: case 0x00DB00C8: case 0x00DB00C9: case 0x00DB00CA: case 0x00DB00CB: case 0x00DC0027:
	case 0x00DC002C: case 0x00DC002D: case 0x00DC002E: case 0x00DC003A: case 0x00DC003B: case 0x00DC003D:
	case 0x00DC0045: case 0x00DC0046: case 0x00DC0047: case 0x00DC004A: case 0x00DC0051: case 0x00DC0054:
	case 0x00DC0056: case 0x00DC0057: case 0x00DC0058: case 0x00DC0059: case 0x00DC0064: case 0x00DC0066:
	case 0x00DC0067: case 0x00DC006D: case 0x00DC0070: case 0x00DC0071: case 0x00DC0072: case 0x00DC0073:
	case 0x00DC0074: case 0x00DC0076: case 0x00DC0077: case 0x00DC0078: case 0x00DC007A: case 0x00DC00C8:
	case 0x00DC00C9: case 0x00DC00CA: case 0x00DC00CB: case 0x00DD0027: case 0x00DD002D: case 0x00DD003A:
	case 0x00DD0047: case 0x00DD0057: case 0x00DD0059: case 0x00DD006E: case 0x00DD0073: case 0x00DD0076:
	case 0x00DD0077: case 0x00DD00F1: case 0x00F10043: case 0x00F10058: case 0x00F1006E: case 0x00F10079:
	case 0x00F100C7: case 0x00F100F1: case 0x00F100FD: case 0x00F20059: case 0x00F30059: case 0x00F40059:
	case 0x00F50059: case 0x00F60059: case 0x00F80059: case 0x00FD002C: case 0x00FD002D: case 0x00FD002E:
	case 0x00FD0047: case 0x00FD004A: case 0x00FD0054: case 0x00FD0057: case 0x00FD0070: case 0x00FD0073:
	case 0x00FD0076:
		return -1;
	default:
		return 0;
	}
}

} // namespace vorn::font_def
