#include "engine/render/image/ImageCodecJPG.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vorn {

namespace {

// The library's error exit leaves through longjmp back into DecodeJPEGRows,
// which holds no object with a destructor: nothing is skipped but C frames.
struct SJPEGError {
	jpeg_error_mgr manager;
	std::jmp_buf jump;
};

void JPEGErrorExit(j_common_ptr pInfo) { std::longjmp(reinterpret_cast<SJPEGError*>(pInfo->err)->jump, 1); }
// Warnings (a file cut inside its scan) are not errors, and nothing is printed.
void JPEGOutputMessage(j_common_ptr) {}

// Where the decoded rows go: the caller makes the image once the header is
// known and hands back its face, or null to refuse.
typedef byte* (*FMakeFace)(void* pContext, UI32 width, UI32 height, int components);

// The one function the library's errors jump back into. Answers false on any
// library error, a frame with a side above maxSide, or when pMakeFace refused.
bool DecodeJPEGRows(const byte* pBytes, unsigned long size, UI32 maxSide, FMakeFace pMakeFace, void* pContext) {
	jpeg_decompress_struct info;
	SJPEGError error;
	info.err = jpeg_std_error(&error.manager);
	error.manager.error_exit = JPEGErrorExit;
	error.manager.output_message = JPEGOutputMessage;
	if (setjmp(error.jump)) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	jpeg_create_decompress(&info);
	jpeg_mem_src(&info, pBytes, size);
	jpeg_read_header(&info, FALSE);
	// The frame's size is refused before decompression starts: starting
	// allocates the library's buffers for whatever size the header states.
	if (info.image_width > maxSide || info.image_height > maxSide) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	jpeg_start_decompress(&info);
	byte* pFace = pMakeFace(pContext, info.output_width, info.output_height, info.output_components);
	if (!pFace) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	const size_t pitch = size_t(info.output_width) * UI32(info.output_components);
	while (info.output_scanline < info.output_height) {
		JSAMPROW row = pFace + size_t(info.output_scanline) * pitch;
		if (jpeg_read_scanlines(&info, &row, 1) != 1)
			break;
	}
	jpeg_finish_decompress(&info);
	jpeg_destroy_decompress(&info);
	return true;
}

struct SFaceRequest {
	const String* pName;
	TSmartPtr<CImage> pImage;
};

byte* MakeFace(void* pContext, UI32 width, UI32 height, int components) {
	SFaceRequest* pRequest = static_cast<SFaceRequest*>(pContext);
	if ((components != 1 && components != 3) || width == 0 || height == 0 || width > CImageCodec_JPG::MAX_SIDE ||
		height > CImageCodec_JPG::MAX_SIDE)
		return nullptr;
	pRequest->pImage = MakeRef<CImage>(width, height, components == 1 ? L_8 : RGB_888, *pRequest->pName);
	return pRequest->pImage->GetData(0);
}

} // namespace

TSmartPtr<CImage> CImageCodec_JPG::Decode(ISeekableStream* pStream, const String& name) {
	std::vector<byte> bytes;
	if (!ReadWholeStream(pStream, MAX_FILE_SIZE, bytes) || bytes.empty())
		return nullptr;
	SFaceRequest request = {&name, nullptr};
	if (!DecodeJPEGRows(bytes.data(), bytes.size(), MAX_SIDE, MakeFace, &request))
		return nullptr;
	return request.pImage;
}

} // namespace vorn
