#include "platform/ui/kernel/PngReader.h"

#include <QColorSpace>

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform {

namespace {

struct Source {
    const QByteArray* data;
    qsizetype offset = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (qsizetype(length) > source->data->size() - source->offset)
        png_error(png, "truncated");
    std::memcpy(out, source->data->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

void quiet(png_structp, png_const_charp) {}

[[noreturn]] void fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The colour space Qt gives the picture from the file's own notes (drawing
// does not convert; it travels with the picture).
QColorSpace colourSpaceOf(png_structp png, png_infop info)
{
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    int compression = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && length > 0) {
        const QColorSpace fromProfile =
            QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), int(length)));
        if (fromProfile.isValid())
            return fromProfile;
    }
    int intent = 0;
    if (png_get_sRGB(png, info, &intent))
        return QColorSpace::SRgb;
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma) && gamma > 0)
        return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, float(1.0 / gamma));
    return {};
}

// Kept free of objects with destructors between setjmp and a longjmp from
// libpng: `image` is made by the caller.
bool decode(png_structp png, png_infop info, Source* source, QImage* image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, readBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (depth > 8 || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Whatever the file holds, 8-bit B, G, R, A in memory: QImage's 32-bit
    // formats on a little-endian machine.
    png_set_expand(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4)
        return false;
    *image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image->isNull())
        return false;
    // Row by row (nothing to free when libpng gives up half-way), each pass of an interlaced file over the same rows.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < int(height); ++y)
            png_read_row(png, image->scanLine(y), nullptr);
    }
    png_read_end(png, nullptr);
    png_uint_32 xDensity = 0, yDensity = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xDensity, &yDensity, &unit) && unit == PNG_RESOLUTION_METER) {
        image->setDotsPerMeterX(int(xDensity));
        image->setDotsPerMeterY(int(yDensity));
    }
    if (const QColorSpace space = colourSpaceOf(png, info); space.isValid())
        image->setColorSpace(space);
    return true;
}

} // namespace

QImage PngReader::read(const QByteArray& data)
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || data.size() < 8
        || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) != 0)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    Source source{&data};
    QImage image;
    const bool ok = info && decode(png, info, &source, &image);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok ? image : QImage();
}

} // namespace platform
