// The library loaded for reading codes (see ScanDecoder.h): the one place
// that uses ZXing.
#define ZX_USE_UTF8
#include "platform/services/ScanDecoder.h"

#include <ZXing/ReadBarcode.h>

namespace {

ZXing::DecodeHints hints()
{
    using F = ZXing::BarcodeFormat;
    ZXing::DecodeHints h;
    h.setFormats(F::QRCode | F::EAN8 | F::EAN13 | F::UPCE | F::Code39 | F::Code93 | F::Code128 | F::ITF | F::PDF417
                 | F::Aztec | F::DataMatrix);
    // Codes are held up in any direction, and several may share a frame.
    h.setTryHarder(true);
    h.setTryRotate(true);
    h.setTryDownscale(true);
    // A Code 39 that carries its mod-43 check character is read with it.
    h.setValidateCode39CheckSum(false);
    return h;
}

class ZXingReader final : public platform::CodeReader {
public:
    QList<ScanResult> read(const QImage& picture) override
    {
        QList<ScanResult> results;
        if (picture.isNull())
            return results;
        const QImage grey = picture.format() == QImage::Format_Grayscale8
            ? picture
            : picture.convertToFormat(QImage::Format_Grayscale8);
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        static const ZXing::DecodeHints options = hints();
        for (const ZXing::Result& found : ZXing::ReadBarcodes(view, options)) {
            if (!found.isValid())
                continue;
            ScanResult result;
            result.strScanned = QString::fromStdString(found.text());
            // An empty code is still a code: its text is empty, not missing.
            if (result.strScanned.isNull())
                result.strScanned = QLatin1String("");
            result.strBarCodeType = QString::fromLatin1(ZXing::ToString(found.format()));
            results.append(result);
        }
        return results;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT platform::CodeReader* campus_codes_reader()
{
    static ZXingReader reader;
    return &reader;
}
