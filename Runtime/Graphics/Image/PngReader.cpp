// libpng's errors arrive through longjmp; every libpng call sits behind one setjmp in the function that makes it
// and no object with a destructor lives across it.
#include "Runtime/Graphics/Image/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <vector>

struct PngReader::State
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    void* userData = nullptr;
    PngReader::ReadCallback callback = nullptr;
};

namespace
{
void ReadFromCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<PngReader::State*>(png_get_io_ptr(png));
    if (state->callback(state->userData, data, length) != length)
        png_error(png, "truncated");
}
void IgnoreWarning(png_structp, png_const_charp) {}
void RaiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
} // namespace

PngReader::PngReader() = default;

PngReader::~PngReader()
{
    if (m_State != nullptr)
    {
        png_destroy_read_struct(&m_State->png, &m_State->info, nullptr);
        delete m_State;
    }
}

void PngReader::Start(void* userData, ReadCallback callback)
{
    m_Error = true;
    m_State = new State;
    m_State->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (m_State->png == nullptr)
        return;
    m_State->info = png_create_info_struct(m_State->png);
    if (m_State->info == nullptr)
        return;
    m_State->userData = userData;
    m_State->callback = callback;
    if (setjmp(png_jmpbuf(m_State->png)))
        return;
    png_set_read_fn(m_State->png, m_State, ReadFromCallback);
    png_read_info(m_State->png, m_State->info);
    m_Width = png_get_image_width(m_State->png, m_State->info);
    m_Height = png_get_image_height(m_State->png, m_State->info);
    m_ColorType = png_get_color_type(m_State->png, m_State->info);
    m_Error = false;
}

bool PngReader::Decode(void* buffer, size_t stride, int flags, TextureFormat format)
{
    (void)flags;
    if (m_Error || m_State == nullptr || buffer == nullptr)
        return false;
    std::vector<png_bytep> rows(m_Height);
    for (uint32_t y = 0; y < m_Height; ++y)
        rows[y] = static_cast<png_bytep>(buffer) + size_t(y) * stride;
    png_structp png = m_State->png;
    png_infop info = m_State->info;
    png_bytepp rowPointers = rows.data();
    if (setjmp(png_jmpbuf(png)))
    {
        m_Error = true;
        return false;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (format == kTexFormatBGRA32)
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > stride)
        png_error(png, "row too long");
    png_read_image(png, rowPointers);
    png_read_end(png, nullptr);
    return true;
}
